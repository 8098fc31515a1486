#pragma once
// The values a table definition is built from, whichever its source: a
// driver's description, the report file's database section, or another
// table definition. createTableDefinition asks a TableSourceReader for them
// in this order: the table values, the field count, the fields from the
// last to the first, the index count, the indexes from the first to the
// last. Texts stay valid while the reader lives.
#include <cstdint>

class RecordStream;
class ServerLogOnInfo;

struct TableSourceValues {
  const char* name = nullptr;
  const char* directory = nullptr;
  const char* alias = nullptr;
  uint16_t fileKind = 0;
  uint16_t fileKind2 = 0;
  const char* driverTableName = nullptr;
  int16_t fromDictionary = 0;
  const char* dictionaryLocation = nullptr;
  int16_t hasServerInfo = 0;
  const char* serverName = nullptr;
  const char* connectString = nullptr;
  const char* userId = nullptr;
  const char* password = nullptr;
  // Log-on values the source made (kind 1); taken over by the table.
  ServerLogOnInfo* logOnInfo = nullptr;
};

struct TableFieldValues {
  const char* name = nullptr;
  int16_t valueType = 0;
  uint16_t length = 0;
  uint16_t placementWord1 = 0;
  uint16_t placementWord2 = 0;
  uint16_t byteSize = 0;
  uint16_t placementWord3 = 0;
  uint16_t driverWord1 = 0;
  uint16_t driverWord2 = 0;
  uint16_t tableKind = 0;
};

struct TableIndexValues {
  uint16_t kind = 0;
  uint16_t keyFieldCount = 0;
  const uint16_t* keyFields = nullptr;
  const char* keyExpression = nullptr;
  uint16_t keyLength = 0;
  uint16_t indexWord = 0;
  uint16_t noIndexFile = 1;
  uint16_t noIndexName = 1;
  const char* indexFileName = nullptr;
  const char* indexName = nullptr;
  uint16_t indexWord2 = 0;
  uint16_t indexWord3 = 0;
};

class TableSourceReader {
 public:
  virtual ~TableSourceReader() = default;
  virtual int16_t readTable(TableSourceValues& values) = 0;
  virtual int16_t readFieldCount(uint16_t& count) = 0;
  virtual int16_t readField(uint16_t position, TableFieldValues& values) = 0;
  virtual int16_t readIndexCount(uint16_t& count) = 0;
  virtual int16_t readIndex(uint16_t position, TableIndexValues& values) = 0;
};

// The reader of a table's records in the report file's database section is
// the section reader's; it registers a maker of such readers. Without one a
// table cannot be built from a report file (264).
using ReportFileTableReaderMaker = TableSourceReader* (*)(RecordStream* stream);
void setReportFileTableReaderMaker(ReportFileTableReaderMaker maker);
ReportFileTableReaderMaker reportFileTableReaderMaker();

// The readers of the two sources the database layer knows itself. Both live
// no longer than what they read.
struct TableSource;
struct TableDefinition;
#include <memory>
// A driver's description (kind 0): texts as given, the server texts cut to
// their 128-byte fields, the field and index records of the descriptions.
std::unique_ptr<TableSourceReader> makeDescriptionReader(const TableSource& source);
// Another table definition (kind 2).
std::unique_ptr<TableSourceReader> makeDefinitionReader(const TableDefinition& table);
