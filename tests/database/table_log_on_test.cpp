// The server information and log-on values of a table: the table's data-file
// driver parses its connect text and rebuilds it, with a session layer that
// keeps the log-on values and without one; texts a driver leaves in its
// fields are cut to them, and a driver's failure is answered, not taken for
// success.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/database/driver_status.h"
#include "engine/database/table_log_on.h"
#include "tests/database/definition_fixture.h"

namespace {

using ovqtest::Description;
using ovqtest::textOf;

// A data-file driver that reads connect texts of the form "TYPE=..;SRV=..;
// DB=..;UID=.." and writes them back in that form. "FAIL" fails; "LONG"
// leaves a server name that fills its field; a server named "WIDE" gives a
// connect text that fills the whole buffer.
namespace fake {

// Log of the parse and rebuild calls with the buffer size each was given. It is global, so SetUp
// empties it before every test.
std::vector<std::string> calls;
// The order is that of the slots in the flat fields block: the value of key i starts at i *
// PHYSDB_LOGON_TEXT_SIZE, so the server name sits one slot in and the user id three.
const char* const kKeys[] = {"TYPE", "SRV", "DB", "UID"};

// Hands out a string literal, which is why freeDatabaseName only clears the pointer and releases
// nothing.
uint16_t databaseName(char** name, char*) {
  *name = const_cast<char*>("Fake SQL");
  return 0;
}
uint16_t freeDatabaseName(char** name, char*) {
  *name = nullptr;
  return 0;
}
// Splits the text at semicolons and copies each known key's value into its slot. Slots of keys
// that do not occur are left as they came, so "DB=hr" writes the third slot alone.
uint16_t parse(const char* connect, uint16_t size, char* fields, char*) {
  calls.push_back("parse " + std::to_string(size));
  const std::string text = connect;
  if (text == "FAIL") return PHYSDB_STATUS_DRIVER_ERROR;
  if (text == "LONG") {
    // Fills the server slot to its last byte with no terminator, so a reader that trusted the
    // driver to end its text would run on into the next slot.
    std::memset(fields + PHYSDB_LOGON_TEXT_SIZE, 'x', PHYSDB_LOGON_TEXT_SIZE);
    return 0;
  }
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find(';', at);
    // The last pair has no semicolon behind it and runs to the end of the text.
    if (end == std::string::npos) end = text.size();
    const std::string pair = text.substr(at, end - at);
    const size_t equals = pair.find('=');
    // A pair without an equals sign has no key to compare, so the loop condition skips it whole.
    for (int i = 0; i < 4 && equals != std::string::npos; ++i) {
      if (pair.substr(0, equals) != kKeys[i]) continue;
      std::snprintf(fields + i * PHYSDB_LOGON_TEXT_SIZE, PHYSDB_LOGON_TEXT_SIZE, "%s", pair.c_str() + equals + 1);
    }
    // After the last pair this steps past the end and stops the loop: for "DB=hr", end is 5 and at
    // becomes 6.
    at = end + 1;
  }
  return 0;
}
// The counterpart of parse: it writes all four keys even when their slots are empty, so the
// rebuilt text can hold keys the given text lacked.
uint16_t rebuild(const char* fields, char* connect, uint16_t size, char*) {
  calls.push_back("rebuild " + std::to_string(size));
  const char* server = fields + PHYSDB_LOGON_TEXT_SIZE;
  if (std::strcmp(server, "WIDE") == 0) {
    // As with "LONG", every byte is used and no terminator is written; the caller has to end the
    // text itself.
    std::memset(connect, 'c', size);
    return 0;
  }
  std::snprintf(connect, size, "TYPE=%s;SRV=%s;DB=%s;UID=%s", fields, server, fields + 2 * PHYSDB_LOGON_TEXT_SIZE,
                fields + 3 * PHYSDB_LOGON_TEXT_SIZE);
  return 0;
}

}  // namespace fake

// Log-on values as a session layer keeps them.
struct FakeLogOn {
  // Server type, server name, database name and user id, in the order of kKeys and of the given
  // array in updateLogOnInfo.
  std::string text[4];
  std::string password;
};

// Keeps each set of log-on values in a FakeLogOn and passes its address around as a
// ServerLogOnInfo pointer. That pointer is a mere handle: it must go through of() before anything
// is read, and it is made by makeLogOnInfo and released by destroyLogOnInfo.
class FakeSessions : public TableServerServices {
 public:
  // Succeeds with index -1, so no table is ever matched to an open session here.
  int16_t findSessionForLogOnInfo(const char*, const ServerLogOnInfo*, int16_t& index) override {
    index = -1;
    return 0;
  }
  bool sameLogOn(const ServerLogOnInfo*, const ServerLogOnInfo*) override { return false; }
  // The delete goes through of() because the object was allocated as a FakeLogOn, whose strings
  // need their destructors run.
  void destroyLogOnInfo(ServerLogOnInfo* info) override { delete of(info); }
  int16_t makeLogOnInfo(const LogOnValues& values, ServerLogOnInfo*& info) override {
    auto* made = new FakeLogOn;
    info = reinterpret_cast<ServerLogOnInfo*>(made);
    updateLogOnInfo(info, values);
    return 0;
  }
  // Merges instead of replacing: a null or empty value leaves the kept one alone. The tests rely
  // on this when a text names only a database and the server has to survive.
  void updateLogOnInfo(ServerLogOnInfo* info, const LogOnValues& v) override {
    const char* given[] = {v.serverType, v.serverName, v.databaseName, v.userId};
    for (int i = 0; i < 4; ++i) {
      if (given[i] && given[i][0]) of(info)->text[i] = given[i];
    }
    if (v.password && v.password[0]) of(info)->password = v.password;
  }
  void getLogOnStrings(const ServerLogOnInfo* info, LogOnFields& fields) override {
    for (int i = 0; i < 4; ++i) std::snprintf(fields.text[i], sizeof fields.text[i], "%s", of(info)->text[i].c_str());
  }
  void getLogOnPassword(const ServerLogOnInfo* info, char* buffer, size_t size) override {
    std::snprintf(buffer, size, "%s", of(info)->password.c_str());
  }
  int16_t closeUnusedServerSessions(bool) override { return 0; }
  // Undoes the cast of makeLogOnInfo. It is public so that a test can also look into the values a
  // table holds.
  static FakeLogOn* of(const ServerLogOnInfo* info) {
    return reinterpret_cast<FakeLogOn*>(const_cast<ServerLogOnInfo*>(info));
  }
};

class TableLogOnTest : public ovqtest::DefinitionFixture {
 protected:
  // The driver's functions are set before a test builds its tables, since table() passes the
  // address of driver_ itself.
  void SetUp() override {
    DefinitionFixture::SetUp();
    fake::calls.clear();
    driver_.minorVersion = 15;
    driver_.fetchDatabaseName = fake::databaseName;
    driver_.freeDatabaseName = fake::freeDatabaseName;
    driver_.parseLogOnInfo = fake::parse;
    driver_.rebuildConnectBuf = fake::rebuild;
  }
  void TearDown() override {
    DefinitionFixture::TearDown();  // the tables' log-on values go through the sessions
    // sessions_ dies with the fixture, so the global pointer to it must not outlast the test; the
    // next test then starts without a session layer.
    setTableServerServices(nullptr);
  }

  // A null server builds a table without server information, and a null driver one without a
  // data-file driver.
  DefinitionHandle table(PhysDbFunctions* driver, const char* server = "north", const char* file = "t.dbf") {
    TableSource source;
    source.dataDriver = driver;
    source.fileName = file;
    source.info = description_.info();
    source.hasServerInfo = server ? 1 : 0;
    source.serverName = server;
    return build(source);
  }

  // The text is copied while the definition is locked. The check is an EXPECT because ASSERT
  // cannot be used in a function that returns a value; a failed lock therefore yields an empty
  // string.
  static std::string connectOf(DefinitionHandle table) {
    TableDefinition* t = nullptr;
    EXPECT_EQ(lockTableDefinition(table, t), 0);
    std::string text = t ? textOf(t->connectString) : "";
    unlockTableDefinition(table);
    return text;
  }

  // The buffer starts as "?" so that a call which leaves it untouched is not mistaken for one that
  // answers an empty password.
  static std::string logOnPasswordOf(DefinitionHandle table) {
    char password[32] = "?";
    int16_t has = 0;
    uint32_t v1 = 0, v2 = 0;
    TableServerInfoOut out;
    out.logOnPassword = password;
    out.logOnPasswordSize = sizeof password;
    EXPECT_EQ(getTableServerInfo(table, has, out, v1, v2), 0);
    return password;
  }

  // Only the connect text varies. The server, user and password are fixed, so a test can tell
  // these values from those parsed out of the text.
  static TableServerInfoIn serverInfo(const char* connect) {
    TableServerInfoIn in;
    in.hasServerInfo = 1;
    in.serverName = "north";
    in.connectString = connect;
    in.userId = "ann";
    in.password = "pw";
    in.value1 = 5;
    in.value2 = 6;
    return in;
  }

  const Description description_{"", {{"ID", PHYSDB_VALUE_INT32, 4, 4}}};
  PhysDbFunctions driver_;
  FakeSessions sessions_;
};

TEST_F(TableLogOnTest, TheConnectTextIsParsedAndRebuiltWithoutASessionLayer) {
  DefinitionHandle t = table(&driver_);
  char logOnPassword[16] = "?";
  ASSERT_EQ(setTableServerInfo(t, serverInfo("SRV=north;DB=sales;UID=ann"), logOnPassword, sizeof logOnPassword), 0);
  EXPECT_STREQ(logOnPassword, "");  // no log-on values are kept
  // The driver's name for its kind of database stands as the server type.
  EXPECT_EQ(connectOf(t), "TYPE=Fake SQL;SRV=north;DB=sales;UID=ann");
  // The first and last calls are checked, not how many lie between: parsing comes before
  // rebuilding, and both are given the same size.
  EXPECT_EQ(fake::calls.front(), "parse 512");
  EXPECT_EQ(fake::calls.back(), "rebuild 512");
  char server[16], user[16], password[16];
  int16_t has = 0;
  uint32_t v1 = 0, v2 = 0;
  // The null pointer with size 0 leaves out the connect text, which connectOf reads instead.
  TableServerInfoOut out{server, sizeof server, nullptr, 0, user, sizeof user, password, sizeof password};
  ASSERT_EQ(getTableServerInfo(t, has, out, v1, v2), 0);
  EXPECT_EQ(has, 1);
  EXPECT_STREQ(server, "north");
  EXPECT_STREQ(user, "ann");
  EXPECT_STREQ(password, "pw");
  EXPECT_EQ(v1, 5u);
  EXPECT_EQ(v2, 6u);

  // Given values replace the parsed ones; the caller's buffer takes the text
  // cut to its size, the table all of it.
  char connect[20] = "SRV=south;DB=stock";
  LogOnValues values;
  values.userId = "bob";
  ASSERT_EQ(setTableLogOnInfo(t, connect, sizeof connect, values), 0);
  // Nineteen characters and the terminator fill the 20 bytes, so the server name is cut after its
  // first letter.
  EXPECT_STREQ(connect, "TYPE=Fake SQL;SRV=s");
  EXPECT_EQ(connectOf(t), "TYPE=Fake SQL;SRV=south;DB=stock;UID=bob");
  LogOnFields fields;
  // With no session layer the fields hold just what this text says: the server is empty although
  // the table has "south", and a type given in the text is not replaced by the driver's name.
  ASSERT_EQ(fetchTableLogOnInfo(t, "TYPE=Jet;UID=carl", fields, password, sizeof password), 0);
  EXPECT_STREQ(fields.text[LogOnFields::kServerType], "Jet");
  EXPECT_STREQ(fields.text[LogOnFields::kServerName], "");
  EXPECT_STREQ(fields.text[LogOnFields::kUserId], "carl");
  EXPECT_STREQ(password, "");
}

TEST_F(TableLogOnTest, TheSessionLayerKeepsTheLogOnValuesAndTheirPassword) {
  setTableServerServices(&sessions_);
  DefinitionHandle t = table(&driver_);
  char logOnPassword[16] = "?";
  ASSERT_EQ(setTableServerInfo(t, serverInfo("SRV=north;DB=sales;UID=ann"), logOnPassword, sizeof logOnPassword), 0);
  // The "pw" of the server information is a separate value and does not turn up as the log-on
  // password.
  EXPECT_STREQ(logOnPassword, "");
  TableDefinition* record = nullptr;
  ASSERT_EQ(lockTableDefinition(t, record), 0);
  ASSERT_NE(record->logOnInfo, nullptr);
  // The reference is used again after the unlock and after later calls, so the test also depends
  // on the table updating this same object in place.
  const FakeLogOn& kept = *FakeSessions::of(record->logOnInfo);
  unlockTableDefinition(t);
  EXPECT_EQ(kept.text[0] + "|" + kept.text[1] + "|" + kept.text[2] + "|" + kept.text[3], "Fake SQL|north|sales|ann");

  // An empty connect text leaves the kept values; the given ones replace
  // theirs, and the password reaches the log-on values, never the text.
  char connect[kConnectTextSize] = "";
  LogOnValues values;
  values.userId = "bob";
  values.password = "secret";
  // The buffer serves both ways: it goes in empty and comes back holding the rebuilt text.
  ASSERT_EQ(setTableLogOnInfo(t, connect, sizeof connect, values), 0);
  EXPECT_STREQ(connect, "TYPE=Fake SQL;SRV=north;DB=sales;UID=bob");
  EXPECT_EQ(connectOf(t), connect);
  EXPECT_EQ(logOnPasswordOf(t), "secret");
  LogOnFields fields;
  char password[4];
  ASSERT_EQ(fetchTableLogOnInfo(t, "DB=hr", fields, password, sizeof password), 0);
  EXPECT_STREQ(password, "sec");  // cut to the caller's buffer
  // Fetching also writes to the kept values: the database is now "hr", while the server, absent
  // from the text, stays.
  EXPECT_EQ(kept.text[2], "hr");
  EXPECT_EQ(kept.text[1], "north");
}

TEST_F(TableLogOnTest, TextsADriverLeavesAreCutToTheirFields) {
  setTableServerServices(&sessions_);
  DefinitionHandle t = table(&driver_);
  LogOnFields fields;
  ASSERT_EQ(fetchTableLogOnInfo(t, "LONG", fields, nullptr, 0), 0);
  // The driver left PHYSDB_LOGON_TEXT_SIZE characters; one gives way to the terminator.
  EXPECT_EQ(std::string(fields.text[LogOnFields::kServerName]), std::string(PHYSDB_LOGON_TEXT_SIZE - 1, 'x'));
  char connect[kConnectTextSize] = "SRV=WIDE";
  ASSERT_EQ(setTableLogOnInfo(t, connect, sizeof connect, LogOnValues{}), 0);
  EXPECT_EQ(connectOf(t), std::string(kConnectTextSize - 1, 'c'));
}

TEST_F(TableLogOnTest, ADriversFailureIsAnsweredAndNotTakenForSuccess) {
  // A non-null pointer that stands for no usable driver, which must be answered differently from a
  // null one.
  PhysDbFunctions* placeholder = kPhysDbPlaceholder;
  struct Case {
    PhysDbFunctions* driver;
    const char* connect;
    int16_t expected;
  };
  for (const Case& c : {Case{&driver_, "FAIL", mapDriverStatus(PHYSDB_STATUS_DRIVER_ERROR)},
                        Case{placeholder, "SRV=x", kDbPhysicalDatabaseNotFound},
                        Case{nullptr, "SRV=x", kDbInternalError}}) {
    DefinitionHandle t = table(c.driver);
    char logOnPassword[8];
    EXPECT_EQ(setTableServerInfo(t, serverInfo(c.connect), logOnPassword, sizeof logOnPassword), c.expected)
        << c.connect;
    EXPECT_EQ(connectOf(t), c.connect);  // as given: no rebuilt text
    LogOnFields fields;
    EXPECT_EQ(fetchTableLogOnInfo(t, c.connect, fields, nullptr, 0), c.expected);
  }
  // Without this check a driver error mapped to 0 would make the first case above expect success
  // and still pass.
  EXPECT_NE(mapDriverStatus(PHYSDB_STATUS_DRIVER_ERROR), 0);
  LogOnFields fields;
  EXPECT_EQ(fetchTableLogOnInfo(kNullDefinition, "", fields, nullptr, 0), kDbInternalError);
}

TEST_F(TableLogOnTest, ServerInformationCopiedAndLogOnsGivenToTablesOnOneServer) {
  std::vector<DefinitionHandle> tables;
  // No driver is needed here, as neither giving log-ons by server nor copying server information
  // parses a text. Two spellings of one server name check that case is ignored.
  for (const char* server : {"Sales", "SALES", "Stock"}) tables.push_back(table(nullptr, server));
  DefinitionHandle local = table(nullptr, nullptr);
  ASSERT_EQ(setLogOnForServerTables(list_, "sales", "ann", "pw"), 0);
  // Gives "user/password", so a table that received neither shows as "/".
  auto logOnOf = [](DefinitionHandle t) {
    char user[16], password[16];
    int16_t has = 0;
    uint32_t v1 = 0, v2 = 0;
    TableServerInfoOut out{nullptr, 0, nullptr, 0, user, sizeof user, password, sizeof password};
    EXPECT_EQ(getTableServerInfo(t, has, out, v1, v2), 0);
    return std::string(user) + "/" + password;
  };
  EXPECT_EQ(logOnOf(tables[0]), "ann/pw");
  EXPECT_EQ(logOnOf(tables[1]), "ann/pw");
  EXPECT_EQ(logOnOf(tables[2]), "/");
  EXPECT_EQ(logOnOf(local), "/");

  // Only the source gets a directory, so the copy below shows how name and directory reach the
  // other table.
  ASSERT_EQ(setTableNameAndDirectory(tables[0], "orders.dbf", "d:\\data\\"), 0);
  ASSERT_EQ(copyTableServerInfo(tables[0], local), 0);
  EXPECT_EQ(logOnOf(local), "ann/pw");
  char server[16], path[32];
  ASSERT_EQ(getTableServerName(local, server, sizeof server, nullptr), 0);
  EXPECT_STREQ(server, "Sales");
  // The given directory is not put in front, because the copied name is already a whole path.
  ASSERT_EQ(getTableFilePath(local, "c:\\rep\\", path, sizeof path), 0);
  EXPECT_STREQ(path, "d:\\data\\orders.dbf");  // the source's whole path as the name
  BlockHandle name = kNullBlock;
  ASSERT_EQ(getTableName(local, name), 0);
  EXPECT_EQ(textOf(name), "d:\\data\\orders.dbf");
  EXPECT_EQ(copyTableServerInfo(tables[0], kNullDefinition), kDbInternalError);
}

}  // namespace
