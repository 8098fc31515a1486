/*
 * Ties a shared field definition to one field of the database layer. Construction copies the
 * field's description into the inherited information; afterwards the inherited use count decides
 * when the database layer is told, at the step from 0 to 1 and at the step back to 0. Names,
 * record position and stored form are asked for by handle at each call, so database_ and field_
 * must stay valid as long as the definition lives.
 */
#include "engine/report/database_field_definition.h"

#include "engine/foundation/message_box.h"
#include "engine/foundation/record_stream.h"
#include "engine/report/field_manager.h"
#include "engine/report/report_definition.h"

DatabaseFieldDefinition::DatabaseFieldDefinition(FieldManagerBase* manager, Database* database, FieldHandle field)
    : DatabaseFieldDefinitionBase(manager), database_(database), field_(field) {
  // Either failure leaves the information marked absent: the type stays the base's string of 255,
  // and setFieldInfo ignores later changes.
  if (field_ == kNullBlock) {
    showWarning(0, "Debug", "Field handle not found.");
  } else {
    FieldInfo found;
    if (::getFieldInfo(database_, field_, found) != 0) {
      showWarning(0, "Internal Error", "Field info not found.");
    } else {
      info() = found;
      setInfoPresent(true);
    }
  }
  // Saved records do not hold the new field.
  FieldManager* owner = getReportFieldManager();
  ReportDefinition* report = owner ? owner->getReportDefinition() : nullptr;
  if (report) report->discardSavedData();
}

void DatabaseFieldDefinition::addRef() {
  FieldDefinition::addRef();
  // Tested after the count went up, so a second holder (count 2) adds no further use in the
  // database.
  if (getUseCount() == 1) addFieldUse(database_, field_);
}

void DatabaseFieldDefinition::release() {
  FieldDefinition::release();
  if (getUseCount() != 0) return;
  releaseFieldUse(database_, field_);
  // The manager deletes this definition: nothing here may run after it.
  if (FieldManager* owner = getReportFieldManager()) owner->removeDatabaseField(this);
}

int16_t DatabaseFieldDefinition::updateRecordPosition() {
  uint16_t index = 0, offset = 0;
  if (getFieldPosition(database_, field_, index, offset) != 0) return 0;
  setRecordPosition(index, offset);
  return 1;
}

char* DatabaseFieldDefinition::getName() {
  char* name = nullptr;
  if (getFieldFullName(database_, field_, name) != 0) return nullptr;
  return name;
}

char* DatabaseFieldDefinition::getShortName() {
  char* name = nullptr;
  if (getFieldName(database_, field_, name) != 0) return nullptr;
  return name;
}

int16_t DatabaseFieldDefinition::writeBody(RecordStream* stream) {
  uint16_t tag = kFieldNameRecord;
  BlockHandle block = kNullBlock;
  if (getFieldSaveInfo(database_, field_, tag, block) != 0) return 0;
  // Both results are taken before they are combined, so the block is freed even when the write
  // failed.
  bool written = writeRecordBlock(stream, tag, blockLength(block), block) == kFileOk;
  bool freed = freeFieldSaveInfo(database_, field_, block) == 0;
  return written && freed ? 1 : 0;
}
