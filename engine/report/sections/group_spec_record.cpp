/*
 * Reads and writes a group's setting as one record of four words, followed by the definition of
 * its condition field when the group has one. The setting carries no flag for the field, so the
 * reader learns of it from the tag of the next record.
 */
#include "engine/report/sections/group_spec_record.h"

#include "engine/foundation/record_stream.h"
#include "engine/report/field_definition.h"
#include "engine/report/field_definition_reader.h"
#include "engine/report/field_record.h"

// Kept in step with writeGroupSpec.
bool readGroupSpec(RecordStream* stream, FieldManager* manager, GroupSpec& spec) {
  FieldRecord record;
  if (!record.read(stream, kGroupSpecRecord) || record.length() < kGroupSpecLength) return false;
  spec = GroupSpec{};
  spec.condition = record.signedWord(4);
  spec.direction = record.signedWord(6);
  // Only peeked at, so a record of another kind stays for the next reader.
  if (peekRecordTag(stream) != kFieldHeaderRecord) return true;
  ReportSection* section = nullptr;
  spec.conditionField = readFieldDefinition(stream, manager, section);
  return spec.conditionField != nullptr;
}

// Kept in step with readGroupSpec.
bool writeGroupSpec(RecordStream* stream, const GroupSpec& spec) {
  if (!writeWordRecord(stream, kGroupSpecRecord,
                       {0, 0, static_cast<uint16_t>(spec.condition), static_cast<uint16_t>(spec.direction)})) {
    return false;
  }
  return !spec.conditionField || spec.conditionField->writeTo(stream);
}
