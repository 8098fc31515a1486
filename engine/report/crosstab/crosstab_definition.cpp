/*
 * Holds group settings and a summarized field by value while counting references on the field
 * definitions behind them. Both setters take the new reference before giving up the old one, and
 * constructors, assignments and destructors go through them or release directly. Copying a
 * definition copies its vectors, so each group spec in them takes its own reference.
 */
#include "engine/report/crosstab/crosstab_definition.h"

#include "engine/report/field_definition.h"

namespace {

void hold(FieldDefinition* field) {
  if (field) field->addRef();
}

// release may delete the definition.
void letGo(FieldDefinition* field) {
  if (field) field->release();
}

}  // namespace

CrossTabGroupSpec::CrossTabGroupSpec(FieldDefinition* field) { setSpec(GroupSpec{field, 0, 0}); }

CrossTabGroupSpec::CrossTabGroupSpec(const GroupSpec& spec, uint16_t optionWord) : optionWord_(optionWord) {
  setSpec(spec);
}

CrossTabGroupSpec::CrossTabGroupSpec(const CrossTabGroupSpec& other) : optionWord_(other.optionWord_) {
  setSpec(other.spec_);
}

CrossTabGroupSpec& CrossTabGroupSpec::operator=(const CrossTabGroupSpec& other) {
  setSpec(other.spec_);
  optionWord_ = other.optionWord_;
  return *this;
}

CrossTabGroupSpec::~CrossTabGroupSpec() { clear(); }

void CrossTabGroupSpec::setSpec(const GroupSpec& spec) {
  // Taking the new reference first matters when both specs name the same field: a count of 1 goes
  // to 2 and back to 1, where the other order would reach 0 and could delete the field. This also
  // makes self-assignment work.
  hold(spec.conditionField);
  letGo(spec_.conditionField);
  spec_ = spec;
}

void CrossTabGroupSpec::clear() {
  letGo(spec_.conditionField);
  spec_ = GroupSpec{};
  optionWord_ = 0;
}

CrossTabDefinition::CrossTabDefinition(const CrossTabDefinition& other)
    : columnSpecs_(other.columnSpecs_), rowSpecs_(other.rowSpecs_) {
  setSummarizedField(other.summarizedField_);
}

CrossTabDefinition& CrossTabDefinition::operator=(const CrossTabDefinition& other) {
  columnSpecs_ = other.columnSpecs_;
  rowSpecs_ = other.rowSpecs_;
  setSummarizedField(other.summarizedField_);
  return *this;
}

CrossTabDefinition::~CrossTabDefinition() { letGo(summarizedField_); }

void CrossTabDefinition::setSummarizedField(FieldDefinition* field) {
  hold(field);
  letGo(summarizedField_);
  summarizedField_ = field;
}
