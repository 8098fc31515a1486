// Table definitions built from a data-file driver's descriptions (a driver
// is a plug-in: what it describes is outside input), then every key length
// and index description, a copy with the driver's indexes appended again,
// lookups by alias and name, a link to the copy with its lookup and key
// length, and the server information set through the driver, whose parsed
// log-on texts and rebuilt connect text are the rest of the input, as they
// come (not terminated). The input:
//   byte 0     the field count (low 5 bits)
//   byte 1     the index count (low 4 bits)
//   byte 2     the link's lookup index
//   fields     per field: length (2 bytes), byte size (2 bytes), value type
//              (1 byte), name length n (1 byte, low 4 bits), n name bytes
//   indexes    per index: key count k (1 byte, low 3 bits; 0: an expression),
//              k key field numbers (1 byte each), expression length e
//              (1 byte, low 4 bits), e bytes, the key length (2 bytes)
//   the rest   the server name (cut to its 128-byte field), the connect
//              text, and what the driver answers
// Multi-byte numbers are little-endian; a short input ends the description.
#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/database/dict_items.h"
#include "engine/database/file_link.h"
#include "engine/database/phys_db_functions.h"
#include "engine/database/table_definition.h"
#include "engine/database/table_log_on.h"
#include "engine/foundation/block_string.h"
#include "fuzz/support/fuzz_platform.h"

namespace {

struct Input {
  const uint8_t* data;
  size_t size;
  size_t at = 0;
  uint8_t byte() { return at < size ? data[at++] : 0; }
  uint16_t word() {
    const uint16_t low = byte();
    return static_cast<uint16_t>(low | (byte() << 8));
  }
  std::string text(size_t n) {
    std::string out;
    while (n-- > 0 && at < size) out.push_back(static_cast<char>(data[at++]));
    return out;
  }
};

struct Decoded {
  std::vector<std::string> names, expressions;
  std::vector<std::vector<uint16_t>> keys;
  std::vector<PhysDbFieldRecord> fields;
  std::vector<PhysDbIndexRecord> indexes;
  std::string server;
  PhysDbFileInfo info{};
  PhysDbIndexInfo indexInfo{};
  uint16_t lookupIndex = 0;
};

void decode(Input& in, Decoded& d) {
  const uint8_t fieldCount = in.byte() & 0x1F;
  const uint8_t indexCount = in.byte() & 0x0F;
  d.lookupIndex = in.byte();
  d.names.resize(fieldCount);
  d.fields.resize(fieldCount);
  for (uint8_t i = 0; i < fieldCount; ++i) {
    PhysDbFieldRecord& f = d.fields[i];
    f = {};
    f.length = in.word();
    f.byteSize = in.word();
    f.valueType = in.byte();
    d.names[i] = in.text(in.byte() & 0x0F);
  }
  d.keys.resize(indexCount);
  d.expressions.resize(indexCount);
  d.indexes.resize(indexCount);
  for (uint8_t i = 0; i < indexCount; ++i) {
    const uint8_t keyCount = in.byte() & 0x07;
    for (uint8_t k = 0; k < keyCount; ++k) d.keys[i].push_back(in.byte());
    d.expressions[i] = in.text(in.byte() & 0x0F);
    PhysDbIndexRecord& r = d.indexes[i];
    r = {};
    r.keyLength = in.word();
    r.noIndexFile = 1;
    r.noIndexName = 1;
  }
  d.server = in.text(in.size);
  for (uint8_t i = 0; i < fieldCount; ++i) d.fields[i].name = d.names[i].data();
  for (uint8_t i = 0; i < indexCount; ++i) {
    d.indexes[i].keyFieldCount = static_cast<uint16_t>(d.keys[i].size());
    d.indexes[i].keyFields = d.keys[i].empty() ? nullptr : d.keys[i].data();
    d.indexes[i].keyExpression = d.expressions[i].data();
  }
  d.info.fileKind = 1;
  d.info.fieldCount = fieldCount;
  d.info.fields = d.fields.data();
  d.indexInfo.indexCount = indexCount;
  d.indexInfo.records = d.indexes.data();
}

void useIndexes(DefinitionHandle table) {
  uint16_t count = 0;
  getTableIndexCount(table, count);
  for (uint16_t n = 0; n <= count; ++n) {
    uint16_t length = 0;
    bool fromExpression = false;
    getIndexKeyLength(table, n, length, fromExpression);
    BlockHandle text = kNullBlock;
    getIndexDescription(table, n, text);
    clearBlockString(text);
  }
}

void useLink(DefinitionHandle& list, DefinitionHandle from, DefinitionHandle to, const Decoded& d) {
  DefinitionHandle fields = kNullDefinition;
  for (uint16_t n = 0; n < 3; ++n) {
    DefinitionHandle field = kNullDefinition;
    getTableField(from, n, field);
    if (field) appendLinkFieldNode(fields, field);
  }
  FileLinkValues v;
  v.fromTable = from;
  v.linkFields = fields;
  v.toTable = to;
  v.usesIndex = 1;
  v.lookupIndex = d.lookupIndex;
  DefinitionHandle links = kNullDefinition, link = kNullDefinition;
  if (addFileLink(links, v, link) == 0) {
    uint16_t length = 0, word = 0;
    getLinkFieldListKeyLength(fields, length, word);
    bool used = false;
    isFieldUsedByFileLink(links, to, fields, 0, used);
    std::vector<const char*> names;
    for (const std::string& name : d.names) names.push_back(name.c_str());
    chooseFileLinkIndexes(link, names.data(), static_cast<uint16_t>(names.size()));
    bool is = false;
    isStringKeyFileLink(link, is);
    setFileLinkLookupForServer(link, false, true);
  }
  removeAllFileLinks(links);
  (void)list;
}

// A data-file driver whose log-on answers are the rest of the input.
std::string g_answer;

uint16_t databaseName(char** name, char*) {
  *name = g_answer.data();
  return 0;
}
uint16_t freeDatabaseName(char** name, char*) {
  *name = nullptr;
  return 0;
}
uint16_t parse(const char*, uint16_t, char* fields, char*) {
  std::memcpy(fields, g_answer.data(), std::min<size_t>(g_answer.size(), 4 * PHYSDB_LOGON_TEXT_SIZE));
  return 0;
}
uint16_t rebuild(const char*, char* connect, uint16_t size, char*) {
  std::memcpy(connect, g_answer.data(), std::min<size_t>(g_answer.size(), size));
  return 0;
}

PhysDbFunctions* logOnDriver() {
  static PhysDbFunctions driver;
  driver.minorVersion = 15;
  driver.fetchDatabaseName = databaseName;
  driver.freeDatabaseName = freeDatabaseName;
  driver.parseLogOnInfo = parse;
  driver.rebuildConnectBuf = rebuild;
  return &driver;
}

void useServerInfo(DefinitionHandle table, const Decoded& d) {
  g_answer = d.server;
  TableServerInfoIn in;
  in.hasServerInfo = 1;
  in.serverName = d.server.c_str();
  in.connectString = d.server.c_str();
  char password[8];
  setTableServerInfo(table, in, password, sizeof password);
  char connect[16] = "x";
  LogOnValues values;
  values.userId = d.server.c_str();
  setTableLogOnInfo(table, connect, sizeof connect, values);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ovqfuzz::platformRoot();
  Input in{data, size};
  Decoded d;
  decode(in, d);
  TableSource source;
  source.fileName = "c:\\data\\fuzz.dbf";
  source.info = &d.info;
  source.indexInfo = &d.indexInfo;
  source.hasServerInfo = 1;
  source.serverName = d.server.c_str();
  source.dataDriver = logOnDriver();
  DefinitionHandle list = kNullDefinition, table = kNullDefinition;
  TableInDictionary item;
  if (createTableDefinition(source, list, &item, table) == 0) {
    useIndexes(table);
    TableSource copy;
    copy.kind = kTableFromDefinition;
    copy.sourceTable = table;
    TableInDictionary copyItem;
    DefinitionHandle copied = kNullDefinition;
    if (createTableDefinition(copy, list, &copyItem, copied) == 0) {
      TableDefinition* record = nullptr;
      if (lockTableDefinition(copied, record) == 0) appendDriverIndexes(*record, &d.indexInfo);
      useIndexes(copied);
      useLink(list, table, copied, d);
    }
    BlockHandle alias = kNullBlock;
    getTableAlias(table, alias);
    bool found = false;
    DefinitionHandle hit = kNullDefinition;
    findTableDefinitionByAlias(list, alias, found, hit);
    findTableDefinitionByName(list, alias, found, hit);
    useServerInfo(table, d);
    deleteAllTableDefinitions(list);
  }
  return 0;
}
