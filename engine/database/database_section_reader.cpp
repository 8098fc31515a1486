/*
 * Rebuilds a report's database definition from the tagged records of its section. The header
 * decides the way: the short form fills a ShortForm with names and saved-field descriptions, the
 * full form fills the Dictionary with query texts, tables and then links. For each table readTable
 * passes the stream to createTableDefinition, which gets the table's values, fields and indexes
 * back through a SectionTableReader. Everything is taken from one stream that only moves forward,
 * so the order of the reads is part of the format. The header must come first, as it sets the
 * features by which the later records are measured.
 */
#include "engine/database/database_section_reader.h"

#include <cstring>
#include <memory>
#include <string>

#include "engine/database/dict_items.h"
#include "engine/database/dictionary.h"
#include "engine/database/driver_manager.h"
#include "engine/database/driver_status.h"
#include "engine/database/file_link.h"
#include "engine/database/phys_db_functions.h"
#include "engine/database/phys_sql_functions.h"
#include "engine/database/table_definition.h"
#include "engine/database/table_server_services.h"
#include "engine/database/table_source_reader.h"
#include "engine/foundation/block_string.h"
#include "engine/foundation/object_link_registry.h"
#include "engine/foundation/record_stream.h"
#include "platform/kernel/memory.h"

using namespace section;

namespace {

// The features of the section being read. They are the whole engine's and
// valid only during one read: the table reader that createTableDefinition
// makes for each table reads with them.
Features g_features = featuresOf(kCurrentLetter);

// Every stream failure other than lack of memory becomes kDbInternalError. A record that is not
// there ends up here too, because the search in readFixedRecord stops only at a match or a failing
// read.
int16_t streamStatus(FileErrorCode status) {
  if (status == kFileOk) return 0;
  return status == kFileNotEnoughMemory ? kDbNoMemory : kDbInternalError;
}

// n counts words, not bytes: n = 4 reads bytes 8 and 9. The bytes 0x34 0x12 give 0x1234.
uint16_t wordAt(const uint8_t* data, uint16_t n) {
  return static_cast<uint16_t>(data[2 * n] | (data[2 * n + 1] << 8));
}

// Unlike wordAt, the offset is in bytes, so longAt(d, 4) reads bytes 4 to 7.
uint32_t longAt(const uint8_t* data, uint16_t offset) {
  return static_cast<uint32_t>(data[offset]) | (static_cast<uint32_t>(data[offset + 1]) << 8) |
         (static_cast<uint32_t>(data[offset + 2]) << 16) | (static_cast<uint32_t>(data[offset + 3]) << 24);
}

// The next record of the tag that holds at least minimum bytes; the records
// before it are skipped.
int16_t readFixedRecord(RecordStream* stream, uint16_t tag, uint16_t minimum, const uint8_t*& data,
                        uint16_t& length) {
  for (;;) {
    uint16_t found = 0;
    if (int16_t error = streamStatus(readRecordInPlace(stream, found, length, data))) return error;
    // A record with the right tag but too few bytes is skipped like a foreign one. A search for a
    // tag that does not come therefore uses up the rest of the stream. data points at the record
    // in place, and the callers copy what they need before the next read.
    if (found == tag && length >= minimum) return 0;
  }
}

int16_t readFixedRecord(RecordStream* stream, uint16_t tag, uint16_t minimum, const uint8_t*& data) {
  uint16_t length = 0;
  return readFixedRecord(stream, tag, minimum, data, length);
}

// The text of the next record of the tag. The record holds the text and its
// terminator; one without a terminator is refused.
int16_t readTextRecord(RecordStream* stream, uint16_t tag, std::string& text) {
  text.clear();
  const uint8_t* data = nullptr;
  uint16_t length = 0;
  if (int16_t error = readFixedRecord(stream, tag, 0, data, length)) return error;
  // The search for the zero stays within the record's length. An empty text is a record of one
  // zero byte, while a record of length 0 is refused. Bytes after the first zero are ignored.
  const void* end = length ? std::memchr(data, 0, length) : nullptr;
  if (!end) return kDbInternalError;
  text.assign(reinterpret_cast<const char*>(data), static_cast<const uint8_t*>(end) - data);
  return 0;
}

int16_t readWord(RecordStream* stream, uint16_t tag, uint16_t& value) {
  const uint8_t* data = nullptr;
  if (int16_t error = readFixedRecord(stream, tag, 2, data)) return error;
  value = wordAt(data, 0);
  return 0;
}

// A text of a fixed-width field: up to its first zero, never beyond the field.
std::string fieldText(const uint8_t* data, size_t width) {
  const char* text = reinterpret_cast<const char*>(data);
  return std::string(text, strnlen(text, width));
}

// ---- One table's records (a table definition built from the report file).

class SectionTableReader : public TableSourceReader {
 public:
  explicit SectionTableReader(RecordStream* stream) : stream_(stream) {}

  // The values handed back point into this reader's strings, so they hold only while the reader
  // lives and until the same string is read again. Texts that were not announced leave their
  // pointers in v as the caller set them.
  int16_t readTable(TableSourceValues& v) override {
    if (!stream_) return kDbInternalError;
    if (int16_t error = readNames()) return error;
    if (int16_t error = readTableValues(v)) return error;
    if (int16_t error = readAnnouncedTexts()) return error;
    v.name = name_.c_str();
    v.directory = directory_.c_str();
    v.alias = alias_.c_str();
    if (hasDriverTableName_) v.driverTableName = driverTableName_.c_str();
    if (v.fromDictionary) v.dictionaryLocation = dictionaryLocation_.c_str();
    if (v.hasServerInfo) {
      v.serverName = serverName_.c_str();
      v.connectString = connectString_.c_str();
    }
    if (hasUserId_) v.userId = userId_.c_str();
    v.logOnInfo = makeLogOnInfo();
    return 0;
  }

  int16_t readFieldCount(uint16_t& count) override { return readWord(stream_, kFieldCount, count); }

  // The fields come from the last position to the first, as written.
  int16_t readField(uint16_t /*position*/, TableFieldValues& v) override {
    // Each call overwrites fieldName_, so the caller must be done with one field's name before it
    // asks for the next.
    if (int16_t error = readTextRecord(stream_, kFieldName, fieldName_)) return error;
    const uint8_t* d = nullptr;
    if (int16_t error = readFixedRecord(stream_, kFieldValues, kFieldValuesSize, d)) return error;
    v.name = fieldName_.c_str();
    // Nine words make up the 18 bytes. byteSize sits at word 7, between the second and third
    // placement words, so the word numbers do not follow the grouping of the fields.
    v.valueType = static_cast<int16_t>(wordAt(d, 0));
    v.length = wordAt(d, 1);
    v.tableKind = wordAt(d, 2);
    v.driverWord1 = wordAt(d, 3);
    v.driverWord2 = wordAt(d, 4);
    v.placementWord1 = wordAt(d, 5);
    v.placementWord2 = wordAt(d, 6);
    v.byteSize = wordAt(d, 7);
    v.placementWord3 = wordAt(d, 8);
    return 0;
  }

  int16_t readIndexCount(uint16_t& count) override { return readWord(stream_, kIndexCount, count); }

  int16_t readIndex(uint16_t /*position*/, TableIndexValues& v) override {
    if (int16_t error = readIndexValues(v)) return error;
    if (int16_t error = readIndexKey(v)) return error;
    // The flags are negative: 0 means the text follows, anything else that no record was written.
    // The file name comes before the index name.
    if (v.noIndexFile == 0) {
      if (int16_t error = readTextRecord(stream_, kIndexFileName, indexFileName_)) return error;
      v.indexFileName = indexFileName_.c_str();
    }
    if (v.noIndexName == 0) {
      if (int16_t error = readTextRecord(stream_, kIndexName, indexName_)) return error;
      v.indexName = indexName_.c_str();
    }
    return 0;
  }

 private:
  int16_t readNames() {
    // The alias is cut at its first point, so ORDERS.DBF becomes ORDERS; one without a point is
    // kept whole.
    if (int16_t error = readTextRecord(stream_, kTableName, name_)) return error;
    if (int16_t error = readTextRecord(stream_, kTableDirectory, directory_)) return error;
    if (int16_t error = readTextRecord(stream_, kTableAlias, alias_)) return error;
    // An alias never holds a point: a field's full name is alias "." name.
    alias_ = alias_.substr(0, alias_.find('.'));
    return 0;
  }

  int16_t readTableValues(TableSourceValues& v) {
    const uint16_t size = g_features.tableValuesSize;
    const uint8_t* d = nullptr;
    if (int16_t error = readFixedRecord(stream_, kTableValues, size, d)) return error;
    // The two-byte form holds only fileKind2. fileKind is then taken as 1, and the announcing
    // flags keep their initial false.
    if (size == 2) {
      v.fileKind = 1;
      v.fileKind2 = wordAt(d, 0);
      return 0;
    }
    v.fileKind = wordAt(d, 0);
    v.fileKind2 = wordAt(d, 1);
    // Each flag is looked at only when the letter's record is long enough to hold it. With letter
    // 'K' the size is 8, so words 2 and 3 are read, while server info and driver table name count
    // as absent.
    fromDictionary_ = size > 4 && wordAt(d, 2) != 0;
    isServerTable_ = size > 6 && wordAt(d, 3) != 0;
    hasServerInfo_ = size > 8 && wordAt(d, 4) != 0;
    hasDriverTableName_ = size > 10 && wordAt(d, 5) != 0;
    v.fromDictionary = fromDictionary_ ? 1 : 0;
    v.hasServerInfo = hasServerInfo_ ? 1 : 0;
    return 0;
  }

  // The records 0x2012 announces, in the order they are written.
  int16_t readAnnouncedTexts() {
    int16_t error = 0;
    if (fromDictionary_) error = readTextRecord(stream_, kDictionaryLocation, dictionaryLocation_);
    // The four log-on tags follow one another from 0x2019 to 0x201C, so i gives both the tag and
    // the place in logOn_: server type, server name, database name, user id.
    for (uint16_t i = 0; !error && isServerTable_ && i < 4; ++i) {
      error = readTextRecord(stream_, static_cast<uint16_t>(kLogOnServerType + i), logOn_[i]);
    }
    if (!error && hasServerInfo_) error = readTextRecord(stream_, kServerName, serverName_);
    if (!error && hasServerInfo_) error = readTextRecord(stream_, kConnectString, connectString_);
    // Files after letter 'O' hold a user id for every table, older ones only beside the server
    // info. readTable uses this flag to decide whether to pass the text on.
    hasUserId_ = hasServerInfo_ || g_features.alwaysHasUserId;
    if (!error && hasUserId_) error = readTextRecord(stream_, kUserId, userId_);
    if (!error && hasDriverTableName_) error = readTextRecord(stream_, kDriverTableName, driverTableName_);
    return error;
  }

  // The four texts, no password; none when the sessions cannot keep them.
  ServerLogOnInfo* makeLogOnInfo() const {
    // A null answer does not fail the read: the table is then built without log-on values.
    TableServerServices* services = tableServerServices();
    if (!isServerTable_ || !services) return nullptr;
    LogOnValues values;
    values.serverType = logOn_[0].c_str();
    values.serverName = logOn_[1].c_str();
    values.databaseName = logOn_[2].c_str();
    values.userId = logOn_[3].c_str();
    ServerLogOnInfo* info = nullptr;
    return services->makeLogOnInfo(values, info) == 0 ? info : nullptr;
  }

  // The record grew with the format, and what an older one lacks gets a fixed value. A four-byte
  // record has only the kind and the key field count, so both name flags become 1 and no name
  // record is expected.
  int16_t readIndexValues(TableIndexValues& v) {
    const uint16_t size = g_features.indexValuesSize;
    const uint8_t* d = nullptr;
    if (int16_t error = readFixedRecord(stream_, kIndexValues, size, d)) return error;
    v.kind = wordAt(d, 0);
    v.keyFieldCount = wordAt(d, 1);
    v.noIndexFile = size > 4 ? wordAt(d, 2) : 1;
    v.noIndexName = size > 4 ? wordAt(d, 3) : 1;
    // The eight-byte record has no word 4, so the value is derived: 2 when an index file is named,
    // 1 when not. The four-byte record always gives 1.
    if (size > 8) {
      v.indexWord = wordAt(d, 4);
    } else {
      v.indexWord = size > 4 && v.noIndexFile == 0 ? 2 : 1;
    }
    v.indexWord2 = size > 10 ? wordAt(d, 5) : 1;
    v.indexWord3 = size > 10 ? wordAt(d, 6) : 1;
    return 0;
  }

  int16_t readIndexKey(TableIndexValues& v) {
    // A count of 0 marks an index keyed by an expression: its text and key length follow in place
    // of field numbers.
    if (v.keyFieldCount != 0) {
      const uint8_t* d = nullptr;
      // The size is worked out in 32 bits and checked before it is narrowed. A count of 40000
      // needs 80000 bytes, which would shrink to 14464 in 16 bits and let the loop run past the
      // record.
      const uint32_t bytes = 2u * v.keyFieldCount;
      if (bytes > kMaxRecordLength) return kDbInternalError;
      if (int16_t error = readFixedRecord(stream_, kIndexKeyFields, static_cast<uint16_t>(bytes), d)) {
        return error;
      }
      // The numbers are copied into the reader because v.keyFields must stay readable after the
      // stream has moved on.
      keyFields_.assign(v.keyFieldCount, 0);
      for (uint16_t k = 0; k < v.keyFieldCount; ++k) keyFields_[k] = wordAt(d, k);
      v.keyFields = keyFields_.data();
      return 0;
    }
    if (int16_t error = readTextRecord(stream_, kIndexExpression, keyExpression_)) return error;
    v.keyExpression = keyExpression_.c_str();
    return readWord(stream_, kIndexKeyLength, v.keyLength);
  }

  RecordStream* stream_;
  // These strings back the pointers given out in the table, field and index values; a local string
  // would be gone when the method returned.
  std::string name_, directory_, alias_, dictionaryLocation_, serverName_, connectString_, userId_;
  std::string driverTableName_, fieldName_, keyExpression_, indexFileName_, indexName_;
  std::string logOn_[4];
  std::basic_string<uint16_t> keyFields_;
  // Set by readTableValues from the table record and needed afterwards to know which text records
  // follow, so that method must run before readAnnouncedTexts and makeLogOnInfo.
  bool fromDictionary_ = false;
  bool isServerTable_ = false;
  bool hasServerInfo_ = false;
  bool hasDriverTableName_ = false;
  bool hasUserId_ = false;
};

// Answers null when memory is out.
TableSourceReader* makeSectionTableReader(RecordStream* stream) {
  return new (std::nothrow) SectionTableReader(stream);
}

// ---- The header.

int16_t readHeader(RecordStream* stream, Dictionary& dictionary, bool& isShortForm) {
  const uint8_t* d = nullptr;
  if (int16_t error = readFixedRecord(stream, kHeader, kHeaderSize, d)) return error;
  // Any nonzero first word means the short form. The letter is the seventh byte, after three
  // words.
  isShortForm = wordAt(d, 0) != 0;
  const char letter = static_cast<char>(d[6]);
  // Only the full form is checked and sets the features by its letter. The short form leaves
  // g_features as readDatabaseSectionRecords set them.
  if (!isShortForm) {
    if (wordAt(d, 1) != 1 || wordAt(d, 2) != 0) return kDbDictionaryIntegrity;
    if (letter < kFirstLetter || letter > kCurrentLetter) return kDbDictionaryIntegrity;
    g_features = featuresOf(letter);
  }
  dictionary.storedSource = wordAt(d, 0);
  dictionary.headerWord1 = 1;
  dictionary.headerWord2 = 0;
  // The dictionary gets the current letter, not the file's, because older records are brought to
  // today's values as they are read. The file's own letter lives on only in g_features.
  dictionary.formatLetter = kCurrentLetter;
  return 0;
}

// ---- The short form.

int16_t readSavedField(RecordStream* stream, SavedFieldValues& field) {
  if (int16_t error = readTextRecord(stream, kSavedFieldName, field.fullName)) return error;
  const uint8_t* d = nullptr;
  if (int16_t error = readFixedRecord(stream, kSavedFieldValues, kSavedFieldValuesSize, d)) return error;
  // The two ids take bytes 0 to 7; the words that follow are numbered from 4, which is byte 8.
  field.tableId = longAt(d, 0);
  field.fieldId = longAt(d, 4);
  field.valueType = wordAt(d, 4);
  field.length = wordAt(d, 5);
  field.tableKind = wordAt(d, 6);
  field.isDatabaseField = wordAt(d, 7);
  return readTextRecord(stream, kSavedFieldSource, field.sourceName);
}

// The record after the header is the dictionary record, whatever its tag;
// a shorter one fills only its length.
int16_t readShortForm(RecordStream* stream, ShortForm& form) {
  uint16_t tag = 0, length = 0;
  const uint8_t* data = nullptr;
  if (int16_t error = streamStatus(readRecordInPlace(stream, tag, length, data))) return error;
  uint8_t record[kDictionaryRecordSize] = {};
  // The copy is zero-filled first, so a short record gives empty names, view id 0 and no saved
  // fields instead of stray bytes. A longer record is cut at 166 bytes.
  std::memcpy(record, data, length < kDictionaryRecordSize ? length : kDictionaryRecordSize);
  form.dictionaryName = fieldText(record, kDictionaryNameField);
  form.relativeName = fieldText(record + kDictionaryNameField, kDictionaryNameField);
  // The two names of 80 bytes put the view id at byte 160.
  form.viewId = longAt(record, 2 * kDictionaryNameField);
  // Word 82 is byte 164, right behind the four bytes of the view id and the last two of the 166.
  const uint16_t count = wordAt(record, kDictionaryNameField + 2);
  // No data dictionary opens here (that is the data dictionaries' work), so
  // the report keeps the descriptions of its saved fields.
  form.savedFields.clear();
  for (uint16_t i = 0; i < count; ++i) {
    SavedFieldValues field;
    if (int16_t error = readSavedField(stream, field)) return error;
    form.savedFields.push_back(std::move(field));
  }
  return 0;
}

// ---- The full form.

void setQueryText(char*& target, const std::string& text) {
  // The target must be null or a plat::heapAlloc text, as it is freed first. When memory runs out
  // it is left null, which readQueryBlock takes as the failure.
  plat::heapFree(target);
  target = static_cast<char*>(plat::heapAlloc(text.size() + 1));
  if (target) std::memcpy(target, text.c_str(), text.size() + 1);
}

// Setting the pointer to null keeps the freed text from being freed again by a later setQueryText.
void clearQueryText(char*& text) {
  plat::heapFree(text);
  text = nullptr;
}

int16_t readQueryBlock(RecordStream* stream, DictionaryQueryBlock& query) {
  const uint8_t* d = nullptr;
  if (int16_t error = readFixedRecord(stream, kQueryValues, kQueryValuesSize, d)) return error;
  // Of the six words, 0 and 3 are values, while 1, 2, 4 and 5 each tell whether one of the four
  // texts follows.
  query.word2 = wordAt(d, 0);
  query.word3 = wordAt(d, 3);
  const bool announced[4] = {wordAt(d, 1) != 0, wordAt(d, 2) != 0, wordAt(d, 4) != 0, wordAt(d, 5) != 0};
  char** texts[4] = {&query.text2, &query.text3, &query.text4, &query.text5};
  // All four texts carry the same tag, so only the flags and the order tell which is which.
  // Reading a text that was not announced would shift those after it. A text not announced is
  // cleared, so none is left from before.
  for (int i = 0; i < 4; ++i) {
    if (!announced[i]) {
      clearQueryText(*texts[i]);
      continue;
    }
    std::string text;
    if (int16_t error = readTextRecord(stream, kQueryText, text)) return error;
    setQueryText(*texts[i], text);
    if (!*texts[i]) return kDbNoMemory;
  }
  return 0;
}

// The driver a table's 0x2006 record names: an SQL driver when its third
// character is 'S' or 's', else a data-file driver. A library that cannot be
// loaded gives the placeholder (the report loads; its tables answer 258).
// SQL drivers are not bound by this engine yet: each is the placeholder.
struct TableDrivers {
  // After a successful search a set sqlDriver marks an SQL table; readTable chooses by it which
  // name field of the source to fill.
  PhysDbFunctions* dataDriver = nullptr;
  PhysSqlFunctions* sqlDriver = nullptr;
  BlockHandle name = kNullBlock;
  bool ownsName = false;  // a placeholder's name: freed after the table is built
  ~TableDrivers() {
    // This runs when readTable returns, by which time createTableDefinition has had the use of the
    // name.
    if (ownsName) freeBlock(name);
  }
};

int16_t findTableDrivers(const std::string& driverName, TableDrivers& drivers) {
  if (driverName.empty()) return kDbPhysicalDatabaseNotFound;
  // The length test comes first, so a name of one or two characters goes the data-file way. PDSX
  // would be an SQL driver, PDBX a data-file one.
  if (driverName.size() > 2 && (driverName[2] == 'S' || driverName[2] == 's')) {
    // No driver is looked up on this path, so the name block is made here and must be freed here.
    if (setBlockString(driverName.c_str(), drivers.name)) return kDbNoMemory;
    drivers.ownsName = true;
    drivers.sqlDriver = kPhysSqlPlaceholder;
    return 0;
  }
  FoundDriver found;
  if (int16_t error = findOrLoadDatabaseDriver(driverName.c_str(), found, true)) return error;
  drivers.dataDriver = found.functions;
  drivers.name = found.nameBlock;
  // The name block of a driver that did load is not this function's to free; only the one that
  // comes with the placeholder is.
  drivers.ownsName = found.functions == kPhysDbPlaceholder;
  return 0;
}

int16_t readTable(RecordStream* stream, Dictionary& dictionary) {
  std::string driverName;
  if (int16_t error = readTextRecord(stream, kDriverName, driverName)) return error;
  TableDrivers drivers;
  if (int16_t error = findTableDrivers(driverName, drivers)) return error;
  // The item is made before the definition because createTableDefinition takes it as an argument.
  auto* item = new (std::nothrow) TableInDictionary();
  if (!item) return kDbNoMemory;
  TableSource source;
  // The source carries the stream itself: the rest of the table's records are read from it during
  // createTableDefinition, and the next readTable goes on from where that ends.
  source.kind = kTableFromReportFile;
  source.stream = stream;
  source.dataDriver = drivers.dataDriver;
  source.sqlDriver = drivers.sqlDriver;
  (drivers.sqlDriver ? source.sqlDriverName : source.dataDriverName) = drivers.name;
  DefinitionHandle table = kNullDefinition;
  const int16_t error = createTableDefinition(source, dictionary.tables, item, table);
  if (error) {
    // Whatever was linked to the item while the table was being built must hear of its end before
    // it is deleted.
    notifyDependents(item, kEventOwnerDestroyed, nullptr);
    delete item;
    return error;
  }
  // Added only now, so that the dictionary lists no item whose table failed. Tables read earlier
  // stay when a later one fails.
  dictionary.tableItems.add(item);
  return 0;
}

int16_t findLinkTable(RecordStream* stream, DefinitionHandle tables, DefinitionHandle& table) {
  std::string name;
  if (int16_t error = readTextRecord(stream, kLinkTableAlias, name)) return error;
  BlockHandle text = kNullBlock;
  if (setBlockString(name.c_str(), text)) return kDbNoMemory;
  bool found = false;
  // Files up to letter 'E' name a link's tables by table name, later ones by alias. The search
  // covers the dictionary's tables, so they must have been read before the first link.
  int16_t error = g_features.linksByAlias ? findTableDefinitionByAlias(tables, text, found, table)
                                          : findTableDefinitionByName(tables, text, found, table);
  clearBlockString(text);
  // A link to a table the report does not have fails the whole section rather than being left out.
  if (!error && !found) error = kDbDictionaryIntegrity;
  return error;
}

// The names are looked up in the from-table, which must be found first. On a failure the nodes
// appended so far stay in fields, and readLink frees them.
int16_t readLinkFields(RecordStream* stream, DefinitionHandle fromTable, DefinitionHandle& fields) {
  uint16_t count = 0;
  if (int16_t error = readWord(stream, kLinkFieldCount, count)) return error;
  for (uint16_t i = 0; i < count; ++i) {
    std::string name;
    if (int16_t error = readTextRecord(stream, kLinkFieldName, name)) return error;
    BlockHandle text = kNullBlock;
    if (setBlockString(name.c_str(), text)) return kDbNoMemory;
    bool found = false;
    DefinitionHandle field = kNullDefinition;
    int16_t error = findTableField(fromTable, text, true, found, field);
    clearBlockString(text);
    if (!error && !found) error = kDbDictionaryIntegrity;
    if (!error) error = appendLinkFieldNode(fields, field);
    if (error) return error;
  }
  return 0;
}

// The link record in the length of the file's letter.
int16_t readLinkValues(RecordStream* stream, FileLinkValues& v, uint16_t (&numbers)[kLinkIndexNumberRoom]) {
  const uint16_t size = g_features.linkValuesSize;
  const uint8_t* d = nullptr;
  if (int16_t error = readFixedRecord(stream, kLinkValues, size, d)) return error;
  v.usesIndex = wordAt(d, 0);
  v.lookupIndex = wordAt(d, 1);
  // Word 2 serves both as option and as kind; records longer than 28 bytes hold a kind of their
  // own in word 14, which replaces it below. The four-byte record has neither, so the kind is
  // marked as unset.
  v.lookupOption = size > 4 ? wordAt(d, 2) : 0;
  v.lookupKind = size > 4 ? wordAt(d, 2) : kUnsetLookupKind;
  // Words 3 to 12 are room for ten index numbers and word 13 says how many are in use, which makes
  // up the 28 bytes.
  if (size > 6) {
    // Only the entries the count names mean anything; more than the record
    // has room for is no link record.
    const uint16_t count = wordAt(d, 13);
    if (count > kLinkIndexNumberRoom) return kDbInternalError;
    for (uint16_t i = 0; i < count; ++i) numbers[i] = wordAt(d, static_cast<uint16_t>(3 + i));
    // This points at the caller's array, which must last as long as v is used; readLink keeps both
    // in one scope.
    v.indexNumbers = count ? numbers : nullptr;
    v.indexNumberCount = count;
  }
  if (size > 28) v.lookupKind = wordAt(d, 14);
  // Only the exact value 1 turns the option on.
  v.linkOption = size > 30 && wordAt(d, 15) == 1 ? 1 : 0;
  return 0;
}

// Files up to 'M' kept a link between two tables on one server as a link
// through one index; such a link now lists its index numbers.
int16_t convertServerLink(FileLinkValues& v, uint16_t (&numbers)[kLinkIndexNumberRoom]) {
  // Letters up to 'M' have link records of at most six bytes, so no index numbers were read that
  // this could overwrite.
  if (!g_features.convertsServerLinks || !v.usesIndex) return 0;
  bool oneServer = false;
  if (int16_t error = serverTablesOnOneServer(v.fromTable, v.toTable, oneServer)) return error;
  if (!oneServer) return 0;
  // The index is saved before its field is zeroed: usesIndex 1 with lookupIndex 3 becomes a list
  // holding just 3, with usesIndex and lookupIndex 0.
  numbers[0] = v.lookupIndex;
  v.indexNumbers = numbers;
  v.indexNumberCount = 1;
  v.usesIndex = 0;
  v.lookupIndex = 0;
  v.lookupOption = 0;
  v.lookupKind = kUnsetLookupKind;
  return 0;
}

int16_t readLink(RecordStream* stream, Dictionary& dictionary) {
  FileLinkValues v;
  uint16_t numbers[kLinkIndexNumberRoom] = {};
  // The calls follow the order of the records: from-table, link fields, to-table, values. Once one
  // fails, the others are not tried.
  int16_t error = findLinkTable(stream, dictionary.tables, v.fromTable);
  if (!error) error = readLinkFields(stream, v.fromTable, v.linkFields);
  if (!error) error = findLinkTable(stream, dictionary.tables, v.toTable);
  if (!error) error = readLinkValues(stream, v, numbers);
  if (!error) error = convertServerLink(v, numbers);
  if (error) {
    // The field list is freed here only while the link has not been handed on; from the
    // addFileLink call onwards this function no longer frees it, even if that call fails.
    freeLinkFieldList(v.linkFields);
    return error;
  }
  DefinitionHandle link = kNullDefinition;
  if (int16_t added = addFileLink(dictionary.links, v, link)) return added;
  // Only a string-key link keeps its option.
  bool stringKey = false;
  // A link whose kind cannot be told is treated like one without a string key, and its option is
  // set to 0.
  if (isStringKeyFileLink(link, stringKey) != 0 || !stringKey) {
    bool changed = false;
    setFileLinkOption(link, 0, changed);
  }
  return 0;
}

int16_t readLinks(RecordStream* stream, Dictionary& dictionary) {
  uint16_t count = 0;
  // The count record is read even for letter 'A', so it must be there, although such a file's
  // links are then passed over.
  if (int16_t error = readWord(stream, kLinkCount, count)) return error;
  if (!g_features.readsLinks) return 0;
  for (uint16_t i = 0; i < count; ++i) {
    if (int16_t error = readLink(stream, dictionary)) {
      // Links are kept all or none: one that fails takes those already added with it, while the
      // tables stay.
      removeAllFileLinks(dictionary.links);
      return error;
    }
  }
  return 0;
}

int16_t readFullForm(RecordStream* stream, Dictionary& dictionary) {
  if (g_features.hasQueryBlock) {
    if (int16_t error = readQueryBlock(stream, dictionary.query)) return error;
  }
  const uint8_t* d = nullptr;
  // Up to letter 'C' the record is only the table count. Asking for four bytes would skip it and
  // search on for one that never comes.
  const uint16_t size = g_features.hasVerifyFlag ? 4 : 2;
  if (int16_t error = readFixedRecord(stream, kTableCount, size, d)) return error;
  const uint16_t tableCount = wordAt(d, 0);
  dictionary.verifyFlag = g_features.hasVerifyFlag ? wordAt(d, 1) : 0;
  // All tables are read before any link, because a link is resolved by searching the tables
  // already in the dictionary.
  for (uint16_t i = 0; i < tableCount; ++i) {
    if (int16_t error = readTable(stream, dictionary)) return error;
  }
  return readLinks(stream, dictionary);
}

}  // namespace

int16_t readDatabaseSectionRecords(RecordStream* stream, Dictionary& dictionary, ShortForm& shortForm,
                                   bool& isShortForm) {
  isShortForm = false;
  if (!stream) return kDbInternalError;
  // Registered before any table is read, since createTableDefinition gets its reader through this
  // function.
  setReportFileTableReaderMaker(makeSectionTableReader);
  // An earlier read may have left the features of an older letter behind. The short form does not
  // set them in readHeader, so they are put back here.
  g_features = featuresOf(kCurrentLetter);
  if (int16_t error = readHeader(stream, dictionary, isShortForm)) return error;
  return isShortForm ? readShortForm(stream, shortForm) : readFullForm(stream, dictionary);
}
