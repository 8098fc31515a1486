/*
 * Builds, searches, edits and frees the table definitions of a linked list. createTableDefinition
 * picks a TableSourceReader for the kind of source, and buildTable pulls the table, then its
 * fields, then its indexes through it. The remaining functions lock a record, read or change it
 * and unlock it, many of them through readTable or findTable, and report failure as an error code.
 * The alias block of a table is shared by handle with its fields, their placements and its item in
 * the field list, so code that replaces or frees it must keep these in step.
 */
#include "engine/database/table_definition.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "engine/database/dict_items.h"
#include "engine/database/phys_db_functions.h"
#include "engine/database/driver_manager.h"
#include "engine/database/phys_db.h"
#include "engine/database/phys_dict.h"
#include "engine/database/phys_sql.h"
#include "engine/database/table_field.h"
#include "engine/database/table_server_services.h"
#include "engine/database/table_source_reader.h"
#include "engine/foundation/block_string.h"
#include "engine/foundation/object_link_registry.h"
#include "engine/foundation/pointer_array.h"
#include "engine/foundation/string_helpers.h"
#include "platform/kernel/memory.h"

namespace {

// Every record of a table definition is reached through one of these; each
// lock is paired with its unlock even where the unlock does nothing.
template <typename Record>
struct Locked {
  DefinitionHandle handle;
  // Must stay declared before error: members are initialised in this order, and the lock call that
  // initialises error also fills record. With the two swapped, the null initialiser would run last
  // and wipe the pointer just obtained.
  Record* record = nullptr;
  int16_t error;
  explicit Locked(DefinitionHandle h) : handle(h), error(lockDefinitionRecord(h, record)) {}
  // A failed lock leaves record null and is not unlocked, so callers can return on error without
  // any cleanup.
  ~Locked() {
    if (record) unlockDefinitionRecord(handle);
  }
  Record* operator->() const { return record; }
};
using LockedTable = Locked<TableDefinition>;

// Gives a null or unreadable block as the empty text, so the comparisons and path functions below
// need no null checks. The pointer leads into the block itself and must not be used after the
// block is replaced or freed.
const char* textOf(BlockHandle handle) {
  const char* text = static_cast<const char*>(blockData(handle));
  return text ? text : "";
}

// A null handle equals nothing here, not even another null handle. Reading both through textOf
// alone would make two absent names match.
bool exactlyEqual(BlockHandle one, BlockHandle two) {
  if (one == kNullBlock || two == kNullBlock) return false;
  return std::strcmp(textOf(one), textOf(two)) == 0;
}

// Without regard to case and to leading and trailing blanks.
bool looselyEqual(const char* one, const char* two) {
  int16_t equal = 0;
  compareStringsTrimmed(one, two, false, false, equal);
  return equal != 0;
}

// Without regard to case, blanks counted.
bool caseBlindEqual(const char* one, const char* two) {
  int16_t equal = 0;
  compareStringsTrimmed(one, two, false, true, equal);
  return equal != 0;
}

// A null text clears the block instead of storing an empty string, so a missing value stays a null
// handle. findTableFromDictionary relies on that difference when it tests dictionaryLocation.
int16_t setText(const char* text, BlockHandle& handle) {
  if (!text) {
    clearBlockString(handle);
    return 0;
  }
  return setBlockString(text, handle);
}

// Works on a half-filled index too, which is how newIndex uses it after a failed step. The blocks
// inside go first, because their handles can only be read while the record still exists.
void freeIndexInfo(DefinitionHandle& handle) {
  IndexInfo* index = nullptr;
  if (lockDefinitionRecord(handle, index) == 0) {
    freeDefinition(index->keyFields);
    clearBlockString(index->keyExpression);
    clearBlockString(index->indexFileName);
    clearBlockString(index->indexName);
  }
  freeDefinition(handle);
}

// The owner handle is deliberately left alone: it is the alias block of the table, shared by its
// fields, and freeTableContents clears it once after the fields are gone. The name and the
// placement belong to the field and go with it.
void freeFieldInfo(DefinitionHandle& handle) {
  FieldInfo* field = nullptr;
  if (lockDefinitionRecord(handle, field) == 0) {
    BlockHandle name = field->nameRef();
    clearBlockString(name);
    BlockHandle placement = field->placement();
    freeDefinition(placement);
  }
  freeDefinition(handle);
}

// The name of a real driver is borrowed from elsewhere and must not be freed with the table. Only
// a placeholder driver means that the table holds its own copy, so the test decides both whether
// buildTable copies the name and whether it is freed later.
bool ownsDataDriverName(const TableDefinition& table) { return table.dataDriver == kPhysDbPlaceholder; }
bool ownsSqlDriverName(const TableDefinition& table) { return table.sqlDriver == kPhysSqlPlaceholder; }

void freeOwnedDriverNames(TableDefinition& table) {
  if (ownsDataDriverName(table)) clearBlockString(table.dataDriverName);
  if (ownsSqlDriverName(table)) clearBlockString(table.sqlDriverName);
}

// Empties the record but leaves the record itself to the caller. The fields go before the alias
// that they refer to, and the driver names are judged by the driver pointers, which must therefore
// still be set at this point.
void freeTableContents(TableDefinition& table) {
  freeHandleArray(table.indexes, freeIndexInfo);
  table.indexCount = 0;
  freeHandleArray(table.fields, freeFieldInfo);
  table.fieldCount = 0;
  clearBlockString(table.name);
  clearBlockString(table.directory);
  clearBlockString(table.alias);
  clearBlockString(table.dictionaryLocation);
  clearBlockString(table.serverName);
  clearBlockString(table.connectString);
  clearBlockString(table.userId);
  wipeBlockString(table.password);  // a password is overwritten before it goes
  clearBlockString(table.driverTableName);
  freeOwnedDriverNames(table);
  if (table.logOnInfo) {
    // The log-on values were made by the server services and can only be destroyed by them;
    // without services the pointer is just dropped.
    if (TableServerServices* services = tableServerServices()) services->destroyLogOnInfo(table.logOnInfo);
    table.logOnInfo = nullptr;
  }
}

// A leading backslash or a colon in second place counts, so "\\server\share\a.dbf" and "C:a.dbf"
// both qualify. The test for an empty first character keeps name[1] from being read beyond the end
// of an empty text.
bool isAbsolutePath(const char* name) {
  return name && (name[0] == '\\' || (name[0] != '\0' && name[1] == ':'));
}

// The alias of a new table: the driver's descriptive name, else the given
// alias, else the file name without its extension.
std::string makeTableAlias(const TableSource& source) {
  if (source.info && source.info->name && source.info->name[0]) return source.info->name;
  if (source.alias && source.alias[0]) return source.alias;
  std::string name = source.fileName ? source.fileName : "";
  const size_t point = name.rfind('.');
  // Only the last point starts the extension: "sales.2nd.dbf" becomes "sales.2nd", and a name
  // without a point is used whole.
  return point == std::string::npos ? name : name.substr(0, point);
}

// Compares loosely, so "orders " is taken when the list holds "Orders". This matches the loose
// second pass of findTableDefinitionByAlias, which could otherwise not tell the two tables apart.
// A record that cannot be locked ends the search with the answer false.
bool aliasTaken(DefinitionHandle list, const std::string& alias) {
  for (DefinitionHandle h = list; h != kNullDefinition;) {
    LockedTable t(h);
    if (t.error) return false;
    if (looselyEqual(textOf(t->alias), alias.c_str())) return true;
    h = t->next;
  }
  return false;
}

// A kind-0 alias that a table of the list already has gets the first free
// suffix "_2", "_3", ...
std::string uniqueAlias(DefinitionHandle list, const std::string& alias) {
  // With "Orders" and "Orders_2" in the list, a further "Orders" tries "Orders_2", finds it taken
  // and becomes "Orders_3". The suffix is put on the given alias each time, not on the last
  // candidate. The loop ends because the list is finite.
  if (!aliasTaken(list, alias)) return alias;
  for (int n = 2;; ++n) {
    std::string candidate = alias + "_" + std::to_string(n);
    if (!aliasTaken(list, candidate)) return candidate;
  }
}

// Fills the texts of a record that already has its driver pointers, since the split of the name
// depends on sqlDriver. The first failure skips the remaining texts, and whatever was set by then
// is left for the caller to free with the table.
int16_t fillTableTexts(TableDefinition& t, const TableSourceValues& v, const std::string& alias) {
  int16_t error = 0;
  std::string name = v.name ? v.name : "";
  std::string directory = v.directory ? v.directory : "";
  // A data file stored by its absolute path keeps its directory apart.
  if (isAbsolutePath(name.c_str()) && !t.sqlDriver) {
    // Each buffer has room for the whole name and its end byte, so neither part can be cut.
    // Assigning through c_str() afterwards drops the unused zero bytes, which would otherwise
    // count as part of the std::string.
    std::string file(name.size() + 1, '\0'), folder(name.size() + 1, '\0');
    splitDirectoryAndFile(name.c_str(), file.data(), file.size(), folder.data(), folder.size());
    name = file.c_str();
    directory = folder.c_str();
  }
  if (!error) error = setBlockString(name.c_str(), t.name);
  if (!error) error = setBlockString(directory.c_str(), t.directory);
  if (!error) error = setBlockString(alias.c_str(), t.alias);
  if (!error && v.driverTableName) error = setBlockString(v.driverTableName, t.driverTableName);
  // The optional groups follow their flags: the location needs fromDictionary, the server name and
  // connect string need hasServerInfo. The password is taken only together with a user id, so a
  // password alone is ignored.
  if (!error && v.fromDictionary) error = setText(v.dictionaryLocation, t.dictionaryLocation);
  if (!error && v.hasServerInfo) error = setText(v.serverName, t.serverName);
  if (!error && v.hasServerInfo) error = setText(v.connectString, t.connectString);
  if (!error && v.userId) error = setText(v.userId, t.userId);
  if (!error && v.userId) error = setText(v.password, t.password);
  return error ? kDbNoMemory : 0;
}

// Answers index -1 without an error when the source has no SQL driver or no server services are
// installed, so such tables can still be created.
int16_t findSessionIndex(const TableSource& source, ServerLogOnInfo* logOn, int16_t& index) {
  index = -1;
  TableServerServices* services = tableServerServices();
  if (!services || !source.sqlDriver) return 0;
  return services->findSessionForLogOnInfo(textOf(source.sqlDriverName), logOn, index);
}

// Makes the placement, the field information and the name block in turn, and a failure frees those
// already made, so the caller receives either a complete field or an error. The alias handle is
// stored twice, as owner of the field and of the placement, and stays the property of the table.
int16_t newField(const TableFieldValues& v, BlockHandle alias, DefinitionHandle& handle) {
  handle = kNullDefinition;
  DefinitionHandle placementHandle = kNullDefinition;
  if (newDefinitionRecord<FieldPlacement>(placementHandle)) return kDbNoMemory;
  FieldPlacement* placement = static_cast<FieldPlacement*>(definitionData(placementHandle));
  placement->owner = alias;
  placement->placementWord1 = v.placementWord1;
  placement->placementWord2 = v.placementWord2;
  placement->byteSize = v.byteSize;
  placement->placementWord3 = v.placementWord3;
  if (allocDefinition(handle, kFieldInfoSize)) {
    freeDefinition(placementHandle);
    return kDbNoMemory;
  }
  FieldInfo* field = static_cast<FieldInfo*>(definitionData(handle));
  BlockHandle name = kNullBlock;
  if (setBlockString(v.name ? v.name : "", name)) {
    freeDefinition(placementHandle);
    freeDefinition(handle);
    return kDbNoMemory;
  }
  field->setNameRef(name);
  field->setOwner(alias);
  field->setValueType(v.valueType);
  field->setValueSize(v.length);
  field->setFlags(v.tableKind);
  field->setDriverWord1(v.driverWord1);
  field->setDriverWord2(v.driverWord2);
  field->setPlacement(placementHandle);
  return 0;
}

// The fields from the last to the first, each with a TableField put at the
// front of the field list, so that the list holds them in table order.
int16_t buildTableFields(TableDefinition& t, TableSourceReader& reader, TableInDictionary* fieldList) {
  // The list takes its name from the table's own alias block, not from a copy, so the alias must
  // already be set and must outlive this use.
  if (fieldList) fieldList->setNameHandle(t.alias);
  uint16_t count = 0;
  if (int16_t error = reader.readFieldCount(count)) return error;
  if (newDefinitionArray<DefinitionHandle>(t.fields, count)) return kDbNoMemory;
  // Set before the slots are filled, so that after a failure the count still agrees with the size
  // of the array.
  t.fieldCount = count;
  uint32_t room = 0;
  DefinitionHandle* fields = definitionArray<DefinitionHandle>(t.fields, room);
  // The test compares before it decrements, so the body sees count - 1 down to 0 and a count of 0
  // runs it not at all. An unsigned counter tested with i >= 0 would never stop. The reader is
  // therefore asked for its positions in descending order.
  for (uint16_t i = count; i-- > 0;) {
    TableFieldValues values;
    if (int16_t error = reader.readField(i, values)) return error;
    if (int16_t error = newField(values, t.alias, fields[i])) return error;
    if (!fieldList) continue;
    // The object refers to the same definition as the table's slot, so the table's field and the
    // list's field are one record seen from two sides.
    auto* object = new (std::nothrow) TableField(1, fields[i]);
    if (!object) {
      freeFieldInfo(fields[i]);
      return kDbNoMemory;
    }
    fieldList->addFieldFirst(object);
  }
  return 0;
}

// Makes one index that is keyed either by a list of field positions or by an expression, never
// both. With a fieldCount of 3 the positions 0 to 2 pass and 3 is refused, before anything is
// allocated. The caller must pass the final field count of the table, which is why fields are
// built before indexes.
int16_t newIndex(const TableIndexValues& v, uint16_t fieldCount, DefinitionHandle& handle) {
  handle = kNullDefinition;
  // Key fields name positions in the table's fields; one beyond them would
  // reach outside the field array when the key is used.
  for (uint16_t k = 0; v.keyFields && k < v.keyFieldCount; ++k) {
    if (v.keyFields[k] >= fieldCount) return kDbDictionaryIntegrity;
  }
  if (newDefinitionRecord<IndexInfo>(handle)) return kDbNoMemory;
  IndexInfo* index = static_cast<IndexInfo*>(definitionData(handle));
  index->kind = v.kind;
  index->keyLength = v.keyLength;
  index->indexWord = v.indexWord;
  index->noIndexFile = v.noIndexFile;
  index->noIndexName = v.noIndexName;
  index->indexWord2 = v.indexWord2;
  index->indexWord3 = v.indexWord3;
  // A null key array counts as no key fields whatever count came with it, which also turns the
  // index into one by expression.
  const uint16_t keyCount = v.keyFields ? v.keyFieldCount : 0;
  bool ok = newDefinitionArray<uint16_t>(index->keyFields, keyCount) == 0;
  if (ok && keyCount) {
    std::memcpy(definitionData(index->keyFields), v.keyFields, keyCount * sizeof(uint16_t));
    // Raised only after the positions are copied, so the count never promises entries that the
    // array lacks.
    index->keyFieldCount = keyCount;
  }
  if (ok && keyCount == 0) ok = setText(v.keyExpression, index->keyExpression) == 0;
  // The two flags are negative: zero means that the name is there. A nonzero flag leaves the text
  // null even when the reader supplied one.
  if (ok && v.noIndexFile == 0) ok = setText(v.indexFileName, index->indexFileName) == 0;
  if (ok && v.noIndexName == 0) ok = setText(v.indexName, index->indexName) == 0;
  if (ok) return 0;
  freeIndexInfo(handle);
  return kDbNoMemory;
}

// Relies on buildTableFields having run, because newIndex checks the key positions against
// t.fieldCount. Indexes keep the reader's order, which gives them the numbers that getTableIndex
// and getIndexKeyLength take.
int16_t buildTableIndexes(TableDefinition& t, TableSourceReader& reader) {
  uint16_t count = 0;
  if (int16_t error = reader.readIndexCount(count)) return error;
  if (newDefinitionArray<DefinitionHandle>(t.indexes, count)) return kDbNoMemory;
  t.indexCount = count;
  uint32_t room = 0;
  DefinitionHandle* indexes = definitionArray<DefinitionHandle>(t.indexes, room);
  for (uint16_t i = 0; i < count; ++i) {
    TableIndexValues values;
    if (int16_t error = reader.readIndex(i, values)) return error;
    if (int16_t error = newIndex(values, t.fieldCount, indexes[i])) return error;
  }
  return 0;
}

// A source kind without a case, or a report file while no reader maker is installed, ends in
// kDbInternalError. A maker that exists but returns null is reported as lack of memory instead.
std::unique_ptr<TableSourceReader> readerFor(const TableSource& source, int16_t& error) {
  error = 0;
  switch (source.kind) {
    case kTableFromDescription:
      return makeDescriptionReader(source);
    case kTableFromReportFile:
      if (ReportFileTableReaderMaker maker = reportFileTableReaderMaker()) {
        if (TableSourceReader* reader = maker(source.stream)) return std::unique_ptr<TableSourceReader>(reader);
        error = kDbNoMemory;
        return nullptr;
      }
      break;
    case kTableFromDefinition: {
      TableDefinition* from = nullptr;
      error = lockTableDefinition(source.sourceTable, from);
      if (error) return nullptr;
      return makeDefinitionReader(*from);
    }
    default:
      break;
  }
  error = kDbInternalError;
  return nullptr;
}

// Log-on values the reader made belong to the table once it is in the
// list; a return before that frees them (the source's stay the caller's).
int16_t dropReadLogOn(const TableSourceValues& values, int16_t error) {
  if (!values.logOnInfo) return error;
  if (TableServerServices* services = tableServerServices()) services->destroyLogOnInfo(values.logOnInfo);
  return error;
}

int16_t buildTable(const TableSource& source, TableSourceReader& reader, DefinitionHandle& list,
                   TableInDictionary* fieldList, DefinitionHandle& handle) {
  TableSourceValues values;
  if (int16_t error = reader.readTable(values)) return error;
  // Values made by the reader win over those of the source. Which of the two was used matters for
  // ownership: dropReadLogOn destroys only the reader's, and createTableDefinition takes the
  // source's out of the record before it deletes a failed table.
  ServerLogOnInfo* logOn = values.logOnInfo ? values.logOnInfo : source.logOnInfo;
  std::string alias = values.alias ? values.alias : "";
  // Only a table from a driver's description gets a made-up alias; the other kinds keep the stored
  // one, even if the list has it already. The search runs before the new table joins the list, so
  // the table cannot clash with itself.
  if (source.kind == kTableFromDescription) alias = uniqueAlias(list, makeTableAlias(source));
  int16_t sessionIndex = -1;
  if (int16_t error = findSessionIndex(source, logOn, sessionIndex)) return dropReadLogOn(values, error);
  if (newDefinitionRecord<TableDefinition>(handle)) return dropReadLogOn(values, kDbNoMemory);
  TableDefinition& t = *static_cast<TableDefinition*>(definitionData(handle));
  // The driver pointers must be in place before the names are copied and the texts filled, because
  // both steps choose by them.
  t.dataDriver = source.dataDriver;
  t.dataDriverName = source.dataDriverName;
  t.sqlDriver = source.sqlDriver;
  t.sqlDriverName = source.sqlDriverName;
  t.isServerTable = source.sqlDriver ? 1 : 0;
  t.sessionIndex = sessionIndex;
  t.logOnInfo = logOn;
  t.dictionaryDriver = source.dictionaryDriver;
  t.serverValue2 = source.serverValue2;
  t.fromDictionary = values.fromDictionary;
  t.hasServerInfo = values.hasServerInfo;
  t.fileKind = values.fileKind;
  t.fileKind2 = values.fileKind2;
  // A placeholder driver's name belongs to no driver table: the table keeps
  // a copy of its own.
  bool namesCopied = !ownsDataDriverName(t) || copyBlockString(source.dataDriverName, t.dataDriverName) == 0;
  namesCopied = namesCopied && (!ownsSqlDriverName(t) || copyBlockString(source.sqlDriverName, t.sqlDriverName) == 0);
  if (!namesCopied) {
    // Both names can be passed here although one copy may have failed; neither points at the
    // source's block any longer unless the driver is a real one, whose name is not freed.
    freeOwnedDriverNames(t);
    freeDefinition(handle);
    return dropReadLogOn(values, kDbNoMemory);
  }
  if (int16_t error = appendDefinitionRecord<TableDefinition>(list, handle)) {
    freeOwnedDriverNames(t);
    freeDefinition(handle);  // not in the list: nobody else would free it
    return dropReadLogOn(values, error);
  }
  // The order matters. The texts create the alias block whose handle the fields store, and the
  // fields set the count that the index keys are checked against. From here on the table is in the
  // list, so an error is returned without cleanup and createTableDefinition takes the table out
  // again.
  int16_t error = fillTableTexts(t, values, alias);
  if (!error) error = buildTableFields(t, reader, fieldList);
  if (!error) error = buildTableIndexes(t, reader);
  return error;
}

}  // namespace

int16_t lockTableDefinition(DefinitionHandle table, TableDefinition*& record) {
  return lockDefinitionRecord(table, record);
}
int16_t unlockTableDefinition(DefinitionHandle table) { return unlockDefinitionRecord(table); }
// Checks the length first because a FieldInfo is reached through accessors over a block of fixed
// size; a shorter or missing block is refused before any of them can read past its end.
int16_t lockFieldInfo(DefinitionHandle field, FieldInfo*& record) {
  record = nullptr;
  if (definitionLength(field) < kFieldInfoSize) return kDbInternalError;
  record = static_cast<FieldInfo*>(definitionData(field));
  return record ? 0 : kDbInternalError;
}
int16_t unlockFieldInfo(DefinitionHandle field) { return unlockDefinitionRecord(field); }
int16_t lockFieldPlacement(DefinitionHandle placement, FieldPlacement*& record) {
  return lockDefinitionRecord(placement, record);
}
int16_t unlockFieldPlacement(DefinitionHandle placement) { return unlockDefinitionRecord(placement); }
int16_t lockIndexInfo(DefinitionHandle index, IndexInfo*& record) { return lockDefinitionRecord(index, record); }
int16_t unlockIndexInfo(DefinitionHandle index) { return unlockDefinitionRecord(index); }

// The table handle stays null unless the whole definition was built. A fieldList passed in should
// serve this table alone, since a failure after the table joined the list deletes all the fields
// in it.
int16_t createTableDefinition(const TableSource& source, DefinitionHandle& list, TableInDictionary* fieldList,
                              DefinitionHandle& table) {
  table = kNullDefinition;
  int16_t error = 0;
  std::unique_ptr<TableSourceReader> reader = readerFor(source, error);
  if (!reader) return error;
  DefinitionHandle made = kNullDefinition;
  error = buildTable(source, *reader, list, fieldList, made);
  if (error == 0) {
    table = made;
    return 0;
  }
  if (made == kNullDefinition) return error;
  // The half-built table goes again, with the field objects it handed out.
  if (fieldList) fieldList->deleteAllFields();
  TableDefinition& t = *static_cast<TableDefinition*>(definitionData(made));
  if (t.logOnInfo == source.logOnInfo) t.logOnInfo = nullptr;  // still the caller's
  DefinitionHandle doomed = made;
  deleteTableDefinition(list, doomed);
  return error;
}

// Unlinks before freeing, so the list never leads to a freed record. A table that is not in this
// list is refused with kDbDictionaryIntegrity and its contents are not touched.
int16_t deleteTableDefinition(DefinitionHandle& list, DefinitionHandle& table) {
  bool found = false;
  if (int16_t error = unlinkDefinitionRecord<TableDefinition>(list, table, found)) return error;
  if (!found) return kDbDictionaryIntegrity;
  TableDefinition* record = nullptr;
  if (int16_t error = lockTableDefinition(table, record)) return error;
  freeTableContents(*record);
  unlockTableDefinition(table);
  freeDefinition(table);
  return 0;
}

int16_t deleteAllTableDefinitions(DefinitionHandle& list) {
  while (list != kNullDefinition) {
    // A copy of the handle is needed: deleteTableDefinition takes the list and the table by
    // reference and changes both, and passing list twice would make them the same variable. Each
    // success shortens the list, and the first error ends the loop with the rest still in it.
    DefinitionHandle head = list;
    if (int16_t error = deleteTableDefinition(list, head)) return error;
  }
  return 0;
}

namespace {

// The table item whose name equals the text ignoring case; -1 for none.
int16_t itemNamed(const PointerArray& items, const char* name) {
  for (uint16_t i = 0; i < items.count(); ++i) {
    auto* item = static_cast<TableInDictionary*>(items.at(i));
    if (item && caseBlindEqual(textOf(item->nameHandle()), name)) return static_cast<int16_t>(i);
  }
  return -1;
}

}  // namespace

// Removes the item and then the definition. The item's name may be the alias block of this very
// table, so the lookup and the item's end must come before the table frees that block.
int16_t removeTableDefinition(DefinitionHandle& list, PointerArray& items, DefinitionHandle& table) {
  BlockHandle alias = kNullBlock;
  if (int16_t error = getTableAlias(table, alias)) return error;
  const int16_t at = itemNamed(items, textOf(alias));
  if (at >= 0) {
    auto* item = static_cast<TableInDictionary*>(items.at(at));
    // Dependents hear of the end while the item still exists, so they can let go of it before
    // destroyAt. A table without an item skips this and is still deleted.
    notifyDependents(item, kEventOwnerDestroyed, nullptr);
    items.destroyAt(at);
  }
  return deleteTableDefinition(list, table);
}

// A name that no item has is no error, and the item itself stays in the array with an empty field
// list. Null is looked up as the empty name.
int16_t clearNamedTableItemFields(PointerArray& items, const char* name) {
  const int16_t at = itemNamed(items, name ? name : "");
  if (at >= 0) static_cast<TableInDictionary*>(items.at(at))->deleteAllFields();
  return 0;
}

// Stops at the first record that cannot be locked; the tables before it keep the new value.
int16_t setTablesInUseFlag(DefinitionHandle head, int16_t value) {
  for (DefinitionHandle h = head; h != kNullDefinition;) {
    LockedTable t(h);
    if (t.error) return t.error;
    t->inUse = value;
    h = t->next;
  }
  return 0;
}

int16_t countTableDefinitions(DefinitionHandle head, uint16_t& count) {
  return countDefinitionRecords<TableDefinition>(head, count);
}

int16_t getNthTableDefinition(DefinitionHandle head, uint16_t n, bool& found, DefinitionHandle& table) {
  return nthDefinitionRecord<TableDefinition>(head, n, found, table);
}

int16_t getNextTableDefinition(DefinitionHandle table, DefinitionHandle& next) {
  next = kNullDefinition;
  LockedTable t(table);
  if (t.error) return t.error;
  next = t->next;
  return 0;
}

namespace {

// The first table of the list for which the test holds.
template <typename Test>
int16_t findTable(DefinitionHandle head, bool& found, DefinitionHandle& table, Test test) {
  found = false;
  table = kNullDefinition;
  for (DefinitionHandle h = head; h != kNullDefinition;) {
    LockedTable t(h);
    if (t.error) return t.error;
    if (test(*t.record)) {
      found = true;
      table = h;
      return 0;
    }
    h = t->next;
  }
  return 0;
}

}  // namespace

// Compares loosely, and a null name reads as empty text, so it matches the first table whose own
// name is empty or blank.
int16_t findTableDefinitionByName(DefinitionHandle head, BlockHandle name, bool& found, DefinitionHandle& table) {
  const char* wanted = textOf(name);
  return findTable(head, found, table,
                   [&](const TableDefinition& t) { return looselyEqual(textOf(t.name), wanted); });
}

// Searches the whole list for the exact alias before it tries the loose comparison. With "ORDERS"
// ahead of "Orders" in the list, asking for "Orders" gives the second table; one loose pass would
// stop at the first.
int16_t findTableDefinitionByAlias(DefinitionHandle head, BlockHandle alias, bool& found, DefinitionHandle& table) {
  if (int16_t error = findTable(head, found, table,
                                [&](const TableDefinition& t) { return exactlyEqual(t.alias, alias); })) {
    return error;
  }
  if (found) return 0;
  const char* wanted = textOf(alias);
  return findTable(head, found, table,
                   [&](const TableDefinition& t) { return looselyEqual(textOf(t.alias), wanted); });
}

int16_t findTableFromDictionary(DefinitionHandle head, bool& found, DefinitionHandle& table) {
  return findTable(head, found, table, [](const TableDefinition& t) {
    return t.fromDictionary && t.dictionaryLocation != kNullBlock;
  });
}

int16_t listHasServerTable(DefinitionHandle head, bool& has) {
  DefinitionHandle table = kNullDefinition;
  return findTable(head, has, table, [](const TableDefinition& t) { return t.isServerTable != 0; });
}

namespace {

template <typename Read>
int16_t readTable(DefinitionHandle table, Read read) {
  LockedTable t(table);
  if (t.error) return t.error;
  read(*t.record);
  return 0;
}

}  // namespace

// Hands out the table's own block, not a copy. The caller must not free it, and the handle serves
// only as long as the table keeps that name; the same holds for the alias and the driver table
// name below.
int16_t getTableName(DefinitionHandle table, BlockHandle& name) {
  name = kNullBlock;
  return readTable(table, [&](const TableDefinition& t) { name = t.name; });
}

int16_t getTableAlias(DefinitionHandle table, BlockHandle& alias) {
  alias = kNullBlock;
  return readTable(table, [&](const TableDefinition& t) { alias = t.alias; });
}

int16_t getDriverTableName(DefinitionHandle table, BlockHandle& name) {
  name = kNullBlock;
  return readTable(table, [&](const TableDefinition& t) { name = t.driverTableName; });
}

int16_t tableHasName(DefinitionHandle table, bool& has) {
  has = false;
  return readTable(table, [&](const TableDefinition& t) { has = textOf(t.name)[0] != '\0'; });
}

// Joins directory and name as they are, without adding a separator, so the directory must end in
// one: "C:\data\" and "orders.dbf" give "C:\data\orders.dbf". A server table answers its name
// alone. The default directory helps only a table with neither a directory nor server information.
// A result longer than the buffer is cut.
int16_t getTableFilePath(DefinitionHandle table, const char* defaultDirectory, char* buffer, size_t size) {
  if (buffer && size) buffer[0] = '\0';
  return readTable(table, [&](const TableDefinition& t) {
    std::string path;
    if (!t.isServerTable) {
      const char* directory = textOf(t.directory);
      if (!directory[0] && !t.hasServerInfo && defaultDirectory) directory = defaultDirectory;
      path = directory;
    }
    path += textOf(t.name);
    if (buffer && size) std::snprintf(buffer, size, "%s", path.c_str());
  });
}

int16_t setTableNameAndDirectory(DefinitionHandle table, const char* name, const char* directory) {
  LockedTable t(table);
  if (t.error) return t.error;
  if (setBlockString(name, t->name) || setBlockString(directory, t->directory)) return kDbNoMemory;
  return 0;
}

// The table takes over the given block and frees its old one, so the caller must not free the
// alias afterwards. The fields and placements hold the old handle and are moved to the new one
// first; otherwise they would be left with a freed block.
int16_t setTableAliasAndOwners(BlockHandle alias, DefinitionHandle table, TableInDictionary* fieldList) {
  if (fieldList) fieldList->setNameHandle(alias);
  LockedTable t(table);
  if (t.error) return t.error;
  const BlockHandle old = t->alias;
  t->alias = alias;
  uint32_t room = 0;
  DefinitionHandle* fields = definitionArray<DefinitionHandle>(t->fields, room);
  for (uint32_t i = 0; i < room; ++i) {
    FieldInfo* field = nullptr;
    if (lockFieldInfo(fields[i], field)) continue;
    // Only owners that are the old alias handle itself are changed; an owner in a different block
    // keeps it, even if the text is equal.
    if (field->owner() == old) field->setOwner(alias);
    FieldPlacement* placement = nullptr;
    if (lockFieldPlacement(field->placement(), placement) == 0 && placement->owner == old) placement->owner = alias;
  }
  BlockHandle freed = old;
  // Passing the alias that the table already has must not free the block that is still in use.
  if (freed != alias) clearBlockString(freed);
  return 0;
}

int16_t getTableServerState(DefinitionHandle table, int16_t& isServer, int16_t& sessionIndex) {
  isServer = 0;
  sessionIndex = -1;
  return readTable(table, [&](const TableDefinition& t) {
    isServer = t.isServerTable;
    sessionIndex = t.sessionIndex;
  });
}

int16_t isStoredProcedureTable(DefinitionHandle table, bool& is) {
  is = false;
  // The kind counts only for a server table; a plain data file with fileKind 2 answers false.
  return readTable(table, [&](const TableDefinition& t) { is = t.isServerTable && t.fileKind == 2; });
}

int16_t isServerTable(DefinitionHandle table, int16_t& is) {
  is = 0;
  return readTable(table, [&](const TableDefinition& t) { is = t.isServerTable; });
}

int16_t tableHasServerInfo(DefinitionHandle table, int16_t& has) {
  has = 0;
  return readTable(table, [&](const TableDefinition& t) { has = t.hasServerInfo; });
}

// Answers the fromDictionary flag alone and does not look at whether a location text is present.
int16_t tableHasLocation(DefinitionHandle table, int16_t& has) {
  has = 0;
  return readTable(table, [&](const TableDefinition& t) { has = t.fromDictionary; });
}

int16_t getTableDataDriver(DefinitionHandle table, PhysDbFunctions*& driver) {
  driver = nullptr;
  return readTable(table, [&](const TableDefinition& t) { driver = t.dataDriver; });
}

int16_t getTableDataDriverName(DefinitionHandle table, BlockHandle& name) {
  name = kNullBlock;
  return readTable(table, [&](const TableDefinition& t) { name = t.dataDriverName; });
}

// Goes by the stored driver name and not by the driver pointer, so a table with the placeholder
// driver is recognised too. An unreadable table simply answers false.
bool isJetDriverTable(DefinitionHandle table) {
  bool jet = false;
  readTable(table, [&](const TableDefinition& t) {
    jet = t.dataDriverName != kNullBlock && caseBlindEqual(textOf(t.dataDriverName), kJetDataDriverName);
  });
  return jet;
}

// Without a dictionary, a dictionary driver or a table name the answer is false with no error, and
// the driver is not asked. An error of the driver is passed on.
int16_t canFetchTableInfoFromDictionary(DefinitionHandle table, bool& can) {
  can = false;
  LockedTable t(table);
  if (t.error) return t.error;
  if (!t->fromDictionary || !t->dictionaryDriver || !textOf(t->name)[0]) return 0;
  uint16_t flag = 0;
  if (int16_t error = physDictCanFetchSingleDataFileInfo(t->dictionaryDriver, &flag)) return error;
  can = flag != 0;
  return 0;
}

int16_t canFetchTableIndexInfo(DefinitionHandle table, bool& can) {
  can = false;
  LockedTable t(table);
  if (t.error) return t.error;
  // What the drivers answer when they fetch index information of their own.
  constexpr uint16_t kFetchesIndexInfo = 3;
  uint16_t flag = 0;
  int16_t error = 0;
  // The data driver has precedence, and the SQL driver is asked only when there is none. A table
  // with neither answers false without an error.
  if (t->dataDriver) {
    error = physDbCanFetchDataFileIndexInfo(t->dataDriver, &flag);
  } else if (t->sqlDriver) {
    error = physSqlCanFetchDataFileIndexInfo(t->sqlDriver, &flag);
  }
  can = !error && flag == kFetchesIndexInfo;
  return error;
}

int16_t getTableDictionaryLocation(DefinitionHandle table, int16_t& fromDictionary, char* buffer, size_t size,
                                   PhysDictFunctions*& driver) {
  fromDictionary = 0;
  driver = nullptr;
  if (buffer && size) buffer[0] = '\0';
  return readTable(table, [&](const TableDefinition& t) {
    fromDictionary = t.fromDictionary;
    if (t.fromDictionary && buffer) getBlockString(t.dictionaryLocation, buffer, size);
    // Reported even when the table does not come from a dictionary; only the location text depends
    // on the flag.
    driver = t.dictionaryDriver;
  });
}

int16_t setTableDictionaryLocation(DefinitionHandle table, int16_t fromDictionary, const char* location,
                                   PhysDictFunctions* driver) {
  LockedTable t(table);
  if (t.error) return t.error;
  t->fromDictionary = fromDictionary;
  t->dictionaryDriver = driver;
  // Clearing the flag leaves the old text in the record. The functions that read or replace the
  // location test the flag first, so the leftover text has no effect.
  if (fromDictionary && setBlockString(location, t->dictionaryLocation)) return kDbNoMemory;
  return 0;
}

int16_t tableHasDictionaryLocation(DefinitionHandle table, const char* path, bool& has) {
  has = false;
  return readTable(table, [&](const TableDefinition& t) {
    has = t.fromDictionary && caseBlindEqual(textOf(t.dictionaryLocation), path ? path : "");
  });
}

namespace {

// Which text of a table a location operation works on.
struct TableText {
  // Nonzero when the text counts. The operations below treat the text as absent while the flag is
  // zero, whatever the block holds.
  int16_t TableDefinition::*flag;
  BlockHandle TableDefinition::*text;
};
constexpr TableText kLocation{&TableDefinition::fromDictionary, &TableDefinition::dictionaryLocation};
constexpr TableText kServerName{&TableDefinition::hasServerInfo, &TableDefinition::serverName};

// The text, or the empty text when the table has none; with a default
// directory, a text without a directory part stands in it.
std::string tableTextIn(const TableDefinition& t, TableText which, const char* defaultDirectory) {
  if (!(t.*which.flag)) return {};
  std::string text = textOf(t.*which.text);
  std::string directory, name, extension;
  splitPath(text.c_str(), nullptr, &directory, &name, &extension);
  // A colon keeps a text out of this step, so "C:sales" stays as it is although it has no
  // directory part. With the default directory "D:\dict\", "sales.dat" becomes
  // "D:\dict\sales.dat"; the directory has to bring its own closing separator.
  if (defaultDirectory && directory.empty() && text.find(':') == std::string::npos) {
    text = std::string(defaultDirectory) + name + extension;
  }
  return text;
}

int16_t getTableText(DefinitionHandle table, TableText which, char* buffer, size_t size,
                     const char* defaultDirectory) {
  if (buffer && size) buffer[0] = '\0';
  return readTable(table, [&](const TableDefinition& t) {
    if (buffer && size) std::snprintf(buffer, size, "%s", tableTextIn(t, which, defaultDirectory).c_str());
  });
}

// Compares the stored text, not the form completed with a default directory. Tables without the
// flag are passed over. If a replacement fails, the tables changed before it keep the new text.
int16_t replaceTableTexts(DefinitionHandle tables, TableText which, const char* oldText, const char* newText) {
  for (DefinitionHandle h = tables; h != kNullDefinition;) {
    LockedTable t(h);
    if (t.error) return t.error;
    if (t.record->*which.flag && caseBlindEqual(textOf(t.record->*which.text), oldText ? oldText : "")) {
      if (setBlockString(newText, t.record->*which.text)) return kDbNoMemory;
    }
    h = t->next;
  }
  return 0;
}

int16_t setTableText(DefinitionHandle tables, DefinitionHandle table, TableText which, const char* text,
                     bool allTables) {
  LockedTable t(table);
  if (t.error) return t.error;
  // A table that does not use this text is left unchanged and the call still succeeds, also when
  // allTables is set.
  if (!(t.record->*which.flag)) return 0;
  if (!allTables) return setBlockString(text, t.record->*which.text) ? kDbNoMemory : 0;
  // The text is copied because the loop replaces the block of this table as well, and comparing
  // later tables against the old block would read freed memory. The effect is that the tables
  // sharing this table's text move together.
  const std::string current = textOf(t.record->*which.text);
  return replaceTableTexts(tables, which, current.c_str(), text);
}

}  // namespace

int16_t getStoredTableLocation(DefinitionHandle table, char* buffer, size_t size, const char* defaultDirectory) {
  return getTableText(table, kLocation, buffer, size, defaultDirectory);
}

int16_t getTableServerName(DefinitionHandle table, char* buffer, size_t size, const char* defaultDirectory) {
  return getTableText(table, kServerName, buffer, size, defaultDirectory);
}

int16_t setTableLocation(DefinitionHandle tables, DefinitionHandle table, const char* text, bool allTables) {
  return setTableText(tables, table, kLocation, text, allTables);
}

int16_t setTableServerName(DefinitionHandle tables, DefinitionHandle table, const char* text, bool allTables) {
  return setTableText(tables, table, kServerName, text, allTables);
}

int16_t replaceDictionaryLocation(DefinitionHandle tables, const char* oldText, const char* newText) {
  return replaceTableTexts(tables, kLocation, oldText, newText);
}

int16_t replaceServerName(DefinitionHandle tables, const char* oldText, const char* newText) {
  return replaceTableTexts(tables, kServerName, oldText, newText);
}

int16_t tableHasServerName(DefinitionHandle table, const char* defaultDirectory, const char* name, bool& has) {
  has = false;
  return readTable(table, [&](const TableDefinition& t) {
    has = caseBlindEqual(tableTextIn(t, kServerName, defaultDirectory).c_str(), name ? name : "");
  });
}

// Two tables that are both not on a server count as the same, and a mixed pair as different. Two
// server tables need equal driver names, ignoring case, and then equal log-ons. Without server
// services they match only if neither has log-on values.
int16_t tablesOnSameServer(DefinitionHandle one, DefinitionHandle two, bool& same) {
  same = false;
  LockedTable a(one);
  if (a.error) return a.error;
  LockedTable b(two);
  if (b.error) return b.error;
  if (!a->isServerTable || !b->isServerTable) {
    same = !a->isServerTable && !b->isServerTable;
    return 0;
  }
  if (!caseBlindEqual(textOf(a->sqlDriverName), textOf(b->sqlDriverName))) return 0;
  TableServerServices* services = tableServerServices();
  same = services ? services->sameLogOn(a->logOnInfo, b->logOnInfo) : (!a->logOnInfo && !b->logOnInfo);
  return 0;
}

int16_t getTableServerInfo(DefinitionHandle table, int16_t& hasServerInfo, const TableServerInfoOut& out,
                           uint32_t& value1, uint32_t& value2) {
  hasServerInfo = 0;
  value1 = value2 = 0;
  // The buffers are emptied before the table is locked, so a failure or a missing text leaves an
  // empty string in them and never the caller's old contents.
  for (auto [buffer, size] : {std::pair{out.serverName, out.serverNameSize},
                              std::pair{out.connectString, out.connectStringSize},
                              std::pair{out.userId, out.userIdSize}, std::pair{out.password, out.passwordSize},
                              std::pair{out.logOnPassword, out.logOnPasswordSize}}) {
    if (buffer && size) buffer[0] = '\0';
  }
  return readTable(table, [&](const TableDefinition& t) {
    hasServerInfo = t.hasServerInfo;
    // Each text is cut to the caller's field.
    if (t.hasServerInfo && out.serverName) getBlockString(t.serverName, out.serverName, out.serverNameSize);
    if (t.hasServerInfo && out.connectString) getBlockString(t.connectString, out.connectString, out.connectStringSize);
    if (out.userId) getBlockString(t.userId, out.userId, out.userIdSize);
    if (out.password) getBlockString(t.password, out.password, out.passwordSize);
    TableServerServices* services = tableServerServices();
    if (out.logOnPassword && out.logOnPasswordSize && services && t.logOnInfo) {
      services->getLogOnPassword(t.logOnInfo, out.logOnPassword, out.logOnPasswordSize);
    }
    value1 = t.serverValue1;
    value2 = t.serverValue2;
  });
}

int16_t getTableFieldCount(DefinitionHandle table, uint16_t& count) {
  count = 0;
  return readTable(table, [&](const TableDefinition& t) { count = t.fieldCount; });
}

int16_t getTableIndexCount(DefinitionHandle table, uint16_t& count) {
  count = 0;
  return readTable(table, [&](const TableDefinition& t) { count = t.indexCount; });
}

namespace {

// Slot n of a handle array whose count is given; null beyond it.
DefinitionHandle slotAt(DefinitionHandle array, uint16_t count, uint16_t n) {
  uint32_t room = 0;
  const DefinitionHandle* slots = definitionArray<DefinitionHandle>(array, room);
  if (n >= count || n >= room) return kNullDefinition;
  return slots[n];
}

}  // namespace

int16_t getTableField(DefinitionHandle table, uint16_t n, DefinitionHandle& field) {
  field = kNullDefinition;
  return readTable(table, [&](const TableDefinition& t) { field = slotAt(t.fields, t.fieldCount, n); });
}

int16_t getTableIndex(DefinitionHandle table, uint16_t n, DefinitionHandle& index) {
  index = kNullDefinition;
  int16_t error = readTable(table, [&](const TableDefinition& t) { index = slotAt(t.indexes, t.indexCount, n); });
  if (error) return error;
  // Unlike getTableField, which answers 0 with a null handle for a number out of range, a missing
  // index is an error here.
  return index == kNullDefinition ? kDbDictionaryIntegrity : 0;
}

int16_t findTableField(DefinitionHandle table, BlockHandle name, bool exactOnly, bool& found,
                       DefinitionHandle& field) {
  found = false;
  field = kNullDefinition;
  LockedTable t(table);
  if (t.error) return t.error;
  // The exact pass covers all the fields before the loose one starts, so with "NAME" and "Name" in
  // a table each is found by its own spelling. exactOnly drops the second pass. A field that
  // cannot be read is skipped and does not end the search.
  for (int pass = 0; pass < (exactOnly ? 1 : 2) && !found; ++pass) {
    for (uint16_t i = 0; i < t->fieldCount && !found; ++i) {
      DefinitionHandle h = slotAt(t->fields, t->fieldCount, i);
      FieldInfo* info = nullptr;
      if (lockFieldInfo(h, info)) continue;
      const bool equal = pass == 0 ? exactlyEqual(info->nameRef(), name)
                                   : looselyEqual(textOf(info->nameRef()), textOf(name));
      unlockFieldInfo(h);
      if (equal) {
        found = true;
        field = h;
      }
    }
  }
  return 0;
}

// Matches the handle, not the name, so the field must be one of this table's own definitions. When
// found is false the position is 0, which is also a valid position, so found has to be tested.
int16_t findTableFieldIndex(DefinitionHandle table, DefinitionHandle field, bool& found, uint16_t& position) {
  found = false;
  position = 0;
  return readTable(table, [&](const TableDefinition& t) {
    for (uint16_t i = 0; i < t.fieldCount && !found; ++i) {
      if (field != kNullDefinition && slotAt(t.fields, t.fieldCount, i) == field) {
        found = true;
        position = i;
      }
    }
  });
}

int16_t getFieldNameHandle(DefinitionHandle field, BlockHandle& name) {
  name = kNullBlock;
  FieldInfo* info = nullptr;
  if (int16_t error = lockFieldInfo(field, info)) return error;
  name = info->nameRef();
  return unlockFieldInfo(field);
}

int16_t getFieldValueType(DefinitionHandle field, int16_t& type) {
  // Stays 11 when the field cannot be read.
  type = 11;
  FieldInfo* info = nullptr;
  if (int16_t error = lockFieldInfo(field, info)) return error;
  type = info->valueType();
  return unlockFieldInfo(field);
}

namespace {

// Copies the placement out while the field is held, so the callers need no locks of their own. On
// failure the copy keeps its initial values, and the functions below return those along with the
// error.
int16_t readPlacement(DefinitionHandle field, FieldPlacement& out) {
  out = {};
  FieldInfo* info = nullptr;
  if (int16_t error = lockFieldInfo(field, info)) return error;
  FieldPlacement* placement = nullptr;
  int16_t error = lockFieldPlacement(info->placement(), placement);
  if (!error) out = *placement;
  unlockFieldInfo(field);
  return error;
}

}  // namespace

int16_t getFieldByteSize(DefinitionHandle field, uint16_t& size) {
  FieldPlacement placement;
  int16_t error = readPlacement(field, placement);
  size = placement.byteSize;
  return error;
}

int16_t getFieldPlacementWord1(DefinitionHandle field, uint16_t& word) {
  FieldPlacement placement;
  int16_t error = readPlacement(field, placement);
  word = placement.placementWord1;
  return error;
}

namespace {

// The key fields of an index, cut to what its array holds.
const uint16_t* keyFieldsOf(const IndexInfo& index, uint16_t& count) {
  return definitionItems<uint16_t>(index.keyFields, index.keyFieldCount, count);
}

}  // namespace

// The length is the stored keyLength for an index by expression and the sum of the field sizes
// otherwise. Keys 0 and 2 with sizes 4 and 10 give 14 and fromExpression false. On an error the
// length stays 0.
int16_t getIndexKeyLength(DefinitionHandle table, uint16_t n, uint16_t& length, bool& fromExpression) {
  length = 0;
  fromExpression = true;
  LockedTable t(table);
  if (t.error) return t.error;
  DefinitionHandle indexHandle = slotAt(t->indexes, t->indexCount, n);
  Locked<IndexInfo> index(indexHandle);
  if (index.error) return kDbDictionaryIntegrity;
  uint16_t keyCount = 0;
  const uint16_t* keys = keyFieldsOf(*index.record, keyCount);
  if (keyCount == 0) {
    length = index->keyLength;
    return 0;
  }
  fromExpression = false;
  // Wide enough for the worst case: 65535 keys of 65535 bytes stay below 2 to the power 32, so the
  // test after the loop sees the true sum. A sum of exactly 65535 is still accepted.
  uint32_t sum = 0;
  for (uint16_t k = 0; k < keyCount; ++k) {
    uint16_t size = 0;
    // A field that cannot be reached stops the sum; its error is no length.
    if (int16_t error = getFieldByteSize(slotAt(t->fields, t->fieldCount, keys[k]), size)) return error;
    sum += size;
  }
  if (sum > 0xFFFF) return kDbDictionaryIntegrity;
  length = static_cast<uint16_t>(sum);
  return 0;
}

// The caller receives a new block and has to free it, whether it is a copy of the expression or
// the joined field names, such as "REGION, CITY". The names come in key order, and one unreachable
// field makes the whole call fail.
int16_t getIndexDescription(DefinitionHandle table, uint16_t n, BlockHandle& description) {
  description = kNullBlock;
  LockedTable t(table);
  if (t.error) return t.error;
  Locked<IndexInfo> index(slotAt(t->indexes, t->indexCount, n));
  if (index.error) return kDbDictionaryIntegrity;
  uint16_t keyCount = 0;
  const uint16_t* keys = keyFieldsOf(*index.record, keyCount);
  if (keyCount == 0) return copyBlockString(index->keyExpression, description) ? kDbNoMemory : 0;
  std::string text;
  for (uint16_t k = 0; k < keyCount; ++k) {
    BlockHandle name = kNullBlock;
    if (getFieldNameHandle(slotAt(t->fields, t->fieldCount, keys[k]), name)) return kDbDictionaryIntegrity;
    if (k) text += ", ";
    text += textOf(name);
  }
  return setBlockString(text.c_str(), description) ? kDbNoMemory : 0;
}

int16_t indexUsesField(DefinitionHandle index, uint16_t fieldNumber, bool& uses) {
  uses = false;
  Locked<IndexInfo> i(index);
  if (i.error) return i.error;
  uint16_t keyCount = 0;
  const uint16_t* keys = keyFieldsOf(*i.record, keyCount);
  for (uint16_t k = 0; k < keyCount && !uses; ++k) uses = keys[k] == fieldNumber;
  return 0;
}

// Ends at the first index that uses the field. An index that cannot be read before that is an
// error, not a "no".
int16_t tableIndexUsesField(DefinitionHandle table, uint16_t fieldNumber, bool& uses) {
  uses = false;
  LockedTable t(table);
  if (t.error) return t.error;
  for (uint16_t i = 0; i < t->indexCount && !uses; ++i) {
    if (int16_t error = indexUsesField(slotAt(t->indexes, t->indexCount, i), fieldNumber, uses)) return error;
  }
  return 0;
}

// Each key is compared once, so a key just changed is not changed again in the same call. Two
// numbers cannot be swapped by two calls, though: after 3 becomes 5, the former 3s and the
// existing 5s look alike, and a spare number is needed in between. The new number is not checked
// against the field count.
int16_t renumberIndexField(DefinitionHandle table, uint16_t oldNumber, uint16_t newNumber) {
  LockedTable t(table);
  if (t.error) return t.error;
  for (uint16_t i = 0; i < t->indexCount; ++i) {
    IndexInfo* index = nullptr;
    if (lockIndexInfo(slotAt(t->indexes, t->indexCount, i), index)) continue;
    uint16_t keyCount = 0;
    uint16_t* keys = definitionItems<uint16_t>(index->keyFields, index->keyFieldCount, keyCount);
    for (uint16_t k = 0; k < keyCount; ++k) {
      if (keys[k] == oldNumber) keys[k] = newNumber;
    }
  }
  return 0;
}

// Builds a larger array beside the old one and puts it in the table only when it is complete, so
// an error leaves the table as it was. With 2 old and 3 new indexes the new ones fill slots 2 to
// 4, and the old keep their numbers 0 and 1.
int16_t appendDriverIndexes(TableDefinition& table, const PhysDbIndexInfo* description) {
  TableSource source;
  source.indexInfo = description;
  std::unique_ptr<TableSourceReader> reader = makeDescriptionReader(source);
  uint16_t added = 0;
  if (int16_t error = reader->readIndexCount(added)) return error;
  if (added == 0) return 0;
  uint16_t oldCount = 0;
  const DefinitionHandle* old = definitionItems<DefinitionHandle>(table.indexes, table.indexCount, oldCount);
  // The count is 16 bits wide: more indexes than it holds are refused.
  const uint32_t total = uint32_t{oldCount} + added;
  if (total > 0xFFFF) return kDbDictionaryIntegrity;
  DefinitionHandle grown = kNullDefinition;
  if (newDefinitionArray<DefinitionHandle>(grown, total)) return kDbNoMemory;
  uint32_t room = 0;
  DefinitionHandle* slots = definitionArray<DefinitionHandle>(grown, room);
  int16_t error = 0;
  for (uint16_t i = 0; i < added && !error; ++i) {
    TableIndexValues values;
    error = reader->readIndex(i, values);
    if (!error) error = newIndex(values, table.fieldCount, slots[oldCount + i]);
  }
  if (error) {
    // The new indexes go again; the table's own stay where they are.
    freeHandleArray(grown, freeIndexInfo);
    return error;
  }
  // The old handles move in only after the last possible failure. If they were copied earlier, the
  // cleanup above would free the table's own indexes. Freeing the old array afterwards releases
  // just the array, as its handles now live in the new one.
  if (oldCount) std::memcpy(slots, old, oldCount * sizeof(DefinitionHandle));
  freeDefinition(table.indexes);
  table.indexes = grown;
  table.indexCount = static_cast<uint16_t>(total);
  return 0;
}

// Splits only a path with a drive or a leading separator. A relative "data\orders.dbf" comes back
// whole as the file with an empty directory. Either output may be null, and a result too long for
// its buffer is cut.
int16_t splitDirectoryAndFile(const char* path, char* file, size_t fileSize, char* directory, size_t directorySize) {
  if (file && fileSize) file[0] = '\0';
  if (directory && directorySize) directory[0] = '\0';
  const std::string text = path ? path : "";
  std::string filePart = text, directoryPart;
  if (text.size() >= 2 && (text[1] == ':' || text[0] == '\\' || text[0] == '/')) {
    std::string drive, folder, name, extension;
    splitPath(text.c_str(), &drive, &folder, &name, &extension);
    directoryPart = drive + folder;
    filePart = name + extension;
  }
  if (file && fileSize) std::snprintf(file, fileSize, "%s", filePart.c_str());
  if (directory && directorySize) std::snprintf(directory, directorySize, "%s", directoryPart.c_str());
  return 0;
}

// Splits at the first occurrence and drops the character itself: "a=b=c" at '=' gives "a" and
// "b=c". Both parts are new strings that the caller frees with plat::heapFree; a false answer
// leaves both null.
bool splitAtCharacter(const char* text, char character, char*& first, char*& second) {
  first = second = nullptr;
  const char* at = text ? std::strchr(text, character) : nullptr;
  // strchr finds the end byte when asked for it, and at + 1 would then lie beyond the text, so a
  // zero character is refused.
  if (!at || character == '\0') return false;
  const std::string before(text, static_cast<size_t>(at - text));
  first = duplicateString(before.c_str());
  second = duplicateString(at + 1);
  if (first && second) return true;
  // One of the two copies may have succeeded; freeing both keeps the rule that the caller gets two
  // strings or none.
  plat::heapFree(first);
  plat::heapFree(second);
  first = second = nullptr;
  return false;
}
