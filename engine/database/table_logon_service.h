#pragma once
// The database layer's calls behind the engine's table, file and log-on
// exports: the tables of a report's Database counted from 0 in list order,
// their type, session and log-on values and location, the connectivity
// test, the report's files, and logging on to and off from servers without
// a report. Each answers a DatabaseError (0 for success; 264 for a null
// Database), except testNthTableConnectivity, which answers an engine error
// code (engineCodeOfTableError).
//
// A Database does not yet hold its table definitions (it keeps its section
// as read), so on one the table and file calls answer 266 "not
// implemented", and so do the SQL server log-on calls, whose server
// sessions do not exist yet. The data-file log-on calls reach the driver.
//
// Passwords passed in are used and never kept by these calls.
#include <cstddef>
#include <cstdint>

#include "engine/foundation/sized_block.h"

class Database;

// Room of each text of the table calls, terminator included.
constexpr size_t kTableDriverNameSize = 64;
constexpr size_t kTableDescriptionSize = 256;
constexpr size_t kTableTextSize = 128;
constexpr size_t kTableLocationSize = 256;

int16_t getTableCount(Database* database, uint16_t& count);
// sqlTable: whether the table lies on an SQL server.
int16_t getNthTableType(Database* database, uint16_t n, char* driverName, char* description, bool& sqlTable);
int16_t getNthTableSessionInfo(Database* database, uint16_t n, char* userId);
int16_t setNthTableSessionInfo(Database* database, uint16_t n, const char* userId, const char* password,
                               uint32_t sessionHandle, bool propagate);
int16_t getNthTableLogOnInfo(Database* database, uint16_t n, char* server, char* databaseName, char* userId);
int16_t setNthTableLogOnInfo(Database* database, uint16_t n, const char* server, const char* databaseName,
                             const char* userId, const char* password, bool propagate);
int16_t getNthTableLocation(Database* database, uint16_t n, char* location);
int16_t setNthTableLocation(Database* database, uint16_t n, const char* location);
// An engine error code: 0 when the table can be reached.
int16_t testNthTableConnectivity(Database* database, uint16_t n);
int16_t getFileCount(Database* database, uint16_t& count);
// path: a new block string of the n-th file's path, which the caller frees;
// the null block on failure (260 when n is not below the count).
int16_t getNthFileName(Database* database, uint16_t n, BlockHandle& path);
int16_t setNthFileName(Database* database, uint16_t n, BlockHandle path);

// The engine error code of a DatabaseError from a table call. Keep in step
// with the engine's error codes (include/ovqlpe.h).
uint16_t engineCodeOfTableError(int16_t status);

// Log-on without a report. keepOpen: the session stays recorded.
int16_t logOnSqlServer(const char* driverName, const char* server, const char* databaseName, const char* userId,
                       const char* password, int16_t keepOpen);
int16_t logOnSqlServerWithPrivateInfo(const char* driverName, const void* privateInfo);
int16_t logOffSqlServer(const char* driverName, const char* server, const char* databaseName, const char* userId);
// Through the data-file driver's LogOnServer (resp. LogOffServer); the
// server, database and user id are not passed to the driver.
int16_t logOnServer(const char* driverName, const char* server, const char* databaseName, const char* userId,
                    const char* password);
int16_t logOffServer(const char* driverName, const char* server, const char* databaseName, const char* userId);
