/*
 * Rebuilds a field definition from a record stream. The header gives the record position, the tag
 * of the next record selects the reader for the kind, and the position is then set on the
 * definition that reader returns. The depth passed to the summary reader bounds how far
 * definitions can nest.
 */
#include "engine/report/field_definition_reader.h"

#include "engine/database/field_services.h"
#include "engine/report/database_field_definition.h"
#include "engine/report/field_manager.h"
#include "engine/report/field_record.h"
#include "engine/report/formula_field_definition.h"
#include "engine/report/special_field_definition.h"
#include "engine/report/string_constant_field_definition.h"
#include "engine/report/summary_field_definition.h"

namespace {

constexpr uint16_t kHeaderLength = 6;
constexpr uint16_t kOlderHeaderLength = 2;

FieldDefinition* readDatabaseFieldDefinition(RecordStream* stream, FieldManager* manager, uint16_t tag) {
  FieldHandle field = 0;
  // The resolver returns 0 on success; the tag tells it which of the two saved forms follows.
  if (resolveSavedFieldRef(manager->getDatabase(), tag, stream, field) != 0) return nullptr;
  return manager->getDatabaseField(field, 1);
}

}  // namespace

bool readFieldHeader(RecordStream* stream, uint16_t& index, uint16_t& offset) {
  FieldRecord header;
  if (!header.read(stream, kFieldHeaderRecord)) return false;
  // Lengths 2 and 6 or more pass; 0, 1 and 3 to 5 are refused, leaving index and offset untouched.
  if (header.length() < kHeaderLength && header.length() != kOlderHeaderLength) return false;
  index = header.word(2);
  offset = header.word(4);
  return true;
}

FieldDefinition* readFieldDefinition(RecordStream* stream, FieldManager* manager, ReportSection*& section,
                                     uint16_t depth) {
  // Checked before anything is read, so a refusal consumes no record: depth 63 is still read, 64
  // is not.
  if (!manager || depth >= kMaxFieldNesting) return nullptr;
  uint16_t index = 0, offset = 0;
  if (!readFieldHeader(stream, index, offset)) return nullptr;
  FieldDefinition* definition = nullptr;
  switch (uint16_t tag = peekRecordTag(stream)) {
    case kFieldNameRecord:
    case kSavedFieldRecord: definition = readDatabaseFieldDefinition(stream, manager, tag); break;
    case kFormulaNameRecord: definition = readFormulaReference(stream, manager); break;
    case kSummaryFieldRecord: definition = readSummaryDefinition(stream, manager, section, depth); break;
    case kSpecialFieldRecord: definition = readSpecialFieldDefinition(stream, manager); break;
    case kStringConstantRecord: definition = readStringConstantDefinition(stream, manager); break;
    // The header is already consumed when an unknown tag ends the read.
    default: return nullptr;
  }
  if (definition) definition->setRecordPosition(index, offset);
  return definition;
}

void discardUnheldDefinition(FieldDefinition* definition) {
  // A caller must not use the pointer afterwards unless it holds a reference itself.
  if (definition && definition->isStringConstant() && definition->getUseCount() == 0) delete definition;
}
