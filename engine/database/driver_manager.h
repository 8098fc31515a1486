#pragma once
// The driver manager: where database drivers are looked for, which driver
// libraries exist, and the engine-wide table of the loaded ones. A driver
// library is loaded the first time something needs it and stays loaded until
// the engine ends; each client task gets its own session with every
// data-file driver it uses, from its first use to its last close of the
// engine.
//
// Only a bare library name matching "PD*.DLL" is loaded, and only from the
// driver path, then the system directory: a name from a report file or the
// API cannot reach any other file.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/database/phys_db_functions.h"
#include "engine/foundation/sized_block.h"

enum class DriverKind : int16_t {
  kSqlServer = 0,
  kDirectory = 1,
  kDictionary = 2,
  kDataFile = 3,
};

// The file name of the engine's data-file driver for Microsoft Jet
// databases: tables read through it that come from a dictionary keep their
// location in the dictionary.
constexpr const char* kJetDataDriverName = "PDBJET.DLL";

// Builds the driver path from the engine directory and the DatabaseDLLPath
// setting (the setting's directories first); empties the file list and the
// driver table. 257 without an engine directory.
int16_t setDriverPath(const char* engineDirectory, const char* databaseDllPath);
// Ends and releases every loaded driver, last loaded first, and forgets the
// file list, the table and the path. The status of the first driver that
// failed to end, else 0.
int16_t unloadAllDrivers();

// Starts one driver search: builds the driver file list the first time, then
// marks tried the files whose drivers are in the table.
int16_t beginDriverSearch();

// The data-file driver of that library name, loaded and bound when the
// table does not hold it. name block: the entry's own (the table keeps it);
// with the placeholder, a new block the caller owns. A library that cannot
// be loaded or bound answers its code; with placeholderAllowed, a code of
// 264 or 273 gives the placeholder handle and 0.
struct FoundDriver {
  int16_t found = 0;
  PhysDbFunctions* functions = nullptr;
  BlockHandle nameBlock = kNullBlock;
  int16_t newlyLoaded = 0;
};
int16_t findOrLoadDatabaseDriver(const char* driverName, FoundDriver& result, bool placeholderAllowed);

// Makes sure the calling task has a session with the data-file driver of
// that name (compared exactly, outer blanks not counting).
int16_t openDriverSessions(BlockHandle driverName);
// Ends the calling task's session with every data-file driver.
int16_t endDriverSessions();

// What the tests look at: the driver path, the driver file list in its order
// with the tried flags, and the number of table entries.
const std::string& driverPath();
struct DriverFile {
  std::string name;
  int16_t tried = 0;
};
const std::vector<DriverFile>& driverFiles();
size_t driverTableSize();
