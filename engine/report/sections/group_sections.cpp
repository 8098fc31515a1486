#include "engine/report/sections/group_sections.h"

#include "engine/foundation/field_value_type.h"
#include "engine/foundation/object_link_registry.h"
#include "engine/report/field_definition.h"
#include "engine/report/report_definition.h"
#include "engine/report/sections/group_spec_record.h"

int16_t GroupSection::writeTo(RecordStream* stream) {
  GroupHeaderSection* header = getHeader();
  GroupFooterSection* footer = getFooter();
  const GroupSpec* spec = getGroupSpec();
  if (!header || !footer || !spec || !writeGroupSpec(stream, *spec)) return 0;
  return header->writeBand(stream) && footer->writeBand(stream) ? 1 : 0;
}

int16_t GroupSection::getGroupIndex() const {
  return getOwner() ? getOwner()->getGroupIndexOfSection(this) : int16_t{-1};
}

bool GroupSection::matchesGroupSpec(const GroupSpec& spec, bool ignoreDirection) const {
  const GroupSpec* own = getGroupSpec();
  if (!own) return false;
  return own->conditionField == spec.conditionField && own->condition == spec.condition &&
         (ignoreDirection || own->direction == spec.direction);
}

GroupFooterSection::GroupFooterSection(ReportDefinition* owner, const GroupSpec& spec)
    : GroupSection(kGroupFooterArea, owner), spec_(spec) {
  spec_.conditionField = nullptr;
  holdField(spec.conditionField);
}

GroupFooterSection::~GroupFooterSection() { dropField(); }

void GroupFooterSection::holdField(FieldDefinition* field) {
  spec_.conditionField = field;
  hasConditionField_ = field ? 1 : 0;
  if (!field) return;
  field->addRef();
  linkObjects(field, this);
}

void GroupFooterSection::dropField() {
  FieldDefinition* field = spec_.conditionField;
  spec_.conditionField = nullptr;
  hasConditionField_ = 0;
  if (!field) return;
  unlinkObjects(field, this);
  field->release();
}

void GroupFooterSection::setGroupSpec(const GroupSpec& spec) {
  FieldDefinition* old = spec_.conditionField;
  // The new field is taken before the old one goes: they may be the same.
  if (spec.conditionField) spec.conditionField->addRef();
  if (old) {
    unlinkObjects(old, this);
    old->release();
  }
  spec_ = spec;
  hasConditionField_ = spec.conditionField ? 1 : 0;
  if (spec.conditionField) linkObjects(spec.conditionField, this);
  lineChanged();
  if (getOwner()) getOwner()->resetSortedData();
}

void GroupFooterSection::ownerChanged(LinkedObject* owner, uint16_t event, void* /*data*/) {
  if (!owner || owner != spec_.conditionField) return;
  if (event == kEventOwnerDestroyed) {
    dropField();
    spec_.condition = 0;
  } else if (event == kEventValueTypeChanged) {
    spec_.condition = 0;
  }
}
