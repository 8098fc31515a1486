#pragma once
// A report's database: what the report file's database section (record
// 0x1001) holds. Until the database definition itself is read, the section's
// bytes are kept as they were read, so that writing the report gives them
// back unchanged, with the flag word and the directory the report was loaded
// with.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/foundation/sized_block.h"

class Database {
 public:
  Database(std::vector<uint8_t> section, uint16_t flags, std::string baseDirectory)
      : section_(std::move(section)), flags_(flags), baseDirectory_(std::move(baseDirectory)) {}

  // The database section's records (0x2000 to 0x2027), as read.
  const std::vector<uint8_t>& section() const { return section_; }
  uint16_t flags() const { return flags_; }
  // The directory the database's file paths are relative to.
  const std::string& baseDirectory() const { return baseDirectory_; }
  void setBaseDirectory(std::string directory) { baseDirectory_ = std::move(directory); }

 private:
  std::vector<uint8_t> section_;
  uint16_t flags_;
  std::string baseDirectory_;
};

// The database section's first record tag; the section is a record stream of
// the tags from here to kLastDatabaseRecord.
constexpr uint16_t kFirstDatabaseRecord = 0x2000;
constexpr uint16_t kLastDatabaseRecord = 0x2027;

// Builds the report's database from the data of record 0x1001 (its records,
// then the zero padding of a memory block, which is not kept). 0, or a
// DatabaseError code: 264 for data that is no database section.
int16_t loadDatabase(Database*& database, const uint8_t* data, uint16_t length, uint16_t flags,
                     const char* baseDirectory);
// Deletes the database in the place and clears it; 264 when there is none.
int16_t closeDatabase(Database*& database);
// The database section into a new memory block (a record stream starting with
// 0x2000): 0, 257 when memory runs out, 264 for no database.
int16_t saveDatabase(const Database* database, BlockHandle& block);
// The directory the database's file paths are relative to from now on; 264
// for no database.
int16_t setDatabaseBasePath(Database* database, const char* directory);
// Frees a block made by saveDatabase; no block: nothing happens.
void freeDatabaseBlock(const Database* database, BlockHandle& block);
