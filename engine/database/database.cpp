#include "engine/database/database.h"

#include <cstring>

#include "engine/database/field_services.h"

namespace {

constexpr size_t kRecordHeaderSize = 4;

uint16_t word(const uint8_t* at) { return static_cast<uint16_t>(at[0] | (at[1] << 8)); }

// The length of the section's records before the zero padding, or 0 when the
// data is no database section: the first record is 0x2000, every tag lies
// in the section's range and every record fits the data.
size_t sectionLength(const uint8_t* data, uint16_t length) {
  size_t at = 0;
  while (at + kRecordHeaderSize <= length) {
    uint16_t tag = word(data + at);
    if (tag == 0) break;  // the padding after the last record
    if (tag < kFirstDatabaseRecord || tag > kLastDatabaseRecord) return 0;
    if (at == 0 && tag != kFirstDatabaseRecord) return 0;
    size_t end = at + kRecordHeaderSize + word(data + at + 2);
    if (end > length) return 0;
    at = end;
  }
  return at;
}

}  // namespace

int16_t loadDatabase(Database*& database, const uint8_t* data, uint16_t length, uint16_t flags,
                     const char* baseDirectory) {
  database = nullptr;
  if (!data) return kDatabaseInternalError;
  size_t used = sectionLength(data, length);
  if (used == 0) return kDatabaseInternalError;
  database = new Database(std::vector<uint8_t>(data, data + used), flags, baseDirectory ? baseDirectory : "");
  return 0;
}

int16_t closeDatabase(Database*& database) {
  if (!database) return kDatabaseInternalError;
  delete database;
  database = nullptr;
  return 0;
}

int16_t saveDatabase(const Database* database, BlockHandle& block) {
  block = kNullBlock;
  if (!database) return kDatabaseInternalError;
  const std::vector<uint8_t>& bytes = database->section();
  if (!allocBlock(block, bytes.size())) return kDatabaseNoMemory;
  std::memcpy(blockData(block), bytes.data(), bytes.size());
  return 0;
}

int16_t setDatabaseBasePath(Database* database, const char* directory) {
  if (!database) return kDatabaseInternalError;
  database->setBaseDirectory(directory ? directory : "");
  return 0;
}

void freeDatabaseBlock(const Database* /*database*/, BlockHandle& block) { freeBlock(block); }
