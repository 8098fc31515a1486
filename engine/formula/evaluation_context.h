#pragma once
// Everything a formula needs from its surroundings: finding fields by the
// names written in braces, enumerating the formulas, making shared summary
// and special fields, finding bands and group conditions, telling the run
// which summaries and formulas are in use, and reading a field's value in
// the previous, current and next record. The base answers the neutral
// result wherever a context has nothing to offer.
#include <cstdint>

#include "engine/foundation/linked_object.h"
#include "engine/report/field_manager_base.h"

class FieldDefinition;
class FormulaFieldDefinitionBase;
class ReportRunServices;
class ReportSection;
class SummaryFieldDefinition;
struct GroupSpec;

class EvaluationContext : public LinkedObject {
 public:
  static constexpr plat::ClassId kClassId = 5487;
  plat::ClassId isA() const override { return kClassId; }

  virtual int16_t forEachFormula(FieldCallback callback, void* argument) = 0;
  virtual FieldDefinition* findField(const char* name) = 0;
  virtual FieldDefinition* makeSummaryField(ReportSection* /*section*/, FieldDefinition* /*summarized*/,
                                            int16_t /*grandTotal*/, int16_t /*operation*/) {
    return nullptr;
  }
  virtual FieldDefinition* makeSpecialField(int16_t /*kind*/) { return nullptr; }
  virtual ReportSection* findSection(int16_t /*areaCode*/, int16_t /*index*/) { return nullptr; }
  virtual int16_t findSubtotalSection(const GroupSpec& /*spec*/, ReportSection*& /*section*/, int16_t /*flag*/) {
    return 0;
  }
  virtual int16_t lookupDateCondition(const char* /*text*/, int16_t& /*code*/) { return 0; }
  virtual int16_t lookupBooleanCondition(const char* /*text*/, int16_t& /*code*/) { return 0; }
  virtual void addSummaryToRun(SummaryFieldDefinition* /*summary*/) {}
  virtual void addFormulaToRun(FormulaFieldDefinitionBase* /*formula*/) {}
  // 1 with a pointer to the value when one is delivered, else 0 and null.
  virtual int16_t getPreviousValue(FieldDefinition* /*field*/, const void*& value) {
    value = nullptr;
    return 0;
  }
  virtual int16_t getCurrentValue(FieldDefinition* field, const void*& value) = 0;
  virtual int16_t getNextValue(FieldDefinition* /*field*/, const void*& value) {
    value = nullptr;
    return 0;
  }

  // The report run a context hands the three value requests on to unchanged,
  // else null: the evaluator then asks the run itself, one call instead of
  // two per field read.
  ReportRunServices* valueRun() const { return valueRun_; }

 protected:
  ReportRunServices* valueRun_ = nullptr;
};
