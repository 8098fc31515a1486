#pragma once
// The details band, with its details-in-columns layout: in a report of kind
// 1 or 2 the page layout places each detail in a cell of the given size,
// rows across or columns down first.
//
// Records (readColumnLayout and writeColumnLayout keep them in step):
//   0x1023, 10 bytes: detailWidth, detailHeight, horizontalGap, verticalGap,
//           downFirst
//   0x1027: layout text 1 and its zero, then layout text 2 and its zero
//           when text 2 is not empty; no text 1 is a single zero byte.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/report/report_section.h"

constexpr uint16_t kColumnLayoutRecord = 0x1023;
constexpr uint16_t kColumnLayoutLength = 10;
constexpr uint16_t kColumnLayoutTextsRecord = 0x1027;

// Twips; all 0 in a new band.
struct ColumnLayout {
  int16_t detailWidth = 0;
  int16_t detailHeight = 0;
  int16_t horizontalGap = 0;
  int16_t verticalGap = 0;
  // Most cells in a row, 0 as many as fit; not stored.
  int16_t detailsAcross = 0;
  int16_t kept = 0;
  int16_t downFirst = 0;
  std::optional<std::string> text1;
  std::optional<std::string> text2;
  bool operator==(const ColumnLayout&) const = default;
};

class DetailSection : public ReportSection {
 public:
  static constexpr plat::ClassId kClassId = 7131;

  explicit DetailSection(ReportDefinition* owner);

  plat::ClassId isA() const override { return kClassId; }

  void invalidateHeights() override;
  // At least the least band height.
  int16_t getHeight(int16_t device) override;
  bool isDetailBand() const override { return true; }
  // The details band keeps its height when its format hides it.
  bool isHidden() const override { return false; }
  // In kinds 1 and 2 at least the cell height with its gap.
  int16_t getLeastHeight(int16_t device) override;
  int16_t getLeastHeightWithGraphics(int16_t device) override;

  virtual void getColumnLayout(ColumnLayout& out) const { out = layout_; }
  // Replaces the layout; in a report of kind 1 the band is kept together.
  virtual void setColumnLayout(const ColumnLayout* layout);
  virtual int16_t getCellContentHeight(int16_t device);
  virtual int16_t getCellHeight(int16_t device);
  virtual bool writeColumnLayout(RecordStream* stream);
  // Nothing to read (true) when the next record is not 0x1023; the texts'
  // record makes the report kind 1, its absence kind 2.
  virtual bool readColumnLayout(RecordStream* stream);

 private:
  bool inColumns() const;
  // detailHeight (on the display as mapped there), or the band's content
  // height when it is 0.
  int32_t cellContent(int16_t device);

  ColumnLayout layout_;
  struct CellHeights {
    int16_t content = kUnknownMetric;
    int16_t withGap = kUnknownMetric;
    int16_t leastBand = kUnknownMetric;
  } cells_[kLayoutDeviceCount];
};
