#pragma once
// The reading half of the reader over linked files (reading_plan.h plans
// it): opens every table of the plan through its driver, reads the tables
// outside the link tree once, hands the first file the selection ranges
// through an index that fits them, and on each call fills the per-record
// part of the combined record with the next combination of records: the
// next record of the first file and, for every looked-up table, the record
// (or the next of several) that matches the key taken from its parent. A
// looked-up table without a match leaves its fields null; the combined
// record is still delivered.
//
// Steps after the plan: openSingleRecordFiles, openLinkedFiles, then
// readNextCombinedRecord per record, and closeReadFiles when reading stops
// or fails. Every step answers a DatabaseError (0 for success). Reading a
// record allocates nothing: the drivers write into fixed places.
//
// Tables on an SQL server, and data files whose driver runs queries itself,
// are read through the SQL drivers' query entries, which the engine does
// not reach yet: such a table answers 266 "not implemented" when it is
// opened (258 "physical database not found" for its SQL driver).
#include <cstdint>

#include "engine/database/reading_plan.h"

class Database;

// Whether the entry's driver runs queries itself. A table whose driver is
// missing or is the placeholder is not (no driver is asked); any driver
// error answers 264.
int16_t isSqlCompatibleFile(Database& database, const FileReadEntry& entry, bool& compatible);
// Opens the entry's file (kept open when it is and byPath is set) and, with
// initialise, prepares it for reading.
int16_t openFileForReading(Database& database, FileReadEntry& entry, bool byPath, bool initialise);
// The number of recurring records the driver expects to deliver.
int16_t countRecordsToRead(const FileReadEntry& entry, uint32_t& count);
// Chooses the index of the entry that fits the selection ranges best and
// builds the range records for it; chosen tells whether one was chosen.
int16_t chooseRangeIndex(Database& database, FileReadEntry& entry, bool& chosen);

int16_t openSingleRecordFiles(Database& database);
// The two flags belong to the SQL query of a group of tables.
int16_t openLinkedFiles(Database& database, bool freeQueryAtOnce, bool passQueryBlock);
// gotRecord 0: the end of the data.
int16_t readNextCombinedRecord(Database& database, int16_t& gotRecord);
// Ends reading and closes every open file, also after a failure; the first
// failure is answered.
int16_t closeReadFiles(Database& database);
// Ends reading and closes one entry's file; its first failure.
int16_t closeEntryFile(FileReadEntry& entry);

// Frees a range record with its name and bound copies.
void freeRangeRecord(PhysDbRangeRecord* record);
