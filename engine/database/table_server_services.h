#pragma once
// What the table definitions need of the server sessions and their log-on
// values: the session table and the ServerLogOnInfo objects are kept by the
// session layer, which implements this interface and registers it. Without
// it a table finds no session (index -1), owns no log-on values, and two
// server tables agree on their log-on values only when neither has any.
#include <cstddef>
#include <cstdint>

#include "ovqlpe/driver.h"

class ServerLogOnInfo;

// The log-on values of a table as texts; a null or empty text gives none.
struct LogOnValues {
  const char* serverType = nullptr;
  const char* serverName = nullptr;
  const char* databaseName = nullptr;
  const char* userId = nullptr;
  const char* password = nullptr;
};

// The four log-on texts as the drivers read and write them: four
// consecutive 255-byte fields, each terminated within its field.
struct LogOnFields {
  enum : size_t { kServerType = 0, kServerName = 1, kDatabaseName = 2, kUserId = 3 };
  char text[4][PHYSDB_LOGON_TEXT_SIZE] = {};
  char* data() { return &text[0][0]; }
  const char* data() const { return &text[0][0]; }
};

class TableServerServices {
 public:
  virtual ~TableServerServices() = default;
  // index: the first open session of the SQL driver whose server name,
  // database name and user id match those of the log-on values; -1 for none.
  virtual int16_t findSessionForLogOnInfo(const char* sqlDriverName, const ServerLogOnInfo* info,
                                          int16_t& index) = 0;
  // Whether two log-on values agree on server name, database name and user id.
  virtual bool sameLogOn(const ServerLogOnInfo* one, const ServerLogOnInfo* two) = 0;
  virtual void destroyLogOnInfo(ServerLogOnInfo* info) = 0;
  // New log-on values holding the given texts (and two zero words); 257
  // when they cannot be had.
  virtual int16_t makeLogOnInfo(const LogOnValues& values, ServerLogOnInfo*& info) = 0;
  // Each given text that is not empty replaces the old one.
  virtual void updateLogOnInfo(ServerLogOnInfo* info, const LogOnValues& values) = 0;
  // Server type, server name, database name and user id (empty when unset);
  // never the password.
  virtual void getLogOnStrings(const ServerLogOnInfo* info, LogOnFields& fields) = 0;
  // The password, cut to the buffer; empty when unset.
  virtual void getLogOnPassword(const ServerLogOnInfo* info, char* buffer, size_t size) = 0;
  // Closes every session that no table of an open Database uses and, unless
  // includeKept, that is not marked to stay open; the first failure stops
  // the walk and is answered.
  virtual int16_t closeUnusedServerSessions(bool includeKept) = 0;
};

// The registered services, or null.
TableServerServices* tableServerServices();
void setTableServerServices(TableServerServices* services);
