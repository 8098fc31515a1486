#pragma once
// The database layer's answers to the report model's field calls
// (field_services.h) for a report read through the drivers: the report's
// field handle is the handle of the field's FieldInfo (a table's field, or a
// saved-field description's), in use while its Database has a FieldNode for
// it (field_node.h), which the Database's field reference holds. A field's
// stored form in the report file is record 4104 (its full name) or, for a
// database that keeps saved-field descriptions, record 4140 (SavedFieldInfo).
#include <cstdint>

#include "engine/database/field_services.h"

// SavedFieldInfo of record 4140: table id (32-bit), field id (32-bit), then
// the name in 128 bytes, zero-terminated, zero after the terminator; a name
// of 128 characters or more is not stored (the field is empty).
constexpr uint16_t kSavedFieldInfoSize = 136;
constexpr uint16_t kSavedFieldNameOffset = 8;
constexpr uint16_t kSavedFieldNameField = 128;

class DatabaseFieldServices : public FieldServices {
 public:
  int16_t getFieldInfo(Database* database, FieldHandle field, FieldInfo& info) override;
  int16_t addFieldUse(Database* database, FieldHandle field) override;
  int16_t releaseFieldUse(Database* database, FieldHandle field) override;
  int16_t getFieldPosition(Database* database, FieldHandle field, uint16_t& index, uint16_t& offset) override;
  int16_t getFieldFullName(Database* database, FieldHandle field, char*& name) override;
  int16_t getFieldName(Database* database, FieldHandle field, char*& name) override;
  int16_t getFieldSaveInfo(Database* database, FieldHandle field, uint16_t& tag, BlockHandle& block) override;
  int16_t freeFieldSaveInfo(Database* database, FieldHandle field, BlockHandle& block) override;
  int16_t resolveSavedFieldRef(Database* database, uint16_t tag, RecordStream* stream, FieldHandle& field) override;
  int16_t findFieldByName(Database* database, BlockHandle name, FieldHandle& field) override;
  int16_t removeReportField(Database* database, FieldHandle& field) override;
};

// The engine's one instance, registered when the database layer starts.
DatabaseFieldServices& databaseFieldServices();
