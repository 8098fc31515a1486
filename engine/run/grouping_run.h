#pragma once
// The calls the grouping and the summaries make on the running report,
// beyond those of the formulas: a field's value in a given record buffer, and
// copies of it. The report run implements them.
#include <cstdint>

#include "engine/formula/run_services.h"

class FieldDefinition;
class RecordBuffer;
class GroupAreaPair;

class GroupingRun : public ReportRunServices {
 public:
  // The field's value in the buffer: 1 with the pointer (null when the
  // record holds no value), 0 when the run cannot give it.
  virtual int16_t getFieldValueIn(RecordBuffer* buffer, FieldDefinition* field, const void*& value) = 0;
  // The same value as a new copy (duplicateValue); the caller frees it.
  virtual int16_t copyFieldValueIn(RecordBuffer* buffer, FieldDefinition* field, void*& copy) = 0;
  // A new copy of a value of the field (plat::heapFree frees it): the text
  // and its terminator for texts, else the field's value size; none for no
  // value. 0 when memory runs out.
  virtual int16_t duplicateValue(FieldDefinition* field, const void* value, void*& copy) = 0;
  // Where group n (from 0) keeps its value in the run's record layout (its
  // header and footer area pair); null before the run laid its records out.
  virtual GroupAreaPair* getGroupAreaPair(int16_t group) = 0;
};
