#pragma once
// A report's table definitions: one TableDefinition record per table the
// report reads, with its fields (FieldInfo, each with a FieldPlacement) and
// its indexes (IndexInfo), kept as plain records in zero-filled blocks
// reached by 32-bit handles (definition_records.h), so that they can be
// built field by field from a driver's description, from the report file or
// from another definition, written back and compared. The definitions of a
// report form a singly linked list whose head its Dictionary keeps.
//
// Every operation answers a DatabaseError (0 for success) and sets its
// out-values to their empty value before it starts. A list argument is the
// address of the list's head.
#include <cstddef>
#include <cstdint>

#include "engine/database/definition_records.h"
#include "engine/database/field_info.h"
#include "ovqlpe/driver.h"

class PointerArray;
class TableInDictionary;
class ServerLogOnInfo;
struct PhysDbFunctions;    // the data-file drivers' function tables
struct PhysSqlFunctions;   // the SQL server drivers' function tables
struct PhysDictFunctions;  // the dictionary drivers' function tables
class RecordStream;

// One table. Texts are block strings owned by the record, except the two
// driver names, which belong to the driver table (a placeholder driver's
// name, which no driver table holds, is the record's own). The password is
// wiped when it is freed.
struct TableDefinition {
  BlockHandle name;
  BlockHandle directory;  // ends with a separator; may be empty
  BlockHandle alias;
  PhysDbFunctions* dataDriver;
  BlockHandle dataDriverName;  // the driver table's
  int16_t isServerTable;
  int16_t sessionIndex;  // -1: none
  PhysSqlFunctions* sqlDriver;
  BlockHandle sqlDriverName;  // the driver table's
  ServerLogOnInfo* logOnInfo;  // owned
  int16_t fromDictionary;
  BlockHandle dictionaryLocation;
  PhysDictFunctions* dictionaryDriver;
  BlockHandle driverTableName;
  int16_t inUse;
  int16_t hasServerInfo;
  BlockHandle serverName;
  BlockHandle connectString;
  BlockHandle userId;
  BlockHandle password;
  uint32_t serverValue1;
  uint32_t serverValue2;
  uint16_t fileKind;  // on a server table 2 marks a stored procedure
  uint16_t fileKind2;
  uint16_t fieldCount;
  DefinitionHandle fields;  // fieldCount FieldInfo handles; a slot may be null
  uint16_t indexCount;
  DefinitionHandle indexes;  // indexCount IndexInfo handles
  DefinitionHandle next;
};

// Where a field lies in the table's record; the four words are the driver's
// and are handed back to it unchanged.
struct FieldPlacement {
  BlockHandle owner;  // the table's alias block (not owned)
  uint16_t placementWord1;
  uint16_t placementWord2;
  uint16_t byteSize;  // summed into key lengths
  uint16_t placementWord3;
};

struct IndexInfo {
  uint16_t kind;
  uint16_t keyFieldCount;    // 0: the key is keyExpression
  DefinitionHandle keyFields;  // keyFieldCount 16-bit field positions
  BlockHandle keyExpression;
  uint16_t keyLength;  // used when keyFieldCount is 0
  uint16_t indexWord;
  uint16_t noIndexFile;  // 0: indexFileName holds a name
  uint16_t noIndexName;  // 0: indexName holds a name
  BlockHandle indexFileName;
  BlockHandle indexName;
  uint16_t indexWord2;
  uint16_t indexWord3;
};

// The source a table definition is built from.
enum TableSourceKind : int16_t {
  kTableFromDescription = 0,  // a driver's description of a data file or SQL table
  kTableFromReportFile = 1,   // the table's records in the report file's database section
  kTableFromDefinition = 2,   // another table definition (a copy)
};

// The longest server texts a description source carries (128-byte fields).
constexpr size_t kServerTextField = 128;

// What createTableDefinition is given; which members count depends on kind.
struct TableSource {
  int16_t kind = kTableFromDescription;
  // Known by the caller, for every kind.
  PhysDbFunctions* dataDriver = nullptr;
  BlockHandle dataDriverName = kNullBlock;
  PhysSqlFunctions* sqlDriver = nullptr;
  BlockHandle sqlDriverName = kNullBlock;
  PhysDictFunctions* dictionaryDriver = nullptr;
  uint32_t serverValue2 = 0;
  ServerLogOnInfo* logOnInfo = nullptr;  // taken over by the table
  // Kind 0: names, flags and texts, and the driver's descriptions (index
  // records of the new form, as the engine's copies hold them).
  const char* fileName = nullptr;
  const char* directory = nullptr;
  const char* alias = nullptr;
  int16_t fromDictionary = 0;
  const char* dictionaryLocation = nullptr;
  int16_t hasServerInfo = 0;
  const char* serverName = nullptr;     // cut to a 128-byte field
  const char* connectString = nullptr;  // cut to a 128-byte field
  const char* userId = nullptr;         // cut to a 128-byte field; null: none given
  const char* password = nullptr;       // cut to a 128-byte field
  const PhysDbFileInfo* info = nullptr;
  const PhysDbIndexInfo* indexInfo = nullptr;
  // Kind 1: the record stream positioned at the table's records.
  RecordStream* stream = nullptr;
  // Kind 2: the table to copy.
  DefinitionHandle sourceTable = kNullDefinition;
};

// Handles.
int16_t lockTableDefinition(DefinitionHandle table, TableDefinition*& record);
int16_t unlockTableDefinition(DefinitionHandle table);
int16_t lockFieldInfo(DefinitionHandle field, FieldInfo*& record);
int16_t unlockFieldInfo(DefinitionHandle field);
int16_t lockFieldPlacement(DefinitionHandle placement, FieldPlacement*& record);
int16_t unlockFieldPlacement(DefinitionHandle placement);
int16_t lockIndexInfo(DefinitionHandle index, IndexInfo*& record);
int16_t unlockIndexInfo(DefinitionHandle index);

// Building and freeing. createTableDefinition appends the new definition to
// the list and hands a TableField per field to the field list (when given).
int16_t createTableDefinition(const TableSource& source, DefinitionHandle& list, TableInDictionary* fieldList,
                              DefinitionHandle& table);
// 259 when the table is not in the list (nothing is freed); the handle
// becomes null.
int16_t deleteTableDefinition(DefinitionHandle& list, DefinitionHandle& table);
int16_t deleteAllTableDefinitions(DefinitionHandle& list);
// Also destroys the table item named like the table's alias (its dependents
// are told it goes), then deletes the table definition.
int16_t removeTableDefinition(DefinitionHandle& list, PointerArray& items, DefinitionHandle& table);
// The table item whose name equals the text ignoring case deletes all its
// fields.
int16_t clearNamedTableItemFields(PointerArray& items, const char* name);
int16_t setTablesInUseFlag(DefinitionHandle head, int16_t value);

// Lists.
int16_t countTableDefinitions(DefinitionHandle head, uint16_t& count);
int16_t getNthTableDefinition(DefinitionHandle head, uint16_t n, bool& found, DefinitionHandle& table);
int16_t getNextTableDefinition(DefinitionHandle table, DefinitionHandle& next);
// The first table whose name equals ignoring case and leading and trailing
// blanks.
int16_t findTableDefinitionByName(DefinitionHandle head, BlockHandle name, bool& found, DefinitionHandle& table);
// The first table whose alias equals exactly; when none does, the first one
// equal ignoring case and blanks.
int16_t findTableDefinitionByAlias(DefinitionHandle head, BlockHandle alias, bool& found, DefinitionHandle& table);
int16_t findTableFromDictionary(DefinitionHandle head, bool& found, DefinitionHandle& table);
int16_t listHasServerTable(DefinitionHandle head, bool& has);

// One table.
int16_t getTableName(DefinitionHandle table, BlockHandle& name);
int16_t getTableAlias(DefinitionHandle table, BlockHandle& alias);
int16_t getDriverTableName(DefinitionHandle table, BlockHandle& name);
int16_t tableHasName(DefinitionHandle table, bool& has);
// A server table's name alone; else the directory (or, when it is empty and
// the table has no server information, the default directory) followed by
// the name. The buffer of `size` bytes receives the path cut to it.
int16_t getTableFilePath(DefinitionHandle table, const char* defaultDirectory, char* buffer, size_t size);
int16_t setTableNameAndDirectory(DefinitionHandle table, const char* name, const char* directory);
// The table takes the alias block (its old alias is freed) and every field
// and placement owned by the old alias is given the new one.
int16_t setTableAliasAndOwners(BlockHandle alias, DefinitionHandle table, TableInDictionary* fieldList);
int16_t getTableServerState(DefinitionHandle table, int16_t& isServer, int16_t& sessionIndex);
// One flag each: isServerTable, hasServerInfo, fromDictionary.
int16_t isServerTable(DefinitionHandle table, int16_t& is);
int16_t tableHasServerInfo(DefinitionHandle table, int16_t& has);
int16_t tableHasLocation(DefinitionHandle table, int16_t& has);
int16_t getTableDataDriver(DefinitionHandle table, PhysDbFunctions*& driver);
int16_t getTableDataDriverName(DefinitionHandle table, BlockHandle& name);
// Whether the table's data-file driver is the engine's driver for Microsoft
// Jet databases (kJetDataDriverName, names compared ignoring case); false
// when the table cannot be locked.
bool isJetDriverTable(DefinitionHandle table);
// Whether the table comes from a dictionary whose driver describes single
// data files, and has a name.
int16_t canFetchTableInfoFromDictionary(DefinitionHandle table, bool& can);
// Whether the table's data-file driver (or, without one, its SQL driver)
// answers 3 to its can-fetch-index-information entry.
int16_t canFetchTableIndexInfo(DefinitionHandle table, bool& can);
int16_t isStoredProcedureTable(DefinitionHandle table, bool& is);
// fromDictionary, the location copied (cut to the buffer) when it is set,
// and the dictionary driver.
int16_t getTableDictionaryLocation(DefinitionHandle table, int16_t& fromDictionary, char* buffer, size_t size,
                                   PhysDictFunctions*& driver);
// The location is replaced only when the flag is set.
int16_t setTableDictionaryLocation(DefinitionHandle table, int16_t fromDictionary, const char* location,
                                   PhysDictFunctions* driver);
// Whether the table comes from a dictionary at that path (ignoring case).
int16_t tableHasDictionaryLocation(DefinitionHandle table, const char* path, bool& has);
// The dictionary location (resp. the server name) of a table that has one,
// cut to the buffer; with a default directory, a text without a directory
// part stands in it.
int16_t getStoredTableLocation(DefinitionHandle table, char* buffer, size_t size, const char* defaultDirectory);
int16_t getTableServerName(DefinitionHandle table, char* buffer, size_t size, const char* defaultDirectory);
// A table without a location (resp. server information) is left alone.
// With allTables every table of the list whose text equals this one's
// ignoring case gets the new text; else this table only.
int16_t setTableLocation(DefinitionHandle tables, DefinitionHandle table, const char* text, bool allTables);
int16_t setTableServerName(DefinitionHandle tables, DefinitionHandle table, const char* text, bool allTables);
int16_t replaceDictionaryLocation(DefinitionHandle tables, const char* oldText, const char* newText);
int16_t replaceServerName(DefinitionHandle tables, const char* oldText, const char* newText);
int16_t tableHasServerName(DefinitionHandle table, const char* defaultDirectory, const char* name, bool& has);
// Server tables on one server: the same SQL driver name (ignoring case) and
// log-on values that agree; two tables not on a server count as the same.
int16_t tablesOnSameServer(DefinitionHandle one, DefinitionHandle two, bool& same);
// The server texts copied into the caller's fields, each cut to its size.
struct TableServerInfoOut {
  char* serverName = nullptr;
  size_t serverNameSize = 0;
  char* connectString = nullptr;
  size_t connectStringSize = 0;
  char* userId = nullptr;
  size_t userIdSize = 0;
  char* password = nullptr;
  size_t passwordSize = 0;
  char* logOnPassword = nullptr;  // the password of the table's log-on values
  size_t logOnPasswordSize = 0;
};
int16_t getTableServerInfo(DefinitionHandle table, int16_t& hasServerInfo, const TableServerInfoOut& out,
                           uint32_t& value1, uint32_t& value2);

// Fields and indexes.
int16_t getTableFieldCount(DefinitionHandle table, uint16_t& count);
int16_t getTableIndexCount(DefinitionHandle table, uint16_t& count);
int16_t getTableField(DefinitionHandle table, uint16_t n, DefinitionHandle& field);
// 259 when n is beyond the indexes or its slot is null.
int16_t getTableIndex(DefinitionHandle table, uint16_t n, DefinitionHandle& index);
// The first field whose name equals exactly; when none and exactOnly is
// false, the first equal ignoring case and blanks. Null slots are skipped.
int16_t findTableField(DefinitionHandle table, BlockHandle name, bool exactOnly, bool& found, DefinitionHandle& field);
int16_t findTableFieldIndex(DefinitionHandle table, DefinitionHandle field, bool& found, uint16_t& position);
int16_t getFieldNameHandle(DefinitionHandle field, BlockHandle& name);
int16_t getFieldValueType(DefinitionHandle field, int16_t& type);
int16_t getFieldByteSize(DefinitionHandle field, uint16_t& size);
int16_t getFieldPlacementWord1(DefinitionHandle field, uint16_t& word);
// The key length of index n: the sum of the byte sizes of its key fields
// (flag cleared), or its stored key length (flag set) when it lists none.
// The sum is taken in 32 bits: one beyond 65535 answers 259, and a field
// that cannot be reached answers its error; either way the length is 0.
int16_t getIndexKeyLength(DefinitionHandle table, uint16_t n, uint16_t& length, bool& fromExpression);
// A new block string: the names of the key fields joined by ", ", or a copy
// of the key expression. 259 for a missing index or key field.
int16_t getIndexDescription(DefinitionHandle table, uint16_t n, BlockHandle& description);
int16_t indexUsesField(DefinitionHandle index, uint16_t fieldNumber, bool& uses);
int16_t tableIndexUsesField(DefinitionHandle table, uint16_t fieldNumber, bool& uses);
// Replaces the field number in every index that lists it.
int16_t renumberIndexField(DefinitionHandle table, uint16_t oldNumber, uint16_t newNumber);
// Adds the indexes of a driver's index description (records of the new
// form, as the engine's copies hold them) after the table's own. A key
// field beyond the table's fields, or more indexes than a count holds,
// answers 259; on any failure the table keeps its indexes as they were.
int16_t appendDriverIndexes(TableDefinition& table, const PhysDbIndexInfo* description);

// Paths. A text shorter than 2 characters, or one neither starting with a
// separator nor with a drive, is the file part whole; any other is split
// into drive + directory (ending with a separator) and name + extension.
// Each part is cut to its buffer.
int16_t splitDirectoryAndFile(const char* path, char* file, size_t fileSize, char* directory, size_t directorySize);
// Two new heap texts (freed with plat::heapFree): what lies before and after
// the first occurrence of the character. False, with both null, when the
// character is absent or the texts cannot be had.
bool splitAtCharacter(const char* text, char character, char*& first, char*& second);
