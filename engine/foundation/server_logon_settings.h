#pragma once
// The default server log-on values of the engine settings: six texts that the
// database layer offers when it logs on to an SQL server.
#include <cstddef>

// Room of each text, terminator included.
constexpr size_t kServerLogOnFieldSize = 128;

struct ServerLogOnSettings {
  char serverType[kServerLogOnFieldSize] = {};
  char serverName[kServerLogOnFieldSize] = {};
  char databaseName[kServerLogOnFieldSize] = {};
  char userID[kServerLogOnFieldSize] = {};
  char dictFile[kServerLogOnFieldSize] = {};
  char dataFile[kServerLogOnFieldSize] = {};
};
