#pragma once
// One entry of a report's sort or group-sort list: a field definition, held
// for the entry's life, and the direction word (1 ascending, 0 descending).
// Record 0x1011 holds the direction; the field's definition follows it.
#include <cstdint>

#include "engine/foundation/linked_object.h"

class FieldDefinition;
class FieldManager;
class RecordStream;

constexpr uint16_t kSortFieldRecord = 0x1011;

class SortField : public LinkedObject {
 public:
  static constexpr plat::ClassId kClassId = 7150;

  // Holds the field with addRef.
  SortField(FieldDefinition* field, uint16_t direction);
  // Releases the field.
  ~SortField() override;
  SortField(const SortField&) = delete;
  SortField& operator=(const SortField&) = delete;

  plat::ClassId isA() const override { return kClassId; }
  // The same field definition; the direction does not count.
  bool isEqual(const plat::Object& other) const override;

  FieldDefinition* getField() const { return field_; }
  uint16_t getDirection() const { return direction_; }
  void setDirection(uint16_t direction) { direction_ = direction; }
  // 0x1011, then the field's definition; 1 on success.
  int16_t writeTo(RecordStream* stream);
  int16_t writeSortHeader(RecordStream* stream);

 private:
  FieldDefinition* field_;
  uint16_t direction_;
};

// Reads 0x1011 and the field's definition; a new entry or null.
SortField* readSortField(RecordStream* stream, FieldManager* manager);
