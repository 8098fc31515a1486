#pragma once
// A fake report run for formulas evaluated over records: the previous,
// current and next record's value of each field, as record buffer bytes; a
// field it does not hold gets no value delivered.
#include <map>

#include "engine/formula/run_services.h"
#include "tests/formula/value_bytes.h"

class FieldDefinition;

namespace formulatest {

struct Neighbours {
  Bytes previous, current, next;
};

class NeighbourRun : public ReportRunServices {
 public:
  void addSummaryField(SummaryFieldDefinition*) override {}
  void addUsedField(FormulaFieldDefinitionBase*) override {}
  int16_t getPreviousFieldValue(FieldDefinition* f, const void*& v) override {
    return deliver(f, &Neighbours::previous, v);
  }
  int16_t getFieldValue(FieldDefinition* f, const void*& v) override { return deliver(f, &Neighbours::current, v); }
  int16_t getNextFieldValue(FieldDefinition* f, const void*& v) override { return deliver(f, &Neighbours::next, v); }
  std::map<FieldDefinition*, Neighbours> record;

 private:
  int16_t deliver(FieldDefinition* f, Bytes Neighbours::*which, const void*& value) {
    value = nullptr;
    auto it = record.find(f);
    if (it == record.end()) return 0;
    const Bytes& bytes = it->second.*which;
    if (bytes) value = bytes->data();
    return 1;
  }
};

}  // namespace formulatest
