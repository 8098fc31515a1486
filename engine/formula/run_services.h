#pragma once
// The calls a report's evaluation context makes on the running report. The
// report run implements them and hands itself to the context it makes.
#include <cstdint>

class FieldDefinition;
class FormulaFieldDefinitionBase;
class SummaryFieldDefinition;

class ReportRunServices {
 public:
  virtual ~ReportRunServices() = default;
  // Registers a summary a formula uses with the run's grouping.
  virtual void addSummaryField(SummaryFieldDefinition* summary) = 0;
  // Registers a formula compiled for the run and the fields it uses.
  virtual void addUsedField(FormulaFieldDefinitionBase* formula) = 0;
  // The field's value in the previous, current or next record buffer:
  // non-zero with the pointer when a value is delivered.
  virtual int16_t getPreviousFieldValue(FieldDefinition* field, const void*& value) = 0;
  virtual int16_t getFieldValue(FieldDefinition* field, const void*& value) = 0;
  virtual int16_t getNextFieldValue(FieldDefinition* field, const void*& value) = 0;
};
