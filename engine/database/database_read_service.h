#pragma once
// How a run reads a report's records through its Database: the selection
// ranges it hands over, the start and stop of a reading pass, the lengths of
// the two parts of the combined record, the number of records to expect, and
// each record copied into the run's buffers. The reader over linked files
// (reading_plan.h, combined_record_reader.h) does the reading. Statuses are
// DatabaseError codes or a driver's, passed on unchanged.
#include <cstdint>

#include "engine/database/field_range_spec.h"

class Database;

// What becomes of one selection range before the drivers see it. A range
// either stays whole or is emptied (no bounds: it restricts nothing, and the
// selection formula alone decides).
enum class RangeFieldKind : uint16_t {
  kDataFileTable,   // a field of a data file read through a data-file driver
  kServerTable,     // a field of a table on an SQL server
  kTableNotFound,   // a field whose table cannot be found
  kViewFormula,     // a dictionary formula field of a view
  kViewSqlTable,    // a view's field whose physical file is an SQL table
  kViewOtherTable,  // any other field of a view
};
// Whether a range on a field of that kind, with that many bound pairs and
// that include flag, stays whole (rangeKeepRules, database_read_service.cpp).
bool rangeStaysWhole(RangeFieldKind kind, uint16_t pairCount, int16_t include);

// Takes over the array of count ranges and empties those the drivers cannot
// use. 264 for no database; 257 when the range uses cannot be kept (the
// array then stays the caller's).
int16_t setSelectionRanges(Database* database, uint16_t count, FieldRangeSpec* ranges);
// Starts a reading pass: with the setting IndexSpeed off and no server
// table in the report the selection ranges are dropped first; then the plan
// is made and the files opened. The two out-words are set to 0 when given.
int16_t startReading(Database* database, uint16_t viewOption, bool freeQueryAtOnce, bool passQueryBlock,
                     uint16_t* firstWord, uint16_t* secondWord);
// Ends the reading pass: closes the files, frees the plan and drops the
// selection ranges, which restrict only the pass they were given for (kept,
// a later pass with no ranges of its own would lose the records they leave
// out).
int16_t stopReading(Database* database);
int16_t getConstantRecordLength(Database* database, uint16_t& length);
int16_t getRecordLength(Database* database, uint16_t& length);
// The records the files read in sequence (link level 1) expect to deliver;
// of several, the last one's count stands.
int16_t getNumberOfRecordsToRead(Database* database, uint32_t& count);
// Copies the once-per-job part into the buffer.
int16_t readConstantRecord(Database* database, uint8_t* buffer, uint16_t& flag);
// Reads the next combined record and copies its per-record part into the
// buffer; gotRecord 1 when one was delivered, recordNumber its number.
int16_t readNextRecord(Database* database, uint8_t* buffer, uint16_t& gotRecord, uint32_t& recordNumber,
                       uint32_t& reserved);
// The text of a memo field (value type 12), or of a persistent memo field
// (13), of the record in the buffer: a new heap text (plat::heapFree; empty
// when the driver gives none). 264 for a field of another type, one not in
// use or a null buffer; a driver's failure is passed on.
int16_t fetchMemoText(Database* database, FieldHandle field, const uint8_t* record, char*& text);
int16_t fetchPersistentMemoText(Database* database, FieldHandle field, const uint8_t* record, char*& text);
