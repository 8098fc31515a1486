#pragma once
// The placed fields of a cross-tab template: the label of a group's value,
// the "Total" label of a group, a summary cell and the "..." placeholder
// that stands for a group's further values. Each sits on one text line of
// the cross-tab band (its matrix row) and keeps the width the cross-tab
// last laid it out with.
//
// Records of one matrix entry (writeTo and readCrossTabCellField keep them
// in step): 0x1032 with the stored width (2 bytes), then the kind record
// (empty: 0x1034 group label, 0x1035 total label, 0x1036 summary, 0x1037
// placeholder) and the placed field's own records; an empty entry is 0x1032
// with width 0 and the empty record 0x1033.
#include <cstdint>

#include "engine/report/placed/field_in_report.h"

class CrossTabCellBox;
class CrossTabGroup;
class CrossTabSection;
class RecordStream;

constexpr uint16_t kCrossTabCellRecord = 0x1032;
constexpr uint16_t kCrossTabEmptyCellRecord = 0x1033;
constexpr uint16_t kCrossTabGroupLabelRecord = 0x1034;
constexpr uint16_t kCrossTabTotalLabelRecord = 0x1035;
constexpr uint16_t kCrossTabSummaryRecord = 0x1036;
constexpr uint16_t kCrossTabPlaceholderRecord = 0x1037;

// The cross-tab unit: the margin on each side of a cell and the step
// display widths are raised to.
constexpr int16_t kCrossTabUnit = 60;
// A stored width not yet set.
constexpr int16_t kStoredWidthNotSet = INT16_MIN;
// The width of a cell that cannot measure itself.
constexpr int16_t kDefaultCellWidth = 1440;

class CrossTabCellField : public FieldInReport {
 public:
  static constexpr plat::ClassId kClassId = 7097;

  CrossTabCellField(FieldDefinition* definition, LogicalFont* font, plat::ColorRef color, TextLine* ownerLine);
  // Tells the dependents (the matrix) that the field goes.
  ~CrossTabCellField() override;

  plat::ClassId isA() const override { return kClassId; }

  int16_t isCrossTabField() const override { return 1; }
  // On the display through setX; the printer goes straight to the field.
  void setOffset(int16_t device, int16_t value) override;
  // On the display raised to the next multiple of the unit and kept as the
  // stored width (kStoredWidthNotSet passes unchanged); the printer goes
  // straight to the field.
  void setWidth(int16_t device, int16_t value) override;
  // 0x1032 with the stored width, the kind record, the placed field.
  int16_t writeTo(RecordStream* stream) override;

  virtual int16_t isSizingCell() const = 0;
  virtual int16_t isGroupLabel() const { return 0; }
  virtual int16_t isTotalLabel() const { return 0; }
  virtual int16_t isSummaryCell() const { return 0; }
  virtual int16_t isPlaceholder() const { return 0; }
  // The display position, measuring the line once when it is unknown; 0
  // when still unknown.
  virtual int16_t getX();
  virtual void setX(int16_t x);
  // The display width (after one measuring, else kDefaultCellWidth), kept
  // as the stored width.
  using FieldInReport::getWidth;
  virtual int16_t getWidth();
  virtual void setWidth(int16_t width);
  // The stored width, or getWidth when it is not set.
  virtual int16_t getStoredWidth();
  virtual void setStoredWidth(int16_t width) { storedWidth_ = width; }
  virtual int16_t getRawStoredWidth() const { return storedWidth_; }
  virtual CrossTabSection* getOwner() const { return owner_; }
  virtual void setOwner(CrossTabSection* owner) { owner_ = owner; }
  // The grey box around the cell, one unit outside it on either side, in
  // the report's boxes. Made on the cell's line when there is none.
  virtual void setBoxLineSpan(int16_t lines) { setCellBoxLineSpan(lines); }
  virtual void createCellBox();
  virtual void removeCellBox();
  // Both anchors start at x; the width is kept.
  virtual void moveCellBox(int16_t x);
  virtual void setCellBoxWidth(int16_t width);
  // The box ends at the bottom of the line lines - 1 below its first.
  virtual void setCellBoxLineSpan(int16_t lines);
  virtual CrossTabCellBox* getCellBox() const { return cellBox_; }
  // The empty record that names the kind.
  virtual int16_t writeKind(RecordStream* stream) = 0;

 private:
  CrossTabSection* owner_ = nullptr;
  CrossTabCellBox* cellBox_ = nullptr;
  int16_t storedWidth_ = kStoredWidthNotSet;
};

// The cell showing a group's value; it remembers its group.
class CrossTabGroupLabelField : public CrossTabCellField {
 public:
  static constexpr plat::ClassId kClassId = 7096;
  using CrossTabCellField::CrossTabCellField;
  plat::ClassId isA() const override { return kClassId; }
  int16_t isGroupLabel() const override { return 1; }
  // Every row group's label; of the column groups only the innermost's.
  int16_t isSizingCell() const override;
  int16_t writeKind(RecordStream* stream) override;
  virtual CrossTabGroup* getGroup() const { return group_; }
  virtual void setGroup(CrossTabGroup* group) { group_ = group; }

 private:
  CrossTabGroup* group_ = nullptr;
};

// The "Total" cell of a group; it remembers its group.
class CrossTabTotalLabelField : public CrossTabCellField {
 public:
  static constexpr plat::ClassId kClassId = 7095;
  using CrossTabCellField::CrossTabCellField;
  plat::ClassId isA() const override { return kClassId; }
  int16_t isTotalLabel() const override { return 1; }
  // Every column group's; of the row groups only the innermost's.
  int16_t isSizingCell() const override;
  int16_t writeKind(RecordStream* stream) override;
  virtual CrossTabGroup* getGroup() const { return group_; }
  virtual void setGroup(CrossTabGroup* group) { group_ = group; }

 private:
  CrossTabGroup* group_ = nullptr;
};

class CrossTabSummaryField : public CrossTabCellField {
 public:
  static constexpr plat::ClassId kClassId = 7094;
  using CrossTabCellField::CrossTabCellField;
  plat::ClassId isA() const override { return kClassId; }
  int16_t isSummaryCell() const override { return 1; }
  int16_t isSizingCell() const override { return 1; }
  int16_t writeKind(RecordStream* stream) override;
};

class CrossTabPlaceholderField : public CrossTabCellField {
 public:
  static constexpr plat::ClassId kClassId = 7093;
  using CrossTabCellField::CrossTabCellField;
  plat::ClassId isA() const override { return kClassId; }
  int16_t isPlaceholder() const override { return 1; }
  int16_t isSizingCell() const override { return 0; }
  int16_t writeKind(RecordStream* stream) override;
};

// One matrix entry onto the text line: field is null for an empty entry
// (success). False for a missing 0x1032, a kind record outside 0x1033 to
// 0x1037 or a placed field that cannot be read.
bool readCrossTabCellField(RecordStream* stream, CrossTabSection* owner, TextLine* line, CrossTabCellField*& field);
// The pair of an empty entry.
bool writeEmptyCrossTabCell(RecordStream* stream);
