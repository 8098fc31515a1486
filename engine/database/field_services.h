#pragma once
// The database layer's services for the fields a report uses. The report
// model never touches the database definition itself: it holds the report's
// Database and a 32-bit field handle and asks these operations for the
// field's description, names, use count, stored form and position.
//
// The database layer implements FieldServices and registers it with
// setFieldServices; until then every call answers 264 (no database). Every
// status is a DatabaseError code, 0 for success. Texts handed out are new
// heap texts (plat::heapFree).
#include <cstdint>

#include "engine/database/field_info.h"
#include "engine/foundation/sized_block.h"

class Database;
class RecordStream;

// Handle of a field's FieldInfo in the database definition; 0 is none.
using FieldHandle = uint32_t;

constexpr int16_t kDatabaseNoMemory = 257;
constexpr int16_t kDatabaseInternalError = 264;

// Tags of the stored form of a database field.
constexpr uint16_t kFieldNameRecord = 0x1008;   // table alias "." field name, terminated
constexpr uint16_t kSavedFieldRecord = 0x102c;  // a saved field description

class FieldServices {
 public:
  virtual ~FieldServices() = default;

  virtual int16_t getFieldInfo(Database* database, FieldHandle field, FieldInfo& info) = 0;
  virtual int16_t addFieldUse(Database* database, FieldHandle field) = 0;
  virtual int16_t releaseFieldUse(Database* database, FieldHandle field) = 0;
  virtual int16_t getFieldPosition(Database* database, FieldHandle field, uint16_t& index,
                                   uint16_t& offset) = 0;
  virtual int16_t getFieldFullName(Database* database, FieldHandle field, char*& name) = 0;
  virtual int16_t getFieldName(Database* database, FieldHandle field, char*& name) = 0;
  // Makes the block the report file stores for the field and sets the tag to
  // kFieldNameRecord or kSavedFieldRecord.
  virtual int16_t getFieldSaveInfo(Database* database, FieldHandle field, uint16_t& tag,
                                   BlockHandle& block) = 0;
  virtual int16_t freeFieldSaveInfo(Database* database, FieldHandle field, BlockHandle& block) = 0;
  // Reads the next record (of the tag given) from the stream and gives the
  // field it names.
  virtual int16_t resolveSavedFieldRef(Database* database, uint16_t tag, RecordStream* stream,
                                       FieldHandle& field) = 0;
  virtual int16_t findFieldByName(Database* database, BlockHandle name, FieldHandle& field) = 0;
  // Forgets a field the report no longer uses; clears the handle.
  virtual int16_t removeReportField(Database* database, FieldHandle& field) = 0;
};

// The registered implementation (null: none).
void setFieldServices(FieldServices* services);
FieldServices* getFieldServices();

// The calls of the report model, forwarded to the registered services.
int16_t getFieldInfo(Database* database, FieldHandle field, FieldInfo& info);
int16_t addFieldUse(Database* database, FieldHandle field);
int16_t releaseFieldUse(Database* database, FieldHandle field);
int16_t getFieldPosition(Database* database, FieldHandle field, uint16_t& index, uint16_t& offset);
int16_t getFieldFullName(Database* database, FieldHandle field, char*& name);
int16_t getFieldName(Database* database, FieldHandle field, char*& name);
int16_t getFieldSaveInfo(Database* database, FieldHandle field, uint16_t& tag, BlockHandle& block);
int16_t freeFieldSaveInfo(Database* database, FieldHandle field, BlockHandle& block);
int16_t resolveSavedFieldRef(Database* database, uint16_t tag, RecordStream* stream, FieldHandle& field);
int16_t findFieldByName(Database* database, BlockHandle name, FieldHandle& field);
int16_t removeReportField(Database* database, FieldHandle& field);
