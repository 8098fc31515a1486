#pragma once
// A run whose records are laid out as the report run lays them: each field's
// value at a fixed offset of the buffer's record, read through GroupingRun as
// the grouping and the summaries read them.
#include <cstring>
#include <map>

#include "engine/foundation/field_value_compare.h"
#include "engine/foundation/field_value_type.h"
#include "engine/report/field_definition.h"
#include "engine/run/grouping_run.h"
#include "engine/run/record_buffer.h"

namespace runtest {

class DataRun : public GroupingRun {
 public:
  void addSummaryField(SummaryFieldDefinition*) override {}
  void addUsedField(FormulaFieldDefinitionBase*) override {}
  int16_t getPreviousFieldValue(FieldDefinition*, const void*&) override { return 0; }
  int16_t getFieldValue(FieldDefinition*, const void*&) override { return 0; }
  int16_t getNextFieldValue(FieldDefinition*, const void*&) override { return 0; }
  int16_t getFieldValueIn(RecordBuffer* buffer, FieldDefinition* field, const void*& value) override {
    value = nullptr;
    auto place = offsets.find(field);
    if (failReads || !buffer || !buffer->getData() || place == offsets.end()) return 0;
    const auto* record = static_cast<const uint8_t*>(buffer->getData());
    auto bit = presence.find(field);
    if (bit != presence.end() && !((record[bit->second / 8] >> (bit->second % 8)) & 1)) return 1;
    value = record + place->second;
    return 1;
  }
  int16_t copyFieldValueIn(RecordBuffer* buffer, FieldDefinition* field, void*& copy) override {
    const void* value = nullptr;
    if (!getFieldValueIn(buffer, field, value)) return 0;
    return duplicateValue(field, value, copy);
  }
  int16_t duplicateValue(FieldDefinition* field, const void* value, void*& copy) override {
    copy = nullptr;
    if (!value) return 1;
    uint16_t size = field->getValueSize();
    if (isTextValueType(field->getValueType())) {
      size = static_cast<uint16_t>(strnlen(static_cast<const char*>(value), size) + 1);
    }
    copy = ::duplicateValue(value, size);
    return copy ? 1 : 0;
  }
  GroupAreaPair* getGroupAreaPair(int16_t group) override {
    auto pair = areaPairs.find(group);
    return pair == areaPairs.end() ? nullptr : pair->second;
  }

  std::map<const FieldDefinition*, uint16_t> offsets;
  // A field listed here is null in a record whose presence bit (in the
  // bitmap at offset 0) is clear, as in the run's record layout.
  std::map<const FieldDefinition*, uint16_t> presence;
  std::map<int16_t, GroupAreaPair*> areaPairs;
  bool failReads = false;
};

}  // namespace runtest
