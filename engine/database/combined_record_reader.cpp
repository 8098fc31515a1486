/*
 * Reads the tables of a report as one stream of combined records, joining them level by level
 * through their data-file drivers. Level 0 files are read once when they are opened; level 1
 * drives the stream, and each deeper level is looked up with keys that earlier reads left in the
 * database's key buffer. Values, null words and keys go into buffers shared through Database,
 * where each entry owns its own slice. Files must be opened before readNextCombinedRecord is
 * called, and closeReadFiles ends the pass. Whether an entry still has a record is the state that
 * decides which level moves next.
 */
#include "engine/database/combined_record_reader.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/database/database.h"
#include "engine/database/dictionary.h"
#include "engine/database/field_node.h"
#include "engine/database/field_range_spec.h"
#include "engine/database/file_link.h"
#include "engine/database/phys_db.h"
#include "engine/database/table_definition.h"
#include "engine/database/table_log_on.h"
#include "engine/foundation/block_string.h"
#include "engine/foundation/string_helpers.h"
#include "platform/kernel/memory.h"

namespace {

constexpr size_t kServerText = 128;
constexpr size_t kPathSize = 4096;

// The data-file driver of the entry's table. A server table's SQL driver
// is not reached from here, and a table without a loaded driver has none
// to call: both answer 258 without touching a driver.
int16_t dataDriverOf(const FileReadEntry& entry, PhysDbFunctions*& driver) {
  // On success the driver is never null and on failure it always is, so closeEntryFile can test
  // the pointer alone. Both table values are copied out under the lock, because the definition is
  // not touched after the unlock.
  driver = nullptr;
  TableDefinition* table = nullptr;
  if (int16_t error = lockTableDefinition(entry.table, table)) return error;
  const bool server = table->isServerTable != 0;
  driver = table->dataDriver;
  unlockTableDefinition(entry.table);
  if (server || !driver || driver == kPhysDbPlaceholder) {
    driver = nullptr;
    return kDbPhysicalDatabaseNotFound;
  }
  return 0;
}

// wipeBytes writes through a volatile pointer, so the clearing of a buffer
// about to be freed is not dropped as a dead store.
void wipe(std::vector<char>& text) { wipeBytes(text.data(), text.size()); }
void wipe(std::string& text) { wipeBytes(text.data(), text.size()); }

// The bitmap of a part: bit i in byte i / 8.
void setBit(RecordPart& part, uint16_t index, bool on) {
  // Index 10 falls in byte 1 with mask 4 (bit 2). The other seven bits of the byte belong to
  // neighbouring fields and are kept.
  uint8_t& byte = part.bytes[index / 8];
  const auto mask = static_cast<uint8_t>(1u << (index % 8));
  byte = on ? static_cast<uint8_t>(byte | mask) : static_cast<uint8_t>(byte & ~mask);
}

RecordPart& partOf(Database& database, const FileReadEntry& entry) {
  // An entry without file info counts as not recurring and uses the single-record part.
  const bool recurring = entry.info && entry.info->fileKind != 0;
  return recurring ? database.perRecordPart : database.singleRecordPart;
}

// Where a read of the entry puts its values, null words and keys.
PhysDbRecordParts partsOf(Database& database, FileReadEntry& entry) {
  // These are raw pointers into the database's buffers and into the entry itself, so they hold for
  // one driver call and must be built again if a buffer or the entry list could have been resized.
  // The driver reports a found record by writing straight into entry.hasRecord.
  PhysDbRecordParts parts;
  parts.record = partOf(database, entry).bytes.data() + entry.firstByte;
  parts.fieldNulls = database.fieldNullWords.data() + entry.firstIndex;
  parts.key = database.keyBuffer.data() + entry.firstKeyByte;
  parts.keyNulls = database.keyNullFlags.data() + entry.firstKeyIndex;
  parts.hasRecord = &entry.hasRecord;
  return parts;
}

// The entry's field bits follow the driver's null words; the words are
// reset for the next read.
void takeNullWords(Database& database, const FileReadEntry& entry) {
  RecordPart& part = partOf(database, entry);
  for (uint16_t i = entry.firstIndex; i < entry.endIndex; ++i) {
    // The two meanings are opposite: a null word of 0 means the value is there and sets the bit,
    // while any other word clears it.
    setBit(part, i, database.fieldNullWords[i] == 0);
    database.fieldNullWords[i] = 0;
  }
}

// An entry without a record: its fields are null and their bytes zero, so
// that a null value never carries the previous record's bytes into a sort.
void clearEntryFields(Database& database, const FileReadEntry& entry) {
  // This works on the per-record part alone, whereas takeNullWords picks the part by file kind.
  for (uint16_t i = entry.firstIndex; i < entry.endIndex; ++i) setBit(database.perRecordPart, i, false);
  std::vector<uint8_t>& bytes = database.perRecordPart.bytes;
  if (entry.firstByte < entry.endByte && entry.endByte <= bytes.size()) {
    std::memset(bytes.data() + entry.firstByte, 0, entry.endByte - entry.firstByte);
  }
  // Deeper levels build their lookup keys from these slots. Marking them null makes a lookup that
  // depends only on this entry find nothing, without asking the driver.
  for (uint16_t i = entry.firstKeyIndex; i < entry.endKeyIndex; ++i) database.keyNullFlags[i] = 1;
  std::memset(database.keyBuffer.data() + entry.firstKeyByte, 0, entry.endKeyByte - entry.firstKeyByte);
}

// The positions of a level's entries, on the stack: reading a record
// allocates nothing. A pass never holds more than kMaxReadTables entries.
struct LevelEntries {
  uint16_t at[kMaxReadTables];
  uint16_t count = 0;
  size_t size() const { return count; }
  size_t operator[](size_t i) const { return at[i]; }
  const uint16_t* begin() const { return at; }
  const uint16_t* end() const { return at + count; }
};

void entriesOnLevel(const Database& database, uint16_t level, LevelEntries& found) {
  found.count = 0;
  for (size_t i = 0; i < database.readEntries.size() && found.count < kMaxReadTables; ++i)
    if (database.readEntries[i].level == level) found.at[found.count++] = static_cast<uint16_t>(i);
}

bool anyHasRecord(const Database& database, const LevelEntries& entries) {
  for (size_t i : entries)
    if (database.readEntries[i].hasRecord) return true;
  return false;
}

void clearLevelIfEmpty(Database& database, const LevelEntries& entries) {
  // One entry with a record is enough to leave the whole level alone, so values kept on purpose
  // beside a sibling's record survive.
  if (anyHasRecord(database, entries)) return;
  for (size_t i : entries) clearEntryFields(database, database.readEntries[i]);
}

// ---- Opening

struct LogOnTexts {
  // The buffers start zero-filled, so each reads as an empty text until something is stored in it.
  // The destructor wipes on every way out of openFileForReading, early errors included.
  std::vector<char> location = std::vector<char>(kServerText);
  std::vector<char> serverName = std::vector<char>(kServerText);
  std::vector<char> connect = std::vector<char>(kServerText);
  std::vector<char> userId = std::vector<char>(kServerText);
  std::vector<char> password = std::vector<char>(kServerText);
  uint32_t value1 = 0, value2 = 0;
  // What the table held before the open, to see whether the driver's
  // log-on changed them.
  std::string userIdBefore, passwordBefore;
  // A connect text can carry a password (PWD=), so it is wiped as well.
  ~LogOnTexts() {
    wipe(connect);
    wipe(userId);
    wipe(password);
    wipe(userIdBefore);
    wipe(passwordBefore);
  }
};

int16_t readLogOn(DefinitionHandle table, LogOnTexts& texts, int16_t& hasServerInfo) {
  TableServerInfoOut out;
  out.serverName = texts.serverName.data();
  out.serverNameSize = kServerText;
  out.connectString = texts.connect.data();
  out.connectStringSize = kServerText;
  out.userId = texts.userId.data();
  out.userIdSize = kServerText;
  out.password = texts.password.data();
  out.passwordSize = kServerText;
  const int16_t error = getTableServerInfo(table, hasServerInfo, out, texts.value1, texts.value2);
  // The copies must be taken before the file is opened, since the driver gets these same buffers
  // and may write a different log-on into them. They are the only record of the earlier values.
  texts.userIdBefore = texts.userId.data();
  texts.passwordBefore = texts.password.data();
  return error;
}

// A log-on the driver made on the open gives its user id and password to
// every table on the same server, and the table keeps its values.
int16_t keepChangedLogOn(Database& database, DefinitionHandle table, LogOnTexts& texts, int16_t hasServerInfo) {
  // Without a change nothing is written. Otherwise the tables of the server are updated first and
  // this table's own server information afterwards, with the texts as they stand after the open.
  if (texts.userIdBefore == texts.userId.data() && texts.passwordBefore == texts.password.data()) return 0;
  if (int16_t error = setLogOnForServerTables(database.dictionary()->tables, texts.serverName.data(),
                                              texts.userId.data(), texts.password.data())) {
    return error;
  }
  TableServerInfoIn in;
  in.hasServerInfo = hasServerInfo;
  in.serverName = texts.serverName.data();
  in.connectString = texts.connect.data();
  in.userId = texts.userId.data();
  in.password = texts.password.data();
  in.value1 = texts.value1;
  in.value2 = texts.value2;
  std::vector<char> logOnPassword(kServerText);
  const int16_t error = setTableServerInfo(table, in, logOnPassword.data(), logOnPassword.size());
  wipe(logOnPassword);
  return error;
}

int16_t openFile(PhysDbFunctions* driver, FileReadEntry& entry, bool byPath, const char* path, LogOnTexts& texts,
                 int16_t hasServerInfo) {
  // The values point into the buffers of texts instead of holding copies, which is how a log-on
  // changed by the driver becomes visible to keepChangedLogOn.
  PhysDbOpenValues values;
  values.optionA = static_cast<uint16_t>(hasServerInfo);
  values.optionB = 1;
  values.c = texts.location.data();
  values.d = texts.serverName.data();
  values.e = texts.userId.data();
  values.f = texts.password.data();
  values.g = texts.connect.data();
  uint16_t recognized = 0;
  uint32_t handle = 0;
  const int16_t error = byPath ? physDbOpenDataFile(driver, path, values, &recognized, &handle)
                               : physDbOpenDataFileAndIndexChoice(driver, path, entry.indexInfo, values, &recognized,
                                                                  &handle);
  if (error) return error;
  // A driver can return no error and still not recognise the file, so success needs both the flag
  // and a handle. The entry gets its handle only after this test, and a failed open leaves it as
  // it was.
  if (!recognized || handle == 0) return kDbFileNotFound;
  entry.fileHandle = handle;
  return 0;
}

int16_t initialiseFile(PhysDbFunctions* driver, FileReadEntry& entry, bool byPath) {
  uint16_t answer = 0;
  // The preparation must match the way the file was opened. By path there is no index and no
  // range; on level 1 the chosen index and its ranges limit a sequential read; on deeper levels
  // the index is prepared for lookups with a key of keyLength bytes.
  if (byPath) return physDbInitDataFileForReading(driver, entry.fileHandle, entry.info, nullptr, nullptr, 0, &answer);
  if (entry.level == 1) {
    return physDbInitDataFileForReading(driver, entry.fileHandle, entry.info, entry.indexInfo, entry.ranges,
                                        entry.rangeCount, &answer);
  }
  return physDbInitDataFileAndIndexForReading(driver, entry.fileHandle, entry.info, entry.indexInfo, entry.keyLength,
                                              entry.linkOption);
}

// ---- Range records

void* copyValue(const void* value, uint16_t length) {
  if (!value) return nullptr;
  // A length of 0 still allocates one byte, so a null result for a non-null value can only mean
  // that memory ran out. makeRangeRecord relies on that to tell a failed copy from an open bound.
  void* copy = std::malloc(length ? length : 1);
  if (copy) std::memcpy(copy, value, length);
  return copy;
}

PhysDbRangeRecord* makeRangeRecord(const PhysDbFieldRecord& field, const FieldRangeSpec& spec) {
  // Zeroed memory lets freeRangeRecord take a half-built record: pointers not yet filled are null
  // and freeing them does nothing. The caller owns the result.
  auto* record = static_cast<PhysDbRangeRecord*>(std::calloc(1, sizeof(PhysDbRangeRecord)));
  if (!record) return nullptr;
  // The field's name must not be null here. That holds for a field that rangeOfField matched,
  // because it rejects fields without a name.
  record->fieldName = static_cast<char*>(copyValue(field.name, static_cast<uint16_t>(std::strlen(field.name) + 1)));
  record->valueType = field.valueType;
  record->length = field.length;
  record->include = static_cast<uint16_t>(spec.include);
  record->boundCount = spec.count;
  if (spec.count) record->bounds = static_cast<PhysDbRangeBound*>(std::calloc(spec.count, sizeof(PhysDbRangeBound)));
  bool failed = !record->fieldName || (spec.count && !record->bounds);
  for (uint16_t i = 0; !failed && i < spec.count; ++i) {
    const RangeBoundPair& pair = spec.pairs[i];
    PhysDbRangeBound& bound = record->bounds[i];
    bound.lower = copyValue(pair.low, field.length);
    // A missing bound leaves the side open: its pointer stays null and its flag is 1. A range of
    // 10 and above, 10 included, gets a copy of 10 with its inclusive flag below and null with 1
    // above.
    bound.lowerFlag = pair.low ? static_cast<uint16_t>(pair.lowInclusive) : 1;
    bound.upper = copyValue(pair.high, field.length);
    bound.upperFlag = pair.high ? static_cast<uint16_t>(pair.highInclusive) : 1;
    failed = (pair.low && !bound.lower) || (pair.high && !bound.upper);
  }
  if (failed) {
    freeRangeRecord(record);
    return nullptr;
  }
  return record;
}

void freeRangeRecords(std::vector<PhysDbRangeRecord*>& records) {
  for (PhysDbRangeRecord* r : records) freeRangeRecord(r);
  records.clear();
}

// The first selection range on this field of this table (names and
// aliases compared exactly).
const FieldRangeSpec* rangeOfField(const Database& database, const FileReadEntry& entry,
                                   const PhysDbFieldRecord& field) {
  // Field name and owning table must both match, so a range on a field of the same name in another
  // table is not taken. A range whose field cannot be locked is passed over, and the search goes
  // on.
  for (uint16_t i = 0; i < database.rangeCount; ++i) {
    const FieldRangeSpec& spec = database.ranges[i];
    FieldInfo* info = nullptr;
    if (lockFieldInfo(spec.field, info)) continue;
    int16_t sameName = 0, sameTable = 0;
    FieldPlacement* placement = nullptr;
    const bool placed = lockFieldPlacement(info->placement(), placement) == 0;
    const bool named = field.name && compareBlockString(field.name, info->nameRef(), sameName, true) == 0;
    const bool owned = placed && compareBlockStrings(placement->owner, entry.alias, true, true, sameTable) == 0;
    unlockFieldPlacement(info->placement());
    unlockFieldInfo(spec.field);
    if (named && sameName && owned && sameTable && info->nameRef() != kNullBlock) return &spec;
  }
  return nullptr;
}

int16_t storeRanges(FileReadEntry& entry, std::vector<PhysDbRangeRecord*>& records) {
  if (records.empty()) return 0;
  // With 1 range stored and 2 new ones, both arrays grow to 3 places. The count rises only after
  // both have grown, so a failure of the second leaves the entry consistent, with its old count
  // and a larger first array.
  const size_t total = entry.rangeCount + records.size();
  auto* ranges = static_cast<PhysDbRangeRecord**>(std::realloc(entry.ranges, total * sizeof(PhysDbRangeRecord*)));
  if (!ranges) return kDbNoMemory;
  entry.ranges = ranges;
  auto* words = static_cast<uint16_t*>(std::realloc(entry.rangeWords, total * sizeof(uint16_t)));
  if (!words) return kDbNoMemory;
  entry.rangeWords = words;
  for (PhysDbRangeRecord* r : records) {
    entry.rangeWords[entry.rangeCount] = 0;
    entry.ranges[entry.rangeCount++] = r;
  }
  // Clearing the list hands the records over to the entry. On failure the list stays full and the
  // caller must free them.
  records.clear();
  return 0;
}

// ---- Reading

int16_t readRecordOf(Database& database, FileReadEntry& entry, int16_t& gotRecord, bool& end) {
  // Moves one entry on by a single record. Level 1 reads sequentially, and deeper levels look up a
  // key, where the previous hasRecord decides between the first match and the next one. It only
  // ever sets gotRecord, never clears it, so a caller can gather the result of several reads.
  PhysDbFunctions* driver = nullptr;
  if (int16_t error = dataDriverOf(entry, driver)) {
    entry.hasRecord = 0;
    return error;
  }
  const uint16_t hadRecord = entry.hasRecord;
  int16_t error = 0;
  if (entry.level == 1) {
    // When the driver passes over 3 records and delivers the next, the counter rises by 4; when it
    // passes over 3 and then finds the end, by 3.
    uint32_t passed = 0;
    error = physDbReadNextRecurringRecord(driver, entry.fileHandle, partsOf(database, entry), &passed);
    // The counter counts the records read and those the driver passed over.
    if (!error) database.recordCounter += passed + (entry.hasRecord ? 1 : 0);
  } else if (hadRecord && entry.uniqueLookup) {
    // A unique lookup has one match at most, so once that was delivered the entry is exhausted
    // without a driver call.
    entry.hasRecord = 0;
  } else {
    // The key is the link fields' values laid end to end. Parts of 4 and 10 bytes go to offsets 0
    // and 4, and the closing zero to offset 14. A key of kMaxLookupKeyLength bytes therefore needs
    // one byte more in lookupKey.
    uint8_t* key = entry.lookupKey;
    uint16_t length = 0, part = 0;
    // This stays true for an empty list of link fields too, so an entry without any finds no
    // record. One part that is not null is enough for the driver to be asked.
    bool allNull = true;
    for (DefinitionHandle h = entry.linkFields; h != kNullDefinition && !error; ++part) {
      LinkFieldNode* node = nullptr;
      error = lockLinkFieldNode(h, node);
      if (error) break;
      uint16_t size = 0;
      error = getFieldByteSize(node->field, size);
      // The plan placed every key part inside the buffers.
      if (!error && (node->nodeWord1 + size > database.keyBuffer.size() || length + size > kMaxLookupKeyLength ||
                     node->nodeWord2 >= database.keyNullFlags.size() || part >= entry.keyPartCount)) {
        error = kDbInternalError;
      }
      if (!error) {
        std::memcpy(key + length, database.keyBuffer.data() + node->nodeWord1, size);
        length = static_cast<uint16_t>(length + size);
        entry.keyPartNulls[part] = database.keyNullFlags[node->nodeWord2];
        allNull = allNull && entry.keyPartNulls[part] != 0;
      }
      // The next handle is read while the node is still locked. A failed size or bounds check also
      // comes through here, so the node is unlocked before the loop ends.
      const DefinitionHandle next = node->next;
      unlockLinkFieldNode(h);
      h = next;
    }
    if (!error) key[length] = 0;
    if (!error && allNull) {
      entry.hasRecord = 0;
    } else if (!error) {
      error = physDbLookupMatchingRecurringRecord(driver, entry.fileHandle, key, entry.keyPartNulls,
                                                  entry.keyPlacement, hadRecord ? 0 : 1, partsOf(database, entry));
    }
  }
  // A failed read counts as no record, whatever the driver left in the flag. On level 1 that also
  // sets end, so callers must look at the status first.
  if (error) entry.hasRecord = 0;
  if (entry.hasRecord) {
    takeNullWords(database, entry);
    gotRecord = 1;
  } else if (entry.level == 1) {
    end = true;
  }
  return error;
}

// The first failure of a level's reads is the one it reports.
struct FirstFailure {
  int16_t status = 0;
  // Returns the error just passed in, not the stored one, so a caller's break depends on its own
  // read and not on an earlier failure.
  int16_t note(int16_t error) {
    if (!status) status = error;
    return error;
  }
};

int16_t readSeveralOnLevel(Database& database, uint16_t level, const LevelEntries& onLevel,
                           int16_t& gotRecord, bool& end) {
  std::vector<FileReadEntry>& entries = database.readEntries;
  LevelState& state = database.levelState[level];
  size_t k = 0;
  // The level goes on from the table it stopped at only while some entry still has a record.
  // Otherwise the levels above have moved on, or this is the first read, and it begins again with
  // its first table.
  bool startAfresh = !anyHasRecord(database, onLevel) || state.current < 0;
  if (!startAfresh) {
    while (k < onLevel.size() && static_cast<int16_t>(onLevel[k]) != state.current) ++k;
    startAfresh = k == onLevel.size();
  }
  if (startAfresh) {
    k = 0;
    for (size_t i : onLevel) entries[i].levelRecordCount = 0;
    // Tables of read mode 0 or 1 run as one group. This flag says that the group has had its turn,
    // or has it now, so that it is not entered a second time.
    state.started = entries[onLevel[0]].readMode != 2 ? 1 : 0;
  }
  FirstFailure failure;
  bool countsAsEmpty = false;
  for (;;) {
    FileReadEntry& current = entries[onLevel[k]];
    bool delivered = false;
    // Read mode 2 tables follow one another: each gives all its records before the next is asked.
    // An exhausted one is cleared at once, so that its last values do not stand beside the next
    // table's.
    if (current.readMode == 2) {
      if (failure.note(readRecordOf(database, current, gotRecord, end))) break;
      if (current.hasRecord) break;
      clearEntryFields(database, current);
    } else if (!countsAsEmpty && anyHasRecord(database, onLevel)) {
      // Read mode 0 tables advance side by side.
      for (size_t j = k; j < onLevel.size(); ++j) {
        // If A has one match and B three, A's values are repeated beside all three of B's. If A
        // has two matches, it is cleared beside B's third, because its count is above 1.
        FileReadEntry& e = entries[onLevel[j]];
        if (e.readMode != 0 || !e.hasRecord) continue;
        if (failure.note(readRecordOf(database, e, gotRecord, end))) break;
        if (e.hasRecord) {
          ++e.levelRecordCount;
          delivered = true;
        } else if (e.levelRecordCount > 1) {
          clearEntryFields(database, e);
        }
      }
      // Read mode 1 tables advance like the wheels of a counter, the last
      // one fastest.
      for (size_t j = onLevel.size(); j-- > k;) {
        // With two matches in each of A and B the order is A1 B1, A1 B2, A2 B1, A2 B2. When B runs
        // out the loop goes back to A, and A's next record starts B over.
        FileReadEntry& e = entries[onLevel[j]];
        if (e.readMode != 1 || !e.hasRecord) continue;
        if (failure.note(readRecordOf(database, e, gotRecord, end))) break;
        if (!e.hasRecord) continue;
        for (size_t later = j + 1; later < onLevel.size(); ++later) {
          FileReadEntry& wheel = entries[onLevel[later]];
          if (wheel.readMode != 1) continue;
          wheel.hasRecord = 0;  // a first lookup
          failure.note(readRecordOf(database, wheel, gotRecord, end));
        }
        delivered = true;
        break;
      }
      clearLevelIfEmpty(database, onLevel);
      if (delivered) break;
    } else {
      // The group begins here with a first lookup of each of its tables. One that finds a record
      // is enough for the level to deliver, and the others add no values.
      for (size_t j = k; j < onLevel.size(); ++j) {
        FileReadEntry& e = entries[onLevel[j]];
        if (e.readMode == 2) continue;
        if (failure.note(readRecordOf(database, e, gotRecord, end))) break;
        if (!e.hasRecord) continue;
        e.levelRecordCount = 1;
        delivered = true;
      }
      if (delivered) break;
    }
    // Moving on to the next table of the level.
    if (k + 1 >= onLevel.size()) break;
    const FileReadEntry& next = entries[onLevel[k + 1]];
    // For modes 2, 0, 1 the first table is used up, then the other two start together at the
    // second place. Once they are exhausted the third is not entered alone, because they already
    // ran as a group.
    if (state.started && next.readMode != 2) break;
    ++k;
    countsAsEmpty = false;
    if (next.readMode != 2) {
      state.started = 1;
      countsAsEmpty = true;
    }
  }
  // The position in readEntries is stored, not the place within the level, since the list of the
  // level is built anew on each call.
  state.current = static_cast<int16_t>(onLevel[k]);
  return failure.status;
}

int16_t readLevel(Database& database, uint16_t level, int16_t& gotRecord, bool& end) {
  LevelEntries onLevel;
  entriesOnLevel(database, level, onLevel);
  if (onLevel.count == 0) return 0;
  // Read modes matter only where several tables share a deeper level. On level 1 the tables are
  // read in turn, and the first one to reach its end stops the whole stream.
  if (level == 1 || onLevel.size() == 1) {
    int16_t status = 0;
    for (size_t i : onLevel) {
      status = readRecordOf(database, database.readEntries[i], gotRecord, end);
      if (status || end) break;
    }
    clearLevelIfEmpty(database, onLevel);
    return status;
  }
  return readSeveralOnLevel(database, level, onLevel, gotRecord, end);
}

bool deeperHasRecord(const Database& database, uint16_t level) {
  for (const FileReadEntry& e : database.readEntries)
    if (e.level > level && e.hasRecord) return true;
  return false;
}

}  // namespace

// Accepts null and records whose bounds or texts were never filled in. It frees everything the
// record points to, so no pointer into it may be kept.
void freeRangeRecord(PhysDbRangeRecord* record) {
  if (!record) return;
  for (uint16_t i = 0; record->bounds && i < record->boundCount; ++i) {
    std::free(record->bounds[i].lower);
    std::free(record->bounds[i].upper);
  }
  std::free(record->bounds);
  std::free(record->fieldName);
  std::free(record);
}

int16_t isSqlCompatibleFile(Database&, const FileReadEntry& entry, bool& compatible) {
  compatible = false;
  TableDefinition* table = nullptr;
  if (int16_t error = lockTableDefinition(entry.table, table)) return error;
  const bool server = table->isServerTable != 0;
  PhysDbFunctions* driver = table->dataDriver;
  unlockTableDefinition(entry.table);
  // An SQL driver runs its queries itself.
  if (server) {
    compatible = true;
    return 0;
  }
  // No driver to ask: the table is not read through queries (opening it
  // answers why it cannot be read).
  if (!driver || driver == kPhysDbPlaceholder) return 0;
  uint16_t flags[3] = {0, 0, 0};
  // Any nonzero answer of the driver is reported as an internal error. Otherwise the first of the
  // three flags alone decides.
  if (physDbSqlCompatible(driver, flags)) return kDbInternalError;
  compatible = flags[0] != 0;
  return 0;
}

int16_t openFileForReading(Database& database, FileReadEntry& entry, bool byPath, bool initialise) {
  PhysDbFunctions* driver = nullptr;
  if (int16_t error = dataDriverOf(entry, driver)) return error;
  std::vector<char> path(kPathSize);
  LogOnTexts texts;
  int16_t hasServerInfo = 0;
  int16_t error = getTableFilePath(entry.table, database.basePath.c_str(), path.data(), path.size());
  if (!error) error = getStoredTableLocation(entry.table, texts.location.data(), kServerText, database.basePath.c_str());
  // A file already open by path cannot serve an open with an index, so it is closed first. With
  // byPath set an open handle is kept, and only the preparation is done again.
  if (!error && entry.fileHandle && !byPath) {
    closeEntryFile(entry);
  }
  if (!error) error = readLogOn(entry.table, texts, hasServerInfo);
  if (!error && !entry.fileHandle) {
    error = openFile(driver, entry, byPath, path.data(), texts, hasServerInfo);
    // If storing the log-on fails, the file stays open with its handle in the entry, and closing
    // it is left to the caller, as the two opening functions do through closeReadFiles.
    if (!error) error = keepChangedLogOn(database, entry.table, texts, hasServerInfo);
  }
  if (!error && initialise) {
    error = initialiseFile(driver, entry, byPath);
    if (error) {
      // A file that could not be prepared is closed here, so no handle is left that looks ready to
      // read.
      physDbCloseDataFile(driver, entry.fileHandle);
      entry.fileHandle = 0;
    } else {
      entry.initialised = 1;
    }
  }
  return error;
}

int16_t countRecordsToRead(const FileReadEntry& entry, uint32_t& count) {
  count = 0;
  PhysDbFunctions* driver = nullptr;
  if (int16_t error = dataDriverOf(entry, driver)) return error;
  return physDbNRecurringRecordsToRead(driver, entry.fileHandle, &count);
}

int16_t chooseRangeIndex(Database& database, FileReadEntry& entry, bool& chosen) {
  chosen = false;
  if (database.rangeCount == 0 || !database.ranges || !entry.indexInfo || !entry.info) return 0;
  bool sqlTable = false;
  int16_t server = 0, session = 0;
  if (int16_t error = getTableServerState(entry.table, server, session)) return error;
  sqlTable = server != 0;
  const auto* indexes = static_cast<const PhysDbIndexRecord*>(entry.indexInfo->records);
  std::vector<PhysDbRangeRecord*> best;
  uint16_t bestIndex = 0;
  // An index is useful only for an unbroken run of ranges from its first key field. With keys a,
  // b, c and ranges on a and c, only a counts. The longest run wins, and on a tie the earlier
  // index stays.
  for (uint16_t n = 0; indexes && n < entry.indexInfo->indexCount; ++n) {
    const PhysDbIndexRecord& index = indexes[n];
    std::vector<PhysDbRangeRecord*> matched;
    for (uint16_t k = 0; k < index.keyFieldCount && index.keyFields; ++k) {
      const uint16_t number = index.keyFields[k];
      if (number >= entry.info->fieldCount) break;
      const PhysDbFieldRecord& field = entry.info->fields[number];
      const FieldRangeSpec* spec = rangeOfField(database, entry, field);
      if (!spec) break;
      PhysDbRangeRecord* record = makeRangeRecord(field, *spec);
      if (!record) {
        freeRangeRecords(matched);
        freeRangeRecords(best);
        return kDbNoMemory;
      }
      matched.push_back(record);
      if (sqlTable) break;  // an SQL table takes the first key field's range
    }
    if (matched.empty()) continue;
    if (sqlTable) {
      // An SQL table's ranges go straight to the entry, one for each matching index, so best stays
      // empty and the number kept is that of the last index that matched.
      if (int16_t error = storeRanges(entry, matched)) {
        freeRangeRecords(matched);
        return error;
      }
      bestIndex = n;
      chosen = true;
    } else if (matched.size() > best.size()) {
      freeRangeRecords(best);
      best.swap(matched);
      bestIndex = n;
      chosen = true;
    } else {
      freeRangeRecords(matched);
    }
  }
  if (int16_t error = storeRanges(entry, best)) {
    freeRangeRecords(best);
    return error;
  }
  // The number is written into the index info that an open with an index passes to the driver, so
  // this has to happen before openFileForReading.
  if (chosen) writeWord(entry.indexInfo->further + readwords::kChosenIndex, bestIndex);
  return 0;
}

int16_t openSingleRecordFiles(Database& database) {
  int16_t error = 0;
  for (FileReadEntry& entry : database.readEntries) {
    if (entry.level != 0) continue;
    bool compatible = false;
    error = isSqlCompatibleFile(database, entry, compatible);
    if (!error && compatible) error = kDbNotImplemented;
    if (!error) error = openFileForReading(database, entry, true, true);
    if (!error && !entry.fileHandle) error = kDbFileNotFound;
    PhysDbFunctions* driver = nullptr;
    if (!error) error = dataDriverOf(entry, driver);
    if (error) break;
    const bool recurring = entry.info && entry.info->fileKind != 0;
    uint32_t count = 0;
    // Only a recurring file is asked for its count; a flat file goes straight to its one record.
    // The file stays open either way, until closeReadFiles.
    if (recurring) error = physDbNRecurringRecordsToRead(driver, entry.fileHandle, &count);
    if (error) break;
    if (recurring && count != 1) continue;  // none, or too many to read once: its fields stay null
    if (recurring) {
      uint32_t passed = 0;
      error = physDbReadNextRecurringRecord(driver, entry.fileHandle, partsOf(database, entry), &passed);
    } else {
      error = physDbReadFlatRecord(driver, entry.fileHandle, partsOf(database, entry));
    }
    if (error) break;
    // Its values show where the driver gave one.
    if (entry.hasRecord) takeNullWords(database, entry);
  }
  // A failure on one file closes those opened before it as well, so the caller never gets a partly
  // opened set. The first error is returned and those from closing are dropped.
  if (error) closeReadFiles(database);
  return error;
}

int16_t openLinkedFiles(Database& database, bool /*freeQueryAtOnce*/, bool /*passQueryBlock*/) {
  int16_t error = 0;
  for (FileReadEntry& entry : database.readEntries) {
    if (entry.level == 0) continue;
    bool compatible = false;
    error = isSqlCompatibleFile(database, entry, compatible);
    if (!error && compatible) error = kDbNotImplemented;
    if (error) break;
    // Deeper levels always open with their index, since they are read by key. Level 1 does so only
    // if a range index was chosen, and is otherwise opened by path and read from start to end.
    if (entry.level > 1) {
      error = openFileForReading(database, entry, false, true);
    } else {
      PhysDbFunctions* driver = nullptr;
      uint16_t canRange = 0;
      error = dataDriverOf(entry, driver);
      if (!error) error = physDbCanReadRangeOfValues(driver, &canRange);
      bool chosen = false;
      if (!error && canRange) error = chooseRangeIndex(database, entry, chosen);
      if (!error) error = openFileForReading(database, entry, !chosen, true);
    }
    if (error) break;
  }
  if (error) closeReadFiles(database);
  return error;
}

// Delivers the next combined record, or gotRecord 0 at the end. If level 1 has records 1 and 2 and
// only record 1 has matches, a and b, the calls give 1 with a, 1 with b, then 2 with the deeper
// fields null. After an error gotRecord may already be 1, so the status must be tested first.
int16_t readNextCombinedRecord(Database& database, int16_t& gotRecord) {
  gotRecord = 0;
  uint16_t highest = 0;
  for (const FileReadEntry& e : database.readEntries)
    if (e.level > highest) highest = e.level;
  if (highest == 0) return 0;
  bool end = false;
  while (!gotRecord && !end) {
    for (uint16_t level = 1; level <= highest && !end; ++level) {
      // A level waits while anything below it still has records. When the lower levels run dry in
      // a pass that gave nothing, the outer loop starts again and the level above moves on, after
      // which the lower ones do first lookups with the new keys.
      if (deeperHasRecord(database, level)) continue;
      if (int16_t error = readLevel(database, level, gotRecord, end)) return error;
    }
  }
  if (end) gotRecord = 0;
  return 0;
}

int16_t closeEntryFile(FileReadEntry& entry) {
  if (!entry.fileHandle) return 0;
  PhysDbFunctions* driver = nullptr;
  int16_t first = dataDriverOf(entry, driver);
  // Ending the read comes before closing and is done only for a file that was prepared. The close
  // is tried even if this step fails, and the first failure is the one returned.
  if (driver && entry.initialised) first = physDbTermDataFileForReading(driver, entry.fileHandle);
  entry.initialised = 0;
  if (driver) {
    const int16_t closed = physDbCloseDataFile(driver, entry.fileHandle);
    if (!first) first = closed;
  }
  // The handle is forgotten even when no driver was found or the close failed, so a second call
  // does nothing.
  entry.fileHandle = 0;
  return first;
}

int16_t closeReadFiles(Database& database) {
  int16_t first = 0;
  // Every entry is closed, even after a failure; the first error is kept for the answer.
  for (FileReadEntry& entry : database.readEntries) {
    const int16_t error = closeEntryFile(entry);
    if (!first) first = error;
  }
  return first;
}
