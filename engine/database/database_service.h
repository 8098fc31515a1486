#pragma once
// What the report file and the job ask of the database layer for a report's
// database: the database record 0x1001, whose data is the database section
// (database_section_format.h), read into a new Database and written from
// one; the Database deleted; its base path and verify flag. Statuses are
// DatabaseError codes, 0 for success.
#include <cstdint>

#include "engine/foundation/sized_block.h"

class Database;

// Builds a new Database from the section held in the block and answers it;
// on failure the new Database is gone and the holder is null.
int16_t readDatabaseSection(BlockHandle section, Database*& database, const char* baseDirectory);

// Builds the report's database from the data of record 0x1001 (its records,
// then the zero padding of a memory block): the section is read, the load
// word and the base directory kept, and the calling task's sessions opened
// with the tables' data-file drivers (a session that fails to open does not
// fail the load). On failure the holder is null.
int16_t loadDatabase(Database*& database, const uint8_t* data, uint16_t length, uint16_t flags,
                     const char* baseDirectory);
// Deletes the database in the holder and clears the holder, so that a
// second close through it finds nothing to delete (264).
int16_t closeDatabase(Database*& database);
// The database section into a new memory block: the short form when the
// database keeps saved-field descriptions or reads through a view, else the
// full form. 0, 257 when memory runs out, 264 for no database or any other
// stream failure.
int16_t saveDatabase(const Database* database, BlockHandle& block);
// Frees a block made by saveDatabase; no block: nothing happens.
void freeDatabaseBlock(const Database* database, BlockHandle& block);

// 264 for no database.
int16_t setDatabaseBasePath(Database* database, const char* path);
int16_t getVerifyDatabaseFlag(const Database* database, uint16_t& flag);
