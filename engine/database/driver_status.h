#pragma once
// The database layer's error codes and the map from the drivers' own status
// codes to them. Every driver call passes the driver's answer through
// mapDriverStatus before anything else sees it, so no driver status leaves
// the driver wrappers. A DatabaseError is also the id of its message text in
// the engine's string table (engine/foundation/engine_string_table.h holds
// the texts 257-316; keep both in step).
#include <cstdint>

enum DatabaseError : int16_t {
  kDbOk = 0,
  kDbNoMemory = 257,
  kDbPhysicalDatabaseNotFound = 258,
  kDbDictionaryIntegrity = 259,
  kDbFileNotFound = 260,
  kDbFilePermission = 261,
  kDbFileIntegrity = 262,
  kDbUserCancelled = 263,
  kDbInternalError = 264,
  kDbMainWindowNotFound = 265,
  kDbNotImplemented = 266,
  kDbSqlServerError = 267,
  kDbServerNotOpened = 268,
  kDbServerStillInUse = 269,
  kDbDictionaryStillInUse = 270,
  kDbIncorrectPassword = 271,
  kDbOpenSessionFailed = 272,
  kDbDriverError = 273,
};

// The DatabaseError of a driver status (0-12; any other value, negative ones
// taken as unsigned, is 264).
int16_t mapDriverStatus(uint16_t status);
