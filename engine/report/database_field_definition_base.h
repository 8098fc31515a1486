#pragma once
// The field definitions of database fields, the report's and the data
// dictionary's: flat or recurring after the field information's flag word.
#include "engine/report/field_definition.h"

class DatabaseFieldDefinitionBase : public FieldDefinition {
 public:
  static constexpr plat::ClassId kClassId = 7149;

  explicit DatabaseFieldDefinitionBase(FieldManagerBase* manager) : FieldDefinition(manager) {}
  plat::ClassId isA() const override { return kClassId; }

  int16_t isDatabaseField() const override { return 1; }
  int16_t isFlat() const override { return info().flags() == 0; }
  int16_t isRecurring() const override { return info().flags() != 0; }
  void storeFieldInfo(const FieldInfo& record) override { info() = record; }
};
