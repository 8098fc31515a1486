// The report's tables and files: each call goes to the database layer on
// the report's database and answers the layer's code unchanged.
#include <cstring>

#include "engine/database/database_service.h"
#include "engine/database/driver_status.h"
#include "engine/database/table_logon_service.h"
#include "engine/foundation/block_string.h"
#include "engine/report/report_definition.h"

// A zero from notifyFieldRefs becomes true here, so callers get a yes or no and the code itself is
// lost.
bool ReportDefinition::checkDatabase() { return notifyFieldRefs(database_) == 0; }

int16_t ReportDefinition::getNTables(uint16_t& count) { return getTableCount(database_, count); }

// The leading :: picks the database layer's free function. The bare name would find this member
// first, which takes four arguments rather than five, and would not compile.
int16_t ReportDefinition::getNthTableType(uint16_t n, char* driverName, char* description, bool& sqlTable) {
  return ::getNthTableType(database_, n, driverName, description, sqlTable);
}

int16_t ReportDefinition::getNthTableSessionInfo(uint16_t n, char* userId) {
  return ::getNthTableSessionInfo(database_, n, userId);
}

int16_t ReportDefinition::setNthTableSessionInfo(uint16_t n, const char* userId, const char* password,
                                                 uint32_t sessionHandle, bool propagate) {
  return ::setNthTableSessionInfo(database_, n, userId, password, sessionHandle, propagate);
}

int16_t ReportDefinition::getNthTableLogOnInfo(uint16_t n, char* server, char* databaseName, char* userId) {
  return ::getNthTableLogOnInfo(database_, n, server, databaseName, userId);
}

int16_t ReportDefinition::setNthTableLogOnInfo(uint16_t n, const char* server, const char* databaseName,
                                               const char* userId, const char* password, bool propagate) {
  return ::setNthTableLogOnInfo(database_, n, server, databaseName, userId, password, propagate);
}

int16_t ReportDefinition::getNthTableLocation(uint16_t n, char* location) {
  return ::getNthTableLocation(database_, n, location);
}

// The records may now come from another file.
int16_t ReportDefinition::setNthTableLocation(uint16_t n, const char* location) {
  int16_t status = ::setNthTableLocation(database_, n, location);
  // A location the layer refuses leaves the saved data in place; the status goes back to the
  // caller either way.
  if (status == kDbOk) discardSavedData();
  return status;
}

int16_t ReportDefinition::testNthTableConnectivity(uint16_t n) { return ::testNthTableConnectivity(database_, n); }

int16_t ReportDefinition::getNFiles(uint16_t& count) { return getFileCount(database_, count); }

int16_t ReportDefinition::getNthFileName(uint16_t n, std::string& name) {
  // Cleared before the call, so a failure leaves an empty name and not the caller's earlier text.
  name.clear();
  BlockHandle path = kNullBlock;
  int16_t status = ::getNthFileName(database_, n, path);
  if (status == kDbOk && path != kNullBlock) {
    // The block length bounds the search for the terminator, so a path stored without one is not
    // read past its block. A 260-byte block holding "a.rpt" and a terminator gives a name of 5
    // characters.
    name.assign(static_cast<const char*>(blockData(path)), strnlen(static_cast<const char*>(blockData(path)),
                                                                    blockLength(path)));
  }
  // Reached on failure too. The characters were copied into name above, so nothing still points
  // into the block.
  freeBlock(path);
  return status;
}

int16_t ReportDefinition::setNthFileName(uint16_t n, const char* name) {
  // This is the answer for a null name: both later steps are skipped and the layer is not called.
  int16_t status = kDbInternalError;
  BlockHandle path = kNullBlock;
  if (name) status = setBlockString(name, path);
  if (status == kDbOk) status = ::setNthFileName(database_, n, path);
  // The block must last until the layer's call has returned, and it is cleared whether or not that
  // call succeeded.
  clearBlockString(path);
  // The saved records stay while the report still reads the same file.
  if (status == kDbOk) discardSavedData();
  return status;
}
