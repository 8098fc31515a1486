// The reader over linked files planning and reading over table definitions
// and links as a report file may hold them (outside input): up to four
// tables built from field and index descriptions, links between them
// naming any fields and any lookup index, fields put in use, and a reading
// pass through an in-process driver that writes every value and key where
// the engine's field records place them (as a real driver does), so that a
// layout that does not fit its buffers is seen by the sanitizers. The input:
//   byte 0     the table count (1 to 4, low 2 bits + 1)
//   tables     per table: field count (low 3 bits), index count (low 2
//              bits), records to read (low 3 bits); per field: length
//              (1 byte), byte size (1 byte); per index: kind (1 byte), key
//              count k (low 2 bits), k key field numbers
//   byte       the link count (low 3 bits); per link: from and to table (1
//              byte each, modulo the count), lookup index, read mode (low
//              2 bits), field count n (low 2 bits), n field numbers
//   the rest   per field of every table in order: its use count (low bit)
// A short input reads as zeros.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/database/combined_record_reader.h"
#include "engine/database/database.h"
#include "engine/database/dict_items.h"
#include "engine/database/dictionary.h"
#include "engine/database/field_node.h"
#include "engine/database/file_link.h"
#include "engine/database/opened_database_list.h"
#include "engine/database/phys_db_functions.h"
#include "engine/database/reading_plan.h"
#include "engine/database/table_definition.h"
#include "fuzz/support/fuzz_platform.h"

namespace {

struct Input {
  const uint8_t* data;
  size_t size;
  size_t at = 0;
  uint8_t byte() { return at < size ? data[at++] : 0; }
};

// The in-process driver: file handle n reads the records of table n - 1.
std::vector<uint32_t> gRecords;
std::vector<uint32_t> gDelivered;

uint16_t fileOf(uint32_t handle) { return handle >= 1 && handle <= gRecords.size() ? 0 : 1; }

uint16_t readWordAt(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// Writes a value for every field in use and every key where the engine's
// field records place them.
void deliver(const PhysDbFileInfo* info, void* record, uint16_t* nulls, void* key, uint16_t* keyNulls) {
  if (!info) return;
  uint16_t used = 0, keys = 0;
  for (uint16_t i = 0; i < info->fieldCount; ++i) {
    const PhysDbFieldRecord& f = info->fields[i];
    if (readWordAt(f.further + readwords::kFieldInUse)) {
      if (record) std::memset(static_cast<uint8_t*>(record) + readWordAt(f.further + readwords::kFieldOffset), 'v', f.length);
      if (nulls) nulls[used] = 0;
      ++used;
    }
    if (readWordAt(f.further + readwords::kFieldIsKey)) {
      if (key) std::memset(static_cast<uint8_t*>(key) + readWordAt(f.further + readwords::kFieldKeyOffset), 'k', f.length);
      if (keyNulls) keyNulls[keys] = 0;
      ++keys;
    }
  }
}

std::vector<const PhysDbFileInfo*> gInfos;

uint16_t next(uint32_t handle, void* record, uint16_t* nulls, void* key, uint16_t* keyNulls, uint16_t* has) {
  *has = 0;
  if (fileOf(handle)) return 1;
  uint32_t& delivered = gDelivered[handle - 1];
  if (delivered >= gRecords[handle - 1]) return 0;
  ++delivered;
  deliver(gInfos[handle - 1], record, nulls, key, keyNulls);
  *has = 1;
  return 0;
}

PhysDbFunctions makeDriver() {
  PhysDbFunctions d;
  d.majorVersion = 1;
  d.minorVersion = 15;
  d.sqlCompatible = [](uint16_t* flags, char*) -> uint16_t { return flags[0] = flags[1] = flags[2] = 0; };
  d.canReadRangeOfValues = [](uint16_t* flag, char*) -> uint16_t { return *flag = 1, 0; };
  d.openDataFile113 = [](const char* name, uint16_t, uint16_t* recognized, uint32_t* handle, uint16_t, void**,
                         uint16_t, char*, char*, char*, char*, char*) -> uint16_t {
    *recognized = 1;
    *handle = static_cast<uint32_t>(std::strtoul(name + std::strlen(name) - 1, nullptr, 10)) + 1;
    return 0;
  };
  d.openChoice113 = [](const char* name, void*, uint16_t* recognized, uint32_t* handle, uint16_t, char*, char*,
                       char*, char*, char*) -> uint16_t {
    *recognized = 1;
    *handle = static_cast<uint32_t>(std::strtoul(name + std::strlen(name) - 1, nullptr, 10)) + 1;
    return 0;
  };
  d.closeDataFile = [](uint32_t handle, char*) -> uint16_t { return fileOf(handle); };
  d.initReading17 = [](uint32_t handle, PhysDbFileInfo* info, PhysDbIndexInfo*, void**, uint16_t, uint16_t*,
                       char*) -> uint16_t {
    if (fileOf(handle)) return 1;
    gInfos[handle - 1] = info;
    gDelivered[handle - 1] = 0;
    return 0;
  };
  d.initIndexReading115 = [](uint32_t handle, PhysDbFileInfo* info, PhysDbIndexInfo*, uint16_t*, char*) -> uint16_t {
    if (fileOf(handle)) return 1;
    gInfos[handle - 1] = info;
    return 0;
  };
  d.termDataFileForReading = [](uint32_t handle, char*) -> uint16_t { return fileOf(handle); };
  d.nRecurringRecordsToRead = [](uint32_t handle, uint32_t* count, char*) -> uint16_t {
    if (fileOf(handle)) return 1;
    *count = gRecords[handle - 1];
    return 0;
  };
  d.readFlatRecord15 = [](uint32_t handle, void* record, uint16_t* nulls, void* key, uint16_t* keyNulls,
                          uint16_t* has, char*) -> uint16_t { return next(handle, record, nulls, key, keyNulls, has); };
  d.readNextRecurring15 = [](uint32_t handle, void* record, uint16_t* nulls, void* key, uint16_t* keyNulls,
                             uint16_t* has, uint32_t* passed, char*) -> uint16_t {
    *passed = 0;
    return next(handle, record, nulls, key, keyNulls, has);
  };
  // A lookup delivers one record on a first lookup and none after.
  d.lookupMatching15 = [](uint32_t handle, void* lookupKey, uint16_t*, uint16_t, uint16_t first, void* record,
                          uint16_t* nulls, void* key, uint16_t* keyNulls, uint16_t* has, char*) -> uint16_t {
    *has = 0;
    if (fileOf(handle) || !lookupKey) return 1;
    ovqfuzz::touch(lookupKey, kLookupKeySize);
    if (!first || gRecords[handle - 1] == 0) return 0;
    deliver(gInfos[handle - 1], record, nulls, key, keyNulls);
    *has = 1;
    return 0;
  };
  return d;
}

struct Table {
  std::vector<std::string> names;
  std::vector<PhysDbFieldRecord> fields;
  std::vector<std::vector<uint16_t>> keys;
  std::vector<PhysDbIndexRecord> indexes;
  PhysDbFileInfo info{};
  PhysDbIndexInfo indexInfo{};
};

void decodeTable(Input& in, Table& t) {
  const uint8_t fieldCount = in.byte() & 0x07;
  const uint8_t indexCount = in.byte() & 0x03;
  gRecords.push_back(in.byte() & 0x07);
  for (uint8_t i = 0; i < fieldCount; ++i) {
    PhysDbFieldRecord f{};
    f.valueType = PHYSDB_VALUE_STRING;
    f.length = in.byte();
    f.byteSize = in.byte();
    f.placementWord2 = i;
    t.names.push_back("F" + std::to_string(i));
    t.fields.push_back(f);
  }
  for (uint8_t i = 0; i < indexCount; ++i) {
    PhysDbIndexRecord r{};
    r.kind = in.byte();
    r.noIndexFile = r.noIndexName = 1;
    std::vector<uint16_t> keys(in.byte() & 0x03);
    for (uint16_t& k : keys) k = in.byte();
    t.keys.push_back(keys);
    t.indexes.push_back(r);
  }
  for (size_t i = 0; i < t.fields.size(); ++i) t.fields[i].name = t.names[i].data();
  for (size_t i = 0; i < t.indexes.size(); ++i) {
    t.indexes[i].keyFieldCount = static_cast<uint16_t>(t.keys[i].size());
    t.indexes[i].keyFields = t.keys[i].empty() ? nullptr : t.keys[i].data();
    t.indexes[i].keyExpression = const_cast<char*>("");
  }
  t.info.fileKind = 1;
  t.info.fieldCount = fieldCount;
  t.info.fields = t.fields.data();
  t.indexInfo.indexCount = indexCount;
  t.indexInfo.records = t.indexes.data();
}

void addLink(Input& in, Dictionary& dictionary, const std::vector<DefinitionHandle>& tables) {
  const DefinitionHandle from = tables[in.byte() % tables.size()];
  const DefinitionHandle to = tables[in.byte() % tables.size()];
  FileLinkValues values;
  values.fromTable = from;
  values.toTable = to;
  values.usesIndex = 1;
  values.lookupIndex = in.byte();
  values.lookupOption = in.byte() & 0x03;
  const uint8_t count = in.byte() & 0x03;
  DefinitionHandle list = kNullDefinition;
  for (uint8_t i = 0; i < count; ++i) {
    DefinitionHandle field = kNullDefinition;
    if (getTableField(from, in.byte(), field) == 0 && field != kNullDefinition) appendLinkFieldNode(list, field);
  }
  values.linkFields = list;
  DefinitionHandle link = kNullDefinition;
  addFileLink(dictionary.links, values, link);  // a refused link frees its fields
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ovqfuzz::platformRoot();
  if (!openedDictionaryListExists()) initOpenedDictionaryList();
  if (!openedDatabaseListExists()) initOpenedDatabaseList();
  static PhysDbFunctions driver = makeDriver();
  gRecords.clear();
  Input in{data, size};
  const uint8_t tableCount = static_cast<uint8_t>((in.byte() & 0x03) + 1);
  std::vector<Table> tables(tableCount);
  for (Table& t : tables) decodeTable(in, t);
  gDelivered.assign(tableCount, 0);
  gInfos.assign(tableCount, nullptr);
  {
    Database database;
    Dictionary& dictionary = *database.dictionary();
    std::vector<DefinitionHandle> handles;
    for (uint8_t n = 0; n < tableCount; ++n) {
      auto* item = new TableInDictionary();
      dictionary.tableItems.add(item);
      const std::string name = "T" + std::to_string(n);
      TableSource source;
      source.dataDriver = &driver;
      source.fileName = name.c_str();
      source.directory = "";
      source.alias = name.c_str();
      source.info = &tables[n].info;
      source.indexInfo = &tables[n].indexInfo;
      DefinitionHandle table = kNullDefinition;
      if (createTableDefinition(source, dictionary.tables, item, table) != 0) return 0;
      handles.push_back(table);
    }
    const uint8_t links = in.byte() & 0x07;
    for (uint8_t i = 0; i < links; ++i) addLink(in, dictionary, handles);
    for (uint8_t n = 0; n < tableCount; ++n) {
      for (uint16_t f = 0; f < tables[n].info.fieldCount; ++f) {
        if (!(in.byte() & 1)) continue;
        DefinitionHandle field = kNullDefinition, node = kNullDefinition;
        if (getTableField(handles[n], f, field) || appendFieldNode(database.fieldNodes, field, node)) continue;
        FieldNode* record = nullptr;
        if (lockFieldNode(node, record) == 0) record->useCount = 1;
      }
    }
    int16_t error = buildReadEntries(database);
    if (!error) error = chooseReadLevels(database);
    if (!error) error = layOutCombinedRecord(database);
    if (!error) error = openSingleRecordFiles(database);
    if (!error) error = openLinkedFiles(database, false, false);
    for (int step = 0; !error && step < 64; ++step) {
      int16_t got = 0;
      error = readNextCombinedRecord(database, got);
      ovqfuzz::touch(database.perRecordPart.bytes.data(), database.perRecordPart.bytes.size());
      if (!got) break;
    }
    closeReadFiles(database);
    freeRecordLayout(database);
    freeReadEntries(database);
  }
  return 0;
}
