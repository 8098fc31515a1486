/*
 * Carries a report's reading pass from the selection ranges it hands over to the records copied
 * into its buffers. The pass keeps its state in the Database: setSelectionRanges leaves the ranges
 * there, startReading adds the reading entries, link levels, record layout and open files, and
 * stopReading takes all of it down again. Between start and stop, readConstantRecord and
 * readNextRecord copy out the two parts of the combined record. Memo texts are fetched one at a
 * time, through the driver that delivered the record's value.
 */
#include "engine/database/database_read_service.h"

#include <cstring>
#include <new>
#include <optional>

#include "engine/database/combined_record_reader.h"
#include "engine/database/database.h"
#include "engine/database/dictionary.h"
#include "engine/database/field_node.h"
#include "engine/database/driver_status.h"
#include "engine/database/phys_db.h"
#include "engine/database/reading_plan.h"
#include "engine/database/table_definition.h"
#include "engine/foundation/engine_settings.h"
#include "platform/kernel/memory.h"
#include "platform/user/cursor.h"

namespace {

// The classification of every kind of field in one place (RangeFieldKind
// names the rows; keep both in step).
struct RangeKeepRule {
  RangeFieldKind kind;
  bool always;             // stays whole whatever its bounds
  bool onePairIncluded;    // stays whole with at most one pair and include 1
  bool onePairAnyInclude;  // stays whole with at most one pair, include not looked at
};

// No row sets more than one flag. A row with none set, as for kViewFormula, means the range is
// emptied whatever its bounds.
constexpr RangeKeepRule kRangeKeepRules[] = {
    {RangeFieldKind::kDataFileTable, false, true, false},
    {RangeFieldKind::kServerTable, true, false, false},
    {RangeFieldKind::kTableNotFound, false, true, false},
    {RangeFieldKind::kViewFormula, false, false, false},
    {RangeFieldKind::kViewSqlTable, true, false, false},
    {RangeFieldKind::kViewOtherTable, false, false, true},
};

// The shown hourglass, given back on every way out.
class Hourglass {
 public:
  // setCursor hands back the cursor it replaces; keeping it lets one hourglass shown inside
  // another end with the outer one still showing.
  Hourglass() : previous_(plat::setCursor(plat::kCursorWait)) {}
  ~Hourglass() { plat::setCursor(previous_); }
  Hourglass(const Hourglass&) = delete;
  Hourglass& operator=(const Hourglass&) = delete;

 private:
  plat::CursorId previous_;
};

// The kind of a range's field: its table found by the alias its placement
// holds (a field of the report's own tables; a view's fields come with the
// views).
RangeFieldKind kindOfField(const Database& database, FieldHandle field) {
  // Each failed step answers kTableNotFound, which is no error to the caller: such a range is
  // judged by the same rule as a data-file field.
  FieldInfo* info = nullptr;
  if (lockFieldInfo(field, info)) return RangeFieldKind::kTableNotFound;
  FieldPlacement* placement = nullptr;
  const int16_t placed = lockFieldPlacement(info->placement(), placement);
  // The owner is copied out while the placement is locked, so that both locks are given back
  // before the table search.
  const BlockHandle alias = placed == 0 ? placement->owner : kNullBlock;
  if (placed == 0) unlockFieldPlacement(info->placement());
  unlockFieldInfo(field);
  bool found = false;
  DefinitionHandle table = kNullDefinition;
  const DefinitionHandle tables = database.dictionary() ? database.dictionary()->tables : kNullDefinition;
  if (alias == kNullBlock || findTableDefinitionByAlias(tables, alias, found, table) != 0 || !found) {
    return RangeFieldKind::kTableNotFound;
  }
  int16_t isServer = 0, session = -1;
  if (getTableServerState(table, isServer, session) != 0) return RangeFieldKind::kTableNotFound;
  return isServer ? RangeFieldKind::kServerTable : RangeFieldKind::kDataFileTable;
}

// The field must survive the clearing, as setSelectionRanges copies it into the range's RangeUse
// afterwards.
void emptyRange(FieldRangeSpec& spec) {
  const FieldHandle field = spec.field;
  const int16_t include = spec.include;
  clearFieldRangeSpec(spec);
  spec.field = field;
  spec.include = include;
}

// The array is destroyed with the count it was stored with; pointer, count and uses are then reset
// together so that they stay in step.
void dropRanges(Database& database) {
  destroyFieldRangeSpecs(database.ranges, database.rangeCount);
  database.ranges = nullptr;
  database.rangeCount = 0;
  database.rangeUses.clear();
}

// The return value tells whether the answer is known, has is the answer itself. A database without
// a dictionary counts as known to have no server table.
bool hasServerTable(const Database& database, bool& has) {
  has = false;
  if (!database.dictionary()) return true;
  return listHasServerTable(database.dictionary()->tables, has) == 0;
}

// Each step builds on the one before, and a failure undoes what stands so far: the entries alone
// up to the layout, the layout and then the entries once files are being opened. The selection
// ranges are left in place.
int16_t planAndOpen(Database& database, bool freeQueryAtOnce, bool passQueryBlock) {
  int16_t error = buildReadEntries(database);
  if (error) return error;
  error = chooseReadLevels(database);
  if (!error) error = layOutCombinedRecord(database);
  if (error) {
    freeReadEntries(database);
    return error;
  }
  error = openSingleRecordFiles(database);
  if (!error) error = openLinkedFiles(database, freeQueryAtOnce, passQueryBlock);
  if (!error) return 0;
  freeRecordLayout(database);
  freeReadEntries(database);
  return error;
}

constexpr int16_t kMemoType = 12;
constexpr int16_t kPersistentMemoType = 13;

// A new heap copy of the driver's text; empty for none.
char* copyMemo(const char* memo) {
  // No memo still gives a one-byte empty text, so a null result means only that memory ran out;
  // fetchMemo relies on this.
  const size_t length = memo ? std::strlen(memo) : 0;
  auto* copy = static_cast<char*>(plat::heapAlloc(length + 1));
  if (!copy) return nullptr;
  if (length) std::memcpy(copy, memo, length);
  copy[length] = '\0';
  return copy;
}

// The memo of the field's value in the record, through the data-file driver
// of the table whose reading entry delivers it.
int16_t fetchMemo(Database* database, FieldHandle field, const uint8_t* record, int16_t kind, char*& text) {
  text = nullptr;
  if (!database || !record) return kDbInternalError;
  bool found = false;
  DefinitionHandle handle = kNullDefinition;
  if (int16_t error = findFieldNode(database->fieldNodes, field, found, handle)) return error;
  FieldNode* node = nullptr;
  if (!found || lockFieldNode(handle, node)) return kDbInternalError;
  FieldInfo* info = nullptr;
  const bool typed = lockFieldInfo(field, info) == 0 && info->valueType() == kind;
  if (info) unlockFieldInfo(field);
  // The file index and offset are copied before the node is unlocked; the rest of the function
  // works without it.
  const uint16_t entry = node->fileIndex, offset = node->offset;
  unlockFieldNode(handle);
  // A field whose type is not the memo kind asked for is refused, as is one whose file index has
  // no reading entry behind it.
  if (!typed || entry >= database->readEntries.size()) return kDbInternalError;
  const FileReadEntry& file = database->readEntries[entry];
  TableDefinition* table = nullptr;
  if (int16_t error = lockTableDefinition(file.table, table)) return error;
  // SQL drivers are not bound by this engine yet: a server table answers as
  // its placeholder does.
  PhysDbFunctions* driver = table->isServerTable ? kPhysDbPlaceholder : table->dataDriver;
  unlockTableDefinition(file.table);
  char* memo = nullptr;
  const uint8_t* value = record + offset;
  int16_t status = kind == kMemoType ? physDbFetchMemoField(driver, value, &memo)
                                     : physDbFetchPersistentMemoField(driver, file.fileHandle, value, &memo);
  if (status) return status;
  // The copy is made before the driver gets its own text back. That text is given back even when
  // the copy failed, and the null copy is reported last.
  text = copyMemo(memo);
  if (kind == kMemoType) physDbFreeMemoField(driver, &memo);
  if (kind != kMemoType) physDbFreePersistentMemoField(driver, file.fileHandle, &memo);
  return text ? 0 : kDbNoMemory;
}

}  // namespace

// For a data-file field, one pair with include 1 stays whole, while two pairs, or one pair with
// include 0, are emptied. A range without pairs passes the pair test too. A kind missing from the
// table answers false.
bool rangeStaysWhole(RangeFieldKind kind, uint16_t pairCount, int16_t include) {
  for (const RangeKeepRule& rule : kRangeKeepRules) {
    if (rule.kind != kind) continue;
    if (rule.always) return true;
    if (rule.onePairIncluded) return pairCount <= 1 && include == 1;
    return rule.onePairAnyInclude && pairCount <= 1;
  }
  return false;
}

int16_t setSelectionRanges(Database* database, uint16_t count, FieldRangeSpec* ranges) {
  if (!database) return kDbInternalError;
  // The old ranges go first, so the new array must not be the one the Database already holds.
  dropRanges(*database);
  try {
    // The uses are allocated before the array is taken over, so a failure here leaves the Database
    // without ranges and the array untouched.
    database->rangeUses.assign(count, RangeUse{});
  } catch (const std::bad_alloc&) {
    return kDbNoMemory;
  }
  // A null array stores a range count of 0 whatever count says, though rangeUses still gets count
  // blank entries.
  database->rangeCount = ranges ? count : 0;
  database->ranges = ranges;
  for (uint16_t i = 0; ranges && i < count; ++i) {
    FieldRangeSpec& spec = ranges[i];
    if (!rangeStaysWhole(kindOfField(*database, spec.field), spec.count, spec.include)) emptyRange(spec);
    database->rangeUses[i] = RangeUse{spec.field, 0};
  }
  return 0;
}

int16_t startReading(Database* database, uint16_t /*viewOption*/, bool freeQueryAtOnce, bool passQueryBlock,
                     uint16_t* firstWord, uint16_t* secondWord) {
  if (firstWord) *firstWord = 0;
  if (secondWord) *secondWord = 0;
  if (!database) return kDbInternalError;
  Hourglass hourglass;
  bool server = false;
  // The ranges are dropped only when it is known that no server table is present; a failed lookup
  // keeps them.
  if (engineSettings().indexSpeed == 0 && hasServerTable(*database, server) && !server) dropRanges(*database);
  return planAndOpen(*database, freeQueryAtOnce, passQueryBlock);
}

int16_t stopReading(Database* database) {
  if (!database) return kDbInternalError;
  // The files are closed first, since their handles are in the reading entries freed below.
  closeReadFiles(*database);
  freeRecordLayout(*database);
  freeReadEntries(*database);
  dropRanges(*database);
  return 0;
}

int16_t getConstantRecordLength(Database* database, uint16_t& length) {
  // A null database is answered with length 0 and status 0, not with an error.
  length = database ? database->singleRecordPart.length : 0;
  return 0;
}

int16_t getRecordLength(Database* database, uint16_t& length) {
  length = database ? database->perRecordPart.length : 0;
  return 0;
}

int16_t getNumberOfRecordsToRead(Database* database, uint32_t& count) {
  count = 0;
  if (!database) return kDbInternalError;
  int16_t status = 0;
  for (const FileReadEntry& entry : database->readEntries) {
    if (entry.level != 1) continue;
    TableDefinition* table = nullptr;
    if ((status = lockTableDefinition(entry.table, table)) != 0) return status;
    // SQL drivers are not bound by this engine yet: a server table's count
    // is its placeholder's answer.
    uint32_t records = 0;
    // A driver's failure does not end the loop: the next level 1 entry replaces the status, and
    // count keeps the last successful answer. Files answering 500 and then 80 give 80.
    status = table->isServerTable ? static_cast<int16_t>(kDbPhysicalDatabaseNotFound)
                                  : physDbNRecurringRecordsToRead(table->dataDriver, entry.fileHandle, &records);
    if (status == 0) count = records;
    unlockTableDefinition(entry.table);
  }
  return status;
}

int16_t readConstantRecord(Database* database, uint8_t* buffer, uint16_t& flag) {
  flag = 0;
  if (!database) return kDbInternalError;
  const RecordPart& part = database->singleRecordPart;
  // Nothing is copied unless the stored bytes cover the whole length; the status is 0 either way.
  if (buffer && part.length && part.bytes.size() >= part.length) std::memcpy(buffer, part.bytes.data(), part.length);
  return 0;
}

int16_t readNextRecord(Database* database, uint8_t* buffer, uint16_t& gotRecord, uint32_t& recordNumber,
                       uint32_t& reserved) {
  std::optional<Hourglass> hourglass;
  // recordNumber is read before it is written: a caller passing 0 asks for the first record, which
  // gets the hourglass until the function returns.
  if (recordNumber == 0) hourglass.emplace();
  gotRecord = 0;
  reserved = 0;
  if (!database) return kDbInternalError;
  // Set before the read as well, so that at the end of the data or on a failure the caller still
  // gets the counter as it stood.
  recordNumber = database->recordCounter;
  const RecordPart& part = database->perRecordPart;
  if (part.length == 0) return 0;
  int16_t got = 0;
  const int16_t status = readNextCombinedRecord(*database, got);
  // The end of the data is status 0 with gotRecord left at 0; a failure carries its own status.
  if (status != 0 || !got) return status;
  gotRecord = 1;
  recordNumber = database->recordCounter;
  if (buffer && part.bytes.size() >= part.length) std::memcpy(buffer, part.bytes.data(), part.length);
  return 0;
}

int16_t fetchMemoText(Database* database, FieldHandle field, const uint8_t* record, char*& text) {
  return fetchMemo(database, field, record, kMemoType, text);
}

int16_t fetchPersistentMemoText(Database* database, FieldHandle field, const uint8_t* record, char*& text) {
  return fetchMemo(database, field, record, kPersistentMemoType, text);
}
