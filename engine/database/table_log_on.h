#pragma once
// The server information and log-on values of a table definition: the
// server texts it keeps itself (table_definition.h), and the log-on values
// (ServerLogOnInfo) that the session layer keeps for it, which the table's
// data-file driver parses out of its connect text and rebuilds the connect
// text from. Without a registered session layer (table_server_services.h)
// a table keeps no log-on values: the driver still parses and rebuilds, and
// the log-on password is empty.
//
// Every operation answers a DatabaseError (0 for success). Texts copied
// into a caller's buffer are cut to it; passwords held on the way are wiped.
#include <cstddef>
#include <cstdint>

#include "engine/database/definition_records.h"
#include "engine/database/table_server_services.h"

// The connect text the drivers parse and rebuild is at most this long,
// terminator included.
constexpr uint16_t kConnectTextSize = 512;

// The driver's name for the kind of database it serves stands as the server
// type; the driver parses the connect text into the four log-on texts. The
// table's log-on values take each non-empty one (or are made from them).
// fields receive the four texts, password the password of the log-on
// values (cut to passwordSize; empty without them).
int16_t fetchTableLogOnInfo(DefinitionHandle table, const char* connect, LogOnFields& fields, char* password,
                            size_t passwordSize);
// Fetches as above, merges the given values (each non-empty one replaces),
// has the driver rebuild the connect text from the log-on texts into the
// buffer (cut to connectSize) and keeps a copy as the table's connect text.
// connect is read as the text to parse first.
int16_t setTableLogOnInfo(DefinitionHandle table, char* connect, size_t connectSize, const LogOnValues& values);

// The server information a caller stores into a table.
struct TableServerInfoIn {
  int16_t hasServerInfo = 0;
  const char* serverName = nullptr;     // replaced only with hasServerInfo
  const char* connectString = nullptr;  // replaced only with hasServerInfo
  const char* userId = nullptr;
  const char* password = nullptr;
  uint32_t value1 = 0;
  uint32_t value2 = 0;
};
// Stores the values; with server information the connect text then goes
// through fetchTableLogOnInfo and setTableLogOnInfo, and logOnPassword
// receives the password of the table's log-on values (cut to its size).
int16_t setTableServerInfo(DefinitionHandle table, const TableServerInfoIn& in, char* logOnPassword,
                           size_t logOnPasswordSize);
// The target takes the source's server information, and the source's full
// path as its name with an empty directory.
int16_t copyTableServerInfo(DefinitionHandle source, DefinitionHandle target);
// Every table of the list whose server name equals the given one (ignoring
// case) takes the user id and password.
int16_t setLogOnForServerTables(DefinitionHandle tables, const char* serverName, const char* userId,
                                const char* password);
