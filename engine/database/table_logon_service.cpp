#include "engine/database/table_logon_service.h"

#include <cstring>
#include <string>

#include "engine/database/driver_manager.h"
#include "engine/database/driver_status.h"
#include "engine/database/phys_db.h"

namespace {

// The table and file calls of a Database that does not hold its table
// definitions yet.
int16_t tablesNotRead(Database* database) { return database ? kDbNotImplemented : kDbInternalError; }

void clear(char* text) {
  if (text) text[0] = 0;
}

// The driver name as the driver table knows it: cut at its first "." and
// followed by ".DLL", so that "pdbdbf", "PDBDBF.DLL" and "pdbdbf.dll" name one
// driver.
std::string driverFileName(const char* name) {
  std::string cut(name);
  if (size_t dot = cut.find('.'); dot != std::string::npos) cut.resize(dot);
  return cut + ".DLL";
}

int16_t findDataFileDriver(const char* driverName, FoundDriver& found) {
  if (!driverName) return kDbInternalError;
  if (int16_t status = beginDriverSearch()) return status;
  return findOrLoadDatabaseDriver(driverFileName(driverName).c_str(), found, false);
}

}  // namespace

int16_t getTableCount(Database* database, uint16_t& count) {
  count = 0;
  return tablesNotRead(database);
}

int16_t getNthTableType(Database* database, uint16_t /*n*/, char* driverName, char* description, bool& sqlTable) {
  clear(driverName);
  clear(description);
  sqlTable = false;
  return tablesNotRead(database);
}

int16_t getNthTableSessionInfo(Database* database, uint16_t /*n*/, char* userId) {
  clear(userId);
  return tablesNotRead(database);
}

int16_t setNthTableSessionInfo(Database* database, uint16_t /*n*/, const char* /*userId*/, const char* /*password*/,
                               uint32_t /*sessionHandle*/, bool /*propagate*/) {
  return tablesNotRead(database);
}

int16_t getNthTableLogOnInfo(Database* database, uint16_t /*n*/, char* server, char* databaseName, char* userId) {
  clear(server);
  clear(databaseName);
  clear(userId);
  return tablesNotRead(database);
}

int16_t setNthTableLogOnInfo(Database* database, uint16_t /*n*/, const char* /*server*/,
                             const char* /*databaseName*/, const char* /*userId*/, const char* /*password*/,
                             bool /*propagate*/) {
  return tablesNotRead(database);
}

int16_t getNthTableLocation(Database* database, uint16_t /*n*/, char* location) {
  clear(location);
  return tablesNotRead(database);
}

int16_t setNthTableLocation(Database* database, uint16_t /*n*/, const char* /*location*/) {
  return tablesNotRead(database);
}

int16_t testNthTableConnectivity(Database* database, uint16_t /*n*/) {
  return static_cast<int16_t>(engineCodeOfTableError(tablesNotRead(database)));
}

int16_t getFileCount(Database* database, uint16_t& count) {
  count = 0;
  return tablesNotRead(database);
}

int16_t getNthFileName(Database* database, uint16_t /*n*/, BlockHandle& path) {
  path = kNullBlock;
  return tablesNotRead(database);
}

int16_t setNthFileName(Database* database, uint16_t /*n*/, BlockHandle /*path*/) { return tablesNotRead(database); }

// Keep in step with the engine's error codes (include/ovqlpe.h).
uint16_t engineCodeOfTableError(int16_t status) {
  switch (status) {
    case kDbOk: return 0;
    case kDbNoMemory:
    case kDbInternalError: return 500;
    case kDbFileNotFound: return 537;
    case kDbNotImplemented: return 999;
    case kDbServerNotOpened:
    case kDbIncorrectPassword: return 536;
    case kDbOpenSessionFailed: return 535;
    default: return 534;
  }
}

int16_t logOnSqlServer(const char* driverName, const char* /*server*/, const char* /*databaseName*/,
                       const char* /*userId*/, const char* /*password*/, int16_t /*keepOpen*/) {
  return driverName ? kDbNotImplemented : kDbInternalError;
}

int16_t logOnSqlServerWithPrivateInfo(const char* driverName, const void* /*privateInfo*/) {
  return driverName ? kDbNotImplemented : kDbInternalError;
}

int16_t logOffSqlServer(const char* driverName, const char* /*server*/, const char* /*databaseName*/,
                        const char* /*userId*/) {
  return driverName ? kDbNotImplemented : kDbInternalError;
}

int16_t logOnServer(const char* driverName, const char* /*server*/, const char* /*databaseName*/,
                    const char* /*userId*/, const char* password) {
  FoundDriver found;
  // Without a placeholder, a driver that is not found is an error.
  if (int16_t status = findDataFileDriver(driverName, found)) return status;
  // The driver gets four empty texts: the caller's values are not passed.
  PhysDbLogOnBlock block{};
  uint32_t session = 0;
  return physDbLogOnServer(found.functions, &block, &session, password ? password : "");
}

int16_t logOffServer(const char* driverName, const char* /*server*/, const char* /*databaseName*/,
                     const char* /*userId*/) {
  FoundDriver found;
  // Without a placeholder, a driver that is not found is an error.
  if (int16_t status = findDataFileDriver(driverName, found)) return status;
  uint32_t session = 0;
  return physDbLogOffServer(found.functions, &session);
}
