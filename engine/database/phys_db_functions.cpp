/*
 * Fills the function table of a data-file driver from its loaded library. The version is read
 * first and decides everything after it: each row of the binding table carries the range of minor
 * versions it belongs to, and rows outside the range leave their member null. The rows are walked
 * from top to bottom, and a row's result can decide whether the next one is required, so their
 * order matters. Binding stops with an error at the first required entry that is missing.
 */
#include "engine/database/phys_db_functions.h"

#include <cstddef>
#include <cstring>

#include "engine/database/driver_status.h"

namespace {

constexpr uint16_t kOpen = 0xFFFF;  // no last version: up to the newest

// Need counts only for an entry whose version range fits; one outside the range is never required.
enum class Need : uint8_t {
  kRequired,
  kOptional,
  kUnlessPrevious,  // required only when the entry bound just before is missing
};

struct EntryBinding {
  const char* name;
  size_t offset;  // of the member in PhysDbFunctions
  // Both ends are inclusive. A pair such as 5 to kOpen and 0 to 4 splits the versions without
  // overlap: a 1.4 driver gets ReadFlatRecord, a 1.5 driver ReadFlatRecordVer15, and the other
  // member stays null.
  uint16_t firstMinor;
  uint16_t lastMinor;
  Need need = Need::kRequired;
};

// The offset is taken from the member's name, so moving a member within PhysDbFunctions cannot
// bind an entry to the wrong place.
#define ENTRY_NEED(name, member, first, last, need) \
  EntryBinding { name, offsetof(PhysDbFunctions, member), first, last, need }
#define ENTRY(name, member, first, last) ENTRY_NEED(name, member, first, last, Need::kRequired)

// In the order of lookup; the members of PhysDbFunctions (phys_db_functions.h)
// in the interface's order. Keep both in step.
const EntryBinding kPhysDbEntries[] = {
    ENTRY("SQLCompatible", sqlCompatible, 7, kOpen),
    ENTRY("CanReadSortedOrder", canReadSortedOrder, 1, kOpen),
    ENTRY("CanReadRangeOfValues", canReadRangeOfValues, 1, kOpen),
    ENTRY("CanRecognizeDataFile", canRecognizeDataFile, 0, kOpen),
    ENTRY("CanFetchDataFileInfo", canFetchDataFileInfo, 0, kOpen),
    ENTRY("CanFetchDataFileIndexInfo", canFetchDataFileIndexInfo, 0, kOpen),
    ENTRY("CanBuildIndex", canBuildIndex, 0, kOpen),
    ENTRY("CanFetchNRecurringRecords", canFetchNRecurringRecords, 0, kOpen),
    ENTRY("CanUseRecordLocking", canUseRecordLocking, 0, kOpen),
    ENTRY("CanUseFileLocking", canUseFileLocking, 0, kOpen),
    ENTRY("InitPhysicalDatabase", initPhysicalDatabase, 0, kOpen),
    ENTRY("TermPhysicalDatabase", termPhysicalDatabase, 0, kOpen),
    ENTRY("OpenSession", openSession, 9, kOpen),
    ENTRY("TermSession", termSession, 9, kOpen),
    ENTRY("LogOnServer", logOnServer, 10, kOpen),
    ENTRY("LogOffServer", logOffServer, 10, kOpen),
    ENTRY("ParseLogOnInfo", parseLogOnInfo, 12, kOpen),
    ENTRY("RebuildConnectBuf", rebuildConnectBuf, 12, kOpen),
    ENTRY("FetchDatabaseName", fetchDatabaseName, 0, kOpen),
    ENTRY("FreeDatabaseName", freeDatabaseName, 0, kOpen),
    ENTRY("OpenDataFileIfRecognizedVer113", openDataFile113, 13, kOpen),
    ENTRY("OpenDataFileIfRecognizedVer110", openDataFile110, 10, 12),
    ENTRY("OpenDataFileIfRecognizedVer18", openDataFile18, 8, 9),
    ENTRY("OpenDataFileIfRecognizedVer14", openDataFile14, 4, 7),
    ENTRY("OpenDataFileIfRecognizedVer12", openDataFile12, 2, 3),
    ENTRY("OpenDataFileIfRecognized2", openDataFile2, 0, 1),
    ENTRY("OpenDataAndIndexFileIfRecogV113", openDataAndIndex113, 13, kOpen),
    ENTRY("OpenDataAndIndexFileIfRecogV110", openDataAndIndex110, 10, 12),
    ENTRY("OpenDataAndIndexFileIfRecogVer14", openDataAndIndex14, 4, 9),
    ENTRY("OpenDataAndIndexFileIfRecognized", openDataAndIndex10, 0, 3),
    ENTRY("OpenDataFileAndIndexChoiceVer113", openChoice113, 13, kOpen),
    ENTRY("OpenDataFileAndIndexChoiceVer110", openChoice110, 10, 12),
    ENTRY("OpenDataFileAndIndexChoiceVer18", openChoice18, 8, 9),
    ENTRY("OpenDataFileAndIndexChoice", openChoice10, 0, 7),
    ENTRY("CloseDataFile", closeDataFile, 0, kOpen),
    ENTRY("FetchDataFileInfo", fetchDataFileInfo, 0, kOpen),
    ENTRY("FreeDataFileInfo", freeDataFileInfo, 0, kOpen),
    ENTRY("FetchDataFileIndexInfo", fetchDataFileIndexInfo, 0, kOpen),
    ENTRY("FreeDataFileIndexInfo", freeDataFileIndexInfo, 0, kOpen),
    ENTRY("BuildAndExecSQLQuery", buildAndExecSqlQuery, 7, kOpen),
    ENTRY("InitDataFileForReadingVer11", initReading11, 1, 6),
    ENTRY("InitDataFileForReadingVer17", initReading17, 7, kOpen),
    ENTRY("InitDataFileForReading", initReading10, 0, 0),
    ENTRY("InitDataFileAndIndexForReadV115", initIndexReading115, 15, kOpen),
    ENTRY_NEED("InitDataFileAndIndexForReading2", initIndexReading2, 0, 14, Need::kOptional),
    ENTRY_NEED("InitDataFileAndIndexForReading", initIndexReading, 0, 14, Need::kUnlessPrevious),
    ENTRY("TermDataFileForReading", termDataFileForReading, 0, kOpen),
    ENTRY("NRecurringRecordsToRead", nRecurringRecordsToRead, 0, kOpen),
    ENTRY("ReadFlatRecordVer15", readFlatRecord15, 5, kOpen),
    ENTRY("ReadFlatRecord", readFlatRecord, 0, 4),
    ENTRY("ReadNextRecurringRecordVer15", readNextRecurring15, 5, kOpen),
    ENTRY("ReadNextRecurringRecord", readNextRecurring, 0, 4),
    ENTRY("LookupMatchingRecurringRecVer15", lookupMatching15, 5, kOpen),
    ENTRY("LookupMatchingRecurringRecord", lookupMatching, 0, 4),
    ENTRY("FetchMemoField", fetchMemoField, 0, kOpen),
    ENTRY("FreeMemoField", freeMemoField, 0, kOpen),
    ENTRY("FetchPersistentMemoField", fetchPersistentMemoField, 1, kOpen),
    ENTRY("FreePersistentMemoField", freePersistentMemoField, 1, kOpen),
    ENTRY("UseRecordLocking", useRecordLocking, 0, kOpen),
    ENTRY("UseFileLocking", useFileLocking, 0, kOpen),
};

#undef ENTRY
#undef ENTRY_NEED

// The minor version the version rules compare: a major version 0 is bound
// like the newest.
uint16_t effectiveMinor(const PhysDbFunctions& functions) {
  // kOpen is the largest 16-bit value, so it passes every lower bound but only the open upper
  // ones: with major version 0, ReadFlatRecordVer15 (5 to kOpen) is bound and ReadFlatRecord (0 to
  // 4) is not.
  return functions.majorVersion == 1 ? functions.minorVersion : kOpen;
}

bool appliesTo(const EntryBinding& entry, uint16_t minor) {
  return minor >= entry.firstMinor && minor <= entry.lastMinor;
}

// Every member is a function pointer of the size of an address; the bytes are
// copied, so no member is written through a pointer of another type.
void setMember(PhysDbFunctions& functions, size_t offset, void* address) {
  // One pointer type is checked for all, since the copy below moves exactly the bytes of a void
  // pointer.
  static_assert(sizeof(PhysDbFlagProc) == sizeof(void*));
  std::memcpy(reinterpret_cast<char*>(&functions) + offset, &address, sizeof address);
}

void readVersion(plat::ModuleHandle module, PhysDbFunctions& functions) {
  functions.versionNumber =
      reinterpret_cast<PhysDbVersionNumberProc>(plat::getProcAddress(module, "PhysDbVersionNumber"));
  // These values stand when the library has no version entry: such a driver is bound as 1.0.
  functions.majorVersion = 1;
  functions.minorVersion = 0;
  if (!functions.versionNumber) return;
  char message[PHYSDB_MESSAGE_SIZE] = {};
  // Zero means success here. The message is dropped, as a failing version entry is no error for
  // the binding.
  if (functions.versionNumber(&functions.majorVersion, &functions.minorVersion, message) == 0) return;
  // Set again, because the driver was given the addresses of both members and may have written to
  // them before it failed.
  functions.majorVersion = 1;
  functions.minorVersion = 0;
}

// The two numbers are tested separately, so a driver of major version 0 must also keep its minor
// within the limit, although effectiveMinor then ignores it.
bool versionAccepted(const PhysDbFunctions& functions) {
  return functions.majorVersion <= PHYSDB_MAJOR_VERSION && functions.minorVersion <= PHYSDB_MAX_MINOR_VERSION;
}

}  // namespace

bool physDbAtLeast(const PhysDbFunctions* functions, uint16_t minor) { return effectiveMinor(*functions) >= minor; }

// After an error the members past the failing row keep what they held before; the table must not
// be used for calls then.
int16_t bindPhysDbEntries(plat::ModuleHandle module, PhysDbFunctions& functions) {
  readVersion(module, functions);
  if (!versionAccepted(functions)) return kDbInternalError;
  const uint16_t minor = effectiveMinor(functions);
  bool previousBound = false;
  for (const EntryBinding& entry : kPhysDbEntries) {
    void* address = appliesTo(entry, minor) ? plat::getProcAddress(module, entry.name) : nullptr;
    // Written even when the address is null, so that no member keeps an address from before.
    setMember(functions, entry.offset, address);
    if (!appliesTo(entry, minor)) {
      // A row that does not apply counts as missing for the row after it.
      previousBound = false;
      continue;
    }
    const bool required =
        entry.need == Need::kRequired || (entry.need == Need::kUnlessPrevious && !previousBound);
    // An optional entry may be missing without an error; its member is then null and has to be
    // tested before a call.
    if (!address && required) return kDbInternalError;
    // In a 1.12 driver, finding InitDataFileAndIndexForReading2 makes
    // InitDataFileAndIndexForReading dispensable; without the first, the second must exist or the
    // binding fails. When both exist, both are bound.
    previousBound = address != nullptr;
  }
  return kDbOk;
}
