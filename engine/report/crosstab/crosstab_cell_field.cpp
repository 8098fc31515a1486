#include "engine/report/crosstab/crosstab_cell_field.h"

#include <new>

#include "engine/foundation/object_link_registry.h"
#include "engine/foundation/record_stream.h"
#include "engine/report/crosstab/crosstab_group.h"
#include "engine/report/crosstab/crosstab_section.h"
#include "engine/report/field_record.h"
#include "engine/report/lines/text_line.h"
#include "engine/report/sections/section_line.h"

CrossTabCellField::CrossTabCellField(FieldDefinition* definition, LogicalFont* font, plat::ColorRef color,
                                     TextLine* ownerLine)
    : FieldInReport(definition, font, color, ownerLine) {}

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

void CrossTabCellField::setX(int16_t x) { FieldInReport::setOffset(kDisplayDevice, x); }

int16_t CrossTabCellField::getWidth() {
  int16_t width = 0;
  if (!FieldInReport::getWidth(kDisplayDevice, width)) {
    if (getOwnerLine()) getOwnerLine()->measureLayout(kDisplayDevice);
    if (!FieldInReport::getWidth(kDisplayDevice, width)) width = kDefaultCellWidth;
  }
  storedWidth_ = width;
  return width;
}

void CrossTabCellField::setWidth(int16_t width) { FieldInReport::setWidth(kDisplayDevice, width); }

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
  const uint16_t tag = peekRecordTag(stream);
  FieldRecord kind;
  if (tag == kCrossTabEmptyCellRecord) return kind.read(stream, tag);
  FieldInReport::Factory factory = factoryOf(tag);
  auto* sectionLine = dynamic_cast<SectionLine*>(line);
  if (!factory || !sectionLine || !kind.read(stream, tag)) return false;
  FieldInReport* read = FieldInReport::loadFrom(stream, line, sectionLine->placedFieldSource(), factory);
  if (!read) return false;
  field = static_cast<CrossTabCellField*>(read);
  field->setOwner(owner);
  field->setStoredWidth(width.signedWord(0));
  return true;
}
