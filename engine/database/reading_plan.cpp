/*
 * Plans how the tables behind the fields in use are read together as one combined record.
 * buildReadEntries makes one entry per table alias, chooseReadLevels picks a first file and hangs
 * the others below it level by level along the dictionary's links, and layOutCombinedRecord gives
 * fields and keys their offsets and allocates the buffers. They run in that order, each working on
 * what the one before left in Database::readEntries. Parents and file indexes are positions in
 * that vector, so whatever moves or removes entries must renumber the parents and must happen
 * before the layout.
 */
#include "engine/database/reading_plan.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/database/combined_record_reader.h"
#include "engine/database/database.h"
#include "engine/database/dictionary.h"
#include "engine/database/field_node.h"
#include "engine/database/file_link.h"
#include "engine/database/table_definition.h"
#include "engine/foundation/block_string.h"
#include "platform/kernel/memory.h"

// Low byte first and one byte at a time, so the address needs no alignment: the bytes 0x34 0x12
// give 0x1234.
uint16_t readWord(const uint8_t* at) { return static_cast<uint16_t>(at[0] | (at[1] << 8)); }

void writeWord(uint8_t* at, uint16_t value) {
  at[0] = static_cast<uint8_t>(value & 0xFF);
  at[1] = static_cast<uint8_t>(value >> 8);
}

namespace {

// The copy's status is dropped; a null result is all the caller has to go by.
char* heapCopy(BlockHandle text) {
  char* copy = nullptr;
  dupBlockStringToHeap(text, copy);
  return copy;
}

// Case-blind, blanks counted: how entries are found by alias.
bool sameAlias(BlockHandle one, BlockHandle two) {
  int16_t equal = 0;
  // A comparison that fails counts as a difference, so an entry is then simply not found.
  return compareBlockStrings(one, two, false, true, equal) == 0 && equal;
}

// Two allocators meet here: the texts come from the platform heap through heapCopy, the array and
// the record from calloc. Each must go back to its own, so freeDataFileInfoCopy, which returns
// everything to the platform heap, cannot take the place of this function.
void freeFileInfo(PhysDbFileInfo*& info) {
  if (!info) return;
  // Only the name is freed, since describeField sets no other text.
  for (uint16_t i = 0; info->fields && i < info->fieldCount; ++i) plat::heapFree(info->fields[i].name);
  std::free(info->fields);
  std::free(info);
  // The caller's pointer is cleared too, so a second call finds nothing to do.
  info = nullptr;
}

void freeIndexInfo(PhysDbIndexInfo*& info) {
  if (!info) return;
  auto* records = static_cast<PhysDbIndexRecord*>(info->records);
  for (uint16_t i = 0; records && i < info->indexCount; ++i) {
    // The key field numbers are a calloc array, unlike the three texts after them.
    std::free(records[i].keyFields);
    plat::heapFree(records[i].keyExpression);
    plat::heapFree(records[i].indexFileName);
    plat::heapFree(records[i].indexName);
  }
  std::free(records);
  std::free(info);
  info = nullptr;
}

// One driver field record from the table's field.
int16_t describeField(DefinitionHandle field, PhysDbFieldRecord& record) {
  FieldInfo* info = nullptr;
  if (int16_t error = lockFieldInfo(field, info)) return error;
  FieldPlacement* placement = nullptr;
  int16_t error = lockFieldPlacement(info->placement(), placement);
  if (!error) {
    // On an error the half-filled record stays as it is; buildFileInfo frees the whole info,
    // including this name.
    record.name = heapCopy(info->nameRef());
    if (!record.name) error = kDbNoMemory;
    record.valueType = static_cast<uint16_t>(info->valueType());
    // The length comes from the field and byteSize from its placement. The two may disagree, which
    // placeKeys allows for when it sizes a key slot.
    record.length = info->valueSize();
    record.driverWord1 = info->driverWord1();
    record.driverWord2 = info->driverWord2();
    record.placementWord1 = placement->placementWord1;
    record.placementWord2 = placement->placementWord2;
    record.byteSize = placement->byteSize;
    record.placementWord3 = placement->placementWord3;
    // The placement is unlocked before the field, because its handle is read through the locked
    // field info.
    unlockFieldPlacement(info->placement());
  }
  unlockFieldInfo(field);
  return error;
}

// The data-file info record the drivers read, built from the table.
int16_t buildFileInfo(const TableDefinition& table, PhysDbFileInfo*& out) {
  // The result is handed out only when complete; on any error the caller's pointer stays null.
  out = nullptr;
  auto* info = static_cast<PhysDbFileInfo*>(std::calloc(1, sizeof(PhysDbFileInfo)));
  if (!info) return kDbNoMemory;
  uint16_t count = 0;
  const DefinitionHandle* fields = definitionItems<DefinitionHandle>(table.fields, table.fieldCount, count);
  info->fileKind = table.fileKind;
  info->fileKind2 = table.fileKind2;
  info->fieldCount = count;
  if (count) info->fields = static_cast<PhysDbFieldRecord*>(std::calloc(count, sizeof(PhysDbFieldRecord)));
  if (count && !info->fields) {
    freeFileInfo(info);
    return kDbNoMemory;
  }
  for (uint16_t i = 0; i < count; ++i) {
    // A missing field leaves a zeroed record in its place, so the later records keep their field
    // numbers.
    if (fields[i] == kNullDefinition) continue;
    if (int16_t error = describeField(fields[i], info->fields[i])) {
      freeFileInfo(info);
      return error;
    }
  }
  out = info;
  return 0;
}

int16_t describeIndex(DefinitionHandle index, PhysDbIndexRecord& record) {
  IndexInfo* info = nullptr;
  if (int16_t error = lockIndexInfo(index, info)) return error;
  int16_t error = 0;
  record.kind = info->kind;
  record.indexWord = info->indexWord;
  record.noIndexFile = info->noIndexFile;
  record.noIndexName = info->noIndexName;
  record.indexWord2 = info->indexWord2;
  record.indexWord3 = info->indexWord3;
  // An index is described either by its key field numbers or by an expression with its length; the
  // members of the other form stay zero.
  if (info->keyFieldCount) {
    uint16_t count = 0;
    const uint16_t* keys = definitionItems<uint16_t>(info->keyFields, info->keyFieldCount, count);
    record.keyFieldCount = count;
    // At least one element is asked for, so a null result means lack of memory and not an empty
    // list.
    record.keyFields = static_cast<uint16_t*>(std::calloc(count ? count : 1, sizeof(uint16_t)));
    if (!record.keyFields) error = kDbNoMemory;
    if (!error && count) std::memcpy(record.keyFields, keys, count * sizeof(uint16_t));
  } else {
    record.keyExpression = heapCopy(info->keyExpression);
    record.keyLength = info->keyLength;
  }
  // Where a flag says there is no name, the member keeps the null it got from calloc.
  if (!info->noIndexFile) record.indexFileName = heapCopy(info->indexFileName);
  if (!info->noIndexName) record.indexName = heapCopy(info->indexName);
  unlockIndexInfo(index);
  return error;
}

int16_t buildIndexInfo(const TableDefinition& table, PhysDbIndexInfo*& out) {
  out = nullptr;
  auto* info = static_cast<PhysDbIndexInfo*>(std::calloc(1, sizeof(PhysDbIndexInfo)));
  if (!info) return kDbNoMemory;
  uint16_t count = 0;
  const DefinitionHandle* indexes = definitionItems<DefinitionHandle>(table.indexes, table.indexCount, count);
  info->indexCount = count;
  if (count) {
    auto* records = static_cast<PhysDbIndexRecord*>(std::calloc(count, sizeof(PhysDbIndexRecord)));
    info->records = records;
    if (!records) {
      freeIndexInfo(info);
      return kDbNoMemory;
    }
    for (uint16_t i = 0; i < count; ++i) {
      // The gap keeps its zeroed record, because links name indexes by position. Its kind 0 makes
      // namedIndexesUnique treat it as not unique.
      if (indexes[i] == kNullDefinition) continue;
      if (int16_t error = describeIndex(indexes[i], records[i])) {
        freeIndexInfo(info);
        return error;
      }
    }
  }
  out = info;
  return 0;
}

// A linear search by alias, not by table handle: two tables whose aliases differ only in case
// share one entry.
int findEntry(const Database& database, BlockHandle alias) {
  for (size_t i = 0; i < database.readEntries.size(); ++i)
    if (sameAlias(database.readEntries[i].alias, alias)) return static_cast<int>(i);
  return -1;
}

// Appends an entry for the table; the data model holds at most
// kMaxReadTables of them.
int16_t addEntry(Database& database, DefinitionHandle tableHandle, uint16_t hasFields) {
  if (database.readEntries.size() >= kMaxReadTables) return kDbInternalError;
  TableDefinition* table = nullptr;
  if (int16_t error = lockTableDefinition(tableHandle, table)) return error;
  FileReadEntry entry;
  // The entry refers to the table's own alias block and does not own it; freeReadEntry leaves it
  // alone.
  entry.alias = table->alias;
  entry.table = tableHandle;
  entry.hasFields = hasFields;
  int16_t error = buildFileInfo(*table, entry.info);
  if (!error) error = buildIndexInfo(*table, entry.indexInfo);
  unlockTableDefinition(tableHandle);
  if (error) {
    // Either info may already be built when the other fails, so both are released through the
    // entry.
    freeReadEntry(entry);
    return error;
  }
  // The element in the vector takes over the pointers of the local entry, which is therefore not
  // freed here. The vector may move its elements, so no reference to an entry may be held across
  // this call.
  database.readEntries.push_back(entry);
  return 0;
}

// The table alias of a field in use.
int16_t aliasOfField(DefinitionHandle field, BlockHandle& alias) {
  alias = kNullBlock;
  FieldInfo* info = nullptr;
  if (int16_t error = lockFieldInfo(field, info)) return error;
  FieldPlacement* placement = nullptr;
  int16_t error = lockFieldPlacement(info->placement(), placement);
  if (!error) alias = placement->owner;
  unlockFieldPlacement(info->placement());
  unlockFieldInfo(field);
  return error;
}

Dictionary* dictionaryOf(Database& database) { return database.dictionary(); }

// ---- Levels

void setJoinCount(FileReadEntry& entry, uint16_t count) {
  // The count lies in the free words of the index info, where the driver reads it too. Without
  // index info nothing is stored and joinCount answers 0.
  if (entry.indexInfo) writeWord(entry.indexInfo->further + readwords::kJoinCount, count);
}

uint16_t joinCount(const FileReadEntry& entry) {
  return entry.indexInfo ? readWord(entry.indexInfo->further + readwords::kJoinCount) : 0;
}

void setChosenIndex(FileReadEntry& entry, uint16_t index) {
  if (entry.indexInfo) writeWord(entry.indexInfo->further + readwords::kChosenIndex, index);
}

// Brings an entry back to the unplaced state: level 0, no parent, no key. The read mode, lookup
// kind and key placement are left, since takeLink writes them for every entry it links.
void resetLinks(FileReadEntry& entry) {
  entry.level = 0;
  entry.parent = -1;
  freeLinkFieldList(entry.linkFields);
  entry.keyLength = 0;
  entry.keyPartCount = 0;
  setJoinCount(entry, 0);
  entry.linkOption = 0;
  entry.linkSource = 0;
}

// The indexes a link names: its index numbers, else its lookup index.
std::vector<uint16_t> indexesOfLink(const FileLink& link) {
  uint16_t count = 0;
  const uint16_t* numbers = definitionItems<uint16_t>(link.indexNumbers, link.indexNumberCount, count);
  // The result is never empty: a link without index numbers gives its single lookup index.
  if (count == 0) return {link.lookupIndex};
  return std::vector<uint16_t>(numbers, numbers + count);
}

bool linkApplies(DefinitionHandle linkHandle, const FileLink& link, DefinitionHandle from, DefinitionHandle to) {
  // Links work in one direction only, from the table already placed to the one being looked up.
  if (link.fromTable != from || link.toTable != to) return false;
  if (link.usesIndex) return true;
  bool within = false;
  // Without usesIndex a link serves only when both tables are on one server and it names index
  // numbers. If the server test fails, the link is passed over without an error.
  return isFileLinkWithinOneServer(linkHandle, within) == 0 && within && link.indexNumberCount != 0;
}

// Whether every index the link names is unique in the entry's index records.
bool namedIndexesUnique(const FileReadEntry& entry, const std::vector<uint16_t>& indexes) {
  const auto* records = entry.indexInfo ? static_cast<const PhysDbIndexRecord*>(entry.indexInfo->records) : nullptr;
  for (uint16_t n : indexes) {
    // Kind 0 marks an index that is not unique. Missing records or a number past the end also
    // answer false, so that a doubtful lookup is never taken as unique.
    if (!records || n >= entry.indexInfo->indexCount || records[n].kind == 0) return false;
  }
  return true;
}

int16_t appendJoinIndexes(FileReadEntry& entry, const std::vector<uint16_t>& indexes) {
  if (!entry.indexInfo) return kDbInternalError;
  uint16_t count = joinCount(entry);
  // Tested before the first write, so a refused link leaves the stored list as it was.
  if (count + indexes.size() > kMaxJoinIndexes) return kDbInternalError;
  for (uint16_t n : indexes) {
    // The numbers follow each other as two-byte words: with two already stored, the next goes to
    // kJoinIndexes + 4 and the count becomes 3.
    writeWord(entry.indexInfo->further + readwords::kJoinIndexes + 2 * count, n);
    ++count;
  }
  setJoinCount(entry, count);
  return 0;
}

// Takes one applying link for p from r.
int16_t takeLink(Database& database, int r, int p, const FileLink& link, bool sqlCompatible) {
  // For an SQL-compatible file, calls add up: key fields, key parts and join indexes of each link
  // are appended to those before. For other files a call replaces what the entry held.
  FileReadEntry& entry = database.readEntries[p];
  const std::vector<uint16_t> indexes = indexesOfLink(link);
  uint32_t indexKeyLength = 0;
  for (uint16_t n : indexes) {
    uint16_t length = 0;
    bool fromExpression = false;
    if (int16_t error = getIndexKeyLength(entry.table, n, length, fromExpression)) return error;
    indexKeyLength += length;
  }
  uint16_t linkKeyLength = 0, firstWord = 0, parts = 0;
  if (int16_t error = getLinkFieldListKeyLength(link.linkFields, linkKeyLength, firstWord)) return error;
  if (int16_t error = countLinkFieldNodes(link.linkFields, parts)) return error;
  // A lookup key has room for kMaxLookupKeyLength bytes and its end byte.
  const uint32_t keyLength = (sqlCompatible ? entry.keyLength : 0u) + linkKeyLength;
  // The sum is made in 32 bits, so two 16-bit lengths cannot wrap past this test. With 10 bytes
  // already in the entry and a link of 6, an SQL-compatible file gets 16 and any other file 6.
  if (keyLength > kMaxLookupKeyLength) return kDbInternalError;
  entry.parent = static_cast<int16_t>(r);
  if (sqlCompatible) {
    // The first link's field list is copied and later ones are appended to that copy, so the
    // dictionary's own lists are never changed.
    if (entry.linkFields == kNullDefinition) {
      if (int16_t error = copyLinkFieldList(link.linkFields, entry.linkFields)) return error;
    } else if (int16_t error = appendLinkFieldList(entry.linkFields, link.linkFields)) {
      return error;
    }
    entry.keyPartCount = static_cast<uint16_t>(entry.keyPartCount + parts);
    entry.linkOption = 0;
    if (int16_t error = appendJoinIndexes(entry, indexes)) return error;
  } else {
    freeLinkFieldList(entry.linkFields);
    if (int16_t error = copyLinkFieldList(link.linkFields, entry.linkFields)) return error;
    entry.keyPartCount = parts;
    entry.linkOption = link.linkOption;
    setChosenIndex(entry, link.lookupIndex);
  }
  entry.keyLength = static_cast<uint16_t>(keyLength);
  entry.keyPlacement = firstWord;
  entry.uniqueLookup = namedIndexesUnique(entry, indexes) ? 1 : 0;
  // A unique index finds a single record only when the whole key is given: with an index key of 12
  // bytes and a link key of 8, several records may match. A link option also rules out a unique
  // lookup.
  if (linkKeyLength < indexKeyLength || entry.linkOption) entry.uniqueLookup = 0;
  // Read modes are 0, 1 and 2; a stored link with any other value reads
  // side by side (as 0), since a table of no known mode would never be read
  // again and its level would never end.
  entry.readMode = link.lookupOption <= 2 ? link.lookupOption : 0;
  entry.lookupKind = link.lookupKind;
  entry.levelRecordCount = 0;
  return 0;
}

// Links p from r along the first applying link (every applying one for an
// SQL-compatible file).
int16_t linkFrom(Database& database, int r, int p, bool& linked) {
  linked = false;
  for (DefinitionHandle h = dictionaryOf(database)->links; h != kNullDefinition;) {
    FileLink* link = nullptr;
    if (int16_t error = lockFileLink(h, link)) return error;
    // The link is copied and unlocked at once, so no lock is held while the calls below use the
    // same link, and the way to the next one is still known.
    const FileLink copy = *link;
    unlockFileLink(h);
    if (linkApplies(h, copy, database.readEntries[r].table, database.readEntries[p].table)) {
      bool compatible = false;
      if (int16_t error = isSqlCompatibleFile(database, database.readEntries[p], compatible)) return error;
      if (int16_t error = takeLink(database, r, p, copy, compatible)) return error;
      linked = true;
      // Other files are looked up through one index, so the first applying link settles them;
      // SQL-compatible ones go on to collect the rest.
      if (!compatible) return 0;
    }
    h = copy.next;
  }
  return 0;
}

// A fileKind of 0 is a single-record table; its fields go to a separate part of the combined
// record and it never gets a level.
bool isRecurring(const FileReadEntry& entry) { return entry.info && entry.info->fileKind != 0; }

bool everyEntryWithFieldsPlaced(const Database& database) {
  // Tables that were added only for their links do not keep the search going.
  for (const FileReadEntry& e : database.readEntries)
    if (e.hasFields && e.level == 0) return false;
  return true;
}

// Spreads outwards from the first file: with links A to B and B to C, starting at A gives the
// levels 1, 2 and 3. Starting at C places C alone, as links are followed forwards only.
int16_t computeLevels(Database& database, int first) {
  std::vector<FileReadEntry>& entries = database.readEntries;
  for (FileReadEntry& e : entries) resetLinks(e);
  FileReadEntry& b = entries[first];
  b.reach = 0;
  // A single-record table cannot start the reading; it leaves with reach 0 and every entry
  // unplaced.
  if (!isRecurring(b)) return 0;
  b.level = 1;
  for (uint16_t level = 1; !everyEntryWithFieldsPlaced(database); ++level) {
    bool added = false;
    for (size_t r = 0; r < entries.size(); ++r) {
      // An entry placed during this pass has the level after this one, so it waits for the next
      // pass before others are linked from it.
      if (entries[r].level != level) continue;
      for (size_t p = 0; p < entries.size(); ++p) {
        if (entries[p].level != 0 || !isRecurring(entries[p]) || static_cast<int>(p) == first) continue;
        bool linked = false;
        if (int16_t error = linkFrom(database, static_cast<int>(r), static_cast<int>(p), linked)) return error;
        if (!linked) continue;
        entries[p].level = static_cast<uint16_t>(level + 1);
        // Marks an entry that others are looked up from; dropUnneededEntries keeps it for that
        // even when it has no fields.
        entries[r].linkSource = 1;
        added = true;
      }
    }
    // A pass that places nothing ends the search; the entries that cannot be reached stay at level
    // 0.
    if (!added) break;
  }
  uint16_t reach = 0;
  for (const FileReadEntry& e : entries)
    if (e.hasFields && e.level > 0) ++reach;
  entries[first].reach = reach;
  return 0;
}

// A first file must be a recurring table with more than one record to read.
int16_t testFirstFile(Database& database, FileReadEntry& entry, bool& passes) {
  passes = false;
  bool compatible = false;
  if (int16_t error = isSqlCompatibleFile(database, entry, compatible)) return error;
  // SQL-compatible files pass without being opened or counted.
  if (compatible) {
    passes = true;
    return 0;
  }
  if (int16_t error = openFileForReading(database, entry, true, false)) return error;
  // The open call can succeed and still leave no handle, which is reported as a missing file.
  if (entry.fileHandle == 0) return kDbFileNotFound;
  if (!isRecurring(entry)) return 0;
  uint32_t count = 0;
  if (int16_t error = countRecordsToRead(entry, count)) return error;
  passes = count > 1;
  return 0;
}

// Works in two rounds: the first finds the largest reach of any starting table, the second tries
// the tables with that reach in entry order. With reaches 2, 3, 3 the first entry is never tested,
// and the third only if the second fails.
int16_t evaluateFirstFiles(Database& database, uint16_t& largest) {
  largest = 0;
  std::vector<FileReadEntry>& entries = database.readEntries;
  for (size_t i = 0; i < entries.size(); ++i) {
    if (int16_t error = computeLevels(database, static_cast<int>(i))) return error;
    largest = std::max(largest, entries[i].reach);
  }
  closeReadFiles(database);
  std::vector<uint16_t> reach;
  // Copied before the second round, because computeLevels writes the reach again.
  for (const FileReadEntry& e : entries) reach.push_back(e.reach);
  for (size_t i = 0; i < entries.size(); ++i) {
    if (reach[i] != largest) continue;
    // The first round left the levels of its last candidate, so they are worked out anew for this
    // one.
    if (int16_t error = computeLevels(database, static_cast<int>(i))) return error;
    bool passes = false;
    if (int16_t error = testFirstFile(database, entries[i], passes)) return error;
    // The levels of the candidate that passes stay in the entries. If none passes, those of the
    // last one tried stay, and this is no error.
    if (passes) break;
  }
  return 0;
}

int16_t addLinkOnlyEntries(Database& database) {
  for (DefinitionHandle h = dictionaryOf(database)->links; h != kNullDefinition;) {
    FileLink* link = nullptr;
    if (int16_t error = lockFileLink(h, link)) return error;
    const FileLink copy = *link;
    unlockFileLink(h);
    for (DefinitionHandle table : {copy.fromTable, copy.toTable}) {
      BlockHandle alias = kNullBlock;
      if (int16_t error = getTableAlias(table, alias)) return error;
      // A table named by several links, or already present for its fields, gets no second entry.
      if (findEntry(database, alias) >= 0) continue;
      if (int16_t error = addEntry(database, table, 0)) return error;
    }
    h = copy.next;
  }
  return 0;
}

// Drops the entries that neither hold fields nor are looked up from; the
// parents of the others follow their new positions. An entry whose only
// children were dropped carries nothing any more and goes too, so that no
// table without fields multiplies the combined records.
void dropUnneededEntries(Database& database) {
  // Repeats until a pass drops nothing. With A holding fields and links A to X to Y, where X and Y
  // have none, the first pass drops Y, X then has no children left, and the second pass drops X.
  std::vector<FileReadEntry>& entries = database.readEntries;
  for (bool dropped = true; dropped;) {
    dropped = false;
    std::vector<BlockHandle> parentAliases;
    // Positions lose their meaning once entries are removed, so each parent is remembered by its
    // alias and looked up again afterwards.
    for (const FileReadEntry& e : entries) parentAliases.push_back(e.parent >= 0 ? entries[e.parent].alias : kNullBlock);
    std::vector<FileReadEntry> kept;
    std::vector<BlockHandle> keptParents;
    for (size_t i = 0; i < entries.size(); ++i) {
      if (entries[i].hasFields || entries[i].linkSource) {
        kept.push_back(entries[i]);
        keptParents.push_back(parentAliases[i]);
        continue;
      }
      // The file is closed first, as freeReadEntry releases memory only.
      closeEntryFile(entries[i]);
      freeReadEntry(entries[i]);
      dropped = true;
    }
    entries = std::move(kept);
    for (size_t i = 0; i < entries.size(); ++i) {
      entries[i].parent =
          keptParents[i] == kNullBlock ? -1 : static_cast<int16_t>(findEntry(database, keptParents[i]));
    }
    // Recomputed from the entries that remain, so that a parent whose children are all gone can go
    // in the next pass.
    for (FileReadEntry& e : entries) e.linkSource = 0;
    for (const FileReadEntry& e : entries)
      if (e.parent >= 0) entries[e.parent].linkSource = 1;
  }
}

// ---- Layout

struct UsedField {
  // These three values and the table's alias together identify a field; fieldIsUsed compares all
  // four with a driver field record.
  int16_t valueType;
  uint16_t length;
  uint16_t placementWord2;
  BlockHandle alias;
  // Kept so that placeFields can write the field's index and offset back into the node.
  DefinitionHandle node;
};

int16_t collectUsedFields(const Database& database, std::vector<UsedField>& used) {
  for (DefinitionHandle h = database.fieldNodes; h != kNullDefinition;) {
    FieldNode* node = nullptr;
    if (int16_t error = lockFieldNode(h, node)) return error;
    const FieldNode copy = *node;
    unlockFieldNode(h);
    // Nodes no longer in use take no room in the combined record. Several nodes may stand for the
    // same field, and each gets its own item.
    if (copy.useCount) {
      FieldInfo* info = nullptr;
      if (int16_t error = lockFieldInfo(copy.field, info)) return error;
      FieldPlacement* placement = nullptr;
      int16_t error = lockFieldPlacement(info->placement(), placement);
      if (!error) used.push_back({info->valueType(), info->valueSize(), placement->placementWord2, placement->owner, h});
      unlockFieldPlacement(info->placement());
      unlockFieldInfo(copy.field);
      if (error) return error;
    }
    h = copy.next;
  }
  return 0;
}

uint16_t highestLevel(const Database& database) {
  uint16_t highest = 0;
  for (const FileReadEntry& e : database.readEntries) highest = std::max(highest, e.level);
  return highest;
}

// Same-level entries in the order the link list names their tables as
// to-tables, when it names them all.
int16_t orderSiblings(Database& database) {
  std::vector<FileReadEntry>& entries = database.readEntries;
  const uint16_t highest = highestLevel(database);
  // Starts at 2, because level 1 holds just the first file.
  for (uint16_t level = 2; level <= highest; ++level) {
    std::vector<int> positions;
    for (size_t i = 0; i < entries.size(); ++i)
      if (entries[i].level == level) positions.push_back(static_cast<int>(i));
    if (positions.size() < 2) continue;
    std::vector<int> order;
    for (DefinitionHandle h = dictionaryOf(database)->links; h != kNullDefinition;) {
      FileLink* link = nullptr;
      if (int16_t error = lockFileLink(h, link)) return error;
      const DefinitionHandle to = link->toTable, next = link->next;
      unlockFileLink(h);
      for (int p : positions) {
        // A table named by several links keeps the place of its first one.
        if (entries[p].table == to && std::find(order.begin(), order.end(), p) == order.end()) order.push_back(p);
      }
      h = next;
    }
    // If some table of the level is not named by a link, the level keeps its present order.
    if (order.size() != positions.size()) continue;
    std::vector<FileReadEntry> moved;
    for (int p : order) moved.push_back(entries[p]);
    std::vector<int> newPosition(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) newPosition[i] = static_cast<int>(i);
    // Maps old positions to new ones. With positions 2 and 4 and the order 4, 2, the entry at 4
    // moves to 2 and the entry at 2 to 4, and a child whose parent was 4 now refers to 2.
    for (size_t k = 0; k < order.size(); ++k) newPosition[order[k]] = positions[k];
    for (size_t k = 0; k < positions.size(); ++k) entries[positions[k]] = moved[k];
    for (FileReadEntry& e : entries)
      if (e.parent >= 0) e.parent = static_cast<int16_t>(newPosition[e.parent]);
  }
  return 0;
}

bool fieldIsUsed(const FileReadEntry& entry, const PhysDbFieldRecord& field, const std::vector<UsedField>& used,
                 std::vector<DefinitionHandle>& nodes) {
  nodes.clear();
  for (const UsedField& u : used) {
    // Collects every matching node and not just the first, since all of them must learn the
    // field's place.
    if (u.valueType == static_cast<int16_t>(field.valueType) && u.length == field.length &&
        u.placementWord2 == field.placementWord2 && sameAlias(u.alias, entry.alias)) {
      nodes.push_back(u.node);
    }
  }
  return !nodes.empty();
}

// Places the fields in use of every entry in its part of the record.
int16_t placeFields(Database& database, const std::vector<UsedField>& used, uint32_t& singleLength,
                    uint32_t& perRecordLength, uint16_t& perRecordCount, uint16_t& singleCount) {
  std::vector<FileReadEntry>& entries = database.readEntries;
  singleCount = perRecordCount = 0;
  std::vector<DefinitionHandle> nodes;
  // Counted in a pass of its own, because the number of fields decides where the first value of
  // each part begins.
  for (const FileReadEntry& e : entries) {
    for (uint16_t f = 0; e.info && f < e.info->fieldCount; ++f) {
      if (!fieldIsUsed(e, e.info->fields[f], used, nodes)) continue;
      ++(isRecurring(e) ? perRecordCount : singleCount);
    }
  }
  // Each part opens with enough bytes for one bit per field: 7 fields take 1 byte and 8 take 2.
  // Values start after them, so both parts have at least one byte.
  uint32_t byte[2] = {static_cast<uint32_t>(singleCount / 8 + 1), static_cast<uint32_t>(perRecordCount / 8 + 1)};
  uint16_t index[2] = {0, 0};
  for (size_t n = 0; n < entries.size(); ++n) {
    FileReadEntry& e = entries[n];
    const int part = isRecurring(e) ? 1 : 0;
    e.firstIndex = index[part];
    e.firstByte = static_cast<uint16_t>(byte[part]);
    uint32_t length = 0;
    uint16_t count = 0;
    for (uint16_t f = 0; e.info && f < e.info->fieldCount; ++f) {
      PhysDbFieldRecord& field = e.info->fields[f];
      if (!fieldIsUsed(e, field, used, nodes)) continue;
      writeWord(field.further + readwords::kFieldInUse, 1);
      // This offset counts from the table's own first value, while the node's offset counts from
      // the start of the part. If the table starts at byte 2 and its first field is 10 long, the
      // second field has 11 here and 13 in its nodes.
      writeWord(field.further + readwords::kFieldOffset, static_cast<uint16_t>(length));
      for (DefinitionHandle h : nodes) {
        FieldNode* node = nullptr;
        if (int16_t error = lockFieldNode(h, node)) return error;
        node->index = index[part];
        node->offset = static_cast<uint16_t>(byte[part]);
        node->fileIndex = static_cast<uint16_t>(n);
        unlockFieldNode(h);
      }
      // Each value takes one byte more than its length, both in the table's part and in the whole.
      length += field.length + 1u;
      byte[part] += field.length + 1u;
      // A part's offsets are 16-bit words.
      if (byte[part] > 0xFFFE) return kDbInternalError;
      // Advances once per field, however many nodes share it.
      ++index[part];
      ++count;
    }
    // The end values are exclusive: the table's fields are those from firstIndex up to but not
    // including endIndex.
    e.endIndex = index[part];
    e.endByte = static_cast<uint16_t>(byte[part]);
    writeWord(e.info->further + readwords::kTableLength, static_cast<uint16_t>(length));
    writeWord(e.info->further + readwords::kTableUsedCount, count);
  }
  singleLength = byte[0];
  perRecordLength = byte[1];
  return 0;
}

// Identifies a field as UsedField does, but without an alias: placeKeys compares it only with the
// fields of the child's own parent.
struct LinkKeyField {
  int16_t valueType;
  uint16_t length;
  uint16_t placementWord2;
};

int16_t linkKeyField(DefinitionHandle node, LinkKeyField& out) {
  DefinitionHandle field = kNullDefinition;
  if (int16_t error = getLinkFieldNodeField(node, field)) return error;
  FieldInfo* info = nullptr;
  if (int16_t error = lockFieldInfo(field, info)) return error;
  FieldPlacement* placement = nullptr;
  int16_t error = lockFieldPlacement(info->placement(), placement);
  if (!error) out = {info->valueType(), info->valueSize(), placement->placementWord2};
  unlockFieldPlacement(info->placement());
  unlockFieldInfo(field);
  return error;
}

// Marks the parent's fields that its children look up by, and tells each
// child's link-field nodes where their values lie in the key buffer.
int16_t placeKeys(Database& database, uint32_t& keyTotal, uint16_t& keyCount) {
  std::vector<FileReadEntry>& entries = database.readEntries;
  keyTotal = 0;
  keyCount = 0;
  for (size_t a = 0; a < entries.size(); ++a) {
    FileReadEntry& parent = entries[a];
    // The keys of all parents lie one after another in a single buffer; each parent notes where
    // its stretch begins and, at the end, where it stops.
    parent.firstKeyByte = static_cast<uint16_t>(keyTotal);
    parent.firstKeyIndex = keyCount;
    uint32_t length = 0;
    uint16_t count = 0;
    for (uint16_t f = 0; parent.info && f < parent.info->fieldCount; ++f) {
      PhysDbFieldRecord& field = parent.info->fields[f];
      bool isKey = false;
      for (FileReadEntry& child : entries) {
        if (child.parent != static_cast<int16_t>(a)) continue;
        for (DefinitionHandle h = child.linkFields; h != kNullDefinition;) {
          LinkKeyField key{};
          if (int16_t error = linkKeyField(h, key)) return error;
          if (key.valueType == static_cast<int16_t>(field.valueType) && key.length == field.length &&
              key.placementWord2 == field.placementWord2) {
            isKey = true;
            // keyTotal and keyCount move on only after all children have been searched, so every
            // child that looks up by this field is pointed to the same slot.
            if (int16_t error = setLinkFieldNodeOptions(h, static_cast<uint16_t>(keyTotal), keyCount)) return error;
          }
          if (int16_t error = getNextLinkFieldNode(h, h)) return error;
        }
      }
      if (!isKey) continue;
      writeWord(field.further + readwords::kFieldIsKey, 1);
      // Relative to the parent's stretch, unlike the position given to the link-field nodes, which
      // counts from the start of the whole key buffer.
      writeWord(field.further + readwords::kFieldKeyOffset, static_cast<uint16_t>(length));
      // A driver writes the key's value (its length) where the lookup key
      // takes its byte size from: the slot holds the larger of the two, so
      // a definition whose two sizes disagree cannot make the driver write
      // past the key buffer.
      const uint32_t slot = std::max(field.byteSize, field.length) + 1u;
      // A byteSize of 4 and a length of 8 make a slot of 9: if it began at byte 20 of the buffer,
      // the next key goes to 29.
      length += slot;
      keyTotal += slot;
      // Key positions are stored in 16-bit words, as field offsets are.
      if (keyTotal > 0xFFFE) return kDbInternalError;
      ++count;
      ++keyCount;
    }
    parent.endKeyByte = static_cast<uint16_t>(keyTotal);
    parent.endKeyIndex = keyCount;
    writeWord(parent.info->further + readwords::kTableKeyLength, static_cast<uint16_t>(length));
    writeWord(parent.info->further + readwords::kTableKeyCount, count);
  }
  return 0;
}

void newPart(RecordPart& part, uint32_t length) {
  part.length = static_cast<uint16_t>(length);
  // One zero byte more than the length, so the buffer is never empty.
  part.bytes.assign(length + 1, 0);
}

int16_t allocateLayout(Database& database, uint32_t singleLength, uint32_t perRecordLength, uint16_t nullWords,
                       uint32_t keyTotal, uint16_t keyCount) {
  database.recordCounter = 0;
  newPart(database.singleRecordPart, singleLength);
  newPart(database.perRecordPart, perRecordLength);
  database.fieldNullWords.assign(nullWords + 1u, 0);
  database.keyBuffer.assign(keyTotal + 1, 0);
  // One flag per key and a spare one, each starting at 1.
  database.keyNullFlags.assign(keyCount + 1u, 1);
  for (FileReadEntry& e : database.readEntries) {
    e.hasRecord = 0;
    // The first file and the entries left unplaced are not looked up, so they get no lookup key.
    if (e.level <= 1 || e.parent < 0) continue;
    e.lookupKey = static_cast<uint8_t*>(std::calloc(kLookupKeySize, 1));
    e.keyPartNulls = static_cast<uint16_t*>(std::calloc(e.keyPartCount + 1u, sizeof(uint16_t)));
    // What was allocated so far is left in place; layOutCombinedRecord releases it through
    // freeRecordLayout.
    if (!e.lookupKey || !e.keyPartNulls) return kDbNoMemory;
    for (uint16_t i = 0; i <= e.keyPartCount; ++i) e.keyPartNulls[i] = 1;
  }
  const uint16_t highest = highestLevel(database);
  database.levelCount = static_cast<uint16_t>(highest + 1);
  // Levels count from 1, so the array has room for 0 up to one past the highest: with 3 levels,
  // levelCount is 4 and there are 5 states.
  database.levelState.assign(highest + 2u, LevelState{});
  return 0;
}

}  // namespace

// Releases all the memory an entry owns but does not close its file, which must be done before.
// The alias and the table handle belong to the dictionary and stay untouched.
void freeReadEntry(FileReadEntry& entry) {
  freeIndexInfo(entry.indexInfo);
  freeLinkFieldList(entry.linkFields);
  freeFileInfo(entry.info);
  // The range records are released one by one before the array that holds them.
  for (uint16_t i = 0; entry.ranges && i < entry.rangeCount; ++i) freeRangeRecord(entry.ranges[i]);
  std::free(entry.ranges);
  entry.ranges = nullptr;
  entry.rangeCount = 0;
  std::free(entry.rangeWords);
  entry.rangeWords = nullptr;
  std::free(entry.lookupKey);
  entry.lookupKey = nullptr;
  std::free(entry.keyPartNulls);
  entry.keyPartNulls = nullptr;
}

int16_t buildReadEntries(Database& database) {
  // Starts from nothing on each call. Entries made before an error stay in the vector until the
  // next build or freeReadEntries removes them.
  freeReadEntries(database);
  if (!dictionaryOf(database)) return kDbInternalError;
  for (DefinitionHandle h = database.fieldNodes; h != kNullDefinition;) {
    FieldNode* node = nullptr;
    if (int16_t error = lockFieldNode(h, node)) return error;
    const FieldNode copy = *node;
    unlockFieldNode(h);
    // Moved on before the tests below, since each continue relies on h already being the next
    // node.
    h = copy.next;
    if (copy.useCount == 0) continue;
    BlockHandle alias = kNullBlock;
    if (int16_t error = aliasOfField(copy.field, alias)) return error;
    // Several fields of one table lead to a single entry.
    if (findEntry(database, alias) >= 0) continue;
    bool found = false;
    DefinitionHandle table = kNullDefinition;
    if (int16_t error = findTableDefinitionByAlias(dictionaryOf(database)->tables, alias, found, table)) return error;
    // A field in use whose table the dictionary does not know stops the build.
    if (!found) return kDbInternalError;
    if (int16_t error = addEntry(database, table, 1)) return error;
  }
  return 0;
}

int16_t chooseReadLevels(Database& database) {
  if (!dictionaryOf(database)) return kDbInternalError;
  for (FileReadEntry& e : database.readEntries) e.hasFields = 1;
  uint16_t largest = 0;
  int16_t error = evaluateFirstFiles(database, largest);
  // When one table reaches all the others, the links among them suffice. Otherwise every linked
  // table is brought in and the search is repeated: A and C joined only through B give a reach of
  // 1 at first and 2 once B is there. A single-record table is never reached, so its presence
  // always leads here.
  if (!error && largest != database.readEntries.size()) {
    error = addLinkOnlyEntries(database);
    if (!error) error = evaluateFirstFiles(database, largest);
    if (!error) dropUnneededEntries(database);
  }
  // On success the files opened for the test of the chosen first file stay open.
  if (error) closeReadFiles(database);
  return error;
}

int16_t layOutCombinedRecord(Database& database) {
  std::vector<UsedField> used;
  uint32_t singleLength = 0, perRecordLength = 0, keyTotal = 0;
  uint16_t perRecordCount = 0, singleCount = 0, keyCount = 0;
  // Must come first, because the steps below store entry positions in the field nodes and lay out
  // the parts in entry order.
  int16_t error = orderSiblings(database);
  if (!error) error = collectUsedFields(database, used);
  if (!error) error = placeFields(database, used, singleLength, perRecordLength, perRecordCount, singleCount);
  if (!error) error = placeKeys(database, keyTotal, keyCount);
  // The null words of a single-record read lie in the same array, so it
  // has room for the fields of either part.
  if (!error) {
    error = allocateLayout(database, singleLength, perRecordLength, std::max(perRecordCount, singleCount), keyTotal,
                           keyCount);
  }
  // A layout that fails at any step is removed whole, so no buffer of it is left.
  if (error) freeRecordLayout(database);
  return error;
}

// Removes the buffers only; the entries keep their levels, links and driver info records.
void freeRecordLayout(Database& database) {
  database.singleRecordPart = RecordPart{};
  database.perRecordPart = RecordPart{};
  database.fieldNullWords.clear();
  database.keyBuffer.clear();
  database.keyNullFlags.clear();
  database.levelState.clear();
  database.levelCount = 0;
  for (FileReadEntry& e : database.readEntries) {
    std::free(e.lookupKey);
    e.lookupKey = nullptr;
    std::free(e.keyPartNulls);
    e.keyPartNulls = nullptr;
  }
}

// Frees memory and closes no file, so open files must be closed before the entries with their
// handles disappear.
void freeReadEntries(Database& database) {
  for (FileReadEntry& e : database.readEntries) freeReadEntry(e);
  database.readEntries.clear();
}
