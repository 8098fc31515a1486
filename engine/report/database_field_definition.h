#pragma once
// The shared definition of one database field of the report. Its names,
// description, use count and stored form come from the database layer's
// field services; the field manager makes one per field handle.
#include "engine/database/field_services.h"
#include "engine/report/database_field_definition_base.h"

class DatabaseFieldDefinition : public DatabaseFieldDefinitionBase {
 public:
  static constexpr plat::ClassId kClassId = 7148;

  // Takes the field's description from the database (a box tells of a null
  // handle or a missing description) and drops the report's saved data.
  DatabaseFieldDefinition(FieldManagerBase* manager, Database* database, FieldHandle field);
  plat::ClassId isA() const override { return kClassId; }

  // The first use counts a use of the field in the database.
  void addRef() override;
  // The last release ends the use in the database and has the manager delete
  // this definition.
  void release() override;
  int16_t updateRecordPosition() override;
  void setFlags(uint16_t flags) override { flags_ = flags; }
  char* getName() override;
  char* getShortName() override;
  int16_t writeBody(RecordStream* stream) override;

  FieldHandle getFieldHandle() const { return field_; }
  uint16_t getFlags() const { return flags_; }
  Database* getDatabase() const { return database_; }

 private:
  Database* database_;
  FieldHandle field_;
  uint16_t flags_ = 0xFFFF;
};
