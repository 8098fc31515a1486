#pragma once
// A session layer for the tests: log-on values keep their four texts (never
// a password), no session is ever found, and every clean-up of unused
// sessions is recorded with the number of databases still open at the time
// and whether kept sessions were to go too.
#include <cstdio>
#include <string>
#include <vector>

#include "engine/database/opened_database_list.h"
#include "engine/database/table_server_services.h"

namespace ovqtest {

struct KeptLogOn {
  std::string texts[4];
};

class FakeServerServices : public TableServerServices {
 public:
  int16_t findSessionForLogOnInfo(const char*, const ServerLogOnInfo*, int16_t& index) override {
    index = -1;
    return findSessionStatus;
  }
  bool sameLogOn(const ServerLogOnInfo*, const ServerLogOnInfo*) override { return true; }
  void destroyLogOnInfo(ServerLogOnInfo* info) override {
    if (info) --liveLogOns;
    delete of(info);
  }
  int16_t makeLogOnInfo(const LogOnValues& v, ServerLogOnInfo*& info) override {
    info = reinterpret_cast<ServerLogOnInfo*>(new KeptLogOn{{text(v.serverType), text(v.serverName),
                                                             text(v.databaseName), text(v.userId)}});
    ++liveLogOns;
    return 0;
  }
  void updateLogOnInfo(ServerLogOnInfo*, const LogOnValues&) override {}
  void getLogOnStrings(const ServerLogOnInfo* info, LogOnFields& fields) override {
    for (int i = 0; i < 4; ++i) std::snprintf(fields.text[i], sizeof fields.text[i], "%s", of(info)->texts[i].c_str());
  }
  void getLogOnPassword(const ServerLogOnInfo*, char* buffer, size_t size) override {
    if (size) buffer[0] = 0;
  }
  int16_t closeUnusedServerSessions(bool includeKept) override {
    openWhenCleaned.push_back(getOpenedDatabaseCount());
    keptToo.push_back(includeKept);
    return cleanUpStatus;
  }
  static KeptLogOn* of(const ServerLogOnInfo* info) {
    return reinterpret_cast<KeptLogOn*>(const_cast<ServerLogOnInfo*>(info));
  }

  std::vector<uint16_t> openWhenCleaned;
  std::vector<bool> keptToo;
  int16_t cleanUpStatus = 0;
  int16_t findSessionStatus = 0;  // what findSessionForLogOnInfo answers
  int liveLogOns = 0;             // log-on values made and not yet destroyed

 private:
  static std::string text(const char* t) { return t ? t : ""; }
};

}  // namespace ovqtest
