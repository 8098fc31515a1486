/*
 * Turns a database definition into a forward-only run of tagged records, in one of two forms. The
 * full form walks the dictionary's query block, its tables with their fields and indexes, and then
 * its links; the short form is one dictionary record followed by a group of three records per
 * saved field. The header record comes from its own function, and neither form writes it for the
 * caller. Counts and presence flags go out before the records they describe, so the order of the
 * write calls is part of the format. The first nonzero status ends the work, and records already
 * sent are not taken back here.
 */
#include "engine/database/database_section_writer.h"

#include <cstring>
#include <string>
#include <vector>

#include "engine/database/dictionary.h"
#include "engine/database/driver_status.h"
#include "engine/database/file_link.h"
#include "engine/database/table_definition.h"
#include "engine/database/table_server_services.h"
#include "engine/foundation/record_stream.h"

using namespace section;

namespace {

// Zero stays the success value, so callers can test the result directly. Out of memory keeps its
// own code, and every other stream failure becomes the internal error.
int16_t streamStatus(FileErrorCode status) {
  if (status == kFileOk) return 0;
  return status == kFileNotEnoughMemory ? kDbNoMemory : kDbInternalError;
}

// A fixed record being filled word by word.
class Words {
 public:
  // Every byte starts at zero, so words a caller leaves unset are written as zero.
  explicit Words(size_t size) : bytes_(size, 0) {}
  // Here n counts words, not bytes, and the low byte goes first whatever the machine's byte order:
  // word(1, 0x1234) puts 34 at byte 2 and 12 at byte 3. The caller must keep n inside the record,
  // since nothing is checked.
  void word(size_t n, uint16_t value) {
    bytes_[2 * n] = static_cast<uint8_t>(value);
    bytes_[2 * n + 1] = static_cast<uint8_t>(value >> 8);
  }
  // Unlike word(), this takes a byte offset. After longAt(4, x), which fills bytes 4 to 7, the
  // next free place is word(4, y), at byte 8.
  void longAt(size_t offset, uint32_t value) {
    for (size_t i = 0; i < 4; ++i) bytes_[offset + i] = static_cast<uint8_t>(value >> (8 * i));
  }
  uint8_t* data() { return bytes_.data(); }
  int16_t write(RecordStream* stream, uint16_t tag) const {
    return streamStatus(writeRecord(stream, tag, static_cast<uint16_t>(bytes_.size()), bytes_.data()));
  }

 private:
  std::vector<uint8_t> bytes_;
};

// The record includes the terminator: "abc" takes 4 bytes and a null or empty text takes 1.
int16_t writeText(RecordStream* stream, uint16_t tag, const char* text) {
  if (!text) text = "";
  // One byte is held back for the terminator, so a longer text is cut and the record never exceeds
  // kMaxRecordLength.
  const size_t length = strnlen(text, kMaxRecordLength - 1);
  std::string cut(text, length);
  return streamStatus(writeRecord(stream, tag, static_cast<uint16_t>(length + 1), cut.c_str()));
}

// A handle without data gives an empty text, so optional names need no check by the callers.
const char* textOf(BlockHandle handle) {
  const char* text = static_cast<const char*>(blockData(handle));
  return text ? text : "";
}

int16_t writeWord(RecordStream* stream, uint16_t tag, uint16_t value) {
  Words w(2);
  w.word(0, value);
  return w.write(stream, tag);
}

// ---- The full form.

int16_t writeQueryBlock(RecordStream* stream, const DictionaryQueryBlock& query) {
  // A null pointer and an empty text differ here: null clears the presence flag and writes no
  // record, while an empty text sets the flag and writes a record holding just the terminator. The
  // order of this array is also the order of the text records.
  const char* texts[4] = {query.text2, query.text3, query.text4, query.text5};
  Words w(kQueryValuesSize);
  w.word(0, query.word2);
  w.word(1, texts[0] ? 1 : 0);
  w.word(2, texts[1] ? 1 : 0);
  w.word(3, query.word3);
  w.word(4, texts[2] ? 1 : 0);
  w.word(5, texts[3] ? 1 : 0);
  if (int16_t error = w.write(stream, kQueryValues)) return error;
  for (const char* text : texts) {
    if (!text) continue;
    if (int16_t error = writeText(stream, kQueryText, text)) return error;
  }
  return 0;
}

// Four records are written even when there are no services or no log-on info, because the table
// values flag only says whether the whole group is there.
int16_t writeLogOnTexts(RecordStream* stream, const TableDefinition& t) {
  LogOnFields fields;
  if (TableServerServices* services = tableServerServices(); services && t.logOnInfo) {
    services->getLogOnStrings(t.logOnInfo, fields);
  }
  for (uint16_t i = 0; i < 4; ++i) {
    // A text may fill its field without a terminator, so the search for its end is limited to the
    // field's size.
    const std::string text(fields.text[i], strnlen(fields.text[i], sizeof fields.text[i]));
    if (int16_t error = writeText(stream, static_cast<uint16_t>(kLogOnServerType + i), text.c_str())) return error;
  }
  return 0;
}

// The flags in the fixed record decide which text records follow, and the same conditions guard
// the writes below. Changing one side alone would put the stream out of step with its flags. The
// user id has no flag and is written for every table.
int16_t writeTableValues(RecordStream* stream, const TableDefinition& t) {
  const bool hasDriverTableName = t.driverTableName != kNullBlock;
  Words w(kTableValuesSize);
  w.word(0, t.fileKind);
  w.word(1, t.fileKind2);
  w.word(2, static_cast<uint16_t>(t.fromDictionary));
  w.word(3, static_cast<uint16_t>(t.isServerTable));
  w.word(4, static_cast<uint16_t>(t.hasServerInfo));
  w.word(5, hasDriverTableName ? 1 : 0);
  int16_t error = w.write(stream, kTableValues);
  if (!error && t.fromDictionary) error = writeText(stream, kDictionaryLocation, textOf(t.dictionaryLocation));
  if (!error && t.isServerTable) error = writeLogOnTexts(stream, t);
  if (!error && t.hasServerInfo) error = writeText(stream, kServerName, textOf(t.serverName));
  if (!error && t.hasServerInfo) error = writeText(stream, kConnectString, textOf(t.connectString));
  // The password is never written.
  if (!error) error = writeText(stream, kUserId, textOf(t.userId));
  if (!error && hasDriverTableName) error = writeText(stream, kDriverTableName, textOf(t.driverTableName));
  return error;
}

int16_t writeField(RecordStream* stream, DefinitionHandle handle) {
  FieldInfo* field = nullptr;
  FieldPlacement* placement = nullptr;
  // An empty slot keeps its position as a field without a name.
  if (lockFieldInfo(handle, field) == 0) lockFieldPlacement(field->placement(), placement);
  // The name record precedes the values record, and both are written for an empty slot too, so the
  // number of pairs matches the field count sent before.
  if (int16_t error = writeText(stream, kFieldName, field ? textOf(field->nameRef()) : "")) return error;
  Words w(kFieldValuesSize);
  if (field) {
    w.word(0, static_cast<uint16_t>(field->valueType()));
    w.word(1, field->valueSize());
    w.word(2, field->flags());
    w.word(3, field->driverWord1());
    w.word(4, field->driverWord2());
  }
  if (placement) {
    w.word(5, placement->placementWord1);
    w.word(6, placement->placementWord2);
    w.word(7, placement->byteSize);
    w.word(8, placement->placementWord3);
  }
  return w.write(stream, kFieldValues);
}

// The fields from the last position to the first; the reader builds them in
// the same order, so every field keeps its position.
int16_t writeFields(RecordStream* stream, const TableDefinition& t, bool empty) {
  uint16_t count = 0;
  const DefinitionHandle* fields = definitionItems<DefinitionHandle>(t.fields, t.fieldCount, count);
  // A table written as empty still gets its count record, holding zero, and no field records.
  if (empty || !fields) count = 0;
  if (int16_t error = writeWord(stream, kFieldCount, count)) return error;
  // The test looks at i before lowering it, so the unsigned counter ends cleanly: a count of 3
  // visits slots 2, 1 and 0, and a count of 0 visits none.
  for (uint16_t i = count; i-- > 0;) {
    if (int16_t error = writeField(stream, fields[i])) return error;
  }
  return 0;
}

int16_t writeIndex(RecordStream* stream, DefinitionHandle handle) {
  // Stands in for an index that cannot be locked, so that the announced index count still holds.
  // Both "no" flags are set to keep the file name and index name records from being written.
  IndexInfo none{};
  none.noIndexFile = 1;
  none.noIndexName = 1;
  IndexInfo* index = nullptr;
  if (lockIndexInfo(handle, index) != 0) index = &none;
  uint16_t keyCount = 0;
  const uint16_t* keys = definitionItems<uint16_t>(index->keyFields, index->keyFieldCount, keyCount);
  // The count is written from what can really be read, so it never announces key fields without
  // data behind them.
  if (!keys) keyCount = 0;
  Words w(kIndexValuesSize);
  w.word(0, index->kind);
  w.word(1, keyCount);
  w.word(2, index->noIndexFile);
  w.word(3, index->noIndexName);
  w.word(4, index->indexWord);
  w.word(5, index->indexWord2);
  w.word(6, index->indexWord3);
  int16_t error = w.write(stream, kIndexValues);
  if (!error && keyCount) {
    // One word per key field: 3 keys make a 6-byte record. The key fields and the expression with
    // its key length exclude each other, and a zero key count selects the expression.
    Words k(2u * keyCount);
    for (uint16_t i = 0; i < keyCount; ++i) k.word(i, keys[i]);
    error = k.write(stream, kIndexKeyFields);
  }
  if (!error && !keyCount) error = writeText(stream, kIndexExpression, textOf(index->keyExpression));
  if (!error && !keyCount) error = writeWord(stream, kIndexKeyLength, index->keyLength);
  // These two flags are negative: zero means that the name is present and its record follows.
  if (!error && index->noIndexFile == 0) error = writeText(stream, kIndexFileName, textOf(index->indexFileName));
  if (!error && index->noIndexName == 0) error = writeText(stream, kIndexName, textOf(index->indexName));
  return error;
}

int16_t writeIndexes(RecordStream* stream, const TableDefinition& t, bool empty) {
  uint16_t count = 0;
  const DefinitionHandle* indexes = definitionItems<DefinitionHandle>(t.indexes, t.indexCount, count);
  if (empty || !indexes) count = 0;
  if (int16_t error = writeWord(stream, kIndexCount, count)) return error;
  // Indexes go from first to last, unlike the fields.
  for (uint16_t i = 0; i < count; ++i) {
    if (int16_t error = writeIndex(stream, indexes[i])) return error;
  }
  return 0;
}

// With empty set, the table keeps its driver, directory, alias and values, but its name is blank
// and its field and index counts are zero.
int16_t writeTable(RecordStream* stream, DefinitionHandle handle, bool empty) {
  TableDefinition* t = nullptr;
  if (int16_t error = lockTableDefinition(handle, t)) return error;
  const BlockHandle driver = t->isServerTable ? t->sqlDriverName : t->dataDriverName;
  // From here errors are carried along instead of returned, so that the unlock below is reached on
  // every path after a successful lock.
  int16_t error = writeText(stream, kDriverName, textOf(driver));
  if (!error) error = writeText(stream, kTableName, empty ? "" : textOf(t->name));
  if (!error) error = writeText(stream, kTableDirectory, textOf(t->directory));
  if (!error) error = writeText(stream, kTableAlias, textOf(t->alias));
  if (!error) error = writeTableValues(stream, *t);
  if (!error) error = writeFields(stream, *t, empty);
  if (!error) error = writeIndexes(stream, *t, empty);
  unlockTableDefinition(handle);
  return error;
}

int16_t writeLinkTableAlias(RecordStream* stream, DefinitionHandle table) {
  // Starts as the null block, so a table without an alias to give still produces a record, with an
  // empty text.
  BlockHandle alias = kNullBlock;
  getTableAlias(table, alias);
  return writeText(stream, kLinkTableAlias, textOf(alias));
}

int16_t writeLinkFields(RecordStream* stream, DefinitionHandle fields) {
  uint16_t count = 0;
  // The list is walked twice, first to count and then to write, because the count record has to
  // come before the names.
  if (int16_t error = countLinkFieldNodes(fields, count)) return error;
  if (int16_t error = writeWord(stream, kLinkFieldCount, count)) return error;
  for (DefinitionHandle node = fields; node != kNullDefinition;) {
    DefinitionHandle field = kNullDefinition;
    BlockHandle name = kNullBlock;
    getLinkFieldNodeField(node, field);
    getFieldNameHandle(field, name);
    if (int16_t error = writeText(stream, kLinkFieldName, textOf(name))) return error;
    // The node serves as both input and output; the loop ends when the next node is
    // kNullDefinition.
    if (int16_t error = getNextLinkFieldNode(node, node)) return error;
  }
  return 0;
}

int16_t writeLink(RecordStream* stream, DefinitionHandle link) {
  FileLinkValues v;
  if (int16_t error = getFileLinkInfo(link, v)) return error;
  // The order is from-table alias, link fields, to-table alias, then the values. Tables are named
  // by alias, not by handle, since a handle has no meaning outside the running program.
  int16_t error = writeLinkTableAlias(stream, v.fromTable);
  if (!error) error = writeLinkFields(stream, v.linkFields);
  if (!error) error = writeLinkTableAlias(stream, v.toTable);
  if (error) return error;
  // The record has room for ten index numbers; a link never holds more.
  const uint16_t count = v.indexNumbers && v.indexNumberCount < kLinkIndexNumberRoom ? v.indexNumberCount
                         : v.indexNumbers                                            ? kLinkIndexNumberRoom
                                                                                     : 0;
  Words w(kLinkValuesSize);
  w.word(0, v.usesIndex);
  w.word(1, v.lookupIndex);
  w.word(2, v.lookupOption);
  // Index numbers take words 3 to 12 and their count sits behind them in word 13. With 2 numbers,
  // words 3 and 4 are filled and 5 to 12 stay zero.
  for (uint16_t i = 0; i < count; ++i) w.word(3 + i, v.indexNumbers[i]);
  w.word(13, count);
  w.word(14, v.lookupKind);
  // Only the value 1 is kept as such; any other link option is written as 0.
  w.word(15, v.linkOption == 1 ? 1 : 0);
  return w.write(stream, kLinkValues);
}

int16_t writeTables(RecordStream* stream, const Dictionary& dictionary, WrittenEmptyTest writtenEmpty, void* context) {
  uint16_t count = 0;
  if (int16_t error = countTableDefinitions(dictionary.tables, count)) return error;
  Words w(4);
  w.word(0, count);
  w.word(1, dictionary.verifyFlag);
  if (int16_t error = w.write(stream, kTableCount)) return error;
  for (DefinitionHandle h = dictionary.tables; h != kNullDefinition;) {
    // Without a test function every table is written in full. The context is passed through
    // untouched.
    const bool empty = writtenEmpty && writtenEmpty(h, context);
    if (int16_t error = writeTable(stream, h, empty)) return error;
    if (int16_t error = getNextTableDefinition(h, h)) return error;
  }
  return 0;
}

int16_t writeLinks(RecordStream* stream, const Dictionary& dictionary) {
  uint16_t count = 0;
  if (int16_t error = countFileLinks(dictionary.links, count)) return error;
  if (int16_t error = writeWord(stream, kLinkCount, count)) return error;
  for (DefinitionHandle h = dictionary.links; h != kNullDefinition;) {
    if (int16_t error = writeLink(stream, h)) return error;
    if (int16_t error = getNextFileLink(h, h)) return error;
  }
  return 0;
}

// A name in a fixed field: cut so that its terminator fits.
void putName(uint8_t* field, const std::string& name) {
  // The terminator is a zero already in the record, not copied here. A name exactly as long as the
  // field therefore loses its last character.
  std::memcpy(field, name.data(), name.size() < kDictionaryNameField ? name.size() : kDictionaryNameField - 1);
}

}  // namespace

int16_t writeSectionHeader(RecordStream* stream, uint16_t formFlag) {
  Words w(kHeaderSize);
  w.word(0, formFlag);
  w.word(1, 1);
  w.word(2, 0);
  // Byte 6 is the one right after the three words, which end at byte 5.
  w.data()[6] = static_cast<uint8_t>(kCurrentLetter);
  return w.write(stream, kHeader);
}

int16_t writeDictionaryRecord(RecordStream* stream, const ShortForm& form) {
  Words w(kDictionaryRecordSize);
  putName(w.data(), form.dictionaryName);
  putName(w.data() + kDictionaryNameField, form.relativeName);
  w.longAt(2 * kDictionaryNameField, form.viewId);
  const size_t count = form.savedFields.size();
  // The two name fields take 2 * kDictionaryNameField bytes and the view id 4 more, so this word
  // index lands directly behind the id.
  w.word(kDictionaryNameField + 2, static_cast<uint16_t>(count < 0xFFFF ? count : 0xFFFF));
  return w.write(stream, kDictionaryRecord);
}

int16_t writeSavedFieldDescriptions(RecordStream* stream, const ShortForm& form) {
  // The same limit as for the count in the dictionary record, so the number of groups written
  // agrees with the number announced there.
  const size_t count = form.savedFields.size() < 0xFFFF ? form.savedFields.size() : 0xFFFF;
  for (size_t i = 0; i < count; ++i) {
    const SavedFieldValues& field = form.savedFields[i];
    if (int16_t error = writeText(stream, kSavedFieldName, field.fullName.c_str())) return error;
    Words w(kSavedFieldValuesSize);
    w.longAt(0, field.tableId);
    w.longAt(4, field.fieldId);
    // Word 4 is byte 8, the first one after the two 4-byte ids.
    w.word(4, field.valueType);
    w.word(5, field.length);
    w.word(6, field.tableKind);
    w.word(7, field.isDatabaseField);
    if (int16_t error = w.write(stream, kSavedFieldValues)) return error;
    if (int16_t error = writeText(stream, kSavedFieldSource, field.sourceName.c_str())) return error;
  }
  return 0;
}

// Links go last because they refer to tables and fields by name, which must have been read before
// a link can be resolved.
int16_t writeDatabaseSection(RecordStream* stream, const Dictionary& dictionary, WrittenEmptyTest writtenEmpty,
                             void* context) {
  if (!stream) return kDbInternalError;
  if (int16_t error = writeQueryBlock(stream, dictionary.query)) return error;
  if (int16_t error = writeTables(stream, dictionary, writtenEmpty, context)) return error;
  return writeLinks(stream, dictionary);
}
