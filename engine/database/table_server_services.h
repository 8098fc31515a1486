#pragma once
// What the table definitions need of the server sessions and their log-on
// values: the session table and the ServerLogOnInfo objects are kept by the
// session layer, which implements this interface and registers it. Without
// it a table finds no session (index -1), owns no log-on values, and two
// server tables agree on their log-on values only when neither has any.
#include <cstdint>
#include <string>

class ServerLogOnInfo;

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
  // Log-on values made from the four texts a report file keeps for a server
  // table (no password); null when none can be made.
  virtual ServerLogOnInfo* makeLogOnInfo(const char* /*serverType*/, const char* /*serverName*/,
                                         const char* /*databaseName*/, const char* /*userId*/) {
    return nullptr;
  }
  // The four texts of log-on values, in that order (never the password).
  virtual void getLogOnTexts(const ServerLogOnInfo* /*info*/, std::string (&texts)[4]) {
    for (std::string& text : texts) text.clear();
  }
};

// The registered services, or null.
TableServerServices* tableServerServices();
void setTableServerServices(TableServerServices* services);
