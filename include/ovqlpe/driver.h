/* Data-file drivers: shared libraries named "PDB*.DLL" (the driver libraries
 * are "PD*.DLL"; the third letter tells the kind) that open data files of one
 * format, describe their fields and indexes and read their records. The
 * engine loads a driver from the driver path, then the system directory, asks
 * its version (PhysDbVersionNumber), binds the entries its version uses by
 * name and calls InitPhysicalDatabase once; TermPhysicalDatabase once when
 * the engine ends.
 *
 * Every entry except the version entry takes its parameters followed by a
 * 256-byte message buffer the driver may fill (the engine does not read it)
 * and answers a 16-bit driver status (PHYSDB_STATUS_...). "Handle" values are
 * 32-bit values the driver gives out and the engine only passes back.
 *
 * Records are packed to the offsets of the original 16-bit layout; where that
 * layout held a 4-byte far pointer, these records hold a native pointer, so
 * each record is 4 bytes longer per pointer than the original. The comments
 * give the offsets of the records as declared here. Texts are single-byte
 * ANSI (code page 1252), zero-terminated. */
#ifndef OVQLPE_DRIVER_H
#define OVQLPE_DRIVER_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(__GNUC__)
#define PHYSDB_EXPORT __attribute__((visibility("default")))
#else
#define PHYSDB_EXPORT
#endif

/* File name pattern of every driver library, and of the data-file drivers. */
#define PHYSDB_LIBRARY_PATTERN "PD*.DLL"
#define PHYSDB_DATA_FILE_PATTERN "PDB*.DLL"

/* The newest interface version the engine binds (major 1; major 0 is bound
 * like the newest). */
#define PHYSDB_MAJOR_VERSION 1
#define PHYSDB_MAX_MINOR_VERSION 15

#define PHYSDB_MESSAGE_SIZE 256

/* What every entry answers (the engine maps it to its own codes). */
enum PhysDbStatus {
  PHYSDB_STATUS_SUCCESS = 0,
  PHYSDB_STATUS_DRIVER_ERROR = 1,
  PHYSDB_STATUS_NO_MEMORY = 2,
  PHYSDB_STATUS_FILE_NOT_FOUND = 3,
  PHYSDB_STATUS_FILE_PERMISSION = 4,
  PHYSDB_STATUS_FILE_INTEGRITY = 5,
  PHYSDB_STATUS_CANCELLED = 6,
  PHYSDB_STATUS_UNUSED_7 = 7,
  PHYSDB_STATUS_NOT_IMPLEMENTED = 8,
  PHYSDB_STATUS_SQL_SERVER = 9,
  PHYSDB_STATUS_BAD_PASSWORD = 10,
  PHYSDB_STATUS_SESSION_FAILED = 11,
  PHYSDB_STATUS_SERVER_NOT_OPEN = 12
};

/* The engine's value types, as the field records' valueType carries them.
 * A value travels as the raw bytes of its type: integers of 8, 16 or 32 bits,
 * doubles for number and currency holding the value times 100, a 16-bit
 * boolean (0 or 1), a 32-bit day number (the Julian day number minus one), a
 * 32-bit count of seconds since midnight, or a zero-terminated text. */
enum PhysDbValueType {
  PHYSDB_VALUE_INT8 = 0,
  PHYSDB_VALUE_UINT8 = 1,
  PHYSDB_VALUE_INT16 = 2,
  PHYSDB_VALUE_UINT16 = 3,
  PHYSDB_VALUE_INT32 = 4,
  PHYSDB_VALUE_UINT32 = 5,
  PHYSDB_VALUE_NUMBER = 6,
  PHYSDB_VALUE_CURRENCY = 7,
  PHYSDB_VALUE_BOOLEAN = 8,
  PHYSDB_VALUE_DATE = 9,
  PHYSDB_VALUE_TIME = 10,
  PHYSDB_VALUE_STRING = 11,
  PHYSDB_VALUE_MEMO = 12,
  PHYSDB_VALUE_PERSISTENT_MEMO = 13,
  PHYSDB_VALUE_PICTURE = 20,
  PHYSDB_VALUE_OLE_OBJECT = 22,
  PHYSDB_VALUE_OLE_OBJECT2 = 23
};

#pragma pack(push, 1)

/* One field of a data file (originally 32 bytes). */
typedef struct PhysDbFieldRecord {
  char* name;              /*  0 */
  uint16_t valueType;      /*  8 PhysDbValueType */
  uint16_t length;         /* 10 length of the value */
  char* secondText;        /* 12 may be null */
  uint16_t driverWord1;    /* 20 */
  uint16_t driverWord2;    /* 22 */
  uint16_t placementWord1; /* 24 */
  uint16_t placementWord2; /* 26 */
  uint16_t byteSize;       /* 28 size of the value in the driver's record */
  uint16_t placementWord3; /* 30 */
  uint8_t further[8];      /* 32 copied unchanged */
} PhysDbFieldRecord;       /* 40 bytes */

/* What FetchDataFileInfo answers (originally 22 bytes). */
typedef struct PhysDbFileInfo {
  uint16_t fileKind;          /*  0 */
  char* name;                 /*  2 descriptive name, may be null */
  uint16_t fileKind2;         /* 10 */
  uint16_t fieldCount;        /* 12 */
  PhysDbFieldRecord* fields;  /* 14 fieldCount records */
  uint8_t further[8];         /* 22 copied unchanged */
} PhysDbFileInfo;             /* 30 bytes */

/* One index, drivers from 1.3 (originally 32 bytes). */
typedef struct PhysDbIndexRecord {
  uint16_t kind;           /*  0 */
  uint16_t keyFieldCount;  /*  2 0: the key is keyExpression */
  uint16_t* keyFields;     /*  4 keyFieldCount field numbers */
  char* keyExpression;     /* 12 read when keyFieldCount is 0 */
  uint16_t keyLength;      /* 20 read when keyFieldCount is 0 */
  uint16_t indexWord;      /* 22 */
  uint16_t noIndexFile;    /* 24 0: indexFileName holds a text */
  uint16_t noIndexName;    /* 26 0: indexName holds a text */
  char* indexFileName;     /* 28 */
  char* indexName;         /* 36 */
  uint16_t indexWord2;     /* 44 */
  uint16_t indexWord3;     /* 46 */
} PhysDbIndexRecord;       /* 48 bytes */

/* One index, drivers before 1.3: the record above without its last two words
 * (originally 28 bytes). */
typedef struct PhysDbIndexRecord10 {
  uint16_t kind;
  uint16_t keyFieldCount;
  uint16_t* keyFields;
  char* keyExpression;
  uint16_t keyLength;
  uint16_t indexWord;
  uint16_t noIndexFile;
  uint16_t noIndexName;
  char* indexFileName;
  char* indexName;
} PhysDbIndexRecord10;     /* 44 bytes */

/* What FetchDataFileIndexInfo answers (originally 520 bytes). records points
 * at indexCount PhysDbIndexRecord (drivers from 1.3) or PhysDbIndexRecord10
 * (before 1.3). */
typedef struct PhysDbIndexInfo {
  uint16_t indexCount;  /*  0 */
  void* records;        /*  2 */
  uint8_t further[514]; /* 10 copied unchanged */
} PhysDbIndexInfo;      /* 524 bytes */

/* One stretch of a range (originally 12 bytes). A null value: no bound on
 * that side. A flag 1: the bound value belongs to the stretch. */
typedef struct PhysDbRangeBound {
  void* lower;         /*  0 */
  uint16_t lowerFlag;  /*  8 */
  void* upper;         /* 10 */
  uint16_t upperFlag;  /* 18 */
} PhysDbRangeBound;    /* 20 bytes */

/* The values of one field a report selects, drivers from 1.14 (originally 16
 * bytes). include 1: the records wanted lie inside one of the bounds;
 * include 0: outside all of them. Values are in the field's value type. A
 * driver may ignore a range; it must never drop a record the range keeps. */
typedef struct PhysDbRangeRecord {
  char* fieldName;          /*  0 */
  uint16_t valueType;       /*  8 */
  uint16_t length;          /* 10 */
  uint16_t include;         /* 12 */
  uint16_t boundCount;      /* 14 */
  PhysDbRangeBound* bounds; /* 16 boundCount stretches */
} PhysDbRangeRecord;        /* 24 bytes */

/* A range for drivers before 1.14 (originally 22 bytes): one stretch only. A
 * range the engine cannot put in one stretch comes with both values null and
 * include 1 (every record kept). Drivers 1.1 to 1.5 are handed the address of
 * valueType (the record without its name). */
typedef struct PhysDbRangeRecord11 {
  char* fieldName;     /*  0 */
  uint16_t valueType;  /*  8 */
  uint16_t length;     /* 10 */
  void* lower;         /* 12 */
  uint16_t lowerFlag;  /* 20 */
  void* upper;         /* 22 */
  uint16_t upperFlag;  /* 30 */
  uint16_t include;    /* 32 */
} PhysDbRangeRecord11; /* 34 bytes */

/* The log-on block a data-file driver's LogOnServer receives (1026 bytes). */
#define PHYSDB_LOGON_TEXT_SIZE 255
typedef struct PhysDbLogOnBlock {
  char serverType[PHYSDB_LOGON_TEXT_SIZE];   /*    0 */
  char serverName[PHYSDB_LOGON_TEXT_SIZE];   /*  255 */
  char databaseName[PHYSDB_LOGON_TEXT_SIZE]; /*  510 */
  char userId[PHYSDB_LOGON_TEXT_SIZE];       /*  765 */
  uint16_t driverIndex;                      /* 1020 the engine's */
  uint16_t driverValue1;                     /* 1022 */
  uint16_t driverValue2;                     /* 1024 */
} PhysDbLogOnBlock;

#pragma pack(pop)

/* The entries, by name. Parameters in order; each ends with the message
 * buffer (char* message, PHYSDB_MESSAGE_SIZE bytes). "From 1.n": bound and
 * called only for drivers of version 1.n or later; otherwise from 1.0. */

/* Version: a non-zero answer, or no such entry, means version 1.0. */
typedef int16_t (*PhysDbVersionNumberProc)(uint16_t* major, uint16_t* minor, char* message);

/* Capabilities: each sets the 16-bit flag(s) it is given. */
typedef uint16_t (*PhysDbFlagProc)(uint16_t* flag, char* message);
/* SQLCompatible (from 1.7): three consecutive flags. */
typedef uint16_t (*PhysDbSqlCompatibleProc)(uint16_t* flags, char* message);
/* CanUseRecordLocking, CanUseFileLocking. */
typedef uint16_t (*PhysDbLockingFlagProc)(void* value, uint16_t* flag, char* message);
/* UseRecordLocking, UseFileLocking: bound, never called by the engine. */
typedef uint16_t (*PhysDbUseLockingProc)(void* value, uint16_t flag, char* message);

/* InitPhysicalDatabase, TermPhysicalDatabase, OpenSession and TermSession
 * (the last two from 1.9: once per client task). */
typedef uint16_t (*PhysDbLifeProc)(char* message);

/* Server log-on (from 1.10; ParseLogOnInfo and RebuildConnectBuf from 1.12).
 * The four log-on fields are four consecutive 255-byte texts: server type,
 * server name, database name, user id. */
typedef uint16_t (*PhysDbLogOnServerProc)(PhysDbLogOnBlock* block, uint32_t* session, const char* password,
                                          char* message);
typedef uint16_t (*PhysDbLogOffServerProc)(uint32_t* session, char* message);
typedef uint16_t (*PhysDbParseLogOnInfoProc)(const char* connect, uint16_t connectSize, char* fields,
                                             char* message);
typedef uint16_t (*PhysDbRebuildConnectBufProc)(const char* fields, char* connect, uint16_t connectSize,
                                                char* message);
/* FetchDatabaseName, FreeDatabaseName: the descriptive name of the kind of
 * database the driver serves. */
typedef uint16_t (*PhysDbDatabaseNameProc)(char** name, char* message);

/* Opening a data file: recognized is set to 1 when the driver reads the file,
 * handle to the driver's file handle. option A, option B and the buffers C to
 * F are the engine's, passed through; passThrough is the address of a copy of
 * the engine's 32-bit value G. */
typedef uint16_t (*PhysDbOpen2Proc)(const char* name, uint16_t optionA, uint16_t* recognized, uint32_t* handle,
                                    char* message);
typedef uint16_t (*PhysDbOpen12Proc)(const char* name, uint16_t optionA, uint16_t* recognized, uint32_t* handle,
                                     uint16_t optionB, char* message);
typedef uint16_t (*PhysDbOpen14Proc)(const char* name, uint16_t optionA, uint16_t* recognized, uint32_t* handle,
                                     uint16_t optionB, void** passThrough, char* message);
typedef uint16_t (*PhysDbOpen18Proc)(const char* name, uint16_t optionA, uint16_t* recognized, uint32_t* handle,
                                     uint16_t optionB, uint32_t reserved, void** passThrough, char* message);
typedef uint16_t (*PhysDbOpen110Proc)(const char* name, uint16_t optionA, uint16_t* recognized, uint32_t* handle,
                                      uint16_t optionB, uint32_t reserved, void** passThrough, uint16_t one,
                                      char* message);
typedef uint16_t (*PhysDbOpen113Proc)(const char* name, uint16_t optionA, uint16_t* recognized, uint32_t* handle,
                                      uint16_t optionB, void** passThrough, uint16_t one, char* c, char* d, char* e,
                                      char* f, char* message);

typedef uint16_t (*PhysDbOpenIndex10Proc)(const char* dataName, const char* indexName, uint16_t* recognized,
                                          uint32_t* handle, char* message);
typedef uint16_t (*PhysDbOpenIndex14Proc)(const char* dataName, const char* indexName, uint16_t* recognized,
                                          uint32_t* handle, void** passThrough, char* message);
typedef uint16_t (*PhysDbOpenIndex110Proc)(const char* dataName, const char* indexName, uint16_t* recognized,
                                           uint32_t* handle, void** passThrough, uint16_t one, char* message);
typedef uint16_t (*PhysDbOpenIndex113Proc)(const char* dataName, const char* indexName, uint16_t* recognized,
                                           uint32_t* handle, void** passThrough, uint16_t one, char* c, char* d,
                                           char* e, char* f, char* message);

typedef uint16_t (*PhysDbOpenChoice10Proc)(const char* dataName, void* indexList, uint16_t* recognized,
                                           uint32_t* handle, char* message);
typedef uint16_t (*PhysDbOpenChoice18Proc)(const char* dataName, void* indexList, uint32_t reserved,
                                           uint16_t* recognized, uint32_t* handle, char* message);
typedef uint16_t (*PhysDbOpenChoice110Proc)(const char* dataName, void* indexList, uint32_t reserved,
                                            uint16_t* recognized, uint32_t* handle, uint16_t one, char* message);
typedef uint16_t (*PhysDbOpenChoice113Proc)(const char* dataName, void* indexList, uint16_t* recognized,
                                            uint32_t* handle, uint16_t one, char* c, char* d, char* e, char* f,
                                            char* message);

typedef uint16_t (*PhysDbHandleProc)(uint32_t handle, char* message); /* CloseDataFile, TermDataFileForReading */

/* Descriptions: the driver's own memory, handed back to the free entries. */
typedef uint16_t (*PhysDbFetchInfoProc)(uint32_t handle, uint16_t option, PhysDbFileInfo** info, char* message);
typedef uint16_t (*PhysDbFreeInfoProc)(PhysDbFileInfo** info, char* message);
typedef uint16_t (*PhysDbFetchIndexInfoProc)(uint32_t handle, PhysDbFileInfo* info, PhysDbIndexInfo** indexInfo,
                                             char* message);
typedef uint16_t (*PhysDbFreeIndexInfoProc)(PhysDbIndexInfo** indexInfo, char* message);

/* BuildAndExecSQLQuery (from 1.7): the file handles of a group of tables,
 * their data-file infos, their link-source flags, their index infos, the
 * group-size pointers, the group size, the link records, their number and
 * whether the first table is on link level 1. */
typedef uint16_t (*PhysDbSqlQueryProc)(void* handles, void* infos, void* linkSourceFlags, void* indexInfos,
                                       void* groupSizes, uint16_t groupSize, void* links, uint16_t linkCount,
                                       uint16_t levelOne, char* message);

/* Reading. index is the index info (or null); answer a flag the driver may
 * set. InitDataFileForReadingVer11 receives one range: from 1.1 to 1.5 the
 * address of a PhysDbRangeRecord11's valueType, at 1.6 the record itself
 * (null: no range). InitDataFileForReadingVer17 receives an array of range
 * addresses: PhysDbRangeRecord11 before 1.14, PhysDbRangeRecord from 1.14. */
typedef uint16_t (*PhysDbInitReading10Proc)(uint32_t handle, PhysDbFileInfo* info, char* message);
typedef uint16_t (*PhysDbInitReading11Proc)(uint32_t handle, PhysDbFileInfo* info, PhysDbIndexInfo* index,
                                            void* range, uint16_t* answer, char* message);
typedef uint16_t (*PhysDbInitReading17Proc)(uint32_t handle, PhysDbFileInfo* info, PhysDbIndexInfo* index,
                                            void** ranges, uint16_t rangeCount, uint16_t* answer, char* message);
typedef uint16_t (*PhysDbInitIndexReadingProc)(uint32_t handle, PhysDbFileInfo* info, PhysDbIndexInfo* index,
                                               char* message);
typedef uint16_t (*PhysDbInitIndexReading2Proc)(uint32_t handle, PhysDbFileInfo* info, PhysDbIndexInfo* index,
                                                uint16_t keyLength, char* message);
/* keyWords: the key length, then the lookup option. */
typedef uint16_t (*PhysDbInitIndexReading115Proc)(uint32_t handle, PhysDbFileInfo* info, PhysDbIndexInfo* index,
                                                  uint16_t* keyWords, char* message);
typedef uint16_t (*PhysDbRecordCountProc)(uint32_t handle, uint32_t* count, char* message);

/* Records (the Ver15 forms from 1.5; before, the same without fieldNulls). */
typedef uint16_t (*PhysDbReadFlat15Proc)(uint32_t handle, void* record, uint16_t* fieldNulls, void* key,
                                         uint16_t* keyNulls, uint16_t* hasRecord, char* message);
typedef uint16_t (*PhysDbReadFlatProc)(uint32_t handle, void* record, void* key, uint16_t* keyNulls,
                                       uint16_t* hasRecord, char* message);
typedef uint16_t (*PhysDbReadNext15Proc)(uint32_t handle, void* record, uint16_t* fieldNulls, void* key,
                                         uint16_t* keyNulls, uint16_t* hasRecord, uint32_t* value, char* message);
typedef uint16_t (*PhysDbReadNextProc)(uint32_t handle, void* record, void* key, uint16_t* keyNulls,
                                       uint16_t* hasRecord, uint32_t* value, char* message);
typedef uint16_t (*PhysDbLookup15Proc)(uint32_t handle, void* keyBuffer, uint16_t* keyBufferNulls, uint16_t placement,
                                       uint16_t firstLookup, void* record, uint16_t* fieldNulls, void* key,
                                       uint16_t* keyNulls, uint16_t* hasRecord, char* message);
typedef uint16_t (*PhysDbLookupProc)(uint32_t handle, void* keyBuffer, uint16_t* keyBufferNulls, uint16_t placement,
                                     uint16_t firstLookup, void* record, void* key, uint16_t* keyNulls,
                                     uint16_t* hasRecord, char* message);

/* Memos: value is the field's bytes in the record area. */
typedef uint16_t (*PhysDbFetchMemoProc)(const void* value, char** memo, char* message);
typedef uint16_t (*PhysDbFreeMemoProc)(char** memo, char* message);
typedef uint16_t (*PhysDbFetchPersistentMemoProc)(uint32_t handle, const void* value, char** memo, char* message);
typedef uint16_t (*PhysDbFreePersistentMemoProc)(uint32_t handle, char** memo, char* message);

#ifdef __cplusplus
}
#endif

#endif /* OVQLPE_DRIVER_H */
