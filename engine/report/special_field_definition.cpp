/*
 * Turns a kind number into a value type, a size and a name, and builds definitions whose stored
 * body is just that number. Reading goes through the manager and does not create a definition
 * itself, and the last release hands the definition back to the manager for deletion.
 */
#include "engine/report/special_field_definition.h"

#include "engine/foundation/field_value_type.h"
#include "engine/foundation/string_helpers.h"
#include "engine/report/field_manager.h"
#include "engine/report/field_record.h"

namespace {

// Indexed by the kind, so the order must follow SpecialFieldKind: kind 4 gives "RecordNumber".
constexpr const char* kNames[] = {"PrintDate",   "PrintTime",  "ModificationDate", "ModificationTime",
                                  "RecordNumber", "PageNumber", "GroupNumber"};

void typeOfKind(int16_t kind, int16_t& type, uint16_t& size) {
  switch (kind) {
    case kPrintDate:
    case kModificationDate: type = kValueDate, size = 4; return;
    case kPrintTime:
    case kModificationTime: type = kValueTime, size = 4; return;
    case kRecordNumber:
    case kGroupNumber: type = kValueUInt32, size = 4; return;
    case kPageNumber: type = kValueUInt16, size = 2; return;
    // A kind outside 0 to 6 still gets a type: kind 9 becomes a string of size 255, while its name
    // is null.
    default: type = kValueString, size = 255; return;
  }
}

}  // namespace

const char* specialFieldName(int16_t kind) {
  return kind >= kPrintDate && kind <= kGroupNumber ? kNames[kind] : nullptr;
}

SpecialFieldDefinition::SpecialFieldDefinition(FieldManagerBase* manager, int16_t kind)
    : FieldDefinition(manager), kind_(kind) {
  int16_t type = kValueString;
  uint16_t size = 255;
  typeOfKind(kind, type, size);
  info().setValueType(type);
  info().setValueSize(size);
  // The dates and times, kinds 0 to 3, get 0; the numbers, from kind 4 on, get 1.
  info().setFlags(kind > kModificationTime ? 1 : 0);
  setInfoPresent(true);
}

bool SpecialFieldDefinition::isEqual(const plat::Object& other) const {
  if (&other == this) return true;
  if (other.isA() != kClassId) return false;
  return static_cast<const SpecialFieldDefinition&>(other).kind_ == kind_;
}

void SpecialFieldDefinition::release() {
  FieldDefinition::release();
  if (getUseCount() != 0) return;
  // The manager deletes this definition: nothing here may run after it.
  if (FieldManager* owner = getReportFieldManager()) owner->removeSpecialField(this);
}

char* SpecialFieldDefinition::getName() {
  const char* name = specialFieldName(kind_);
  return name ? duplicateString(name) : nullptr;
}

int16_t SpecialFieldDefinition::writeBody(RecordStream* stream) {
  return writeWordRecord(stream, kSpecialFieldRecord, {static_cast<uint16_t>(kind_)}) ? 1 : 0;
}

FieldDefinition* readSpecialFieldDefinition(RecordStream* stream, FieldManager* manager) {
  FieldRecord record;
  // The kind needs one whole word, so a record of fewer than 2 bytes is refused, as is a null
  // manager.
  if (!record.read(stream, kSpecialFieldRecord) || record.length() < 2 || !manager) return nullptr;
  return manager->getSpecialField(record.signedWord(0));
}
