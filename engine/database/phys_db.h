#pragma once
// The engine's wrappers of the data-file driver entries: the only way the
// engine calls a data-file driver. Each takes the driver handle first,
// chooses the entry's variant by the driver's version, adapts the records an
// older driver reads, and answers the driver's status mapped to a
// DatabaseError. Through the placeholder handle every wrapper answers 258
// without a call; an entry the version has not bound answers 264.
#include <cstdint>

#include "engine/database/phys_db_functions.h"

// Capabilities.
int16_t physDbCanFetchDataFileIndexInfo(PhysDbFunctions* driver, uint16_t* flag);
// Three flags; 0 and all flags 0 without a call before 1.7.
int16_t physDbSqlCompatible(PhysDbFunctions* driver, uint16_t* flags);
// The flag 0 without a call for 1.0.
int16_t physDbCanReadRangeOfValues(PhysDbFunctions* driver, uint16_t* flag);
// No entry: whether the driver is of version 1.15 or later.
bool physDbHasVersion115(const PhysDbFunctions* driver);

// Life cycle. OpenSession and TermSession answer 0 without a call before 1.9.
int16_t physDbInitPhysicalDatabase(PhysDbFunctions* driver);
int16_t physDbTermPhysicalDatabase(PhysDbFunctions* driver);
int16_t physDbOpenSession(PhysDbFunctions* driver);
int16_t physDbTermSession(PhysDbFunctions* driver);

// Server log-on. Before 1.10 LogOnServer sets the session to 0 and answers 0;
// LogOffServer clears the session first. The four log-on fields are four
// consecutive 255-byte texts (emptied first by physDbParseLogOnInfo).
int16_t physDbLogOnServer(PhysDbFunctions* driver, PhysDbLogOnBlock* block, uint32_t* session,
                          const char* password);
int16_t physDbLogOffServer(PhysDbFunctions* driver, uint32_t* session);
int16_t physDbParseLogOnInfo(PhysDbFunctions* driver, const char* connect, uint16_t connectSize, char* fields);
int16_t physDbRebuildConnectBuf(PhysDbFunctions* driver, const char* fields, char* connect, uint16_t connectSize);
int16_t physDbFetchDatabaseName(PhysDbFunctions* driver, char** name);
int16_t physDbFreeDatabaseName(PhysDbFunctions* driver, char** name);

// The values an open passes through to the driver: options A and B, the
// four log-on buffers C to F and the 32-bit value G (a copy of which the
// driver receives by address). Option H is never passed: versions from 1.10
// receive 1 in its place.
struct PhysDbOpenValues {
  uint16_t optionA = 0;
  uint16_t optionB = 0;
  char* c = nullptr;
  char* d = nullptr;
  char* e = nullptr;
  char* f = nullptr;
  void* g = nullptr;
  uint16_t optionH = 0;
};
int16_t physDbOpenDataFile(PhysDbFunctions* driver, const char* name, const PhysDbOpenValues& values,
                           uint16_t* recognized, uint32_t* handle);
int16_t physDbOpenDataAndIndexFile(PhysDbFunctions* driver, const char* dataName, const char* indexName,
                                   const PhysDbOpenValues& values, uint16_t* recognized, uint32_t* handle);
int16_t physDbOpenDataFileAndIndexChoice(PhysDbFunctions* driver, const char* dataName, void* indexList,
                                         const PhysDbOpenValues& values, uint16_t* recognized, uint32_t* handle);
int16_t physDbCloseDataFile(PhysDbFunctions* driver, uint32_t handle);

// Descriptions: the engine's own copies (phys_db_descriptions.h), the
// driver's description handed back at once. A copy is given whenever the
// driver gave a description, whatever it answered; the caller frees it. 257
// when the driver answered 0 but the copy could not be made.
int16_t physDbFetchDataFileInfo(PhysDbFunctions* driver, uint32_t handle, uint16_t option, PhysDbFileInfo** info);
void physDbFreeDataFileInfo(PhysDbFileInfo* info);
// newRecords: 1 when the driver gives records of the new form (from 1.3).
int16_t physDbFetchDataFileIndexInfo(PhysDbFunctions* driver, uint32_t handle, PhysDbFileInfo* info,
                                     PhysDbIndexInfo** indexInfo, uint16_t* newRecords);
void physDbFreeDataFileIndexInfo(PhysDbIndexInfo* indexInfo);

// 264 without a call before 1.7.
int16_t physDbBuildAndExecSqlQuery(PhysDbFunctions* driver, void* handles, void* infos, void* linkSourceFlags,
                                   void* indexInfos, void* groupSizes, uint16_t groupSize, void* links,
                                   uint16_t linkCount, uint16_t levelOne);

// Reading. ranges: the engine's range records (PhysDbRangeRecord), converted
// for drivers before 1.14.
int16_t physDbInitDataFileForReading(PhysDbFunctions* driver, uint32_t handle, PhysDbFileInfo* info,
                                     PhysDbIndexInfo* index, PhysDbRangeRecord** ranges, uint16_t rangeCount,
                                     uint16_t* answer);
int16_t physDbInitDataFileAndIndexForReading(PhysDbFunctions* driver, uint32_t handle, PhysDbFileInfo* info,
                                             PhysDbIndexInfo* index, uint16_t keyLength, uint16_t lookupOption);
int16_t physDbTermDataFileForReading(PhysDbFunctions* driver, uint32_t handle);
int16_t physDbNRecurringRecordsToRead(PhysDbFunctions* driver, uint32_t handle, uint32_t* count);

// Where a read puts one record; fieldNulls reaches drivers from 1.5 only.
struct PhysDbRecordParts {
  void* record = nullptr;
  uint16_t* fieldNulls = nullptr;
  void* key = nullptr;
  uint16_t* keyNulls = nullptr;
  uint16_t* hasRecord = nullptr;
};
int16_t physDbReadFlatRecord(PhysDbFunctions* driver, uint32_t handle, const PhysDbRecordParts& parts);
int16_t physDbReadNextRecurringRecord(PhysDbFunctions* driver, uint32_t handle, const PhysDbRecordParts& parts,
                                      uint32_t* value);
int16_t physDbLookupMatchingRecurringRecord(PhysDbFunctions* driver, uint32_t handle, void* keyBuffer,
                                            uint16_t* keyBufferNulls, uint16_t placement, uint16_t firstLookup,
                                            const PhysDbRecordParts& parts);

// Memos.
int16_t physDbFetchMemoField(PhysDbFunctions* driver, const void* value, char** memo);
int16_t physDbFreeMemoField(PhysDbFunctions* driver, char** memo);
int16_t physDbFetchPersistentMemoField(PhysDbFunctions* driver, uint32_t handle, const void* value, char** memo);
int16_t physDbFreePersistentMemoField(PhysDbFunctions* driver, uint32_t handle, char** memo);
