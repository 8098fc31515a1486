#pragma once
// A running report in small: record buffers that hold one value per field,
// a run that reads them, plain field definitions of a chosen value type, and
// band lines that show fields.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/field_value_compare.h"
#include "engine/report/field_definition.h"
#include "engine/report/lines/field_value_component.h"
#include "engine/report/lines/text_line.h"
#include "engine/run/grouping_run.h"
#include "engine/run/record_buffer.h"
#include "platform/kernel/memory.h"
#include "tests/run/value_field.h"

namespace runtest {

// A record: each field's value as bytes; a field left out has no value.
class TestRecord : public RecordBuffer {
 public:
  std::map<const FieldDefinition*, std::vector<uint8_t>> values;
};

template <typename T>
std::vector<uint8_t> bytesOf(T value) {
  std::vector<uint8_t> bytes(sizeof value);
  std::memcpy(bytes.data(), &value, sizeof value);
  return bytes;
}
inline std::vector<uint8_t> textBytes(const std::string& text) {
  return std::vector<uint8_t>(text.c_str(), text.c_str() + text.size() + 1);
}

// Reads TestRecords; the previous and current records are set by the test.
class TestRun : public GroupingRun {
 public:
  void addSummaryField(SummaryFieldDefinition*) override {}
  void addUsedField(FormulaFieldDefinitionBase*) override {}
  int16_t getPreviousFieldValue(FieldDefinition* field, const void*& value) override {
    if (!previous) return 0;
    return getFieldValueIn(previous, field, value);
  }
  int16_t getFieldValue(FieldDefinition* field, const void*& value) override {
    if (!current) return 0;
    return getFieldValueIn(current, field, value);
  }
  int16_t getNextFieldValue(FieldDefinition*, const void*&) override { return 0; }
  int16_t getFieldValueIn(RecordBuffer* buffer, FieldDefinition* field, const void*& value) override {
    ++reads;
    value = nullptr;
    if (failReads) return 0;
    auto& values = static_cast<TestRecord*>(buffer)->values;
    auto found = values.find(field);
    if (found != values.end()) value = found->second.data();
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
      size = static_cast<uint16_t>(std::strlen(static_cast<const char*>(value)) + 1);
    }
    copy = ::duplicateValue(value, size);
    return copy ? 1 : 0;
  }
  GroupAreaPair* getGroupAreaPair(int16_t group) override {
    askedAreaPair = group;
    return areaPair;
  }

  TestRecord* previous = nullptr;
  TestRecord* current = nullptr;
  bool failReads = false;
  int reads = 0;
  GroupAreaPair* areaPair = nullptr;
  int16_t askedAreaPair = -1;
};

// A placed field that shows a definition; it has no sample of its own.
class ShownField : public FieldValueComponent {
 public:
  ShownField(FieldDefinition* definition, TextLine* line) : FieldValueComponent(definition, nullptr, 0, line) {}
  int16_t getSampleParts(FormattedValueParts&, int16_t) override { return 0; }
};

// A band line showing the given fields, in order, before its line end.
class FieldLine : public TextLine {
 public:
  explicit FieldLine(std::initializer_list<FieldDefinition*> fields) : TextLine(nullptr, 0, nullptr) {
    for (FieldDefinition* field : fields) {
      EXPECT_EQ(insertComponent(static_cast<int16_t>(getNComponents() - 1), new ShownField(field, this)), 1);
    }
  }
  FieldValueComponent* createField(int16_t, FieldDefinition* definition, LogicalFont*, plat::ColorRef) override {
    return new ShownField(definition, this);
  }
  int16_t setTextFont(const char*, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t,
                      int16_t) override {
    return 1;
  }
  int16_t setFieldFont(const char*, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t,
                       int16_t) override {
    return 1;
  }
};

}  // namespace runtest
