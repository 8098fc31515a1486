/*
 * Keeps a table's server data in step between the texts in its TableDefinition, the log-on values
 * it owns and the connect text its data-file driver understands. A connect text is parsed by the
 * driver into LogOnFields, the fields go into the log-on values through the TableServerServices,
 * and the driver rebuilds a connect text from the result, which the table then stores. Setting
 * server information runs that whole round; the last two functions copy server data between tables
 * and give new credentials to the tables of a list that are on one server.
 */
#include "engine/database/table_log_on.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/database/phys_db.h"
#include "engine/database/table_definition.h"
#include "engine/foundation/block_string.h"
#include "engine/foundation/string_helpers.h"

namespace {

const char* textOf(BlockHandle handle) {
  const char* text = static_cast<const char*>(blockData(handle));
  return text ? text : "";
}

// A buffer for a password, or a connect text that can carry one (PWD=),
// on its way; its bytes go before it does.
template <size_t N>
struct SecretBuffer {
  char text[N] = {};
  ~SecretBuffer() { wipeBytes(text, sizeof text); }
};

// Whatever a driver left in a 255-byte field ends within it.
void terminateFields(LogOnFields& fields) {
  for (auto& field : fields.text) field[sizeof field - 1] = '\0';
}

void putField(LogOnFields& fields, size_t which, const char* text) {
  std::snprintf(fields.text[which], sizeof fields.text[which], "%s", text ? text : "");
}

// The result borrows the texts inside fields, so it must not outlive them. The password stays null
// unless the caller passes one.
LogOnValues valuesOf(const LogOnFields& fields, const char* password = nullptr) {
  LogOnValues v;
  v.serverType = fields.text[LogOnFields::kServerType];
  v.serverName = fields.text[LogOnFields::kServerName];
  v.databaseName = fields.text[LogOnFields::kDatabaseName];
  v.userId = fields.text[LogOnFields::kUserId];
  v.password = password;
  return v;
}

// Each given text that is not empty replaces the field's.
void mergeInto(LogOnFields& fields, const LogOnValues& v) {
  // The order here must match the positions in LogOnFields, because the loop index is used
  // directly as the field number. With only a server name given, just that field changes and the
  // other three keep their parsed text.
  const char* given[] = {v.serverType, v.serverName, v.databaseName, v.userId};
  for (size_t i = 0; i < 4; ++i) {
    if (given[i] && given[i][0]) putField(fields, i, given[i]);
  }
}

// The driver's name for the kind of database it serves, given back at once.
int16_t fetchServerType(PhysDbFunctions* driver, std::string& type) {
  type.clear();
  char* name = nullptr;
  if (int16_t error = physDbFetchDatabaseName(driver, &name)) return error;
  // The length is bounded because the name is the driver's buffer. The text is copied out before
  // the buffer goes back to the driver on the next line.
  if (name) type = std::string(name, strnlen(name, PHYSDB_LOGON_TEXT_SIZE - 1));
  return physDbFreeDatabaseName(driver, &name);
}

// The table's log-on values take the texts, or are made from them.
int16_t keepLogOnValues(TableDefinition& t, const LogOnValues& values) {
  TableServerServices* services = tableServerServices();
  // Without the services nothing is kept and the call still succeeds, so the table may have no
  // log-on values afterwards. Callers test logOnInfo before using it.
  if (!services) return 0;
  if (t.logOnInfo) {
    services->updateLogOnInfo(t.logOnInfo, values);
    return 0;
  }
  return services->makeLogOnInfo(values, t.logOnInfo);
}

void copyLogOnPassword(const TableDefinition& t, char* password, size_t size) {
  if (!password || !size) return;
  password[0] = '\0';
  TableServerServices* services = tableServerServices();
  if (services && t.logOnInfo) services->getLogOnPassword(t.logOnInfo, password, size);
}

}  // namespace

int16_t fetchTableLogOnInfo(DefinitionHandle table, const char* connect, LogOnFields& fields, char* password,
                            size_t passwordSize) {
  // The out-values are emptied before anything can fail, so an early return never leaves the
  // caller with old fields or an old password.
  fields = LogOnFields{};
  if (password && passwordSize) password[0] = '\0';
  TableDefinition* t = nullptr;
  if (int16_t error = lockTableDefinition(table, t)) return error;
  std::string serverType;
  int16_t error = fetchServerType(t->dataDriver, serverType);
  SecretBuffer<kConnectTextSize> text;
  // The driver works on a private copy of the full size it is told about, cut to fit; a null
  // connect text becomes an empty one.
  std::snprintf(text.text, sizeof text.text, "%s", connect ? connect : "");
  LogOnFields parsed;
  if (!error) error = physDbParseLogOnInfo(t->dataDriver, text.text, kConnectTextSize, parsed.data());
  if (!error) {
    terminateFields(parsed);
    // The driver's parse empties the fields first; the kind of database it
    // serves stays the server type unless the connect text names one.
    if (!parsed.text[LogOnFields::kServerType][0]) putField(parsed, LogOnFields::kServerType, serverType.c_str());
    error = keepLogOnValues(*t, valuesOf(parsed));
  }
  if (!error) {
    // The caller's fields are filled only once the parse and the keeping of the values have both
    // succeeded.
    fields = parsed;
    copyLogOnPassword(*t, password, passwordSize);
  }
  unlockTableDefinition(table);
  return error;
}

int16_t setTableLogOnInfo(DefinitionHandle table, char* connect, size_t connectSize, const LogOnValues& values) {
  LogOnFields fields;
  // Parsing the present connect text comes first, so that fields the caller leaves empty keep what
  // that text says. It locks and unlocks the table itself, hence the fresh lock below.
  if (int16_t error = fetchTableLogOnInfo(table, connect, fields, nullptr, 0)) return error;
  TableDefinition* t = nullptr;
  if (int16_t error = lockTableDefinition(table, t)) return error;
  int16_t error = keepLogOnValues(*t, values);
  mergeInto(fields, values);
  TableServerServices* services = tableServerServices();
  // This runs after the merge, so whatever the kept log-on values write into the fields wins over
  // the merged texts and reaches the rebuilt connect text.
  if (!error && services && t->logOnInfo) services->getLogOnStrings(t->logOnInfo, fields);
  SecretBuffer<kConnectTextSize> rebuilt;
  if (!error) error = physDbRebuildConnectBuf(t->dataDriver, fields.data(), rebuilt.text, kConnectTextSize);
  if (!error) {
    rebuilt.text[sizeof rebuilt.text - 1] = '\0';
    // The caller's copy is cut to its own buffer, while the table stores the rebuilt text whole.
    if (connect && connectSize) std::snprintf(connect, connectSize, "%s", rebuilt.text);
    if (setBlockString(rebuilt.text, t->connectString)) error = kDbNoMemory;
  }
  unlockTableDefinition(table);
  return error;
}

int16_t setTableServerInfo(DefinitionHandle table, const TableServerInfoIn& in, char* logOnPassword,
                           size_t logOnPasswordSize) {
  if (logOnPassword && logOnPasswordSize) logOnPassword[0] = '\0';
  TableDefinition* t = nullptr;
  if (int16_t error = lockTableDefinition(table, t)) return error;
  t->hasServerInfo = in.hasServerInfo;
  t->serverValue2 = in.value2;
  int16_t error = 0;
  // Without server information the server name and connect text are left as they were, but the
  // user id and password are still replaced below.
  if (in.hasServerInfo && (setBlockString(in.serverName, t->serverName) ||
                           setBlockString(in.connectString, t->connectString))) {
    error = kDbNoMemory;
  }
  if (!error && setBlockString(in.userId, t->userId)) error = kDbNoMemory;
  if (!error && setSecretBlockString(in.password, t->password)) error = kDbNoMemory;
  t->serverValue1 = in.value1;
  // The record is released here because setTableLogOnInfo takes the handle and locks the table for
  // itself; t is locked anew before it is used again.
  unlockTableDefinition(table);
  if (error || !in.hasServerInfo) return error;

  // The driver parses the connect text into the table's log-on values and
  // rebuilds the text from them (setTableLogOnInfo fetches them first).
  char connect[kConnectTextSize];
  std::snprintf(connect, sizeof connect, "%s", in.connectString ? in.connectString : "");
  if (int16_t e = setTableLogOnInfo(table, connect, sizeof connect, LogOnValues{})) return e;
  if (int16_t e = lockTableDefinition(table, t)) return e;
  copyLogOnPassword(*t, logOnPassword, logOnPasswordSize);
  return unlockTableDefinition(table);
}

namespace {

// The target's text becomes a copy of the source's (the null handle stays
// null); a secret's old bytes are overwritten before they go.
int16_t replaceWithCopy(BlockHandle from, BlockHandle& to, bool secret) {
  BlockHandle copy = kNullBlock;
  // The copy is made before the old text goes, so running out of memory leaves the target's text
  // intact, and a source and target that are the same block are handled too.
  if (copyBlockString(from, copy)) return kDbNoMemory;
  if (secret) {
    wipeBlockString(to);
  } else {
    clearBlockString(to);
  }
  to = copy;
  return 0;
}

// Stops at the first text that cannot be copied; the flag, the two values and the texts before it
// have then already been replaced.
int16_t copyServerTexts(const TableDefinition& from, TableDefinition& to) {
  to.hasServerInfo = from.hasServerInfo;
  to.serverValue1 = from.serverValue1;
  to.serverValue2 = from.serverValue2;
  if (int16_t error = replaceWithCopy(from.serverName, to.serverName, false)) return error;
  if (int16_t error = replaceWithCopy(from.connectString, to.connectString, false)) return error;
  if (int16_t error = replaceWithCopy(from.userId, to.userId, false)) return error;
  return replaceWithCopy(from.password, to.password, true);
}

}  // namespace

int16_t copyTableServerInfo(DefinitionHandle source, DefinitionHandle target) {
  TableDefinition* from = nullptr;
  if (int16_t error = lockTableDefinition(source, from)) return error;
  TableDefinition* to = nullptr;
  int16_t error = lockTableDefinition(target, to);
  // Room for directory, name and terminator: "C:\data\" and "a.dbf" need 8 + 5 + 1 = 14 bytes. A
  // server table yields its name alone, which is shorter, so the path is later read through
  // c_str() up to its terminator.
  std::string path(std::strlen(textOf(from->directory)) + std::strlen(textOf(from->name)) + 1, '\0');
  if (!error) error = getTableFilePath(source, nullptr, path.data(), path.size());
  if (!error) error = copyServerTexts(*from, *to);
  if (to) unlockTableDefinition(target);
  unlockTableDefinition(source);
  if (error) return error;
  // The target gets the source's path in one piece as its name, after both records are unlocked,
  // since the setter works from the handle.
  return setTableNameAndDirectory(target, path.c_str(), "");
}

int16_t setLogOnForServerTables(DefinitionHandle tables, const char* serverName, const char* userId,
                                const char* password) {
  for (DefinitionHandle h = tables; h != kNullDefinition;) {
    TableDefinition* t = nullptr;
    if (int16_t error = lockTableDefinition(h, t)) return error;
    // Stays 0 for a table without server information, so such a table is passed over.
    int16_t equal = 0;
    if (t->hasServerInfo) compareStringsTrimmed(textOf(t->serverName), serverName, false, true, equal);
    int16_t error = 0;
    if (equal && (setBlockString(userId, t->userId) || setSecretBlockString(password, t->password))) {
      error = kDbNoMemory;
    }
    // The link is read while the record is still locked. A failure ends the walk, and tables
    // already visited keep their new user id and password.
    const DefinitionHandle next = t->next;
    unlockTableDefinition(h);
    if (error) return error;
    h = next;
  }
  return 0;
}
