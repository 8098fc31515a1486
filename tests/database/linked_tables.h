#pragma once
// A report's database over dBASE tables written by the fixture builder:
// table definitions built from the dBASE driver's descriptions into the
// Database's Dictionary, fields put in use, file links between tables, and
// a reading pass run through the reader's steps in the order the service
// layer runs them, with the values of the combined record read back by
// field. Shared by the reader's tests and the benchmark (no test framework
// here: every helper answers a status).
#include <cstdint>
#include <cstring>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "engine/database/combined_record_reader.h"
#include "engine/database/database.h"
#include "engine/database/dict_items.h"
#include "engine/database/dictionary.h"
#include "engine/database/field_node.h"
#include "engine/database/file_link.h"
#include "engine/database/phys_db.h"
#include "engine/database/reading_plan.h"
#include "engine/database/table_definition.h"
#include "engine/foundation/block_string.h"

namespace ovqtest {

class LinkedTables {
 public:
  LinkedTables(PhysDbFunctions* driver, std::string directory) : driver_(driver), directory_(std::move(directory)) {}

  Database& database() { return database_; }
  Dictionary& dictionary() { return *database_.dictionary(); }

  // Builds the definition of <directory>/<fileName> from the driver's
  // descriptions; its alias is the file name without its extension.
  int16_t addTable(const std::string& fileName, DefinitionHandle& table) {
    table = kNullDefinition;
    std::vector<char> c(128), d(128), e(128), f(128), g(1024);
    PhysDbOpenValues values;
    values.optionB = 1;
    values.c = c.data();
    values.d = d.data();
    values.e = e.data();
    values.f = f.data();
    values.g = g.data();
    uint16_t recognized = 0;
    uint32_t file = 0;
    const std::string path = directory_ + "/" + fileName;
    if (int16_t error = physDbOpenDataFile(driver_, path.c_str(), values, &recognized, &file)) return error;
    if (!recognized) return kDbFileNotFound;
    PhysDbFileInfo* info = nullptr;
    PhysDbIndexInfo* indexes = nullptr;
    uint16_t newRecords = 0;
    int16_t error = physDbFetchDataFileInfo(driver_, file, 0, &info);
    if (!error) error = physDbFetchDataFileIndexInfo(driver_, file, info, &indexes, &newRecords);
    if (!error) {
      auto* item = new (std::nothrow) TableInDictionary();
      TableSource source;
      source.dataDriver = driver_;
      source.fileName = fileName.c_str();
      const std::string directory = directory_ + "/";
      source.directory = directory.c_str();
      source.info = info;
      source.indexInfo = indexes;
      error = createTableDefinition(source, dictionary().tables, item, table);
      if (error) {
        delete item;
      } else {
        dictionary().tableItems.add(item);
      }
    }
    physDbFreeDataFileIndexInfo(indexes);
    physDbFreeDataFileInfo(info);
    physDbCloseDataFile(driver_, file);
    return error;
  }

  // The table's field of that name.
  static int16_t field(DefinitionHandle table, const char* name, DefinitionHandle& field) {
    BlockHandle text = kNullBlock;
    setBlockString(name, text);
    bool found = false;
    int16_t error = findTableField(table, text, false, found, field);
    clearBlockString(text);
    if (!error && !found) error = kDbDictionaryIntegrity;
    return error;
  }

  // The report takes one more use of the field; node: its field node.
  int16_t use(DefinitionHandle table, const char* name, DefinitionHandle& node) {
    node = kNullDefinition;
    DefinitionHandle info = kNullDefinition;
    if (int16_t error = field(table, name, info)) return error;
    bool found = false;
    if (int16_t error = findFieldNode(database_.fieldNodes, info, found, node)) return error;
    if (!found) {
      if (int16_t error = appendFieldNode(database_.fieldNodes, info, node)) return error;
    }
    FieldNode* record = nullptr;
    if (int16_t error = lockFieldNode(node, record)) return error;
    ++record->useCount;
    names_[node] = name;
    return unlockFieldNode(node);
  }

  // Gives a use back; at 0 the field is no longer in use.
  static int16_t release(DefinitionHandle node) {
    FieldNode* record = nullptr;
    if (int16_t error = lockFieldNode(node, record)) return error;
    if (record->useCount) --record->useCount;
    return unlockFieldNode(node);
  }

  // A link from the from-table's fields to the to-table's index; read mode
  // as the link's lookup option.
  int16_t link(DefinitionHandle from, const std::vector<const char*>& fields, DefinitionHandle to,
               uint16_t lookupIndex, uint16_t readMode = 0) {
    DefinitionHandle list = kNullDefinition;
    for (const char* name : fields) {
      DefinitionHandle info = kNullDefinition;
      if (int16_t error = field(from, name, info)) return freeLinkFieldList(list), error;
      if (int16_t error = appendLinkFieldNode(list, info)) return freeLinkFieldList(list), error;
    }
    FileLinkValues values;
    values.fromTable = from;
    values.linkFields = list;
    values.toTable = to;
    values.usesIndex = 1;
    values.lookupIndex = lookupIndex;
    values.lookupOption = readMode;
    DefinitionHandle made = kNullDefinition;
    return addFileLink(dictionary().links, values, made);
  }

  // The reader's steps in the service layer's order; a failure frees what
  // was built.
  int16_t start() {
    int16_t error = buildReadEntries(database_);
    if (!error) error = chooseReadLevels(database_);
    if (!error) error = layOutCombinedRecord(database_);
    if (!error) error = openSingleRecordFiles(database_);
    if (!error) error = openLinkedFiles(database_, false, false);
    if (error) stop();
    return error;
  }

  int16_t stop() {
    const int16_t error = closeReadFiles(database_);
    freeRecordLayout(database_);
    freeReadEntries(database_);
    return error;
  }

  // The field's value in the combined record as a text: "-" when its bit
  // is clear, strings as they are, numbers (times 100) as whole numbers.
  std::string value(DefinitionHandle node) {
    FieldNode* record = nullptr;
    if (lockFieldNode(node, record)) return "?";
    const FieldNode n = *record;
    unlockFieldNode(node);
    FieldInfo* info = nullptr;
    if (lockFieldInfo(n.field, info)) return "?";
    const int16_t type = info->valueType();
    const uint16_t length = info->valueSize();
    unlockFieldInfo(n.field);
    if (n.fileIndex >= database_.readEntries.size()) return "?";
    const FileReadEntry& entry = database_.readEntries[n.fileIndex];
    const RecordPart& part = entry.info->fileKind ? database_.perRecordPart : database_.singleRecordPart;
    if (!(part.bytes[n.index / 8] & (1u << (n.index % 8)))) return "-";
    const uint8_t* bytes = part.bytes.data() + n.offset;
    if (type == PHYSDB_VALUE_NUMBER) {
      double v = 0;
      std::memcpy(&v, bytes, sizeof v);
      return std::to_string(static_cast<long long>(v / 100));
    }
    return std::string(reinterpret_cast<const char*>(bytes), strnlen(reinterpret_cast<const char*>(bytes), length));
  }

  // Every combined record as the values of the nodes joined by "|".
  int16_t readAll(const std::vector<DefinitionHandle>& nodes, std::vector<std::string>& rows) {
    rows.clear();
    for (;;) {
      int16_t got = 0;
      if (int16_t error = readNextCombinedRecord(database_, got)) return error;
      if (!got) return 0;
      std::string row;
      for (size_t i = 0; i < nodes.size(); ++i) row += (i ? "|" : "") + value(nodes[i]);
      rows.push_back(row);
    }
  }

  uint16_t levelOf(DefinitionHandle table) const {
    for (const FileReadEntry& e : database_.readEntries)
      if (e.table == table) return e.level;
    return 0xFFFF;  // not read
  }

 private:
  PhysDbFunctions* driver_;
  std::string directory_;
  Database database_;
  std::map<DefinitionHandle, std::string> names_;
};

}  // namespace ovqtest
