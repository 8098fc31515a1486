/*
 * Keeps one row or column group of a cross-tab: its condition field, its two labels, and its
 * record in the report file. The field is both reference-counted and linked, and the labels are
 * linked to the group and the section, so ownerChanged hears when one of them is destroyed.
 * Setters and the destructor undo those ties before letting go. A group made by the user builds
 * its labels in the constructor, while readCrossTabGroup makes one without labels.
 */
#include "engine/report/crosstab/crosstab_group.h"

#include <new>

#include "engine/foundation/message_box.h"
#include "engine/foundation/object_link_registry.h"
#include "engine/report/crosstab/crosstab_cell_field.h"
#include "engine/report/crosstab/crosstab_section.h"
#include "engine/report/field_definition.h"
#include "engine/report/field_definition_reader.h"
#include "engine/report/field_manager.h"
#include "engine/report/field_record.h"
#include "engine/report/report_definition.h"
#include "engine/report/string_constant_field_definition.h"

CrossTabGroup::CrossTabGroup(CrossTabSection* owner, const GroupSpec& spec, uint16_t optionWord, int16_t across,
                             int16_t hasTotal, bool makeLabels)
    : owner_(owner), optionWord_(optionWord), across_(across), hasTotal_(hasTotal) {
  // Must come before the labels, since the group label is constructed with spec_.conditionField.
  setSpec(spec);
  if (!makeLabels || !owner_) return;
  auto* label = new (std::nothrow) CrossTabGroupLabelField(spec_.conditionField, owner_->getDefaultFieldFont(), 0, nullptr);
  if (label) {
    label->setOwner(owner_);
    label->setGroup(this);
    // Styled before it is set, so the label already has its look when it is linked to the group
    // and section.
    across_ ? styleAsColumnLabel(label) : styleAsRowLabel(label);
    setLabelField(label);
  }
  CrossTabTotalLabelField* total = owner_->makeTotalLabelField();
  if (!total) return;
  total->setGroup(this);
  across_ ? styleAsColumnLabel(total) : styleAsRowLabel(total);
  setTotalLabelField(total);
}

CrossTabGroup::~CrossTabGroup() {
  releaseField();
  dropLabel(labelField_);
  dropLabel(totalLabelField_);
}

void CrossTabGroup::releaseField() {
  FieldDefinition* old = spec_.conditionField;
  // The pointer is cleared and the link cut before release, which may delete the field;
  // ownerChanged then no longer takes it for this group's field.
  spec_.conditionField = nullptr;
  hasField_ = 0;
  if (!old) return;
  unlinkObjects(old, this);
  old->release();
}

// A label on a line belongs to the line; one on no line is the group's.
void CrossTabGroup::dropLabel(CrossTabCellField* field) {
  if (!field) return;
  unlinkObjects(field, this);
  if (owner_) unlinkObjects(field, owner_);
  // The argument is a copy of the member, so the member can be cleared here while field stays
  // usable for the ownership test below.
  if (field == labelField_) labelField_ = nullptr;
  if (field == totalLabelField_) totalLabelField_ = nullptr;
  if (!field->getOwnerLine()) delete field;
}

void CrossTabGroup::setSpec(const GroupSpec& spec) {
  FieldDefinition* field = spec.conditionField;
  if (field) {
    // The reference is taken before releaseField drops the old one, so setting the same field
    // again cannot bring its count to 0 in between.
    field->addRef();
    linkObjects(field, this);
  }
  releaseField();
  spec_ = spec;
  // Set after releaseField, which resets hasField_ to 0. The group label follows the new field
  // too, or it would no longer match the check in setLabelField.
  hasField_ = field ? 1 : 0;
  if (labelField_) labelField_->setFieldDefinition(field);
}

void CrossTabGroup::setLabelField(CrossTabGroupLabelField* field) {
  if (field == labelField_) return;
  dropLabel(labelField_);
  labelField_ = field;
  if (!field) return;
  linkObjects(field, this);
  if (owner_) linkObjects(field, owner_);
  field->setGroup(this);
  // A mismatch is only reported; the label stays set and linked.
  if (field->getFieldDefinition() != spec_.conditionField) {
    showInternalError(0, "%s", "Invalid cross-tab grouping field.");
  }
}

void CrossTabGroup::setTotalLabelField(CrossTabTotalLabelField* field) {
  if (field == totalLabelField_) return;
  if (totalLabelField_) {
    unlinkObjects(totalLabelField_, this);
    if (owner_) unlinkObjects(totalLabelField_, owner_);
  }
  totalLabelField_ = field;
  if (!field) return;
  linkObjects(field, this);
  if (owner_) linkObjects(field, owner_);
  field->setGroup(this);
}

void CrossTabGroup::ownerChanged(LinkedObject* owner, uint16_t event, void* data) {
  LinkedObject::ownerChanged(owner, event, data);
  if (owner == labelField_ && event == kEventOwnerDestroyed) {
    unlinkObjects(owner, this);
    // The label is already being destroyed, so the group just forgets it; dropLabel would query
    // its line and might delete it a second time.
    labelField_ = nullptr;
    return;
  }
  if (owner == totalLabelField_ && event == kEventOwnerDestroyed) {
    unlinkObjects(owner, this);
    totalLabelField_ = nullptr;
    return;
  }
  if (!spec_.conditionField || owner != spec_.conditionField) return;
  if (event == kEventOwnerDestroyed) {
    releaseField();
    spec_.condition = 0;
  } else if (event == kEventValueTypeChanged) {
    // The field and direction stay when the value type changes; only the condition goes back to 0,
    // as it was chosen for the former type.
    spec_.condition = 0;
  }
}

void CrossTabGroup::styleAsColumnLabel(FieldInReport* field) {
  FieldBorder border = *field->getBorder();
  // Only a label with no border at all gets the bottom line, and only default alignment becomes
  // centred, so a look chosen otherwise is kept. The two tests are independent: a label with a
  // left border can still be centred.
  if (border.leftLine == kBorderNone && border.rightLine == kBorderNone && border.topLine == kBorderNone &&
      border.bottomLine == kBorderNone) {
    border.bottomLine = kBorderSingle;
    field->setBorder(border);
  }
  FieldFormatRecord format;
  field->getFormat(format);
  if (format.alignment != kAlignDefault) return;
  format.alignment = kAlignCenter;
  field->setFormat(format);
}

void CrossTabGroup::styleAsRowLabel(FieldInReport* field) {
  FieldBorder border = *field->getBorder();
  // Takes back just what styleAsColumnLabel gives: a lone single bottom line is removed and
  // centring returns to default. A label with a further border line keeps all its borders.
  if (border.leftLine == kBorderNone && border.rightLine == kBorderNone && border.topLine == kBorderNone &&
      border.bottomLine == kBorderSingle) {
    border.bottomLine = kBorderNone;
    field->setBorder(border);
  }
  FieldFormatRecord format;
  field->getFormat(format);
  if (format.alignment != kAlignCenter) return;
  format.alignment = kAlignDefault;
  field->setFormat(format);
}

bool CrossTabGroup::isInnermost() const {
  if (!owner_) return false;
  const PointerArray& list = across_ ? owner_->getColumnGroups() : owner_->getRowGroups();
  // Groups are listed from outermost to innermost, so with three groups the one at index 2 answers
  // true; an empty list gives false.
  return list.count() > 0 && list.at(list.count() - 1) == this;
}

// Kept in step with readCrossTabGroup.
int16_t CrossTabGroup::writeTo(RecordStream* stream) {
  // Seven words, 14 bytes: two zeros, then condition at byte 4, direction at 6, option word at 8,
  // across_ at 10 and hasTotal_ at 12. hasField_ is not written, because setSpec derives it again
  // on reading.
  if (!writeWordRecord(stream, kCrossTabGroupRecord,
                       {0, 0, static_cast<uint16_t>(spec_.condition), static_cast<uint16_t>(spec_.direction),
                        optionWord_, static_cast<uint16_t>(across_), static_cast<uint16_t>(hasTotal_)})) {
    return 0;
  }
  // The test reads as (no field, or field written) ? 1 : 0, so a group without a field succeeds
  // with the record alone.
  return !spec_.conditionField || spec_.conditionField->writeTo(stream) ? 1 : 0;
}

// Kept in step with CrossTabGroup::writeTo.
CrossTabGroup* readCrossTabGroup(RecordStream* stream, CrossTabSection* owner) {
  FieldRecord record;
  if (!record.read(stream, kCrossTabGroupRecord) || record.length() < kCrossTabGroupLength) return nullptr;
  GroupSpec spec;
  spec.condition = record.signedWord(4);
  spec.direction = record.signedWord(6);
  // The record does not say whether a field follows; the next record's tag decides. A field that
  // is announced but cannot be read fails the whole group.
  if (peekRecordTag(stream) == kFieldHeaderRecord) {
    ReportDefinition* report = owner ? owner->getOwner() : nullptr;
    ReportSection* section = nullptr;
    spec.conditionField = readFieldDefinition(stream, report ? report->getFieldManager() : nullptr, section);
    if (!spec.conditionField) return nullptr;
  }
  // The constructor's setSpec takes the reference on the field; until then none is held here.
  // Labels are not made, hence the false.
  auto* group = new (std::nothrow) CrossTabGroup(owner, spec, record.word(8), record.signedWord(10),
                                                 record.signedWord(12), false);
  // The group holds the field now, or nobody does.
  if (!group) discardUnheldDefinition(spec.conditionField);
  return group;
}
