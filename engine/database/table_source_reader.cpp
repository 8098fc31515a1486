/*
 * Turns a driver's description or an existing table definition into the plain value structures a
 * new table definition is built from. Both readers keep a reference to their source and mostly
 * hand out pointers into it, so the source must outlive the values read; only the server texts of
 * a description are copied into the reader. Counts have to be read before items, since the item
 * calls index arrays by position. For the report file as a source, only the maker function is
 * stored and handed back.
 */
#include "engine/database/table_source_reader.h"

#include <cstring>
#include <string>

#include "engine/database/table_definition.h"
#include "engine/foundation/block_string.h"

namespace {

// Null until a maker is registered; a later registration replaces the earlier one.
ReportFileTableReaderMaker g_reportFileMaker = nullptr;

// A server text of a description is a 128-byte field: what lies beyond it
// is not the text's.
std::string cutToField(const char* text) {
  // The length search stops one short of the field size, so a field without a terminator is not
  // read past its end. A 200-character text yields its first 127 characters, and a null text
  // becomes an empty string.
  if (!text) return {};
  return std::string(text, strnlen(text, kServerTextField - 1));
}

// Reads from the driver's structures. The server texts are cut once, at construction, because
// readTable hands out pointers to them that must hold for as long as the reader does.
class DescriptionReader : public TableSourceReader {
 public:
  explicit DescriptionReader(const TableSource& source)
      : source_(source),
        serverName_(cutToField(source.serverName)),
        connectString_(cutToField(source.connectString)),
        userId_(cutToField(source.userId)),
        password_(cutToField(source.password)) {}
  // The password copy belongs to this reader, so it is overwritten before the string gives up its
  // storage. Pointers handed out by readTable end here too.
  ~DescriptionReader() override { std::fill(password_.begin(), password_.end(), '\0'); }

  int16_t readTable(TableSourceValues& v) override {
    const PhysDbFileInfo* info = source_.info;
    // The field calls use info without testing it, so this refusal is what protects them: a caller
    // must stop when readTable fails.
    if (!info) return kDbInternalError;
    v.name = source_.fileName;
    v.directory = source_.directory;
    v.alias = source_.alias;
    v.fileKind = info->fileKind;
    v.fileKind2 = info->fileKind2;
    v.driverTableName = info->name;
    v.fromDictionary = source_.fromDictionary;
    if (source_.fromDictionary) v.dictionaryLocation = source_.dictionaryLocation;
    v.hasServerInfo = source_.hasServerInfo;
    if (source_.hasServerInfo) {
      v.serverName = serverName_.c_str();
      v.connectString = connectString_.c_str();
    }
    // The null test is on the source's own pointer, since the cut copy can no longer tell a
    // missing user id from an empty one. A password given without a user id is not passed on.
    if (source_.userId) {
      v.userId = userId_.c_str();
      v.password = password_.c_str();
    }
    return 0;
  }
  int16_t readFieldCount(uint16_t& count) override {
    // A missing field array counts as no fields whatever fieldCount says, which keeps a caller
    // that respects the count from indexing a null pointer in readField.
    count = source_.info->fields ? source_.info->fieldCount : 0;
    return 0;
  }
  int16_t readField(uint16_t position, TableFieldValues& v) override {
    // The position is not checked here; it must be below the count that readFieldCount answered.
    const PhysDbFieldRecord& f = source_.info->fields[position];
    v.name = f.name;
    v.valueType = static_cast<int16_t>(f.valueType);
    v.length = f.length;
    v.placementWord1 = f.placementWord1;
    v.placementWord2 = f.placementWord2;
    v.byteSize = f.byteSize;
    v.placementWord3 = f.placementWord3;
    v.driverWord1 = f.driverWord1;
    v.driverWord2 = f.driverWord2;
    // A driver's field record supplies no kind of its own here, so each field takes the file's
    // kind.
    v.tableKind = source_.info->fileKind;
    return 0;
  }
  int16_t readIndexCount(uint16_t& count) override {
    const PhysDbIndexInfo* indexes = source_.indexInfo;
    // Zero when either the index description or its records are missing; readIndex dereferences
    // both and relies on this count.
    count = indexes && indexes->records ? indexes->indexCount : 0;
    return 0;
  }
  int16_t readIndex(uint16_t position, TableIndexValues& v) override {
    const PhysDbIndexRecord& r = static_cast<const PhysDbIndexRecord*>(source_.indexInfo->records)[position];
    v.kind = r.kind;
    // The key field count is forced to 0 when there is no array, so count and pointer agree.
    v.keyFieldCount = r.keyFields ? r.keyFieldCount : 0;
    v.keyFields = r.keyFields;
    v.keyExpression = r.keyExpression;
    v.keyLength = r.keyLength;
    v.indexWord = r.indexWord;
    v.noIndexFile = r.noIndexFile;
    v.noIndexName = r.noIndexName;
    v.indexFileName = r.indexFileName;
    v.indexName = r.indexName;
    v.indexWord2 = r.indexWord2;
    v.indexWord3 = r.indexWord3;
    return 0;
  }

 private:
  const TableSource& source_;
  std::string serverName_, connectString_, userId_, password_;
};

const char* textOf(BlockHandle handle) { return static_cast<const char*>(blockData(handle)); }

// Reads from a live definition, whose texts and arrays sit in blocks reached through handles. The
// texts are not copied: the pointers lead into the definition's own blocks.
class DefinitionReader : public TableSourceReader {
 public:
  explicit DefinitionReader(const TableDefinition& table) : table_(table) {}

  int16_t readTable(TableSourceValues& v) override {
    v.name = textOf(table_.name);
    v.directory = textOf(table_.directory);
    v.alias = textOf(table_.alias);
    v.fileKind = table_.fileKind;
    v.fileKind2 = table_.fileKind2;
    v.driverTableName = textOf(table_.driverTableName);
    v.fromDictionary = table_.fromDictionary;
    if (table_.fromDictionary) v.dictionaryLocation = textOf(table_.dictionaryLocation);
    v.hasServerInfo = table_.hasServerInfo;
    if (table_.hasServerInfo) {
      v.serverName = textOf(table_.serverName);
      v.connectString = textOf(table_.connectString);
    }
    // Unlike the server name and connect text, the user id and password are passed on even without
    // server information.
    v.userId = textOf(table_.userId);
    v.password = textOf(table_.password);
    return 0;
  }
  int16_t readFieldCount(uint16_t& count) override {
    // Only the count set through the last argument is wanted; the returned array pointer is
    // dropped, and readField fetches the array again.
    definitionItems<DefinitionHandle>(table_.fields, table_.fieldCount, count);
    return 0;
  }
  int16_t readField(uint16_t position, TableFieldValues& v) override {
    uint32_t room = 0;
    const DefinitionHandle* fields = definitionArray<DefinitionHandle>(table_.fields, room);
    // With room for 3 handles, positions 0 to 2 pass and 3 is answered as an integrity error, so a
    // count that disagrees with the array cannot lead to a read beyond it.
    if (!fields || position >= room) return kDbDictionaryIntegrity;
    FieldInfo* field = nullptr;
    if (int16_t error = lockFieldInfo(fields[position], field)) return error;
    // A field's values are spread over two records: name, type, length and driver words in the
    // field itself, byte size and placement words in the placement it refers to. Both must be
    // locked before anything is copied, so a failure leaves v untouched.
    FieldPlacement* placement = nullptr;
    if (int16_t error = lockFieldPlacement(field->placement(), placement)) return error;
    v.name = textOf(field->nameRef());
    v.valueType = field->valueType();
    v.length = field->valueSize();
    // The kind comes from the field's own flags, not from the table's fileKind as in
    // DescriptionReader.
    v.tableKind = field->flags();
    v.driverWord1 = field->driverWord1();
    v.driverWord2 = field->driverWord2();
    v.placementWord1 = placement->placementWord1;
    v.placementWord2 = placement->placementWord2;
    v.byteSize = placement->byteSize;
    v.placementWord3 = placement->placementWord3;
    return 0;
  }
  int16_t readIndexCount(uint16_t& count) override {
    definitionItems<DefinitionHandle>(table_.indexes, table_.indexCount, count);
    return 0;
  }
  int16_t readIndex(uint16_t position, TableIndexValues& v) override {
    uint32_t room = 0;
    const DefinitionHandle* indexes = definitionArray<DefinitionHandle>(table_.indexes, room);
    if (!indexes || position >= room) return kDbDictionaryIntegrity;
    IndexInfo* index = nullptr;
    // Whatever the lock's error, the answer is an integrity error, whereas readField passes the
    // lock's own code on.
    if (lockIndexInfo(indexes[position], index)) return kDbDictionaryIntegrity;
    v.kind = index->kind;
    // One call yields both the key field array and its count, so the two values stay matched.
    v.keyFields = definitionItems<uint16_t>(index->keyFields, index->keyFieldCount, v.keyFieldCount);
    v.keyExpression = textOf(index->keyExpression);
    v.keyLength = index->keyLength;
    v.indexWord = index->indexWord;
    v.noIndexFile = index->noIndexFile;
    v.noIndexName = index->noIndexName;
    v.indexFileName = textOf(index->indexFileName);
    v.indexName = textOf(index->indexName);
    v.indexWord2 = index->indexWord2;
    v.indexWord3 = index->indexWord3;
    return 0;
  }

 private:
  const TableDefinition& table_;
};

}  // namespace

void setReportFileTableReaderMaker(ReportFileTableReaderMaker maker) { g_reportFileMaker = maker; }
ReportFileTableReaderMaker reportFileTableReaderMaker() { return g_reportFileMaker; }

std::unique_ptr<TableSourceReader> makeDescriptionReader(const TableSource& source) {
  return std::make_unique<DescriptionReader>(source);
}

std::unique_ptr<TableSourceReader> makeDefinitionReader(const TableDefinition& table) {
  return std::make_unique<DefinitionReader>(table);
}
