/*
 * Turns the bytes of a report's database section into a live Database and back again. Loading
 * copies the bytes into a memory block, reads that block through a record stream into the
 * dictionary or a short form, and then resets the run-time state. Saving chooses the form from the
 * Database's contents and lets the section writers fill a new block. The stream and the working
 * block are released on success and failure alike.
 */
#include "engine/database/database_service.h"

#include <cstring>
#include <new>
#include <string>

#include "engine/database/database.h"
#include "engine/database/database_section_reader.h"
#include "engine/database/database_section_writer.h"
#include "engine/database/dictionary.h"
#include "engine/database/driver_status.h"
#include "engine/database/saved_field_description.h"
#include "engine/database/table_definition.h"
#include "engine/database/table_use.h"
#include "engine/foundation/record_stream.h"
#include "platform/kernel/memory.h"
#include "platform/keyboard/collation.h"

namespace {

// Running out of memory keeps its own status, 257; every other stream failure folds into 264.
int16_t streamStatus(FileErrorCode status) {
  if (status == kFileOk) return 0;
  return status == kFileNotEnoughMemory ? kDbNoMemory : kDbInternalError;
}

// The short form goes into the Database: its name, the view id and the
// saved-field descriptions.
int16_t takeShortForm(Database& database, const section::ShortForm& form) {
  database.setName(form.dictionaryName.c_str());
  database.setSourceId(form.viewId);
  for (const section::SavedFieldValues& values : form.savedFields) {
    auto* description = new (std::nothrow) SavedFieldDescription(values);
    if (!description) return kDbNoMemory;
    // The description is added before its handle is checked, so the failing return has nothing of
    // its own to delete; the caller deletes the whole Database.
    database.addSavedField(description);
    if (description->fieldInfo() == kNullDefinition) return kDbNoMemory;
  }
  return 0;
}

// The name made relative to the base path when it lies below it.
std::string relativeName(const std::string& name, const std::string& base) {
  // A name no longer than the base is kept whole, so the result is not cut to nothing. With base
  // "C:\REPORTS\" (11 characters), "c:\reports\SALES.DIC" becomes "SALES.DIC".
  if (base.empty() || name.size() <= base.size()) return name;
  if (plat::compareAnsiNoCase(name.substr(0, base.size()).c_str(), base.c_str()) != 0) return name;
  return name.substr(base.size());
}

section::ShortForm shortFormOf(const Database& database) {
  section::ShortForm form;
  // getName gives a heap copy that must be freed here; its text goes into the form first, and a
  // null name becomes an empty one.
  char* name = database.getName();
  form.dictionaryName = name ? name : "";
  plat::heapFree(name);
  form.relativeName = relativeName(form.dictionaryName, database.basePath);
  form.viewId = database.getSourceId();
  for (uint16_t i = 0; i < database.getSavedFieldCount(); ++i) {
    form.savedFields.push_back(database.getSavedField(i)->values());
  }
  return form;
}

// A table from a dictionary that can describe it again, none of whose
// fields the report uses, is stored by its dictionary alone.
bool writtenEmpty(DefinitionHandle table, void* context) {
  const auto& database = *static_cast<const Database*>(context);
  bool canFetch = false, used = false;
  uint16_t count = 0;
  // A failed or negative answer means the table is written in full. It is left out only when its
  // dictionary can supply it and the count succeeds with no field in use.
  if (canFetchTableInfoFromDictionary(table, canFetch) != 0 || !canFetch) return false;
  const DefinitionHandle links = database.dictionary()->links;
  return countTableFieldsInUse(table, count, database.fieldNodes, links, used) == 0 && !used;
}

int16_t writeSection(RecordStream* stream, const Database& database) {
  // The header flag and the records after it must agree, so both follow from this one value. One
  // saved field without a source already gives flag 1, the dictionary record and the descriptions.
  const bool shortForm = database.hasSource() || database.getSavedFieldCount() != 0;
  if (int16_t error = writeSectionHeader(stream, shortForm ? 1 : 0)) return error;
  if (shortForm) {
    const section::ShortForm form = shortFormOf(database);
    if (int16_t error = writeDictionaryRecord(stream, form)) return error;
    return writeSavedFieldDescriptions(stream, form);
  }
  if (!database.dictionary()) return kDbInternalError;
  // The cast only fits the callback's void* context; writtenEmpty turns it back into a const
  // Database.
  return writeDatabaseSection(stream, *database.dictionary(), writtenEmpty, const_cast<Database*>(&database));
}

}  // namespace

int16_t readDatabaseSection(BlockHandle section, Database*& database, const char* baseDirectory) {
  database = new (std::nothrow) Database();
  if (!database) return kDbNoMemory;
  // A Database that came up without its dictionary counts as out of memory, and the stream is then
  // not opened.
  int16_t error = database->dictionary() ? 0 : kDbNoMemory;
  RecordStream* stream = nullptr;
  if (!error) error = streamStatus(openMemoryRecordStream(section, stream));
  section::ShortForm form;
  bool isShortForm = false;
  if (!error) error = readDatabaseSectionRecords(stream, *database->dictionary(), form, isShortForm);
  // Closed whether or not the reading worked; the short form is a local that outlives the stream.
  if (stream) closeRecordStream(stream);
  if (!error && isShortForm) error = takeShortForm(*database, form);
  if (!error) database->basePath = baseDirectory ? baseDirectory : "";
  if (!error) return 0;
  // Reached by each failure after the allocation, so a half-filled Database goes together with
  // whatever it had taken over.
  delete database;
  database = nullptr;
  return error;
}

int16_t loadDatabase(Database*& database, const uint8_t* data, uint16_t length, uint16_t flags,
                     const char* baseDirectory) {
  database = nullptr;
  if (!data || length == 0) return kDbInternalError;
  BlockHandle block = kNullBlock;
  if (!allocBlock(block, length)) return kDbNoMemory;
  std::memcpy(blockData(block), data, length);
  const int16_t error = readDatabaseSection(block, database, baseDirectory);
  // The block is only a working copy, freed before the status is looked at so that both outcomes
  // release it.
  freeBlock(block);
  if (error) return error;
  // The pointer and the count are cleared along with the range specifications, so nothing later
  // walks freed ones.
  destroyFieldRangeSpecs(database->ranges, database->rangeCount);
  database->ranges = nullptr;
  database->rangeCount = 0;
  database->rangeUses.clear();
  database->fieldNotify = nullptr;
  database->fieldNotifyContext = 0;
  database->loadWord = flags;
  // A driver session that cannot be opened now is tried again when the
  // table is read; the report loads.
  openTaskDriverSessions(*database->dictionary());
  return 0;
}

int16_t closeDatabase(Database*& database) {
  if (!database) return kDbInternalError;
  delete database;
  database = nullptr;
  return 0;
}

int16_t saveDatabase(const Database* database, BlockHandle& block) {
  block = kNullBlock;
  if (!database) return kDbInternalError;
  RecordStream* stream = nullptr;
  if (int16_t error = streamStatus(createMemoryRecordStream(block, stream))) return error;
  const int16_t error = writeSection(stream, *database);
  // The record carries the section's records, not the block's zero padding.
  const uint16_t written = static_cast<MemoryRecordStream*>(stream)->position();
  // Closing comes after the position is read, because the stream cannot be asked afterwards, and
  // it happens even when writing failed.
  const int16_t closed = streamStatus(closeRecordStream(stream));
  if (!error && !closed && written) reallocBlock(block, written);
  // Either failure frees the block; when both fail, the writing error is the one answered.
  if (error || closed) freeBlock(block);
  return error ? error : closed;
}

void freeDatabaseBlock(const Database* /*database*/, BlockHandle& block) { freeBlock(block); }

int16_t setDatabaseBasePath(Database* database, const char* path) {
  if (!database) return kDbInternalError;
  // A null path clears the base, after which relativeName leaves names whole on saving.
  database->basePath = path ? path : "";
  return 0;
}

int16_t getVerifyDatabaseFlag(const Database* database, uint16_t& flag) {
  // Cleared first, so a caller that ignores the status sees 0.
  flag = 0;
  if (!database || !database->dictionary()) return kDbInternalError;
  flag = database->dictionary()->verifyFlag;
  return 0;
}
