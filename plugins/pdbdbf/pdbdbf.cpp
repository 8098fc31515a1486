// The data-file driver "PDBDBF.DLL": dBASE III tables (.dbf) with their memo
// files (.dbt), read at the newest interface version (1.15). The files are
// read by the reader beside this file; this is the driver's side of the
// interface: open tables by handle, their descriptions, the reading passes
// (the whole file in file order, passing over deleted records and records
// no selection range wants) and the lookups on a declared index.
//
// Where the engine's field records place a value (the words after a field
// record's placement words, as the engine builds them for reading):
//   further[0..1] the field is in use, [2..3] its byte offset in the
//   record area, [4..5] it is a link key, [6..7] its byte offset in the key
//   area. The field null words hold one word per field in use and the key
//   null flags one per key, in field order. The index info's chosen index is
//   the word in further[0..1] (a position among the declared indexes).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <strings.h>
#include <vector>

#include "ovqlpe/driver.h"
#include "plugins/pdbdbf/dbase_table.h"
#include "plugins/pdbdbf/dbase_values.h"
#include "plugins/pdbdbf/range_filter.h"

namespace {

using pdbdbf::DbaseIndex;
using pdbdbf::DbaseStatus;
using pdbdbf::DbaseTable;

constexpr uint16_t kMinorVersion = 15;
constexpr const char* kDatabaseName = "dBASE III";

// The enum's values are passed on unchanged, so they have to equal the PHYSDB status codes.
uint16_t status(DbaseStatus s) { return static_cast<uint16_t>(s); }

// Copies the bytes because the words lie in byte arrays that need not be aligned.
uint16_t readWord(const uint8_t* p) {
  uint16_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// Where one field of the engine's description goes when a record is read.
struct Placement {
  size_t field = 0;  // position among the table's fields
  uint16_t length = 0;
  bool inUse = false;
  uint16_t offset = 0;
  // Position among the fields in use, which is the word this field takes in the field nulls.
  uint16_t nullIndex = 0;
  bool isKey = false;
  uint16_t keyOffset = 0;
  // Position among the keys only, counted apart from `nullIndex`.
  uint16_t keyIndex = 0;
};

// One open table and the state of the pass over it. The Init entries fill `placements` and
// `ranges` and reset a position, the read and lookup entries move that position on, and
// TermDataFileForReading clears these again while the table stays open. A table has one sequential
// position and one lookup position, so two passes over the same handle would disturb each other.
struct OpenFile {
  DbaseTable table;
  int chosenIndex = -1;  // the index to look up in
  std::vector<Placement> placements;
  pdbdbf::RangeFilter ranges;
  // The record the next sequential read starts at, counted in file order with deleted records
  // included.
  uint32_t nextRecord = 0;
  // Position in the chosen index of the record delivered last, or npos when the next lookup has to
  // search afresh.
  size_t lookupPosition = DbaseIndex::npos;
  // How many bytes of the index key a lookup compares; it may be less than the whole key.
  uint16_t keyLength = 0;
};

// Owns each open table under its handle. The handle is also the table id written into memo values,
// which lets a memo be fetched later from its value alone.
std::map<uint32_t, std::unique_ptr<OpenFile>> gFiles;
// Counts upward instead of reusing closed handles, so until it wraps around a memo value of a
// closed table cannot name a newer one.
uint32_t gLastHandle = 0;

// The pointer holds until the handle is closed or the driver terminated; null for a handle that is
// not open.
OpenFile* fileOf(uint32_t handle) {
  auto it = gFiles.find(handle);
  return it == gFiles.end() ? nullptr : it->second.get();
}

// Every entry answers a status and lets no exception out.
template <typename Body>
uint16_t guarded(Body&& body) {
  // Exceptions must not cross the C interface. Memory failure has to be caught first, since the
  // handler after it takes everything.
  try {
    return body();
  } catch (const std::bad_alloc&) {
    return PHYSDB_STATUS_NO_MEMORY;
  } catch (...) {
    return PHYSDB_STATUS_DRIVER_ERROR;
  }
}

// Uses malloc because the matching Free entries call free. Null when memory runs out, which
// callers have to test.
char* copyText(const std::string& text) {
  char* copy = static_cast<char*>(std::malloc(text.size() + 1));
  if (copy) std::memcpy(copy, text.c_str(), text.size() + 1);
  return copy;
}

// Shared by the three open entries. There are three outcomes to tell apart: an error status,
// success with `recognized` 0 for a file of another kind, and success with `recognized` 1 and a
// handle. A dBASE table that is damaged sets `recognized` to 1 but returns an error and no handle.
uint16_t openTable(const char* name, const char* indexName, uint16_t* recognized, uint32_t* handle,
                   int chosenIndex) {
  if (recognized) *recognized = 0;
  if (handle) *handle = 0;
  if (!name || !recognized || !handle) return PHYSDB_STATUS_DRIVER_ERROR;
  auto file = std::make_unique<OpenFile>();
  // The id is chosen before opening because the table puts it into the memo values it decodes. 0
  // is left out since it stands for no handle, and after a wrap-around ids still in use are
  // stepped over.
  uint32_t id = gLastHandle + 1;
  while (id == 0 || gFiles.count(id)) ++id;
  DbaseStatus s = file->table.open(name, id, indexName ? indexName : "");
  // Nothing could be read from the file here, so the caller gets the error rather than the answer
  // that it is another kind of file.
  if (s == DbaseStatus::notFound || s == DbaseStatus::permission) return status(s);
  if (!file->table.recognised()) return PHYSDB_STATUS_SUCCESS;  // not a dBASE III table
  *recognized = 1;
  if (s != DbaseStatus::ok) return status(s);
  // Only a table that opened fully is registered; on the earlier returns `file` closes it again.
  file->chosenIndex = chosenIndex;
  gLastHandle = id;
  gFiles[id] = std::move(file);
  *handle = id;
  return PHYSDB_STATUS_SUCCESS;
}

// The index's position among the declared ones, or -1 without a description. It is not checked
// against the table here; the lookup entries do that before they use it.
int chosenIndexOf(const PhysDbIndexInfo* index) { return index ? readWord(index->further) : -1; }

int fieldNumberOf(const DbaseTable& table, const char* name) {
  if (!name) return -1;
  const auto& fields = table.fields();
  for (size_t i = 0; i < fields.size(); ++i)
    if (::strcasecmp(fields[i].name.c_str(), name) == 0) return static_cast<int>(i);
  return -1;
}

// The engine's description of the fields it reads, matched to the table's
// fields by name; a field in use that the table lacks, or whose type or
// length changed, is a file that no longer fits its report.
uint16_t placeFields(OpenFile& file, const PhysDbFileInfo* info) {
  // Dropped first so that placements from an earlier pass cannot be mixed with the new ones.
  file.placements.clear();
  if (!info || (info->fieldCount && !info->fields)) return PHYSDB_STATUS_DRIVER_ERROR;
  uint16_t used = 0, keys = 0;
  for (uint16_t i = 0; i < info->fieldCount; ++i) {
    const PhysDbFieldRecord& r = info->fields[i];
    Placement p;
    p.inUse = readWord(r.further) != 0;
    p.offset = readWord(r.further + 2);
    p.isKey = readWord(r.further + 4) != 0;
    p.keyOffset = readWord(r.further + 6);
    // A field that is neither read nor a key gets no null word and may even be absent from the
    // table.
    if (!p.inUse && !p.isKey) continue;
    int n = fieldNumberOf(file.table, r.name);
    if (n < 0) return PHYSDB_STATUS_FILE_INTEGRITY;
    const pdbdbf::DbaseField& field = file.table.fields()[n];
    // A memo may also be asked for as a persistent memo: its value names its
    // table and block either way.
    const bool persistentMemo = field.type == 'M' && r.valueType == PHYSDB_VALUE_PERSISTENT_MEMO;
    // Values are later copied by this length without another check, so it has to equal the length
    // that decoding fills.
    if ((r.valueType != pdbdbf::valueTypeOf(field) && !persistentMemo) || r.length != pdbdbf::valueLengthOf(field))
      return PHYSDB_STATUS_FILE_INTEGRITY;
    p.field = static_cast<size_t>(n);
    p.length = r.length;
    // The two counters run apart. With A in use, B only a key and C both, A and C take field nulls
    // 0 and 1 while B and C take key nulls 0 and 1.
    if (p.inUse) p.nullIndex = used++;
    if (p.isKey) p.keyIndex = keys++;
    file.placements.push_back(p);
  }
  return PHYSDB_STATUS_SUCCESS;
}

// Turns one of the engine's ranges into the filter's form. A range on an unknown field, or one
// with a count but no bounds, is left out, and the pass then runs without it.
void addRange(OpenFile& file, const PhysDbRangeRecord* r) {
  if (!r) return;
  int n = fieldNumberOf(file.table, r->fieldName);
  if (n < 0 || (r->boundCount && !r->bounds)) return;
  pdbdbf::FieldRange range;
  range.field = static_cast<uint16_t>(n);
  range.valueType = r->valueType;
  range.length = r->length;
  range.inside = r->include != 0;
  for (uint16_t i = 0; i < r->boundCount; ++i) {
    const PhysDbRangeBound& b = r->bounds[i];
    pdbdbf::RangeBound bound;
    const auto* low = static_cast<const uint8_t*>(b.lower);
    const auto* high = static_cast<const uint8_t*>(b.upper);
    // A null pointer means the range is open on that side, so the bound stays unset. Otherwise
    // `length` bytes are copied, and the engine's buffer is not needed after this call.
    if (low) bound.low.emplace(low, low + r->length);
    if (high) bound.high.emplace(high, high + r->length);
    bound.lowInclusive = b.lowerFlag != 0;
    bound.highInclusive = b.upperFlag != 0;
    range.bounds.push_back(std::move(bound));
  }
  file.ranges.add(file.table.fields(), std::move(range));
}

// Writes one record into the areas the engine passed. Each of the four may be null and is then
// skipped. Both sides are served from a single decoding, so a field that is read and also a key
// gets the same bytes in each.
void deliver(OpenFile& file, const uint8_t* record, void* area, uint16_t* fieldNulls, void* key,
             uint16_t* keyNulls) {
  // Large enough for each value: the longest is a string of 254 characters with its terminator,
  // 255 bytes.
  uint8_t value[256];
  for (const Placement& p : file.placements) {
    bool present = file.table.decode(p.field, record, value);
    // The bytes are copied even for a null value, so the area does not keep those of the record
    // before; the null word tells the two cases apart.
    if (p.inUse && area) std::memcpy(static_cast<uint8_t*>(area) + p.offset, value, p.length);
    if (p.inUse && fieldNulls) fieldNulls[p.nullIndex] = present ? 0 : 1;
    if (p.isKey && key) std::memcpy(static_cast<uint8_t*>(key) + p.keyOffset, value, p.length);
    if (p.isKey && keyNulls) keyNulls[p.keyIndex] = present ? 0 : 1;
  }
}

// The next live record the ranges may want, from the reading position on.
uint16_t readNext(OpenFile& file, void* area, uint16_t* fieldNulls, void* key, uint16_t* keyNulls,
                  uint16_t* hasRecord, uint32_t* passedOver) {
  if (hasRecord) *hasRecord = 0;
  // Counts only records the ranges refused. If the next four records are deleted, refused, refused
  // and wanted, the call delivers the fourth and reports 2.
  uint32_t passed = 0;
  DbaseTable& table = file.table;
  while (file.nextRecord < table.recordCount()) {
    const uint8_t* record = nullptr;
    // The position moves on before the status is tested, so a call after a failed read goes to the
    // next record instead of repeating this one.
    if (DbaseStatus s = table.readRecord(file.nextRecord++, record); s != DbaseStatus::ok) return status(s);
    if (DbaseTable::isDeleted(record)) continue;
    // The filter gets a way to decode fields of this record instead of decoded values, so it needs
    // no knowledge of the table.
    if (!file.ranges.keeps([&](uint16_t n, uint8_t* v) { return table.decode(n, record, v); })) {
      ++passed;
      continue;
    }
    // `record` is valid only until the next read, so it has to be copied out before the loop or
    // another call reads on.
    deliver(file, record, area, fieldNulls, key, keyNulls);
    if (hasRecord) *hasRecord = 1;
    break;
  }
  // Also reached at the end of the table, where the answer is success with `hasRecord` still 0.
  if (passedOver) *passedOver = passed;
  return PHYSDB_STATUS_SUCCESS;
}

// Also frees a description that was only partly built: calloc left the names not yet set null, and
// free accepts null.
void freeFileInfo(PhysDbFileInfo* info) {
  if (!info) return;
  for (uint16_t i = 0; info->fields && i < info->fieldCount; ++i) std::free(info->fields[i].name);
  std::free(info->fields);
  std::free(info->name);
  std::free(info);
}

// `indexCount` is set before the records are allocated, so `records` is tested as well as the
// count.
void freeIndexInfo(PhysDbIndexInfo* info) {
  if (!info) return;
  auto* records = static_cast<PhysDbIndexRecord*>(info->records);
  for (uint16_t i = 0; records && i < info->indexCount; ++i) {
    std::free(records[i].keyFields);
    std::free(records[i].indexFileName);
    std::free(records[i].indexName);
  }
  std::free(records);
  std::free(info);
}

// Accepts both separators, since a name may arrive with either.
std::string fileNamePart(const std::string& path) {
  size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Fills one zeroed record. On failure the pieces already allocated stay in it, and the caller
// releases them through freeIndexInfo.
uint16_t describeIndex(const DbaseIndex& index, const std::string& indexFile, PhysDbIndexRecord& r) {
  const pdbdbf::IndexDeclaration& d = index.declaration();
  r.kind = d.unique ? 1 : 0;
  r.keyFieldCount = static_cast<uint16_t>(d.fields.size());
  r.keyFields = static_cast<uint16_t*>(std::calloc(d.fields.size(), sizeof(uint16_t)));
  r.indexName = copyText(d.name);
  r.indexFileName = copyText(indexFile);
  if (!r.keyFields || !r.indexName || !r.indexFileName) return PHYSDB_STATUS_NO_MEMORY;
  for (size_t k = 0; k < d.fields.size(); ++k) r.keyFields[k] = d.fields[k];
  r.noIndexFile = 0;
  r.noIndexName = 0;
  r.indexWord2 = 1;
  r.indexWord3 = 1;
  return PHYSDB_STATUS_SUCCESS;
}

// Fetches the text a memo value points to: the table id in its first 4 bytes, the block number in
// the next 4. Without `file` the table is found by that id; with it the id has to match, so a
// value of one table is not read from the memo file of another. The caller owns the text and
// returns it through a Free entry.
uint16_t fetchMemo(OpenFile* file, const void* value, char** memo) {
  if (!memo) return PHYSDB_STATUS_DRIVER_ERROR;
  *memo = nullptr;
  if (!value) return PHYSDB_STATUS_DRIVER_ERROR;
  uint32_t tableId, block;
  std::memcpy(&tableId, value, sizeof tableId);
  std::memcpy(&block, static_cast<const uint8_t*>(value) + 4, sizeof block);
  if (!file) file = fileOf(tableId);
  if (!file || file->table.tableId() != tableId) return PHYSDB_STATUS_DRIVER_ERROR;
  std::string text;
  if (DbaseStatus s = file->table.memoText(block, text); s != DbaseStatus::ok) return status(s);
  *memo = copyText(text);
  return *memo ? PHYSDB_STATUS_SUCCESS : PHYSDB_STATUS_NO_MEMORY;
}

uint16_t setFlag(uint16_t* flag, uint16_t value) {
  if (!flag) return PHYSDB_STATUS_DRIVER_ERROR;
  *flag = value;
  return PHYSDB_STATUS_SUCCESS;
}

}  // namespace

extern "C" {

PHYSDB_EXPORT int16_t PhysDbVersionNumber(uint16_t* major, uint16_t* minor, char*) {
  // This entry signals failure with 1 and success with 0, as its signed return type sets it apart
  // from the status codes.
  if (!major || !minor) return 1;
  *major = PHYSDB_MAJOR_VERSION;
  *minor = kMinorVersion;
  return 0;
}

// ---- Capabilities

PHYSDB_EXPORT uint16_t SQLCompatible(uint16_t* flags, char*) {
  if (!flags) return PHYSDB_STATUS_DRIVER_ERROR;
  // Three words are written, so `flags` has to have room for all of them.
  flags[0] = flags[1] = flags[2] = 0;
  return PHYSDB_STATUS_SUCCESS;
}
PHYSDB_EXPORT uint16_t CanReadSortedOrder(uint16_t* flag, char*) { return setFlag(flag, 0); }
// The ranges are those InitDataFileForReadingVer17 takes and readNext applies.
PHYSDB_EXPORT uint16_t CanReadRangeOfValues(uint16_t* flag, char*) { return setFlag(flag, 1); }
PHYSDB_EXPORT uint16_t CanRecognizeDataFile(uint16_t* flag, char*) { return setFlag(flag, 1); }
PHYSDB_EXPORT uint16_t CanFetchDataFileInfo(uint16_t* flag, char*) { return setFlag(flag, 1); }
PHYSDB_EXPORT uint16_t CanFetchDataFileIndexInfo(uint16_t* flag, char*) { return setFlag(flag, 1); }
// The declared indexes are built in memory when a table opens, so there is no index file to build.
PHYSDB_EXPORT uint16_t CanBuildIndex(uint16_t* flag, char*) { return setFlag(flag, 0); }
PHYSDB_EXPORT uint16_t CanFetchNRecurringRecords(uint16_t* flag, char*) { return setFlag(flag, 1); }
PHYSDB_EXPORT uint16_t CanUseRecordLocking(void*, uint16_t* flag, char*) { return setFlag(flag, 0); }
PHYSDB_EXPORT uint16_t CanUseFileLocking(void*, uint16_t* flag, char*) { return setFlag(flag, 0); }
PHYSDB_EXPORT uint16_t UseRecordLocking(void*, uint16_t, char*) { return PHYSDB_STATUS_NOT_IMPLEMENTED; }
PHYSDB_EXPORT uint16_t UseFileLocking(void*, uint16_t, char*) { return PHYSDB_STATUS_NOT_IMPLEMENTED; }

// ---- Life cycle: the tables are the driver's; sessions need nothing.

PHYSDB_EXPORT uint16_t InitPhysicalDatabase(char*) { return PHYSDB_STATUS_SUCCESS; }
// Closes all tables still open, which ends their handles. The handle counter is not reset, so old
// handles are not given out again at once.
PHYSDB_EXPORT uint16_t TermPhysicalDatabase(char*) {
  gFiles.clear();
  return PHYSDB_STATUS_SUCCESS;
}
PHYSDB_EXPORT uint16_t OpenSession(char*) { return PHYSDB_STATUS_SUCCESS; }
PHYSDB_EXPORT uint16_t TermSession(char*) { return PHYSDB_STATUS_SUCCESS; }

// ---- Servers: dBASE tables are plain files, so a log-on has nothing to do.

PHYSDB_EXPORT uint16_t LogOnServer(PhysDbLogOnBlock*, uint32_t* session, const char*, char*) {
  if (session) *session = 0;
  return PHYSDB_STATUS_SUCCESS;
}
PHYSDB_EXPORT uint16_t LogOffServer(uint32_t* session, char*) {
  if (session) *session = 0;
  return PHYSDB_STATUS_SUCCESS;
}
PHYSDB_EXPORT uint16_t ParseLogOnInfo(const char*, uint16_t, char*, char*) { return PHYSDB_STATUS_SUCCESS; }
PHYSDB_EXPORT uint16_t RebuildConnectBuf(const char*, char* connect, uint16_t connectSize, char*) {
  // The connect text is empty; with a size of 0 not even the terminator may be written.
  if (connect && connectSize) connect[0] = 0;
  return PHYSDB_STATUS_SUCCESS;
}
PHYSDB_EXPORT uint16_t FetchDatabaseName(char** name, char*) {
  if (!name) return PHYSDB_STATUS_DRIVER_ERROR;
  *name = copyText(kDatabaseName);
  return *name ? PHYSDB_STATUS_SUCCESS : PHYSDB_STATUS_NO_MEMORY;
}
PHYSDB_EXPORT uint16_t FreeDatabaseName(char** name, char*) {
  // Setting the pointer to null makes a second call harmless, as free ignores null.
  if (name) std::free(*name), *name = nullptr;
  return PHYSDB_STATUS_SUCCESS;
}

// ---- Opening

PHYSDB_EXPORT uint16_t OpenDataFileIfRecognizedVer113(const char* name, uint16_t, uint16_t* recognized,
                                                      uint32_t* handle, uint16_t, void**, uint16_t, char*, char*,
                                                      char*, char*, char*) {
  // No index is chosen here, so lookups need InitDataFileAndIndexForReadV115 to name one.
  return guarded([&] { return openTable(name, nullptr, recognized, handle, -1); });
}

PHYSDB_EXPORT uint16_t OpenDataAndIndexFileIfRecogV113(const char* dataName, const char* indexName,
                                                       uint16_t* recognized, uint32_t* handle, void**, uint16_t,
                                                       char*, char*, char*, char*, char*) {
  // Only this entry names the index file itself; the other two leave the table to look for one
  // beside the data file.
  return guarded([&] { return openTable(dataName, indexName, recognized, handle, -1); });
}

PHYSDB_EXPORT uint16_t OpenDataFileAndIndexChoiceVer113(const char* dataName, void* indexList, uint16_t* recognized,
                                                        uint32_t* handle, uint16_t, char*, char*, char*, char*,
                                                        char*) {
  // The choice is stored now and stays in force unless the Init entry for lookups passes another.
  return guarded([&] {
    return openTable(dataName, nullptr, recognized, handle,
                     chosenIndexOf(static_cast<const PhysDbIndexInfo*>(indexList)));
  });
}

PHYSDB_EXPORT uint16_t CloseDataFile(uint32_t handle, char*) {
  // Erasing the entry destroys the table along with its pass state. A handle that is not open is
  // an error.
  return gFiles.erase(handle) ? PHYSDB_STATUS_SUCCESS : PHYSDB_STATUS_DRIVER_ERROR;
}

// ---- Descriptions, in the driver's own memory until the free entries.

PHYSDB_EXPORT uint16_t FetchDataFileInfo(uint32_t handle, uint16_t, PhysDbFileInfo** info, char*) {
  if (!info) return PHYSDB_STATUS_DRIVER_ERROR;
  *info = nullptr;
  OpenFile* file = fileOf(handle);
  if (!file) return PHYSDB_STATUS_DRIVER_ERROR;
  const auto& fields = file->table.fields();
  // Zeroed memory lets freeFileInfo release the description at whatever point building it stops.
  auto* made = static_cast<PhysDbFileInfo*>(std::calloc(1, sizeof(PhysDbFileInfo)));
  if (!made) return PHYSDB_STATUS_NO_MEMORY;
  made->fileKind = 1;  // a table of recurring records
  made->fieldCount = static_cast<uint16_t>(fields.size());
  made->fields = static_cast<PhysDbFieldRecord*>(std::calloc(fields.size(), sizeof(PhysDbFieldRecord)));
  if (!made->fields) return freeFileInfo(made), PHYSDB_STATUS_NO_MEMORY;
  for (size_t i = 0; i < fields.size(); ++i) {
    const pdbdbf::DbaseField& f = fields[i];
    PhysDbFieldRecord& r = made->fields[i];
    r.name = copyText(f.name);
    if (!r.name) return freeFileInfo(made), PHYSDB_STATUS_NO_MEMORY;
    // placeFields compares type and length with these same two functions, so a description handed
    // back unchanged fits the table.
    r.valueType = pdbdbf::valueTypeOf(f);
    r.length = pdbdbf::valueLengthOf(f);
    r.driverWord1 = static_cast<uint16_t>(static_cast<uint8_t>(f.type));
    r.driverWord2 = f.decimals;
    // These words describe the field within the dBASE record: its byte offset, its position among
    // the fields and, further down, its width there. They differ from the offsets in `further`,
    // which refer to the engine's areas.
    r.placementWord1 = f.offset;
    r.placementWord2 = static_cast<uint16_t>(i);
    r.byteSize = r.length;  // keys travel in the engine's form
    r.placementWord3 = f.width;
  }
  *info = made;
  return PHYSDB_STATUS_SUCCESS;
}

PHYSDB_EXPORT uint16_t FreeDataFileInfo(PhysDbFileInfo** info, char*) {
  if (info) freeFileInfo(*info), *info = nullptr;
  return PHYSDB_STATUS_SUCCESS;
}

PHYSDB_EXPORT uint16_t FetchDataFileIndexInfo(uint32_t handle, PhysDbFileInfo*, PhysDbIndexInfo** indexInfo, char*) {
  if (!indexInfo) return PHYSDB_STATUS_DRIVER_ERROR;
  *indexInfo = nullptr;
  OpenFile* file = fileOf(handle);
  if (!file) return PHYSDB_STATUS_DRIVER_ERROR;
  const auto& indexes = file->table.indexes();
  auto* made = static_cast<PhysDbIndexInfo*>(std::calloc(1, sizeof(PhysDbIndexInfo)));
  if (!made) return PHYSDB_STATUS_NO_MEMORY;
  made->indexCount = static_cast<uint16_t>(indexes.size());
  if (!indexes.empty()) {
    auto* records = static_cast<PhysDbIndexRecord*>(std::calloc(indexes.size(), sizeof(PhysDbIndexRecord)));
    made->records = records;
    if (!records) return freeIndexInfo(made), PHYSDB_STATUS_NO_MEMORY;
    // The engine gets the file name without its directory.
    std::string indexFile = fileNamePart(file->table.indexFileName());
    for (size_t i = 0; i < indexes.size(); ++i) {
      // The same numbering as the chosen index that chosenIndexOf reads back.
      records[i].indexWord = static_cast<uint16_t>(i);
      if (uint16_t s = describeIndex(*indexes[i], indexFile, records[i]); s != PHYSDB_STATUS_SUCCESS)
        return freeIndexInfo(made), s;
    }
  }
  *indexInfo = made;
  return PHYSDB_STATUS_SUCCESS;
}

PHYSDB_EXPORT uint16_t FreeDataFileIndexInfo(PhysDbIndexInfo** indexInfo, char*) {
  if (indexInfo) freeIndexInfo(*indexInfo), *indexInfo = nullptr;
  return PHYSDB_STATUS_SUCCESS;
}

PHYSDB_EXPORT uint16_t BuildAndExecSQLQuery(void*, void*, void*, void*, void*, uint16_t, void*, uint16_t, uint16_t,
                                            char*) {
  return PHYSDB_STATUS_NOT_IMPLEMENTED;
}

// ---- Reading

PHYSDB_EXPORT uint16_t InitDataFileForReadingVer17(uint32_t handle, PhysDbFileInfo* info, PhysDbIndexInfo*,
                                                   void** ranges, uint16_t rangeCount, uint16_t* answer, char*) {
  return guarded([&]() -> uint16_t {
    if (answer) *answer = 0;
    OpenFile* file = fileOf(handle);
    if (!file) return PHYSDB_STATUS_DRIVER_ERROR;
    // Placements come first, so a description that no longer fits the table stops the call before
    // the ranges or the position change.
    if (uint16_t s = placeFields(*file, info); s != PHYSDB_STATUS_SUCCESS) return s;
    // Starts from an empty filter, as addRange only adds and the ranges of an earlier pass would
    // otherwise still apply.
    file->ranges = pdbdbf::RangeFilter{};
    for (uint16_t i = 0; ranges && i < rangeCount; ++i) addRange(*file, static_cast<const PhysDbRangeRecord*>(ranges[i]));
    file->nextRecord = 0;
    // 1 tells that at least one range was taken; ranges that addRange left out do not count.
    if (answer) *answer = file->ranges.empty() ? 0 : 1;
    return PHYSDB_STATUS_SUCCESS;
  });
}

PHYSDB_EXPORT uint16_t InitDataFileAndIndexForReadV115(uint32_t handle, PhysDbFileInfo* info, PhysDbIndexInfo* index,
                                                       uint16_t* keyWords, char*) {
  return guarded([&]() -> uint16_t {
    OpenFile* file = fileOf(handle);
    if (!file) return PHYSDB_STATUS_DRIVER_ERROR;
    if (uint16_t s = placeFields(*file, info); s != PHYSDB_STATUS_SUCCESS) return s;
    // Without an index description the choice made at opening stays in force.
    if (index) file->chosenIndex = chosenIndexOf(index);
    // The first point where the choice is checked; -1 and a position past the last index are both
    // refused.
    if (file->chosenIndex < 0 || static_cast<size_t>(file->chosenIndex) >= file->table.indexes().size())
      return PHYSDB_STATUS_DRIVER_ERROR;
    file->ranges = pdbdbf::RangeFilter{};
    // Without a key length of the link the lookup key is the index's whole key.
    uint16_t whole = file->table.indexes()[file->chosenIndex]->keyLength();
    // A shorter length lets a link use only the first part of a key: with two 8-byte key fields, 8
    // compares the first field alone.
    file->keyLength = keyWords && keyWords[0] ? keyWords[0] : whole;
    // Makes the next lookup search from the start, even without `firstLookup`.
    file->lookupPosition = DbaseIndex::npos;
    return PHYSDB_STATUS_SUCCESS;
  });
}

PHYSDB_EXPORT uint16_t TermDataFileForReading(uint32_t handle, char*) {
  OpenFile* file = fileOf(handle);
  if (!file) return PHYSDB_STATUS_DRIVER_ERROR;
  // Ends the pass but keeps the table open. The chosen index and key length also stay, so a new
  // Init call can follow on the same handle.
  file->placements.clear();
  file->ranges = pdbdbf::RangeFilter{};
  file->nextRecord = 0;
  file->lookupPosition = DbaseIndex::npos;
  return PHYSDB_STATUS_SUCCESS;
}

PHYSDB_EXPORT uint16_t NRecurringRecordsToRead(uint32_t handle, uint32_t* count, char*) {
  if (!count) return PHYSDB_STATUS_DRIVER_ERROR;
  *count = 0;
  OpenFile* file = fileOf(handle);
  if (!file) return PHYSDB_STATUS_DRIVER_ERROR;
  // Counts the records that are not deleted without looking at the ranges, so a filtered pass may
  // deliver fewer.
  return status(file->table.liveRecordCount(*count));
}

PHYSDB_EXPORT uint16_t ReadFlatRecordVer15(uint32_t handle, void* record, uint16_t* fieldNulls, void* key,
                                           uint16_t* keyNulls, uint16_t* hasRecord, char*) {
  if (hasRecord) *hasRecord = 0;
  OpenFile* file = fileOf(handle);
  if (!file) return PHYSDB_STATUS_DRIVER_ERROR;
  // Shares its position with ReadNextRecurringRecordVer15 but has nowhere to report the records
  // passed over.
  return guarded([&] { return readNext(*file, record, fieldNulls, key, keyNulls, hasRecord, nullptr); });
}

PHYSDB_EXPORT uint16_t ReadNextRecurringRecordVer15(uint32_t handle, void* record, uint16_t* fieldNulls, void* key,
                                                    uint16_t* keyNulls, uint16_t* hasRecord, uint32_t* value, char*) {
  // The outputs are cleared before the handle is checked, so an error leaves no old answer in
  // them.
  if (hasRecord) *hasRecord = 0;
  if (value) *value = 0;
  OpenFile* file = fileOf(handle);
  if (!file) return PHYSDB_STATUS_DRIVER_ERROR;
  return guarded([&] { return readNext(*file, record, fieldNulls, key, keyNulls, hasRecord, value); });
}

// The first record whose key begins with the lookup key, then (without
// firstLookup) the next one, in the chosen index's order.
PHYSDB_EXPORT uint16_t LookupMatchingRecurringRecVer15(uint32_t handle, void* keyBuffer, uint16_t* keyBufferNulls,
                                                       uint16_t, uint16_t firstLookup, void* record,
                                                       uint16_t* fieldNulls, void* key, uint16_t* keyNulls,
                                                       uint16_t* hasRecord, char*) {
  if (hasRecord) *hasRecord = 0;
  OpenFile* file = fileOf(handle);
  if (!file) return PHYSDB_STATUS_DRIVER_ERROR;
  // An index chosen at opening may reach this point unchecked, so it is tested again before use.
  if (file->chosenIndex < 0 || static_cast<size_t>(file->chosenIndex) >= file->table.indexes().size())
    return PHYSDB_STATUS_DRIVER_ERROR;
  return guarded([&]() -> uint16_t {
    const DbaseIndex& index = *file->table.indexes()[file->chosenIndex];
    const auto* lookupKey = static_cast<const uint8_t*>(keyBuffer);
    size_t position = DbaseIndex::npos;
    // After a lookup that found nothing the position is npos, so the next call searches afresh
    // even without `firstLookup`.
    if (firstLookup || file->lookupPosition == DbaseIndex::npos) {
      position = index.find(lookupKey, keyBufferNulls, file->keyLength);
    } else if (index.matches(file->lookupPosition + 1, lookupKey, keyBufferNulls, file->keyLength)) {
      // Equal keys stand side by side in the index. If positions 4 and 5 match, the first call
      // delivers 4, the second 5, and the third finds no match at 6 and stores npos.
      position = file->lookupPosition + 1;
    }
    file->lookupPosition = position;
    // No match is a success with `hasRecord` 0, not an error.
    if (position == DbaseIndex::npos) return PHYSDB_STATUS_SUCCESS;
    const uint8_t* bytes = nullptr;
    // The index gives a record number, and the record itself is read from the table, so fields
    // outside the key can be delivered too.
    if (DbaseStatus s = file->table.readRecord(index.recordAt(position), bytes); s != DbaseStatus::ok)
      return status(s);
    deliver(*file, bytes, record, fieldNulls, key, keyNulls);
    if (hasRecord) *hasRecord = 1;
    return PHYSDB_STATUS_SUCCESS;
  });
}

// ---- Memos: the value names its table and block, so both forms serve.

PHYSDB_EXPORT uint16_t FetchMemoField(const void* value, char** memo, char*) {
  // There is no handle here, so fetchMemo finds the table by the id in the value; it has to be
  // open still.
  return guarded([&] { return fetchMemo(nullptr, value, memo); });
}
PHYSDB_EXPORT uint16_t FreeMemoField(char** memo, char*) {
  if (memo) std::free(*memo), *memo = nullptr;
  return PHYSDB_STATUS_SUCCESS;
}
PHYSDB_EXPORT uint16_t FetchPersistentMemoField(uint32_t handle, const void* value, char** memo, char*) {
  if (memo) *memo = nullptr;
  OpenFile* file = fileOf(handle);
  if (!file) return PHYSDB_STATUS_DRIVER_ERROR;
  // The table is known by its handle, and fetchMemo refuses a value that carries another table's
  // id.
  return guarded([&] { return fetchMemo(file, value, memo); });
}
PHYSDB_EXPORT uint16_t FreePersistentMemoField(uint32_t, char** memo, char*) {
  // The text was allocated as in FetchMemoField, so it is released the same way and the handle
  // plays no part.
  if (memo) std::free(*memo), *memo = nullptr;
  return PHYSDB_STATUS_SUCCESS;
}

}  // extern "C"
