#pragma once
// The function table of a data-file driver: its version and the address of
// every entry the version uses, bound by name when the library is loaded.
// The table's address is the driver handle the rest of the engine keeps;
// kPhysDbPlaceholder stands for a driver that could not be loaded.
#include <cstdint>

#include "ovqlpe/driver.h"
#include "platform/kernel/modules.h"

// The members in the interface's order; kPhysDbEntries (phys_db_functions.cpp)
// binds them in the order of lookup. Keep both in step.
struct PhysDbFunctions {
  uint16_t majorVersion = 1;
  uint16_t minorVersion = 0;
  PhysDbVersionNumberProc versionNumber = nullptr;
  PhysDbFlagProc canRecognizeDataFile = nullptr;
  PhysDbFlagProc canFetchDataFileInfo = nullptr;
  PhysDbFlagProc canFetchDataFileIndexInfo = nullptr;
  PhysDbFlagProc canBuildIndex = nullptr;
  PhysDbFlagProc canFetchNRecurringRecords = nullptr;
  PhysDbSqlCompatibleProc sqlCompatible = nullptr;
  PhysDbFlagProc canReadSortedOrder = nullptr;
  PhysDbFlagProc canReadRangeOfValues = nullptr;
  PhysDbLockingFlagProc canUseRecordLocking = nullptr;
  PhysDbLockingFlagProc canUseFileLocking = nullptr;
  PhysDbLifeProc initPhysicalDatabase = nullptr;
  PhysDbLifeProc termPhysicalDatabase = nullptr;
  PhysDbLifeProc openSession = nullptr;
  PhysDbLifeProc termSession = nullptr;
  PhysDbLogOnServerProc logOnServer = nullptr;
  PhysDbLogOffServerProc logOffServer = nullptr;
  PhysDbParseLogOnInfoProc parseLogOnInfo = nullptr;
  PhysDbRebuildConnectBufProc rebuildConnectBuf = nullptr;
  PhysDbDatabaseNameProc fetchDatabaseName = nullptr;
  PhysDbDatabaseNameProc freeDatabaseName = nullptr;
  PhysDbOpen113Proc openDataFile113 = nullptr;
  PhysDbOpen110Proc openDataFile110 = nullptr;
  PhysDbOpen18Proc openDataFile18 = nullptr;
  PhysDbOpen14Proc openDataFile14 = nullptr;
  PhysDbOpen12Proc openDataFile12 = nullptr;
  PhysDbOpen2Proc openDataFile2 = nullptr;
  PhysDbOpenIndex113Proc openDataAndIndex113 = nullptr;
  PhysDbOpenIndex110Proc openDataAndIndex110 = nullptr;
  PhysDbOpenIndex14Proc openDataAndIndex14 = nullptr;
  PhysDbOpenIndex10Proc openDataAndIndex10 = nullptr;
  PhysDbOpenChoice113Proc openChoice113 = nullptr;
  PhysDbOpenChoice110Proc openChoice110 = nullptr;
  PhysDbOpenChoice18Proc openChoice18 = nullptr;
  PhysDbOpenChoice10Proc openChoice10 = nullptr;
  PhysDbHandleProc closeDataFile = nullptr;
  PhysDbFetchInfoProc fetchDataFileInfo = nullptr;
  PhysDbFreeInfoProc freeDataFileInfo = nullptr;
  PhysDbFetchIndexInfoProc fetchDataFileIndexInfo = nullptr;
  PhysDbFreeIndexInfoProc freeDataFileIndexInfo = nullptr;
  PhysDbSqlQueryProc buildAndExecSqlQuery = nullptr;
  PhysDbInitReading11Proc initReading11 = nullptr;
  PhysDbInitReading17Proc initReading17 = nullptr;
  PhysDbInitReading10Proc initReading10 = nullptr;
  PhysDbInitIndexReading115Proc initIndexReading115 = nullptr;
  PhysDbInitIndexReading2Proc initIndexReading2 = nullptr;
  PhysDbInitIndexReadingProc initIndexReading = nullptr;
  PhysDbHandleProc termDataFileForReading = nullptr;
  PhysDbRecordCountProc nRecurringRecordsToRead = nullptr;
  PhysDbReadFlat15Proc readFlatRecord15 = nullptr;
  PhysDbReadFlatProc readFlatRecord = nullptr;
  PhysDbReadNext15Proc readNextRecurring15 = nullptr;
  PhysDbReadNextProc readNextRecurring = nullptr;
  PhysDbLookup15Proc lookupMatching15 = nullptr;
  PhysDbLookupProc lookupMatching = nullptr;
  PhysDbFetchMemoProc fetchMemoField = nullptr;
  PhysDbFreeMemoProc freeMemoField = nullptr;
  PhysDbFetchPersistentMemoProc fetchPersistentMemoField = nullptr;
  PhysDbFreePersistentMemoProc freePersistentMemoField = nullptr;
  PhysDbUseLockingProc useRecordLocking = nullptr;
  PhysDbUseLockingProc useFileLocking = nullptr;
};

// The handle of a driver that is not available: every wrapper answers 258
// through it without reaching a library. Never freed or ended.
inline PhysDbFunctions* const kPhysDbPlaceholder = reinterpret_cast<PhysDbFunctions*>(uintptr_t{0xFFFF});

// Whether the driver's version is 1.minor or later; a major version other
// than 1 counts as later than every 1.n.
bool physDbAtLeast(const PhysDbFunctions* functions, uint16_t minor);

// Reads the version (1.0 when the entry is missing or answers non-zero) and
// looks up every entry the version uses. 264 for a version above 1.15 or the
// first required entry that is missing.
int16_t bindPhysDbEntries(plat::ModuleHandle module, PhysDbFunctions& functions);
