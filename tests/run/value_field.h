#pragma once
// A definition of a value type and size that belongs to no manager, for the
// run's tests and fuzz targets.
#include "engine/report/field_definition.h"

namespace runtest {

class ValueField : public FieldDefinition {
 public:
  ValueField(int16_t type, uint16_t size) : FieldDefinition(nullptr) {
    info().setValueType(type);
    info().setValueSize(size);
    setInfoPresent(true);
  }
  char* getName() override { return nullptr; }
  char* getShortName() override { return nullptr; }
  int16_t writeBody(RecordStream*) override { return 1; }
};

}  // namespace runtest
