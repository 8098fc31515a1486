#pragma once
// A band of the report: a section with its area code, its format, the report
// that owns it and, per layout device, the height of its graphics. Bands
// are made by the band factory (section_factory.h) and read with it; the
// details band and the group bands derive from this class.
#include <cstdint>

#include "engine/report/group_spec.h"
#include "engine/report/sections/band_header.h"
#include "engine/report/sections/section.h"

class FontManager;
struct FontSettingsRecord;
class GraphicInReport;
class ReportDefinition;

// Area codes of the bands.
constexpr int16_t kTitleArea = 1000;
constexpr int16_t kPageHeaderArea = 2000;
constexpr int16_t kGroupHeaderArea = 3000;
constexpr int16_t kDetailsArea = 4000;
constexpr int16_t kGroupFooterArea = 5000;
constexpr int16_t kGrandTotalArea = 6000;
constexpr int16_t kPageFooterArea = 7000;
constexpr int16_t kSummaryPageArea = 8000;

class ReportSection : public Section {
 public:
  static constexpr plat::ClassId kClassId = 7132;

  // A band of the area with the area's default format and no lines.
  ReportSection(int16_t code, ReportDefinition* owner);
  // Deletes every line and box of the report anchored in this band first.
  ~ReportSection() override;

  plat::ClassId isA() const override { return kClassId; }

  void invalidateHeights() override;
  // 0 when hidden; else the larger of the lines' and the minimum height, on
  // the display at least the layout least height in whole pixels.
  int16_t getHeight(int16_t device) override;
  // The larger of the text lines' height and the graphics' height.
  int16_t getLinesHeight(int16_t device) override;
  void setMinimumHeight(int16_t height) override;
  LogicalFont* getDefaultFieldFont() override;
  LogicalFont* getDefaultTextFont() override;
  // The report's lines and boxes on the line move off it first.
  int16_t deleteLine(int16_t index) override;
  void lineChanged() override;
  // A new section line.
  TextLine* createLine(LogicalFont* font, plat::ColorRef color) override;
  int16_t writeHeader(RecordStream* stream) override;

  virtual int16_t getLinesHeightOnly(int16_t device) { return Section::getLinesHeight(device); }
  // The lowest bottom of the graphics; on the printer without those left
  // out of the print height.
  virtual int16_t getGraphicsHeight(int16_t device);
  virtual int16_t getLeastHeight(int16_t device) { return Section::getMinimumHeight(device); }
  virtual int16_t getLeastHeightWithGraphics(int16_t device);
  virtual int16_t getLayoutLeastHeight() const { return layoutLeastHeight_; }
  virtual void setLayoutLeastHeight(int16_t height) { layoutLeastHeight_ = height; }
  // A new heap text naming the band (free it with plat::heapFree); group
  // bands carry their group's number. Null for a code of no area.
  virtual char* getLongName();
  // The same; a group band's is "#" and its number.
  virtual char* getShortName();
  virtual int16_t getCode() const { return code_; }
  virtual bool isDetailBand() const { return false; }
  virtual bool isGroupBand() const { return false; }
  // The group setting of a group band; null for other bands.
  virtual const GroupSpec* getGroupSpec() const { return nullptr; }
  virtual SectionFormat getFormat() const { return format_; }
  virtual void setFormat(const SectionFormat& format);
  virtual bool isHiddenByFormat() const { return format_.visible == 0; }
  virtual bool isHidden() const { return isHiddenByFormat(); }
  virtual ReportDefinition* getOwner() const { return owner_; }
  // The band's position in the report's band order, -1 outside a report.
  virtual int16_t getIndex() const;
  virtual FontManager* getFontManager() const;
  // The topmost graphic whose rectangle on the device holds the point.
  virtual bool graphicAt(int16_t device, int16_t x, int16_t y, GraphicInReport*& graphic);
  virtual bool bringGraphicToFront(GraphicHolder* graphic);
  virtual bool sendGraphicToBack(GraphicHolder* graphic);
  // Every line forgets the layout of its fields.
  virtual void updateForDevice();
  // An empty line at the end in the default text font.
  virtual int16_t appendLine();
  // Takes the format, then reads the lines and graphics that follow.
  virtual bool readBody(RecordStream* stream, const SectionFormat& format, int16_t lineCount, int16_t graphicsCount);
  virtual bool readLines(RecordStream* stream, int16_t count);
  virtual bool readGraphics(RecordStream* stream, int16_t count);

 private:
  // The font the owner's manager makes of the area's default font record,
  // or its default font for an area without one.
  LogicalFont* areaFont(const FontSettingsRecord* record);
  // The report's drawings anchored in this band, compared by pointer: the
  // band may already have left the report's band list.
  void deleteAnchoredDrawings();
  // Lines, then boxes, of the report on the text line are moved off it; one
  // that cannot move is deleted.
  void moveDrawingsOffLine(TextLine* line);

  int16_t code_;
  SectionFormat format_;
  ReportDefinition* owner_;
  int16_t layoutLeastHeight_ = 0;
  int16_t graphicsHeights_[kLayoutDeviceCount] = {kUnknownMetric, kUnknownMetric};
  int16_t heights_[kLayoutDeviceCount] = {kUnknownMetric, kUnknownMetric};
  int16_t linesHeights_[kLayoutDeviceCount] = {kUnknownMetric, kUnknownMetric};
};
