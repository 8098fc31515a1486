/*
 * Forwards each field call to the one registered implementation and returns its status unchanged.
 * The pointer is read anew on every call, so a later registration takes effect at once and
 * registering null brings back the internal error code.
 */
#include "engine/database/field_services.h"

namespace {

// Held but not owned: replacing it deletes nothing, so the implementation must outlive its
// registration.
FieldServices* registered = nullptr;

}  // namespace

void setFieldServices(FieldServices* services) { registered = services; }
FieldServices* getFieldServices() { return registered; }

int16_t getFieldInfo(Database* database, FieldHandle field, FieldInfo& info) {
  // Without an implementation info keeps what the caller had in it, so the status must be checked
  // before it is used.
  return registered ? registered->getFieldInfo(database, field, info) : kDatabaseInternalError;
}

int16_t addFieldUse(Database* database, FieldHandle field) {
  return registered ? registered->addFieldUse(database, field) : kDatabaseInternalError;
}

int16_t releaseFieldUse(Database* database, FieldHandle field) {
  return registered ? registered->releaseFieldUse(database, field) : kDatabaseInternalError;
}

int16_t getFieldPosition(Database* database, FieldHandle field, uint16_t& index, uint16_t& offset) {
  return registered ? registered->getFieldPosition(database, field, index, offset) : kDatabaseInternalError;
}

int16_t getFieldFullName(Database* database, FieldHandle field, char*& name) {
  // Cleared before the check, so the caller holds null rather than a stale pointer when nothing is
  // registered.
  name = nullptr;
  return registered ? registered->getFieldFullName(database, field, name) : kDatabaseInternalError;
}

int16_t getFieldName(Database* database, FieldHandle field, char*& name) {
  name = nullptr;
  return registered ? registered->getFieldName(database, field, name) : kDatabaseInternalError;
}

int16_t getFieldSaveInfo(Database* database, FieldHandle field, uint16_t& tag, BlockHandle& block) {
  return registered ? registered->getFieldSaveInfo(database, field, tag, block) : kDatabaseInternalError;
}

int16_t freeFieldSaveInfo(Database* database, FieldHandle field, BlockHandle& block) {
  return registered ? registered->freeFieldSaveInfo(database, field, block) : kDatabaseInternalError;
}

int16_t resolveSavedFieldRef(Database* database, uint16_t tag, RecordStream* stream, FieldHandle& field) {
  field = 0;
  return registered ? registered->resolveSavedFieldRef(database, tag, stream, field) : kDatabaseInternalError;
}

int16_t findFieldByName(Database* database, BlockHandle name, FieldHandle& field) {
  field = 0;
  return registered ? registered->findFieldByName(database, name, field) : kDatabaseInternalError;
}

int16_t removeReportField(Database* database, FieldHandle& field) {
  // Here field is not cleared beforehand, since the implementation needs the handle to know which
  // field to remove.
  return registered ? registered->removeReportField(database, field) : kDatabaseInternalError;
}
