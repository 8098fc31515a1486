/*
 * Turns one engine-side call into the form that the loaded driver's version understands. A wrapper
 * that reaches the driver first refuses an unusable handle, then picks an entry by testing
 * versions, and finally goes through callEntry, which supplies the message buffer and maps the
 * status. Where an older driver lacks a feature, the wrapper either gives a neutral result with
 * status 0 or answers an error. Descriptions are copied and handed back to the driver within the
 * same call, while range and index records are converted into temporaries that last until the
 * wrapper returns.
 */
#include "engine/database/phys_db.h"

#include <cstring>

#include "engine/database/driver_status.h"
#include "engine/database/phys_db_conversions.h"
#include "engine/database/phys_db_descriptions.h"

namespace {

constexpr uint16_t kOne = 1;  // what versions from 1.10 receive in place of option H

// 258 through the placeholder, 264 without a driver; 0 when it can be called.
int16_t unavailable(const PhysDbFunctions* driver) {
  if (driver == kPhysDbPlaceholder) return kDbPhysicalDatabaseNotFound;
  if (!driver) return kDbInternalError;
  return kDbOk;
}

// Calls a bound entry with the message buffer last and maps its answer; 264
// for an entry the version did not bind.
template <typename Proc, typename... Args>
int16_t callEntry(Proc proc, Args... args) {
  if (!proc) return kDbInternalError;
  // Each call gets its own zeroed buffer, and its text is dropped on return: only the mapped
  // status reaches the caller.
  char message[PHYSDB_MESSAGE_SIZE] = {};
  return mapDriverStatus(proc(args..., message));
}

// Returns from the enclosing function, so it fits only functions that answer a status, and it has
// to stand before the first use of the driver's members. The do/while makes it a single statement,
// so it can follow an if without braces.
#define CHECK_DRIVER(driver)                                    \
  do {                                                          \
    if (int16_t unavailableStatus = unavailable(driver))        \
      return unavailableStatus;                                 \
  } while (0)

// Drivers before 1.3 read index records of the old form; 1.0 too, when it
// is handed an index to read by.
bool wantsOldIndexRecords(const PhysDbFunctions* driver) { return !physDbAtLeast(driver, 3); }

}  // namespace

int16_t physDbCanFetchDataFileIndexInfo(PhysDbFunctions* driver, uint16_t* flag) {
  CHECK_DRIVER(driver);
  return callEntry(driver->canFetchDataFileIndexInfo, flag);
}

int16_t physDbSqlCompatible(PhysDbFunctions* driver, uint16_t* flags) {
  CHECK_DRIVER(driver);
  if (!physDbAtLeast(driver, 7)) {
    // The caller's array must have room for three flags. An older driver counts as offering none
    // of them, which is a valid answer and not an error.
    flags[0] = flags[1] = flags[2] = 0;
    return kDbOk;
  }
  return callEntry(driver->sqlCompatible, flags);
}

int16_t physDbCanReadRangeOfValues(PhysDbFunctions* driver, uint16_t* flag) {
  CHECK_DRIVER(driver);
  if (!physDbAtLeast(driver, 1)) {
    *flag = 0;
    return kDbOk;
  }
  return callEntry(driver->canReadRangeOfValues, flag);
}

bool physDbHasVersion115(const PhysDbFunctions* driver) {
  // The handle is tested first and the && stops there, so the version is not asked of a null or
  // placeholder handle; both give false.
  return unavailable(driver) == kDbOk && physDbAtLeast(driver, 15);
}

int16_t physDbInitPhysicalDatabase(PhysDbFunctions* driver) {
  CHECK_DRIVER(driver);
  return callEntry(driver->initPhysicalDatabase);
}

int16_t physDbTermPhysicalDatabase(PhysDbFunctions* driver) {
  CHECK_DRIVER(driver);
  return callEntry(driver->termPhysicalDatabase);
}

int16_t physDbOpenSession(PhysDbFunctions* driver) {
  CHECK_DRIVER(driver);
  // Answering success lets a caller open a session without asking for the version first. The same
  // holds for physDbTermSession, so the two stay paired.
  if (!physDbAtLeast(driver, 9)) return kDbOk;
  return callEntry(driver->openSession);
}

int16_t physDbTermSession(PhysDbFunctions* driver) {
  CHECK_DRIVER(driver);
  if (!physDbAtLeast(driver, 9)) return kDbOk;
  return callEntry(driver->termSession);
}

int16_t physDbLogOnServer(PhysDbFunctions* driver, PhysDbLogOnBlock* block, uint32_t* session,
                          const char* password) {
  CHECK_DRIVER(driver);
  if (!physDbAtLeast(driver, 10)) {
    *session = 0;
    // Neither the block nor the password is looked at on this path.
    return kDbOk;
  }
  return callEntry(driver->logOnServer, block, session, password);
}

int16_t physDbLogOffServer(PhysDbFunctions* driver, uint32_t* session) {
  CHECK_DRIVER(driver);
  *session = 0;
  if (!physDbAtLeast(driver, 10)) return kDbOk;
  return callEntry(driver->logOffServer, session);
}

int16_t physDbParseLogOnInfo(PhysDbFunctions* driver, const char* connect, uint16_t connectSize, char* fields) {
  CHECK_DRIVER(driver);
  // The texts start at offsets 0, 255, 510 and 765, and clearing the first byte of each makes it
  // an empty string. This comes before the version test so that a driver older than 1.12, which is
  // not called, still leaves readable fields.
  for (int i = 0; i < 4; ++i) fields[i * PHYSDB_LOGON_TEXT_SIZE] = 0;
  if (!physDbAtLeast(driver, 12)) return kDbOk;
  return callEntry(driver->parseLogOnInfo, connect, connectSize, fields);
}

int16_t physDbRebuildConnectBuf(PhysDbFunctions* driver, const char* fields, char* connect,
                                uint16_t connectSize) {
  CHECK_DRIVER(driver);
  // The answer is 0 here although connect has not been written, so its earlier contents stand.
  if (!physDbAtLeast(driver, 12)) return kDbOk;
  return callEntry(driver->rebuildConnectBuf, fields, connect, connectSize);
}

int16_t physDbFetchDatabaseName(PhysDbFunctions* driver, char** name) {
  CHECK_DRIVER(driver);
  return callEntry(driver->fetchDatabaseName, name);
}

int16_t physDbFreeDatabaseName(PhysDbFunctions* driver, char** name) {
  CHECK_DRIVER(driver);
  return callEntry(driver->freeDatabaseName, name);
}

int16_t physDbOpenDataFile(PhysDbFunctions* driver, const char* name, const PhysDbOpenValues& values,
                           uint16_t* recognized, uint32_t* handle) {
  CHECK_DRIVER(driver);
  void* g = values.g;  // the driver receives the address of this copy
  const uint16_t a = values.optionA;
  const uint16_t b = values.optionB;
  // The tests must run from the newest version down, because each one also holds for later
  // drivers. A 1.11 driver fails 13 and takes the 1.10 form; with the 1.2 test first, it would be
  // called with the wrong argument list.
  if (physDbAtLeast(driver, 13)) {
    return callEntry(driver->openDataFile113, name, a, recognized, handle, b, &g, kOne, values.c, values.d,
                     values.e, values.f);
  }
  // From here down the log-on buffers c to f are no longer passed. The 1.8 and 1.10 forms take a
  // zero word before the address of g, which the 1.13 and 1.4 forms do not have.
  if (physDbAtLeast(driver, 10)) {
    return callEntry(driver->openDataFile110, name, a, recognized, handle, b, uint32_t{0}, &g, kOne);
  }
  if (physDbAtLeast(driver, 8)) return callEntry(driver->openDataFile18, name, a, recognized, handle, b, uint32_t{0}, &g);
  if (physDbAtLeast(driver, 4)) return callEntry(driver->openDataFile14, name, a, recognized, handle, b, &g);
  if (physDbAtLeast(driver, 2)) return callEntry(driver->openDataFile12, name, a, recognized, handle, b);
  // Drivers 1.0 and 1.1 get option A but neither option B nor g.
  return callEntry(driver->openDataFile2, name, a, recognized, handle);
}

int16_t physDbOpenDataAndIndexFile(PhysDbFunctions* driver, const char* dataName, const char* indexName,
                                   const PhysDbOpenValues& values, uint16_t* recognized, uint32_t* handle) {
  CHECK_DRIVER(driver);
  // Of the open values only g is used by this wrapper, again through the address of a local copy.
  // The four nulls in the 1.13 call stand where physDbOpenDataFile passes c to f, so log-on
  // buffers set by the caller do not reach the driver this way.
  void* g = values.g;
  if (physDbAtLeast(driver, 13)) {
    return callEntry(driver->openDataAndIndex113, dataName, indexName, recognized, handle, &g, kOne,
                     static_cast<char*>(nullptr), static_cast<char*>(nullptr), static_cast<char*>(nullptr),
                     static_cast<char*>(nullptr));
  }
  if (physDbAtLeast(driver, 10)) {
    return callEntry(driver->openDataAndIndex110, dataName, indexName, recognized, handle, &g, kOne);
  }
  if (physDbAtLeast(driver, 4)) return callEntry(driver->openDataAndIndex14, dataName, indexName, recognized, handle, &g);
  return callEntry(driver->openDataAndIndex10, dataName, indexName, recognized, handle);
}

int16_t physDbOpenDataFileAndIndexChoice(PhysDbFunctions* driver, const char* dataName, void* indexList,
                                         const PhysDbOpenValues& values, uint16_t* recognized, uint32_t* handle) {
  CHECK_DRIVER(driver);
  // Options A and B and the value g are not used in any branch here, and c to f count only from
  // 1.13. The zero word belongs to the forms for 1.8 to 1.12; the newest and the oldest forms go
  // without it.
  if (physDbAtLeast(driver, 13)) {
    return callEntry(driver->openChoice113, dataName, indexList, recognized, handle, kOne, values.c, values.d,
                     values.e, values.f);
  }
  if (physDbAtLeast(driver, 10)) {
    return callEntry(driver->openChoice110, dataName, indexList, uint32_t{0}, recognized, handle, kOne);
  }
  if (physDbAtLeast(driver, 8)) return callEntry(driver->openChoice18, dataName, indexList, uint32_t{0}, recognized, handle);
  return callEntry(driver->openChoice10, dataName, indexList, recognized, handle);
}

int16_t physDbCloseDataFile(PhysDbFunctions* driver, uint32_t handle) {
  CHECK_DRIVER(driver);
  // The handle is passed by value, so the caller's own variable still holds the old number
  // afterwards.
  return callEntry(driver->closeDataFile, handle);
}

int16_t physDbFetchDataFileInfo(PhysDbFunctions* driver, uint32_t handle, uint16_t option, PhysDbFileInfo** info) {
  *info = nullptr;
  // The result was cleared before this check can return, so the caller finds null even when the
  // handle is refused.
  CHECK_DRIVER(driver);
  // Both entries are required before fetching, because a description that could not be handed back
  // would stay allocated in the driver.
  if (!driver->fetchDataFileInfo || !driver->freeDataFileInfo) return kDbInternalError;
  PhysDbFileInfo* driversInfo = nullptr;
  const int16_t status = callEntry(driver->fetchDataFileInfo, handle, option, &driversInfo);
  if (!driversInfo) return status;
  *info = copyDataFileInfo(*driversInfo);
  // The status of this call is ignored on purpose of order: the caller gets the answer of the
  // fetch, not that of the clean-up.
  callEntry(driver->freeDataFileInfo, &driversInfo);
  // A failed copy replaces only a success; an error from the driver is kept, as it says more.
  if (status == kDbOk && !*info) return kDbNoMemory;
  return status;
}

// The copy belongs to the engine, so freeing it needs no driver handle.
void physDbFreeDataFileInfo(PhysDbFileInfo* info) { freeDataFileInfoCopy(info); }

int16_t physDbFetchDataFileIndexInfo(PhysDbFunctions* driver, uint32_t handle, PhysDbFileInfo* info,
                                     PhysDbIndexInfo** indexInfo, uint16_t* newRecords) {
  *indexInfo = nullptr;
  CHECK_DRIVER(driver);
  // One answer serves twice: it sets the caller's flag and tells the copy which record form the
  // driver wrote. The flag is set before the entries are checked, but it stays unwritten when the
  // handle is refused.
  const bool fromNewDriver = !wantsOldIndexRecords(driver);
  *newRecords = fromNewDriver ? 1 : 0;
  if (!driver->fetchDataFileIndexInfo || !driver->freeDataFileIndexInfo) return kDbInternalError;
  PhysDbIndexInfo* driversInfo = nullptr;
  const int16_t status = callEntry(driver->fetchDataFileIndexInfo, handle, info, &driversInfo);
  if (!driversInfo) return status;
  *indexInfo = copyDataFileIndexInfo(*driversInfo, fromNewDriver);
  callEntry(driver->freeDataFileIndexInfo, &driversInfo);
  if (status == kDbOk && !*indexInfo) return kDbNoMemory;
  return status;
}

void physDbFreeDataFileIndexInfo(PhysDbIndexInfo* indexInfo) { freeDataFileIndexInfoCopy(indexInfo); }

int16_t physDbBuildAndExecSqlQuery(PhysDbFunctions* driver, void* handles, void* infos, void* linkSourceFlags,
                                   void* indexInfos, void* groupSizes, uint16_t groupSize, void* links,
                                   uint16_t linkCount, uint16_t levelOne) {
  CHECK_DRIVER(driver);
  // A query that was not run cannot pass for success, so an older driver gives an error here,
  // unlike the session wrappers.
  if (!physDbAtLeast(driver, 7)) return kDbInternalError;
  return callEntry(driver->buildAndExecSqlQuery, handles, infos, linkSourceFlags, indexInfos, groupSizes,
                   groupSize, links, linkCount, levelOne);
}

int16_t physDbInitDataFileForReading(PhysDbFunctions* driver, uint32_t handle, PhysDbFileInfo* info,
                                     PhysDbIndexInfo* index, PhysDbRangeRecord** ranges, uint16_t rangeCount,
                                     uint16_t* answer) {
  CHECK_DRIVER(driver);
  // A 1.0 driver receives neither the index nor the ranges, and answer is left as the caller set
  // it.
  if (!physDbAtLeast(driver, 1)) return callEntry(driver->initReading10, handle, info);
  // This is the same entry that 1.7 to 1.13 use below, but from 1.14 it reads the engine's own
  // range records, so nothing is converted.
  if (physDbAtLeast(driver, 14)) {
    return callEntry(driver->initReading17, handle, info, index, reinterpret_cast<void**>(ranges), rangeCount,
                     answer);
  }
  // The converted records must live until the driver has returned, so both objects are declared at
  // function level and not inside a branch.
  OldRangeRecords oldRanges;
  if (!oldRanges.build(ranges, rangeCount)) return kDbNoMemory;
  OldIndexRecords oldIndex;
  // The conversion happens inside this condition, and only for drivers before 1.3. It redirects
  // the record address in the caller's index info, and the destructor of oldIndex puts it back on
  // every return, after the driver call has finished.
  if (wantsOldIndexRecords(driver) && !oldIndex.convert(index)) return kDbNoMemory;
  if (physDbAtLeast(driver, 7)) {
    return callEntry(driver->initReading17, handle, info, index, oldRanges.addresses(), rangeCount, answer);
  }
  // Drivers 1.1 to 1.6 are given one range and no count: with three ranges, only the first reaches
  // the driver. With no ranges the address is null.
  PhysDbRangeRecord11* first = oldRanges.first();
  if (physDbAtLeast(driver, 6)) return callEntry(driver->initReading11, handle, info, index, static_cast<void*>(first), answer);
  // Up to 1.5 a driver reads one range from its value type on.
  void* tail = first ? static_cast<void*>(&first->valueType) : nullptr;
  return callEntry(driver->initReading11, handle, info, index, tail, answer);
}

int16_t physDbInitDataFileAndIndexForReading(PhysDbFunctions* driver, uint32_t handle, PhysDbFileInfo* info,
                                             PhysDbIndexInfo* index, uint16_t keyLength, uint16_t lookupOption) {
  CHECK_DRIVER(driver);
  if (physDbAtLeast(driver, 15)) {
    // The two words travel by the address of a local array, which is valid only during the call.
    uint16_t keyWords[2] = {keyLength, lookupOption};
    return callEntry(driver->initIndexReading115, handle, info, index, keyWords);
  }
  OldIndexRecords oldIndex;
  if (wantsOldIndexRecords(driver) && !oldIndex.convert(index)) return kDbNoMemory;
  // The choice depends on which entry is bound, not on a version number. Below 1.15 lookupOption
  // is dropped, and the plain entry loses keyLength as well; if that one is unbound too, callEntry
  // answers 264.
  if (driver->initIndexReading2) return callEntry(driver->initIndexReading2, handle, info, index, keyLength);
  return callEntry(driver->initIndexReading, handle, info, index);
}

int16_t physDbTermDataFileForReading(PhysDbFunctions* driver, uint32_t handle) {
  CHECK_DRIVER(driver);
  return callEntry(driver->termDataFileForReading, handle);
}

int16_t physDbNRecurringRecordsToRead(PhysDbFunctions* driver, uint32_t handle, uint32_t* count) {
  CHECK_DRIVER(driver);
  return callEntry(driver->nRecurringRecordsToRead, handle, count);
}

int16_t physDbReadFlatRecord(PhysDbFunctions* driver, uint32_t handle, const PhysDbRecordParts& parts) {
  CHECK_DRIVER(driver);
  // The longer form inserts fieldNulls between the record and the key. With an older driver that
  // array is not passed on, so its contents are whatever the caller put there.
  if (physDbAtLeast(driver, 5)) {
    return callEntry(driver->readFlatRecord15, handle, parts.record, parts.fieldNulls, parts.key, parts.keyNulls,
                     parts.hasRecord);
  }
  return callEntry(driver->readFlatRecord, handle, parts.record, parts.key, parts.keyNulls, parts.hasRecord);
}

int16_t physDbReadNextRecurringRecord(PhysDbFunctions* driver, uint32_t handle, const PhysDbRecordParts& parts,
                                      uint32_t* value) {
  CHECK_DRIVER(driver);
  // The split is the same as in physDbReadFlatRecord, with value added as the last argument before
  // the message buffer.
  if (physDbAtLeast(driver, 5)) {
    return callEntry(driver->readNextRecurring15, handle, parts.record, parts.fieldNulls, parts.key,
                     parts.keyNulls, parts.hasRecord, value);
  }
  return callEntry(driver->readNextRecurring, handle, parts.record, parts.key, parts.keyNulls, parts.hasRecord,
                   value);
}

int16_t physDbLookupMatchingRecurringRecord(PhysDbFunctions* driver, uint32_t handle, void* keyBuffer,
                                            uint16_t* keyBufferNulls, uint16_t placement, uint16_t firstLookup,
                                            const PhysDbRecordParts& parts) {
  CHECK_DRIVER(driver);
  if (physDbAtLeast(driver, 5)) {
    // The lookup arguments come before the record parts, and keyBuffer is passed separately from
    // parts.key, so the two must not be swapped.
    return callEntry(driver->lookupMatching15, handle, keyBuffer, keyBufferNulls, placement, firstLookup,
                     parts.record, parts.fieldNulls, parts.key, parts.keyNulls, parts.hasRecord);
  }
  return callEntry(driver->lookupMatching, handle, keyBuffer, keyBufferNulls, placement, firstLookup, parts.record,
                   parts.key, parts.keyNulls, parts.hasRecord);
}

int16_t physDbFetchMemoField(PhysDbFunctions* driver, const void* value, char** memo) {
  CHECK_DRIVER(driver);
  // The driver sets the caller's pointer itself. Unlike the descriptions, the text is not copied
  // here, so physDbFreeMemoField has to be called to hand it back.
  return callEntry(driver->fetchMemoField, value, memo);
}

int16_t physDbFreeMemoField(PhysDbFunctions* driver, char** memo) {
  CHECK_DRIVER(driver);
  return callEntry(driver->freeMemoField, memo);
}

int16_t physDbFetchPersistentMemoField(PhysDbFunctions* driver, uint32_t handle, const void* value, char** memo) {
  // The persistent form also names the data file by its handle, and the matching free wrapper
  // takes that handle too.
  CHECK_DRIVER(driver);
  return callEntry(driver->fetchPersistentMemoField, handle, value, memo);
}

int16_t physDbFreePersistentMemoField(PhysDbFunctions* driver, uint32_t handle, char** memo) {
  CHECK_DRIVER(driver);
  return callEntry(driver->freePersistentMemoField, handle, memo);
}
