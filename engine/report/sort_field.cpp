/*
 * Pairs a direction word with one counted reference on a field definition. The pair is stored as
 * the direction record with the definition's own records directly behind it, and reading takes
 * them in that same order.
 */
#include "engine/report/sort_field.h"

#include <new>

#include "engine/report/field_definition.h"
#include "engine/report/field_definition_reader.h"
#include "engine/report/field_record.h"

SortField::SortField(FieldDefinition* field, uint16_t direction) : field_(field), direction_(direction) {
  if (field_) field_->addRef();
}

SortField::~SortField() {
  // The member is cleared first, so nothing that release() sets off can find the field through
  // this entry.
  FieldDefinition* field = field_;
  field_ = nullptr;
  if (field) field->release();
}

bool SortField::isEqual(const plat::Object& other) const {
  if (&other == this) return true;
  if (other.isA() != kClassId) return false;
  return static_cast<const SortField&>(other).field_ == field_;
}

int16_t SortField::writeSortHeader(RecordStream* stream) {
  return writeWordRecord(stream, kSortFieldRecord, {direction_}) ? 1 : 0;
}

int16_t SortField::writeTo(RecordStream* stream) {
  return field_ && writeSortHeader(stream) && field_->writeTo(stream) ? 1 : 0;
}

SortField* readSortField(RecordStream* stream, FieldManager* manager) {
  FieldRecord record;
  if (!record.read(stream, kSortFieldRecord) || record.length() < 2) return nullptr;
  ReportSection* section = nullptr;
  FieldDefinition* field = readFieldDefinition(stream, manager, section);
  if (!field) return nullptr;
  auto* entry = new (std::nothrow) SortField(field, record.word(0));
  // No entry holds a reference, so the definition just read has to be discarded here.
  if (!entry) discardUnheldDefinition(field);
  return entry;
}
