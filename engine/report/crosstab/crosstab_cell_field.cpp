/*
 * Keeps a template cell, its grey box and its stored width in step, and saves and loads the cell.
 * Display positions and widths go through the one-argument setters, which also shift or resize the
 * box; printer values bypass both. The box is made by createCellBox, which needs the owner and the
 * line set first, and the methods that move or size it do nothing without one. Saving writes the
 * stored width, a kind record and the placed field; loading picks the class from the kind record
 * before reading the field.
 */
#include "engine/report/crosstab/crosstab_cell_field.h"

#include <algorithm>
#include <new>

#include "engine/foundation/object_link_registry.h"
#include "engine/foundation/record_stream.h"
#include "engine/report/crosstab/crosstab_grid_drawings.h"
#include "engine/report/crosstab/crosstab_group.h"
#include "engine/report/crosstab/crosstab_section.h"
#include "engine/report/field_record.h"
#include "engine/report/lines/text_line.h"
#include "engine/report/report_definition.h"
#include "engine/report/sections/section_line.h"

CrossTabCellField::CrossTabCellField(FieldDefinition* definition, LogicalFont* font, plat::ColorRef color,
                                     TextLine* ownerLine)
    : FieldInReport(definition, font, color, ownerLine) {}

// The notice is sent here, while the cell's own part still exists, because the matrix answers it
// by calling removeCellBox on this field.
CrossTabCellField::~CrossTabCellField() { notifyDependents(this, kEventOwnerDestroyed, nullptr); }

void CrossTabCellField::setOffset(int16_t device, int16_t value) {
  if (device != kDisplayDevice) {
    FieldInReport::setOffset(device, value);
    return;
  }
  setX(value);
}

void CrossTabCellField::setWidth(int16_t device, int16_t value) {
  if (device != kDisplayDevice) {
    FieldInReport::setWidth(device, value);
    return;
  }
  if (value != kStoredWidthNotSet) {
    // Rounds up in 32 bits, so the sum cannot overflow: 1440 stays 1440 and 1441 becomes 1500.
    // Anything above 32760, the largest multiple of 60 an int16_t holds, comes down to 32760.
    const int32_t raised = (static_cast<int32_t>(value) + kCrossTabUnit - 1) / kCrossTabUnit * kCrossTabUnit;
    value = static_cast<int16_t>(raised > INT16_MAX ? INT16_MAX / kCrossTabUnit * kCrossTabUnit : raised);
  }
  setWidth(value);
  setStoredWidth(value);
}

int16_t CrossTabCellField::getX() {
  int16_t x = 0;
  if (getOffset(kDisplayDevice, x)) return x;
  if (getOwnerLine()) getOwnerLine()->measureLayout(kDisplayDevice);
  return getOffset(kDisplayDevice, x) ? x : 0;
}

void CrossTabCellField::setX(int16_t x) {
  FieldInReport::setOffset(kDisplayDevice, x);
  // The box starts one unit left of the cell: x 600 puts it at 540, while x 0 asks for -60 and
  // moveCellBox holds it at 0.
  moveCellBox(static_cast<int16_t>(x - kCrossTabUnit));
}

int16_t CrossTabCellField::getWidth() {
  int16_t width = 0;
  if (!FieldInReport::getWidth(kDisplayDevice, width)) {
    if (getOwnerLine()) getOwnerLine()->measureLayout(kDisplayDevice);
    if (!FieldInReport::getWidth(kDisplayDevice, width)) width = kDefaultCellWidth;
  }
  // Asking has a side effect: the answer, even the 1440 fallback, replaces the stored width that
  // writeTo saves. Use getRawStoredWidth to look without changing it.
  storedWidth_ = width;
  return width;
}

void CrossTabCellField::setWidth(int16_t width) {
  FieldInReport::setWidth(kDisplayDevice, width);
  // Two units wider than the cell, one for each side: a cell at 600 of width 1440 gets a box from
  // 540 to 2100.
  setCellBoxWidth(static_cast<int16_t>(std::min<int32_t>(width + 2 * kCrossTabUnit, INT16_MAX)));
}

void CrossTabCellField::createCellBox() {
  ReportDefinition* report = owner_ ? owner_->getOwner() : nullptr;
  if (cellBox_ || !report || !getOwnerLine()) return;
  const DrawingAnchor start{owner_, getOwnerLine(), 0, 0};
  const DrawingAnchor end{owner_, getOwnerLine(), kDefaultCellWidth, kAnchorBottom};
  auto* box = new (std::nothrow) CrossTabCellBox(start, end);
  // The pointer is kept only when the report took the drawing, so a set cellBox_ stands for a box
  // that was added there.
  if (addGridDrawing(report, box)) cellBox_ = box;
}

void CrossTabCellField::removeCellBox() {
  CrossTabCellBox* box = cellBox_;
  cellBox_ = nullptr;
  removeGridDrawing(owner_ ? owner_->getOwner() : nullptr, box);
}

void CrossTabCellField::moveCellBox(int16_t x) {
  if (!cellBox_) return;
  DrawingAnchor start, end;
  cellBox_->getAnchors(start, end);
  const int32_t width = end.x - start.x;
  start.x = x < 0 ? int16_t{0} : x;
  end.x = static_cast<int16_t>(std::min<int32_t>(start.x + width, INT16_MAX));
  cellBox_->setAnchors(start, end);
}

void CrossTabCellField::setCellBoxWidth(int16_t width) {
  if (!cellBox_) return;
  DrawingAnchor start, end;
  cellBox_->getAnchors(start, end);
  end.x = static_cast<int16_t>(std::min<int32_t>(start.x + width, INT16_MAX));
  cellBox_->setAnchors(start, end);
}

void CrossTabCellField::setCellBoxLineSpan(int16_t lines) {
  if (!cellBox_ || !owner_) return;
  DrawingAnchor start, end;
  cellBox_->getAnchors(start, end);
  // Line indexes are zero-based: in a band of 5 lines, a span of 3 from index 3 would reach 5 and
  // stops at 4, and a span of 0 or less counts as one line.
  const int32_t first = owner_->indexOfLine(start.textLine);
  if (first < 0) return;
  // Not past the band's last line.
  const int32_t last = std::clamp<int32_t>(first + std::max<int16_t>(lines, 1) - 1, first, owner_->getNLines() - 1);
  TextLine* line = owner_->getNthLine(static_cast<int16_t>(last));
  if (!line) return;
  end.textLine = line;
  end.y = kAnchorBottom;
  cellBox_->setAnchors(start, end);
}

int16_t CrossTabCellField::getStoredWidth() { return storedWidth_ == kStoredWidthNotSet ? getWidth() : storedWidth_; }

int16_t CrossTabCellField::writeTo(RecordStream* stream) {
  if (!writeWordRecord(stream, kCrossTabCellRecord, {static_cast<uint16_t>(storedWidth_)})) return 0;
  if (!writeKind(stream)) return 0;
  return FieldInReport::writeTo(stream);
}

namespace {

bool writeEmptyRecord(RecordStream* stream, uint16_t tag) { return stream->writeRecord(tag, 0, nullptr) == kFileOk; }

// A group's label sizes its column when the group runs the other way or is
// the innermost of its kind.
int16_t sizesColumn(const CrossTabGroup* group, bool acrossSizes) {
  if (!group) return 0;
  // The conditional applies to the whole of the two tests, so either one gives 1. With acrossSizes
  // false, a group that is not across counts in any position, an across one only when innermost.
  return (group->isAcross() != 0) == acrossSizes || group->isInnermost() ? 1 : 0;
}

template <typename Kind>
FieldInReport* makeKind(FieldDefinition* definition, LogicalFont* font, plat::ColorRef color, TextLine* line) {
  return new (std::nothrow) Kind(definition, font, color, line);
}

FieldInReport::Factory factoryOf(uint16_t tag) {
  switch (tag) {
    case kCrossTabGroupLabelRecord:
      return &makeKind<CrossTabGroupLabelField>;
    case kCrossTabTotalLabelRecord:
      return &makeKind<CrossTabTotalLabelField>;
    case kCrossTabSummaryRecord:
      return &makeKind<CrossTabSummaryField>;
    case kCrossTabPlaceholderRecord:
      return &makeKind<CrossTabPlaceholderField>;
    default:
      return nullptr;
  }
}

}  // namespace

int16_t CrossTabGroupLabelField::isSizingCell() const { return sizesColumn(getGroup(), false); }
int16_t CrossTabGroupLabelField::writeKind(RecordStream* stream) {
  return writeEmptyRecord(stream, kCrossTabGroupLabelRecord);
}
int16_t CrossTabTotalLabelField::isSizingCell() const { return sizesColumn(getGroup(), true); }
int16_t CrossTabTotalLabelField::writeKind(RecordStream* stream) {
  return writeEmptyRecord(stream, kCrossTabTotalLabelRecord);
}
int16_t CrossTabSummaryField::writeKind(RecordStream* stream) { return writeEmptyRecord(stream, kCrossTabSummaryRecord); }
int16_t CrossTabPlaceholderField::writeKind(RecordStream* stream) {
  return writeEmptyRecord(stream, kCrossTabPlaceholderRecord);
}

bool writeEmptyCrossTabCell(RecordStream* stream) {
  return writeWordRecord(stream, kCrossTabCellRecord, {0}) && writeEmptyRecord(stream, kCrossTabEmptyCellRecord);
}

// Kept in step with CrossTabCellField::writeTo and writeEmptyCrossTabCell.
bool readCrossTabCellField(RecordStream* stream, CrossTabSection* owner, TextLine* line, CrossTabCellField*& field) {
  field = nullptr;
  FieldRecord width;
  if (!width.read(stream, kCrossTabCellRecord) || width.length() < 2) return false;
  // The tag is only peeked at, since it decides the class to make before the kind record is
  // consumed; an empty entry ends here with field still null.
  const uint16_t tag = peekRecordTag(stream);
  FieldRecord kind;
  if (tag == kCrossTabEmptyCellRecord) return kind.read(stream, tag);
  FieldInReport::Factory factory = factoryOf(tag);
  auto* sectionLine = dynamic_cast<SectionLine*>(line);
  if (!factory || !sectionLine || !kind.read(stream, tag)) return false;
  FieldInReport* read = FieldInReport::loadFrom(stream, line, sectionLine->placedFieldSource(), factory);
  if (!read) return false;
  // The cast holds because factoryOf makes nothing but classes derived from CrossTabCellField.
  field = static_cast<CrossTabCellField*>(read);
  field->setOwner(owner);
  field->setStoredWidth(width.signedWord(0));
  return true;
}
