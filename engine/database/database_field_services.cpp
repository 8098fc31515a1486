/*
 * Answers the report's questions about database fields: use counts, place in the record, names,
 * and the saved form of a field and the way back from it. A field is named by its FieldInfo
 * handle, and the services that take one first check that a node in the database's list holds it.
 * Whether the database has saved-field descriptions decides where names are looked up: in those
 * descriptions if there are some, otherwise in the dictionary's tables. A field found by name is
 * given a node and a reference before its handle is handed out.
 */
#include "engine/database/database_field_services.h"

#include <cstring>
#include <string>

#include "engine/database/database.h"
#include "engine/database/dictionary.h"
#include "engine/database/driver_status.h"
#include "engine/database/field_node.h"
#include "engine/database/field_ref.h"
#include "engine/database/saved_field_description.h"
#include "engine/database/table_definition.h"
#include "engine/foundation/block_string.h"
#include "engine/foundation/record_stream.h"
#include "engine/foundation/string_helpers.h"

namespace {

const char* textOf(BlockHandle handle) { return static_cast<const char*>(blockData(handle)); }

// The report names a field by its FieldInfo handle; the field is the
// database's while a node holds that handle. 264 for no database or node.
int16_t nodeOf(Database* database, FieldHandle field, DefinitionHandle& node) {
  node = kNullDefinition;
  if (!database || field == kNullDefinition) return kDbInternalError;
  bool found = false;
  if (int16_t error = findFieldNode(database->fieldNodes, field, found, node)) return error;
  return found ? 0 : kDbInternalError;
}

// The handle comes back unchanged; the point of the call is the check in nodeOf. A handle that no
// node holds gives an error here and is never locked as field information.
int16_t fieldInfoOf(Database* database, FieldHandle field, DefinitionHandle& info) {
  info = kNullDefinition;
  DefinitionHandle node = kNullDefinition;
  if (int16_t error = nodeOf(database, field, node)) return error;
  info = field;
  return 0;
}

// The table part and the name of the field's full name.
int16_t nameParts(Database* database, FieldHandle field, std::string& table, std::string& name) {
  DefinitionHandle handle = kNullDefinition;
  if (int16_t error = fieldInfoOf(database, field, handle)) return error;
  FieldInfo* info = nullptr;
  if (int16_t error = lockFieldInfo(handle, info)) return error;
  const char* own = textOf(info->nameRef());
  const char* tablePart = nullptr;
  // With saved-field descriptions the table part is read from the field information itself;
  // otherwise it comes from the owner of the field's placement.
  if (database->getSavedFieldCount() != 0) {
    tablePart = textOf(info->owner());
  } else {
    FieldPlacement* placement = nullptr;
    // A failed lock is not returned as such. It leaves tablePart null, and the test after the
    // unlock turns that into kDbNoMemory.
    if (lockFieldPlacement(info->placement(), placement) == 0) {
      tablePart = textOf(placement->owner);
      unlockFieldPlacement(info->placement());
    }
  }
  unlockFieldInfo(handle);
  if (!own || !tablePart) return kDbNoMemory;
  table = tablePart;
  name = own;
  return 0;
}

// Brings a field into use by the report. An existing node and reference are reused, so resolving
// the same field twice adds nothing. The use count is not touched here; addFieldUse raises it.
int16_t findOrAddNode(Database& database, DefinitionHandle info, FieldHandle& field) {
  bool found = false;
  DefinitionHandle node = kNullDefinition;
  if (int16_t error = findFieldNode(database.fieldNodes, info, found, node)) return error;
  if (!found) {
    if (int16_t error = appendFieldNode(database.fieldNodes, info, node)) return error;
  }
  if (!database.findOrAddFieldRef(node, true)) return kDbNoMemory;
  field = info;
  return 0;
}

// One pass of the lookup by name: the table part before the separator, the
// field part after it.
int16_t findByName(Database& database, const std::string& text, char separator, bool byAlias,
                   DefinitionHandle& info) {
  info = kNullDefinition;
  // The split is at the first separator: with '.', "Orders.Ship.Date" gives the table "Orders" and
  // the field "Ship.Date". Text without the separator fails at once, before anything is allocated.
  const size_t at = text.find(separator);
  if (at == std::string::npos) return kDbInternalError;
  BlockHandle table = kNullBlock, name = kNullBlock;
  if (setBlockString(text.substr(0, at).c_str(), table) || setBlockString(text.substr(at + 1).c_str(), name)) {
    // When the second string fails, the first is already set and has to be released here, because
    // this return passes by the clean-up at the end.
    clearBlockString(table);
    return kDbNoMemory;
  }
  const DefinitionHandle tables = database.dictionary() ? database.dictionary()->tables : kNullDefinition;
  bool found = false;
  DefinitionHandle handle = kNullDefinition;
  int16_t error = byAlias ? findTableDefinitionByAlias(tables, table, found, handle)
                          : findTableDefinitionByName(tables, table, found, handle);
  // The searches report an absent table or field through found, not as an error, so absence is
  // turned into one here. The field search must wait for this test, as it works on the table
  // handle just found.
  if (!error && !found) error = kDbInternalError;
  if (!error) error = findTableField(handle, name, false, found, info);
  if (!error && !found) error = kDbInternalError;
  clearBlockString(table);
  clearBlockString(name);
  return error;
}

int16_t findNamedField(Database* database, const std::string& text, FieldHandle& field) {
  field = 0;
  if (!database) return kDbInternalError;
  DefinitionHandle info = kNullDefinition;
  // One description is enough to switch the whole lookup: the full text is then compared with the
  // stored names, and the dictionary is not tried even when nothing matches.
  if (database->getSavedFieldCount() != 0) {
    info = database->findSavedFieldInfo(text.c_str());
    if (info == kNullDefinition) return kDbNoMemory;
    return findOrAddNode(*database, info, field);
  }
  // The alias form with a dot is tried first, then the table-name form with a colon. "Orders:Id"
  // has no dot, so the first pass fails and the second looks for the table "Orders" and its field
  // "Id". The second pass follows any failure of the first.
  if (findByName(*database, text, '.', true, info) != 0 && findByName(*database, text, ':', false, info) != 0) {
    return kDbInternalError;
  }
  return findOrAddNode(*database, info, field);
}

// The next record of the tag, copied out; false when the next one is not it.
bool readFieldRecord(RecordStream* stream, uint16_t tag, std::string& bytes) {
  uint16_t found = 0, length = 0;
  // The header is only peeked at until the tag is known to match, so a record of another kind is
  // not read here.
  if (!stream || peekRecordHeader(stream, found, length) != kFileOk || found != tag) return false;
  BlockHandle block = kNullBlock;
  if (readRecord(stream, found, length, block) != kFileOk) return false;
  const char* data = textOf(block);
  // The bytes are copied before the block is freed, and by length, so zero bytes inside the record
  // are kept. boundedText relies on that to find names at fixed offsets.
  bytes.assign(data ? data : "", data ? length : 0);
  freeBlock(block);
  return true;
}

// The text of a stored name, never beyond its field or the record.
std::string boundedText(const std::string& bytes, size_t offset, size_t width) {
  if (offset >= bytes.size()) return {};
  // The text ends at the first zero byte, at the field's width or at the end of the record,
  // whichever comes first. With 10 bytes, offset 8 and width 40, room is 2.
  const size_t room = std::min(width, bytes.size() - offset);
  return std::string(bytes.c_str() + offset, strnlen(bytes.c_str() + offset, room));
}

}  // namespace

int16_t DatabaseFieldServices::getFieldInfo(Database* database, FieldHandle field, FieldInfo& info) {
  DefinitionHandle handle = kNullDefinition;
  if (int16_t error = fieldInfoOf(database, field, handle)) return error;
  FieldInfo* record = nullptr;
  if (int16_t error = lockFieldInfo(handle, record)) return error;
  // The caller gets a copy made while the record is locked, so it can be used after the unlock,
  // whose error is the answer.
  info = *record;
  return unlockFieldInfo(handle);
}

namespace {

// Runs the change on the field's node.
template <typename Change>
int16_t withNode(Database* database, FieldHandle field, Change change) {
  // The change runs only once the node is found and locked. On an earlier error it never runs, so
  // callers that hand out values must set them beforehand.
  DefinitionHandle handle = kNullDefinition;
  if (int16_t error = nodeOf(database, field, handle)) return error;
  FieldNode* node = nullptr;
  if (int16_t error = lockFieldNode(handle, node)) return error;
  change(*node);
  return unlockFieldNode(handle);
}

}  // namespace

int16_t DatabaseFieldServices::addFieldUse(Database* database, FieldHandle field) {
  return withNode(database, field, [](FieldNode& node) { ++node.useCount; });
}

int16_t DatabaseFieldServices::releaseFieldUse(Database* database, FieldHandle field) {
  return withNode(database, field, [](FieldNode& node) {
    // The count stops at 0, so one release too many does not wrap it. A node whose count reaches 0
    // stays in the list; removeReportField is what takes it out.
    if (node.useCount) --node.useCount;
  });
}

int16_t DatabaseFieldServices::getFieldPosition(Database* database, FieldHandle field, uint16_t& index,
                                                uint16_t& offset) {
  // Both are cleared first because the lambda is skipped on an error; the caller then sees 0 and 0
  // beside the error code.
  index = offset = 0;
  return withNode(database, field, [&](FieldNode& node) {
    index = node.index;
    offset = node.offset;
  });
}

int16_t DatabaseFieldServices::getFieldFullName(Database* database, FieldHandle field, char*& name) {
  name = nullptr;
  std::string table, own;
  if (int16_t error = nameParts(database, field, table, own)) return error;
  // The table part and the name are joined by a dot, as in "Orders.Id", the same form findByName
  // takes apart in its first pass.
  name = duplicateString((table + "." + own).c_str());
  return name ? 0 : kDbNoMemory;
}

int16_t DatabaseFieldServices::getFieldName(Database* database, FieldHandle field, char*& name) {
  name = nullptr;
  std::string table, own;
  if (int16_t error = nameParts(database, field, table, own)) return error;
  name = duplicateString(own.c_str());
  return name ? 0 : kDbNoMemory;
}

int16_t DatabaseFieldServices::getFieldSaveInfo(Database* database, FieldHandle field, uint16_t& tag,
                                                BlockHandle& block) {
  block = kNullBlock;
  if (!database) return kDbInternalError;
  // Without saved-field descriptions the field is stored as its full name alone. With them it is
  // stored as a fixed-size record holding both ids and the name, and a field without a description
  // is an error.
  if (database->getSavedFieldCount() == 0) {
    std::string table, own;
    if (int16_t error = nameParts(database, field, table, own)) return error;
    tag = kFieldNameRecord;
    return setBlockString((table + "." + own).c_str(), block) ? kDbNoMemory : 0;
  }
  DefinitionHandle info = kNullDefinition;
  if (int16_t error = fieldInfoOf(database, field, info)) return error;
  const SavedFieldDescription* description = database->findSavedFieldByRef(info);
  if (!description) return kDbInternalError;
  if (!allocBlock(block, kSavedFieldInfoSize)) return kDbNoMemory;
  auto* bytes = static_cast<uint8_t*>(blockData(block));
  const section::SavedFieldValues& v = description->values();
  // The ids are written byte by byte, lowest first, so the layout does not depend on the machine.
  // A table id of 0x01020304 becomes 04 03 02 01 in bytes 0 to 3; the field id fills bytes 4 to 7.
  for (int i = 0; i < 4; ++i) {
    bytes[i] = static_cast<uint8_t>(v.tableId >> (8 * i));
    bytes[4 + i] = static_cast<uint8_t>(v.fieldId >> (8 * i));
  }
  // A name that does not fit with its terminator is not stored at all.
  if (v.fullName.size() < kSavedFieldNameField) {
    std::memcpy(bytes + kSavedFieldNameOffset, v.fullName.c_str(), v.fullName.size());
  }
  tag = kSavedFieldRecord;
  return 0;
}

int16_t DatabaseFieldServices::freeFieldSaveInfo(Database*, FieldHandle, BlockHandle& block) {
  freeBlock(block);
  return 0;
}

int16_t DatabaseFieldServices::resolveSavedFieldRef(Database* database, uint16_t tag, RecordStream* stream,
                                                    FieldHandle& field) {
  field = 0;
  if (!database || (tag != kFieldNameRecord && tag != kSavedFieldRecord)) return kDbInternalError;
  std::string bytes;
  if (!readFieldRecord(stream, tag, bytes)) return kDbInternalError;
  // A name record is text from its first byte. In the other kind the name stands at a fixed
  // offset, and the ids before it play no part in finding the field.
  if (tag == kFieldNameRecord) return findNamedField(database, boundedText(bytes, 0, bytes.size()), field);
  // Without a view the stored name finds the saved-field description; the
  // name is read only as far as the record holds it.
  return findNamedField(database, boundedText(bytes, kSavedFieldNameOffset, kSavedFieldNameField), field);
}

int16_t DatabaseFieldServices::findFieldByName(Database* database, BlockHandle name, FieldHandle& field) {
  field = 0;
  const char* text = textOf(name);
  if (!database || !text) return kDbInternalError;
  return findNamedField(database, text, field);
}

int16_t DatabaseFieldServices::removeReportField(Database* database, FieldHandle& field) {
  DefinitionHandle node = kNullDefinition;
  if (int16_t error = nodeOf(database, field, node)) return error;
  // References are found by node handle, so this comes before the node is unlinked and freed.
  // Passing false keeps a reference from being made just to be released.
  FieldRef* reference = database->findOrAddFieldRef(node, false);
  bool found = false;
  if (int16_t error = unlinkDefinitionRecord<FieldNode>(database->fieldNodes, node, found)) return error;
  // The node is freed only when the unlink really took it out of the list.
  if (found) freeDefinition(node);
  if (reference) database->releaseFieldRef(reference);
  // The caller's handle is cleared because it no longer names a field of this database; with 0,
  // nodeOf would refuse it.
  field = 0;
  return 0;
}

// Every caller shares one object, built on the first call and kept until the program ends.
DatabaseFieldServices& databaseFieldServices() {
  static DatabaseFieldServices services;
  return services;
}
