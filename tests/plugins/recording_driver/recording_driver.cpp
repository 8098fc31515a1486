// A data-file driver for the engine's tests: it logs every call it receives
// with its arguments, as it reads them in the record forms of its own
// version, and answers with fixed descriptions. Built once per interface
// version (RECORDING_MAJOR, RECORDING_MINOR), and broken on purpose with
// RECORDING_NO_VERSION (no version entry), RECORDING_MISSING_CLOSE (no
// CloseDataFile), RECORDING_FAILING_INIT (InitPhysicalDatabase fails) and
// RECORDING_FAILING_TERM (TermPhysicalDatabase fails), RECORDING_FAILING_SESSIONS
// (OpenSession and TermSession fail), RECORDING_VERSION_FAILS (the version
// entry answers 1) and RECORDING_NO_INDEX_READING2 (no
// InitDataFileAndIndexForReading2).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "ovqlpe/driver.h"

// C linkage keeps each exported name unmangled, so an entry can be looked up by the plain name it
// has here.
#define ENTRY extern "C" PHYSDB_EXPORT

namespace {

// The one log behind all entries. It grows by a line per logged call until RecordingDriverClearLog
// empties it.
std::string gLog;

// True for 1.0 to 1.2 only. It decides both how index records are read in indexes() and which form
// FetchDataFileIndexInfo gives out, so the two stay in step.
constexpr bool kOldIndexRecords = RECORDING_MAJOR == 1 && RECORDING_MINOR < 3;
// With major 1 the switch falls between 13 and 14: 1.13 still reads a range as
// PhysDbRangeRecord11, 1.14 as PhysDbRangeRecord. Any other major counts as new.
constexpr bool kNewRanges = RECORDING_MAJOR != 1 || RECORDING_MINOR >= 14;

void log(const std::string& line) { gLog += line + "\n"; }

// A null pointer logs as "-" and an empty string as nothing, so the two stay distinguishable in
// the log.
std::string text(const char* value) { return value ? value : "-"; }
std::string number(unsigned value) { return std::to_string(value); }
// A bound's value as its value type holds it: numbers and currency as
// 8-byte doubles, the integer types in their width, texts as they are.
std::string bound(const void* value, uint16_t valueType, uint16_t length) {
  // An absent bound shows as "-", whatever its type and length.
  if (!value) return "-";
  char buffer[32];
  const auto* bytes = static_cast<const unsigned char*>(value);
  // The length caps the scan, so a text that fills its field without a terminator is not read past
  // its end.
  if (valueType == PHYSDB_VALUE_STRING) {
    const auto* text = static_cast<const char*>(value);
    return std::string(text, strnlen(text, length));
  }
  // Puts the value together from its lowest byte up, in the width the record gives. Even value
  // types count as signed: bytes FE FF with length 2 make 65534, the top bit is set, and 65534 -
  // 65536 logs -2; an odd type logs 65534. A length of 0 logs 0.
  if (valueType <= PHYSDB_VALUE_UINT32 && length <= 4) {
    uint32_t bits = 0;
    for (uint16_t i = 0; i < length; ++i) bits |= uint32_t{bytes[i]} << (8 * i);
    // The test of length comes before the index, so a zero length never reads the byte before the
    // value.
    const bool negative = valueType % 2 == 0 && length && (bytes[length - 1] & 0x80);
    // The subtraction needs 64 bits: at length 4 it takes away 2 to the 32nd, which a 32-bit type
    // cannot hold.
    const long long whole = negative ? static_cast<long long>(bits) - (1LL << (8 * length)) : bits;
    return std::to_string(whole);
  }
  // Everything else is taken as a double, and eight bytes are read whatever the length says.
  // Copying them avoids any demand on the alignment of the value.
  double number = 0;
  std::memcpy(&number, value, sizeof number);
  // %g keeps six significant digits, so 2.50 logs as 2.5 and 1234567 as 1.23457e+06; expected log
  // texts have to allow for that.
  std::snprintf(buffer, sizeof buffer, "%g", number);
  return buffer;
}
// Two nulls are possible, the slot itself and the pointer in it, and both log as "-". Otherwise
// the slot has to point to a terminated text.
std::string passThrough(void** value) { return value ? text(static_cast<const char*>(*value)) : "-"; }

// The index kinds as this driver reads the records of its own form.
std::string indexes(const PhysDbIndexInfo* info) {
  // No index info at all logs "idx=-", while info with a count of zero logs a bare "idx=".
  if (!info) return "idx=-";
  std::string out = "idx=";
  for (uint16_t i = 0; i < info->indexCount; ++i) {
    if (i) out += ",";
    // The cast has to come before the indexing, since the two record forms may differ in size and
    // the wrong one would step to the wrong place. The older form logs kinds only, so this
    // driver's own three records read back as "idx=1,2,3".
    if (kOldIndexRecords) {
      out += number(static_cast<const PhysDbIndexRecord10*>(info->records)[i].kind);
    } else {
      // The newer form logs indexWord2 behind a slash after each kind.
      const auto& record = static_cast<const PhysDbIndexRecord*>(info->records)[i];
      out += number(record.kind) + "/" + number(record.indexWord2);
    }
  }
  return out;
}

// A range of one stretch, from its value type on.
std::string rangeTail(const uint16_t* valueType) {
  // Steps back from the value type to where a whole record would begin, so one reader serves both
  // ranges with a field name in front and ranges that start at the value type. For the latter the
  // fieldName member lies outside the range, so it must not be read here.
  const auto* bytes = reinterpret_cast<const unsigned char*>(valueType) - offsetof(PhysDbRangeRecord11, valueType);
  const auto* record = reinterpret_cast<const PhysDbRangeRecord11*>(bytes);
  // Gives value type, length, each bound with its flag after a colon, and the include word. The
  // length matters to bound() as well, as the width of an integer or the limit of a text.
  return "t" + number(record->valueType) + " l" + number(record->length) + " " +
         bound(record->lower, record->valueType, record->length) + ":" + number(record->lowerFlag) + " " +
         bound(record->upper, record->valueType, record->length) + ":" + number(record->upperFlag) + " in" +
         number(record->include);
}

// The form with a field name in front: the name is read here and the rest is left to rangeTail.
std::string oldRange(const PhysDbRangeRecord11* record) {
  if (!record) return "[null]";
  return "[" + text(record->fieldName) + " " + rangeTail(&record->valueType) + "]";
}

// In this form one record holds several stretches for a field. They share the record's value type
// and length, and each is logged as lower:flag-upper:flag. A boundCount of zero leaves just the
// head of the line.
std::string newRange(const PhysDbRangeRecord* record) {
  if (!record) return "[null]";
  std::string out = "[" + text(record->fieldName) + " t" + number(record->valueType) + " in" +
                    number(record->include) + " b" + number(record->boundCount);
  for (uint16_t i = 0; i < record->boundCount; ++i) {
    out += " " + bound(record->bounds[i].lower, record->valueType, record->length) + ":" +
           number(record->bounds[i].lowerFlag) + "-" + bound(record->bounds[i].upper, record->valueType, record->length) +
           ":" + number(record->bounds[i].upperFlag);
  }
  return out + "]";
}

// The order matters: gAsked uses the same positions, 0 for ID and 1 for NAME. The casts only
// satisfy the record's non-const pointers; the names are literals and must not be written to.
PhysDbFieldRecord gFields[2] = {
    {const_cast<char*>("ID"), PHYSDB_VALUE_INT32, 4, nullptr, 1, 2, 0, 0, 4, 0, {}},
    {const_cast<char*>("NAME"), PHYSDB_VALUE_STRING, 21, const_cast<char*>("Name"), 3, 4, 4, 0, 20, 0, {}},
};
// FetchDataFileInfo gives out the address of this one object. Nothing is allocated, so a caller
// must not free it by other means, and changes made through the pointer stay for later fetches.
PhysDbFileInfo gInfo = {5, const_cast<char*>("Orders"), 6, 2, gFields, {1, 2, 3, 4, 5, 6, 7, 8}};

uint16_t gKeyFields[2] = {0, 1};
// Three ways to describe a key: the first index uses both fields through gKeyFields, the second
// has no key fields but the expression NAME, and the third starts one further on and so uses field
// 1 alone. The noIndexFile and noIndexName words are 1 exactly where the matching name is null.
PhysDbIndexRecord gIndexes[3] = {
    {1, 2, gKeyFields, nullptr, 0, 9, 0, 1, const_cast<char*>("A.NDX"), nullptr, 3, 4},
    {2, 0, nullptr, const_cast<char*>("NAME"), 20, 9, 1, 1, nullptr, nullptr, 3, 4},
    {3, 1, gKeyFields + 1, nullptr, 0, 9, 1, 0, nullptr, const_cast<char*>("BYNAME"), 3, 4},
};
// Filled from gIndexes on a fetch in builds before 1.3, so both forms describe the same three
// indexes.
PhysDbIndexRecord10 gOldIndexes[3];
// The records pointer is null until FetchDataFileIndexInfo sets it to the array of the build's
// form.
PhysDbIndexInfo gIndexInfo = {3, nullptr, {}};

#ifdef RECORDING_DATA_FILE
// The records a data-file build gives, in file order, and where the engine
// asked for each field (the words it wrote after a field record: in use,
// offset inside the table's bytes); a field not asked for is not written.
struct GivenRecord {
  int32_t id;
  const char* name;
};
// File order differs from order by ID, which would be Ann, Bob, Cyd, so it shows whether rows were
// sorted after reading.
constexpr GivenRecord kRecords[3] = {{3, "Cyd"}, {1, "Ann"}, {2, "Bob"}};
struct AskedField {
  bool inUse = false;
  uint16_t offset = 0;
};
// Indexed like gFields. Until takeAskedFields has run, neither field is in use and giveRecord
// writes no field.
AskedField gAsked[2];
// Index of the next record to give. It stops at 3 after the last one and only takeAskedFields sets
// it back.
unsigned gNextRecord = 0;

// Low byte first: bytes 34 12 give 0x1234. Reading by bytes also works at odd addresses.
uint16_t wordAt(const uint8_t* bytes) { return static_cast<uint16_t>(bytes[0] | bytes[1] << 8); }

// Starts a new pass over the records: it rewinds to the first and forgets the earlier request
// before reading the new one, so a field asked for last time does not linger. Null info or a null
// field array still rewinds, but leaves no field in use.
void takeAskedFields(const PhysDbFileInfo* info) {
  gNextRecord = 0;
  for (AskedField& asked : gAsked) asked = AskedField{};
  for (uint16_t i = 0; info && info->fields && i < info->fieldCount; ++i) {
    const PhysDbFieldRecord& field = info->fields[i];
    for (int n = 0; n < 2; ++n) {
      // Fields are matched by name, so they may come in any order or be only some of the two;
      // unknown names are passed over. The first word of further says whether the field is in use,
      // the second gives its offset.
      if (field.name && std::string(field.name) == gFields[n].name) {
        gAsked[n] = {wordAt(field.further) != 0, wordAt(field.further + 2)};
      }
    }
  }
}

// The next record into the table's bytes, its fields' null words cleared.
void giveRecord(void* area, uint16_t* fieldNulls, uint16_t* hasRecord) {
  *hasRecord = 0;
  // After the third record, or without a buffer, hasRecord stays 0 and nothing is written. A call
  // without a buffer does not use up a record.
  if (gNextRecord >= 3 || !area) return;
  const GivenRecord& record = kRecords[gNextRecord++];
  auto* bytes = static_cast<uint8_t*>(area);
  // Counts the fields in use, because the null words are packed: when NAME alone is asked for, its
  // word is fieldNulls[0], not fieldNulls[1].
  uint16_t used = 0;
  if (gAsked[0].inUse) {
    // Writes the ID lowest byte first, one byte at a time, so the offset need not be aligned: ID 3
    // becomes 03 00 00 00.
    for (int k = 0; k < 4; ++k) bytes[gAsked[0].offset + k] = static_cast<uint8_t>(record.id >> (8 * k));
    if (fieldNulls) fieldNulls[used] = 0;
    ++used;
  }
  if (gAsked[1].inUse) {
    // The field's length bounds the write, terminator included; bytes after the terminator keep
    // what they held.
    std::snprintf(reinterpret_cast<char*>(bytes + gAsked[1].offset), gFields[1].length, "%s", record.name);
    if (fieldNulls) fieldNulls[used] = 0;
  }
  *hasRecord = 1;
}
#endif

}  // namespace

// The pointer is into gLog itself, so it holds only until the next logged call or clear; copy the
// text to keep it longer.
ENTRY const char* RecordingDriverLog() { return gLog.c_str(); }
ENTRY void RecordingDriverClearLog() { gLog.clear(); }

#ifndef RECORDING_NO_VERSION
// This call is not logged. Both numbers are written even in the build that then answers 1.
ENTRY int16_t PhysDbVersionNumber(uint16_t* major, uint16_t* minor, char*) {
  *major = RECORDING_MAJOR;
  *minor = RECORDING_MINOR;
#ifdef RECORDING_VERSION_FAILS
  return 1;
#else
  return 0;
#endif
}
#endif

// Makes an entry that logs its own name, sets the flag to 1 and succeeds; #name turns the entry's
// name into the logged text.
#define FLAG_ENTRY(name)                  \
  ENTRY uint16_t name(uint16_t* flag, char*) { \
    log(#name);                           \
    *flag = 1;                            \
    return 0;                             \
  }
FLAG_ENTRY(CanRecognizeDataFile)
FLAG_ENTRY(CanFetchDataFileInfo)
FLAG_ENTRY(CanFetchDataFileIndexInfo)
FLAG_ENTRY(CanBuildIndex)
FLAG_ENTRY(CanFetchNRecurringRecords)
FLAG_ENTRY(CanReadSortedOrder)
FLAG_ENTRY(CanReadRangeOfValues)
#undef FLAG_ENTRY

#ifdef RECORDING_DATA_FILE
constexpr uint16_t kRunsQueries = 0;
#else
constexpr uint16_t kRunsQueries = 1;
#endif
// The caller has to give room for three words. All get the same answer: 0 in a data-file build, 1
// in the others.
ENTRY uint16_t SQLCompatible(uint16_t* flags, char*) {
  log("SQLCompatible");
  flags[0] = flags[1] = flags[2] = kRunsQueries;
  return 0;
}
// The assignment's value is also the status, so this clears the flag and returns success at once.
// The four locking entries leave no trace in the log.
ENTRY uint16_t CanUseRecordLocking(void*, uint16_t* flag, char*) { return *flag = 0; }
ENTRY uint16_t CanUseFileLocking(void*, uint16_t* flag, char*) { return *flag = 0; }
ENTRY uint16_t UseRecordLocking(void*, uint16_t, char*) { return 0; }
ENTRY uint16_t UseFileLocking(void*, uint16_t, char*) { return 0; }

// The line is logged before the result is chosen, so a failing build still shows that the call was
// made. The same holds for the term and session entries below.
ENTRY uint16_t InitPhysicalDatabase(char*) {
  log("InitPhysicalDatabase");
#ifdef RECORDING_FAILING_INIT
  return PHYSDB_STATUS_DRIVER_ERROR;
#else
  return 0;
#endif
}
ENTRY uint16_t TermPhysicalDatabase(char*) {
  log("TermPhysicalDatabase");
#ifdef RECORDING_FAILING_TERM
  return PHYSDB_STATUS_FILE_INTEGRITY;
#else
  return 0;
#endif
}
ENTRY uint16_t OpenSession(char*) {
  log("OpenSession");
#ifdef RECORDING_FAILING_SESSIONS
  return PHYSDB_STATUS_SESSION_FAILED;
#else
  return 0;
#endif
}
ENTRY uint16_t TermSession(char*) {
  log("TermSession");
#ifdef RECORDING_FAILING_SESSIONS
  return PHYSDB_STATUS_DRIVER_ERROR;
#else
  return 0;
#endif
}

// A successful logon gives session 77, which should come back in the "LogOffServer 77" line. A
// refused one is logged too, but leaves the session word untouched. A null password logs as "-"
// and is accepted.
ENTRY uint16_t LogOnServer(PhysDbLogOnBlock* block, uint32_t* session, const char* password, char*) {
  log("LogOnServer " + std::string(block->serverName) + " " + text(password));
  // The password "wrong" is refused, as a server would.
  if (password && std::string(password) == "wrong") return PHYSDB_STATUS_BAD_PASSWORD;
  *session = 77;
  return 0;
}
ENTRY uint16_t LogOffServer(uint32_t* session, char*) {
  log("LogOffServer " + number(*session));
  return 0;
}
// The fields buffer is a row of slots of PHYSDB_LOGON_TEXT_SIZE bytes. Only the second is filled,
// so the buffer must hold at least two, and the first keeps the caller's contents.
ENTRY uint16_t ParseLogOnInfo(const char* connect, uint16_t size, char* fields, char*) {
  log("ParseLogOnInfo " + text(connect) + " " + number(size));
  std::snprintf(fields + PHYSDB_LOGON_TEXT_SIZE, PHYSDB_LOGON_TEXT_SIZE, "%s", "server");
  return 0;
}
// Answers an empty connect text whatever the size, so the buffer needs room for at least one byte.
ENTRY uint16_t RebuildConnectBuf(const char*, char* connect, uint16_t size, char*) {
  log("RebuildConnectBuf " + number(size));
  connect[0] = 0;
  return 0;
}
ENTRY uint16_t FetchDatabaseName(char** name, char*) {
  *name = const_cast<char*>("Recording");
  return 0;
}
// The name given out is a literal, so freeing it only clears the caller's pointer.
ENTRY uint16_t FreeDatabaseName(char** name, char*) {
  *name = nullptr;
  return 0;
}

// The open entries recognize any name and touch no file. The handle tells the families apart in
// later log lines: 5 for a data file alone, 6 for data and index file, 7 for data file with index
// choice. The entry's name in the log shows which version's form was called.
ENTRY uint16_t OpenDataFileIfRecognized2(const char* name, uint16_t a, uint16_t* recognized, uint32_t* handle, char*) {
  log("OpenDataFileIfRecognized2 " + text(name) + " " + number(a));
  *recognized = 1;
  *handle = 5;
  return 0;
}
ENTRY uint16_t OpenDataFileIfRecognizedVer12(const char* name, uint16_t a, uint16_t* recognized, uint32_t* handle,
                                             uint16_t b, char*) {
  log("OpenDataFileIfRecognizedVer12 " + text(name) + " " + number(a) + " " + number(b));
  *recognized = 1;
  *handle = 5;
  return 0;
}
// Adds the slot g to the previous form, logged as the text it points to.
ENTRY uint16_t OpenDataFileIfRecognizedVer14(const char* name, uint16_t a, uint16_t* recognized, uint32_t* handle,
                                             uint16_t b, void** g, char*) {
  log("OpenDataFileIfRecognizedVer14 " + text(name) + " " + number(a) + " " + number(b) + " " + passThrough(g));
  *recognized = 1;
  *handle = 5;
  return 0;
}
// The reserved word stands before g here; an argument taken in another order would shift
// everything after it.
ENTRY uint16_t OpenDataFileIfRecognizedVer18(const char* name, uint16_t a, uint16_t* recognized, uint32_t* handle,
                                             uint16_t b, uint32_t reserved, void** g, char*) {
  log("OpenDataFileIfRecognizedVer18 " + text(name) + " " + number(a) + " " + number(b) + " " + number(reserved) +
      " " + passThrough(g));
  *recognized = 1;
  *handle = 5;
  return 0;
}
ENTRY uint16_t OpenDataFileIfRecognizedVer110(const char* name, uint16_t a, uint16_t* recognized, uint32_t* handle,
                                              uint16_t b, uint32_t reserved, void** g, uint16_t one, char*) {
  log("OpenDataFileIfRecognizedVer110 " + text(name) + " " + number(a) + " " + number(b) + " " + number(reserved) +
      " " + passThrough(g) + " " + number(one));
  *recognized = 1;
  *handle = 5;
  return 0;
}
// This form has no reserved word and ends in four texts. They are logged without separators, so
// four nulls read "----".
ENTRY uint16_t OpenDataFileIfRecognizedVer113(const char* name, uint16_t a, uint16_t* recognized, uint32_t* handle,
                                              uint16_t b, void** g, uint16_t one, char* c, char* d, char* e, char* f,
                                              char*) {
  log("OpenDataFileIfRecognizedVer113 " + text(name) + " " + number(a) + " " + number(b) + " " + passThrough(g) +
      " " + number(one) + " " + text(c) + text(d) + text(e) + text(f));
  *recognized = 1;
  *handle = 5;
  return 0;
}

ENTRY uint16_t OpenDataAndIndexFileIfRecognized(const char* data, const char* index, uint16_t* recognized,
                                                uint32_t* handle, char*) {
  log("OpenDataAndIndexFileIfRecognized " + text(data) + " " + text(index));
  *recognized = 1;
  *handle = 6;
  return 0;
}
ENTRY uint16_t OpenDataAndIndexFileIfRecogVer14(const char* data, const char* index, uint16_t* recognized,
                                                uint32_t* handle, void** g, char*) {
  log("OpenDataAndIndexFileIfRecogVer14 " + text(data) + " " + text(index) + " " + passThrough(g));
  *recognized = 1;
  *handle = 6;
  return 0;
}
ENTRY uint16_t OpenDataAndIndexFileIfRecogV110(const char* data, const char* index, uint16_t* recognized,
                                               uint32_t* handle, void** g, uint16_t one, char*) {
  log("OpenDataAndIndexFileIfRecogV110 " + text(data) + " " + text(index) + " " + passThrough(g) + " " +
      number(one));
  *recognized = 1;
  *handle = 6;
  return 0;
}
// As in the Ver113 form above, the four texts run together in the log, with a dash for each null.
ENTRY uint16_t OpenDataAndIndexFileIfRecogV113(const char* data, const char* index, uint16_t* recognized,
                                               uint32_t* handle, void** g, uint16_t one, char* c, char* d, char* e,
                                               char* f, char*) {
  log("OpenDataAndIndexFileIfRecogV113 " + text(data) + " " + text(index) + " " + passThrough(g) + " " +
      number(one) + " " + text(c) + text(d) + text(e) + text(f));
  *recognized = 1;
  *handle = 6;
  return 0;
}

// The second argument, the index choice, is neither read nor logged.
ENTRY uint16_t OpenDataFileAndIndexChoice(const char* data, void*, uint16_t* recognized, uint32_t* handle, char*) {
  log("OpenDataFileAndIndexChoice " + text(data));
  *recognized = 1;
  *handle = 7;
  return 0;
}
// Here the reserved word comes before the recognized and handle pointers, not after them as in
// OpenDataFileIfRecognizedVer18.
ENTRY uint16_t OpenDataFileAndIndexChoiceVer18(const char* data, void*, uint32_t reserved, uint16_t* recognized,
                                               uint32_t* handle, char*) {
  log("OpenDataFileAndIndexChoiceVer18 " + text(data) + " " + number(reserved));
  *recognized = 1;
  *handle = 7;
  return 0;
}
ENTRY uint16_t OpenDataFileAndIndexChoiceVer110(const char* data, void*, uint32_t reserved, uint16_t* recognized,
                                                uint32_t* handle, uint16_t one, char*) {
  log("OpenDataFileAndIndexChoiceVer110 " + text(data) + " " + number(reserved) + " " + number(one));
  *recognized = 1;
  *handle = 7;
  return 0;
}
ENTRY uint16_t OpenDataFileAndIndexChoiceVer113(const char* data, void*, uint16_t* recognized, uint32_t* handle,
                                                uint16_t one, char* c, char* d, char* e, char* f, char*) {
  log("OpenDataFileAndIndexChoiceVer113 " + text(data) + " " + number(one) + " " + text(c) + text(d) + text(e) +
      text(f));
  *recognized = 1;
  *handle = 7;
  return 0;
}

#ifndef RECORDING_MISSING_CLOSE
ENTRY uint16_t CloseDataFile(uint32_t handle, char*) {
  log("CloseDataFile " + number(handle));
  return 0;
}
#endif

// Option 1 answers a driver error while still giving the description.
ENTRY uint16_t FetchDataFileInfo(uint32_t handle, uint16_t option, PhysDbFileInfo** info, char*) {
  log("FetchDataFileInfo " + number(handle) + " " + number(option));
  *info = &gInfo;
  return option == 1 ? PHYSDB_STATUS_DRIVER_ERROR : 0;
}
// Logs "own" only if the very pointer from FetchDataFileInfo comes back, which shows whether the
// caller returned the description or a copy of it. Only the caller's pointer is cleared; gInfo
// stays usable for the next fetch.
ENTRY uint16_t FreeDataFileInfo(PhysDbFileInfo** info, char*) {
  log(std::string("FreeDataFileInfo ") + (*info == &gInfo ? "own" : "other"));
  *info = nullptr;
  return 0;
}
// The index records are static too, and a new fetch gives the same address again.
ENTRY uint16_t FetchDataFileIndexInfo(uint32_t handle, PhysDbFileInfo*, PhysDbIndexInfo** info, char*) {
  log("FetchDataFileIndexInfo " + number(handle));
  if (kOldIndexRecords) {
    for (int i = 0; i < 3; ++i) {
      const PhysDbIndexRecord& from = gIndexes[i];
      // The values go in by position, so their order has to follow the members of
      // PhysDbIndexRecord10. The newer record's last members have no place in it and are dropped.
      gOldIndexes[i] = {from.kind,       from.keyFieldCount, from.keyFields,     from.keyExpression, from.keyLength,
                        from.indexWord,  from.noIndexFile,   from.noIndexName,   from.indexFileName, from.indexName};
    }
    gIndexInfo.records = gOldIndexes;
  } else {
    gIndexInfo.records = gIndexes;
  }
  *info = &gIndexInfo;
  return 0;
}
// Tells the driver's own info from a copy by address, like FreeDataFileInfo.
ENTRY uint16_t FreeDataFileIndexInfo(PhysDbIndexInfo** info, char*) {
  log(std::string("FreeDataFileIndexInfo ") + (*info == &gIndexInfo ? "own" : "other"));
  *info = nullptr;
  return 0;
}

// Runs nothing: it logs the three words and succeeds, and the pointer arguments are ignored.
ENTRY uint16_t BuildAndExecSQLQuery(void*, void*, void*, void*, void*, uint16_t groupSize, void*, uint16_t links,
                                    uint16_t levelOne, char*) {
  log("BuildAndExecSQLQuery " + number(groupSize) + " " + number(links) + " " + number(levelOne));
  return 0;
}

ENTRY uint16_t InitDataFileForReading(uint32_t handle, PhysDbFileInfo*, char*) {
  log("InitDataFileForReading " + number(handle));
  return 0;
}
ENTRY uint16_t InitDataFileForReadingVer11(uint32_t handle, PhysDbFileInfo*, PhysDbIndexInfo* index, void* range,
                                           uint16_t*, char*) {
  std::string seen = "-";
  // From minor 6 on the range starts with its field name; before that it starts at the value type,
  // so only rangeTail may read it. A null range leaves "-" in the log.
  if (range && RECORDING_MINOR >= 6) seen = oldRange(static_cast<const PhysDbRangeRecord11*>(range));
  if (range && RECORDING_MINOR < 6) seen = "[" + rangeTail(static_cast<const uint16_t*>(range)) + "]";
  log("InitDataFileForReadingVer11 " + number(handle) + " " + indexes(index) + " " + seen);
  return 0;
}
// The ranges argument is an array of count pointers, any of which may be null and then logs
// "[null]". With a count of 0 the array is not touched and the line ends in "n0" and a space.
ENTRY uint16_t InitDataFileForReadingVer17(uint32_t handle, [[maybe_unused]] PhysDbFileInfo* info,
                                           PhysDbIndexInfo* index, void** ranges, uint16_t count, uint16_t* answer,
                                           char*) {
#ifdef RECORDING_DATA_FILE
  // Only this init entry rewinds the given records and takes the asked fields, so in a data-file
  // build it has to come before ReadNextRecurringRecordVer15 on each pass.
  takeAskedFields(info);
#endif
  std::string seen;
  for (uint16_t i = 0; i < count; ++i) {
    seen += kNewRanges ? newRange(static_cast<const PhysDbRangeRecord*>(ranges[i]))
                       : oldRange(static_cast<const PhysDbRangeRecord11*>(ranges[i]));
  }
  log("InitDataFileForReadingVer17 " + number(handle) + " " + indexes(index) + " n" + number(count) + " " + seen);
  *answer = 1;
  return 0;
}
ENTRY uint16_t InitDataFileAndIndexForReading(uint32_t handle, PhysDbFileInfo*, PhysDbIndexInfo* index, char*) {
  log("InitDataFileAndIndexForReading " + number(handle) + " " + indexes(index));
  return 0;
}
#ifndef RECORDING_NO_INDEX_READING2
ENTRY uint16_t InitDataFileAndIndexForReading2(uint32_t handle, PhysDbFileInfo*, PhysDbIndexInfo* index,
                                               uint16_t keyLength, char*) {
  log("InitDataFileAndIndexForReading2 " + number(handle) + " " + indexes(index) + " " + number(keyLength));
  return 0;
}
#endif
// Takes a pointer to two words where InitDataFileAndIndexForReading2 takes a single key length;
// both words are read, so the array must hold two.
ENTRY uint16_t InitDataFileAndIndexForReadV115(uint32_t handle, PhysDbFileInfo*, PhysDbIndexInfo* index,
                                               uint16_t* keyWords, char*) {
  log("InitDataFileAndIndexForReadV115 " + number(handle) + " " + indexes(index) + " " + number(keyWords[0]) + " " +
      number(keyWords[1]));
  return 0;
}
ENTRY uint16_t TermDataFileForReading(uint32_t handle, char*) {
  log("TermDataFileForReading " + number(handle));
  return 0;
}
// The count is a fixed 42 in every build; it is not worked out from kRecords.
ENTRY uint16_t NRecurringRecordsToRead(uint32_t handle, uint32_t* count, char*) {
  log("NRecurringRecordsToRead " + number(handle));
  *count = 42;
  return 0;
}

// Reports a record but writes nothing into the buffers, so their contents remain the caller's.
ENTRY uint16_t ReadFlatRecord(uint32_t handle, void*, void*, uint16_t*, uint16_t* hasRecord, char*) {
  log("ReadFlatRecord " + number(handle));
  *hasRecord = 1;
  return 0;
}
// Of the null words only their presence is logged, as "nulls" or "-"; the words themselves are not
// changed.
ENTRY uint16_t ReadFlatRecordVer15(uint32_t handle, void*, uint16_t* fieldNulls, void*, uint16_t*, uint16_t* hasRecord,
                                   char*) {
  log("ReadFlatRecordVer15 " + number(handle) + (fieldNulls ? " nulls" : " -"));
  *hasRecord = 1;
  return 0;
}
// Reports the end at the first call, so a reading loop makes one call and gets no rows.
ENTRY uint16_t ReadNextRecurringRecord(uint32_t handle, void*, void*, uint16_t*, uint16_t* hasRecord, uint32_t*,
                                       char*) {
  log("ReadNextRecurringRecord " + number(handle));
  *hasRecord = 0;
  return 0;
}
// Without the data-file build the 0 stands and reading ends at once. With it, giveRecord sets the
// word again for each record, so a full pass logs this line four times: three records and the call
// that finds the end.
ENTRY uint16_t ReadNextRecurringRecordVer15(uint32_t handle, [[maybe_unused]] void* record, uint16_t* fieldNulls,
                                            void*, uint16_t*, uint16_t* hasRecord, uint32_t*, char*) {
  log("ReadNextRecurringRecordVer15 " + number(handle) + (fieldNulls ? " nulls" : " -"));
  *hasRecord = 0;
#ifdef RECORDING_DATA_FILE
  giveRecord(record, fieldNulls, hasRecord);
#endif
  return 0;
}
// Logs the handle, placement and first words and succeeds; the output words are left as the caller
// set them.
ENTRY uint16_t LookupMatchingRecurringRecord(uint32_t handle, void*, uint16_t*, uint16_t placement, uint16_t first,
                                             void*, void*, uint16_t*, uint16_t*, char*) {
  log("LookupMatchingRecurringRecord " + number(handle) + " " + number(placement) + " " + number(first));
  return 0;
}
ENTRY uint16_t LookupMatchingRecurringRecVer15(uint32_t handle, void*, uint16_t*, uint16_t placement, uint16_t first,
                                               void*, uint16_t* fieldNulls, void*, uint16_t*, uint16_t*, char*) {
  log("LookupMatchingRecurringRecVer15 " + number(handle) + " " + number(placement) + " " + number(first) +
      (fieldNulls ? " nulls" : " -"));
  return 0;
}

// The memo is a literal shared by all calls, so it must go back through FreeMemoField, which only
// clears the pointer and logs nothing.
ENTRY uint16_t FetchMemoField(const void*, char** memo, char*) {
  log("FetchMemoField");
  *memo = const_cast<char*>("memo");
  return 0;
}
ENTRY uint16_t FreeMemoField(char** memo, char*) {
  *memo = nullptr;
  return 0;
}
ENTRY uint16_t FetchPersistentMemoField(uint32_t handle, const void*, char** memo, char*) {
  log("FetchPersistentMemoField " + number(handle));
  *memo = const_cast<char*>("memo");
  return 0;
}
// Clears the pointer just as FreeMemoField does; the handle is ignored and the call is not logged.
ENTRY uint16_t FreePersistentMemoField(uint32_t, char** memo, char*) {
  *memo = nullptr;
  return 0;
}
