#pragma once
// The planning half of the reader over linked files (a Database without an
// attached view): when a reading pass starts, one FileReadEntry is made for
// every table that holds a field in use; the first file (read
// sequentially, level 1), the link tree and the level of every table are
// chosen, adding tables that only carry links and dropping them again when
// nobody is looked up from them; tables that share a level are ordered as
// the link list names them; and the combined record is laid out: where each
// field's value and null bit lie, which fields travel as link keys, and the
// record buffers and per-level state. combined_record_reader.h then opens
// the files and reads.
//
// Steps, in this order: buildReadEntries, chooseReadLevels,
// layOutCombinedRecord. Every step answers a DatabaseError (0 for success);
// a failed start frees what was built (freeRecordLayout, freeReadEntries).
#include <cstddef>
#include <cstdint>

#include "engine/database/definition_records.h"
#include "ovqlpe/driver.h"

class Database;

// The words the engine puts after the driver's own in a data-file info
// header (PhysDbFileInfo::further) and in a field record
// (PhysDbFieldRecord::further), and its words of an index info record
// (PhysDbIndexInfo::further). The dBASE driver reads them at these offsets
// (plugins/pdbdbf/pdbdbf.cpp); keep both in step.
namespace readwords {
// Header.
constexpr size_t kTableLength = 0;     // byte length of the table's fields in the record
constexpr size_t kTableUsedCount = 2;  // its fields in use
constexpr size_t kTableKeyLength = 4;  // byte length of its link-key values
constexpr size_t kTableKeyCount = 6;   // its link-key fields
// Field record.
constexpr size_t kFieldInUse = 0;
constexpr size_t kFieldOffset = 2;  // inside the table's fields
constexpr size_t kFieldIsKey = 4;
constexpr size_t kFieldKeyOffset = 6;  // inside the table's key values
// Index info.
constexpr size_t kChosenIndex = 0;
constexpr size_t kJoinCount = 2;
constexpr size_t kJoinIndexes = 4;  // up to kMaxJoinIndexes words
}  // namespace readwords

// The data model's limits: the tables of one reading pass (a query's
// arrays, the join list of an index info), the bytes of one lookup key
// before its end byte.
constexpr uint16_t kMaxReadTables = 255;
constexpr uint16_t kMaxJoinIndexes = 255;
constexpr uint16_t kLookupKeySize = 512;
constexpr uint16_t kMaxLookupKeyLength = kLookupKeySize - 1;

uint16_t readWord(const uint8_t* at);
void writeWord(uint8_t* at, uint16_t value);

// One table being read. Entries live by value in Database::readEntries; a
// parent is named by its position, and every move of an entry re-points
// the entries whose parent it was.
struct FileReadEntry {
  BlockHandle alias = kNullBlock;  // the table's alias block (not owned)
  DefinitionHandle table = kNullDefinition;
  PhysDbFileInfo* info = nullptr;        // owned, with its field records and name copies
  PhysDbIndexInfo* indexInfo = nullptr;  // owned, with its index records and copies
  uint32_t fileHandle = 0;               // the driver's; 0 while not open
  uint16_t initialised = 0;
  PhysDbRangeRecord** ranges = nullptr;  // owned, rangeCount records with their bound copies
  uint16_t rangeCount = 0;
  uint16_t* rangeWords = nullptr;  // kept beside the ranges; nothing is put in them
  uint16_t level = 0;  // 0 outside the link tree, 1 read in sequence, n looked up from level n - 1
  uint16_t reach = 0;  // as a first file: the entries with fields its link tree reaches
  uint16_t firstIndex = 0, endIndex = 0;  // its fields' indexes in their part
  uint16_t firstByte = 0, endByte = 0;    // and their bytes
  uint16_t firstKeyByte = 0, endKeyByte = 0;
  uint16_t firstKeyIndex = 0, endKeyIndex = 0;
  int16_t parent = -1;  // the entry it is looked up from
  DefinitionHandle linkFields = kNullDefinition;  // owned LinkFieldNode list: the parent's key fields
  uint16_t keyLength = 0;
  uint16_t keyPlacement = 0;  // placementWord1 of the first link field
  uint8_t* lookupKey = nullptr;  // kLookupKeySize bytes, for a looked-up entry
  uint16_t keyPartCount = 0;
  uint16_t* keyPartNulls = nullptr;  // keyPartCount + 1 words
  uint16_t uniqueLookup = 0;
  uint16_t readMode = 0;  // the link's lookupOption: 0, 1 or 2
  uint16_t levelRecordCount = 0;
  uint16_t lookupKind = 0;
  uint16_t linkOption = 0;
  uint16_t hasRecord = 0;
  uint16_t hasFields = 0;
  uint16_t linkSource = 0;
};

int16_t buildReadEntries(Database& database);
int16_t chooseReadLevels(Database& database);
int16_t layOutCombinedRecord(Database& database);
void freeRecordLayout(Database& database);
void freeReadEntries(Database& database);

// Frees one entry's records, copies, link fields and key buffers.
void freeReadEntry(FileReadEntry& entry);
