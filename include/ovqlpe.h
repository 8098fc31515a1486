/* ovqlpe: the report print engine, as a host program calls it.
 *
 * Every function runs on the calling task and returns when its work is done.
 * A failure of a call that names a job goes into that job's error code; a
 * refused job number and the failures of the engine calls go into the
 * engine-wide last error, read with PEGetErrorCode(0).
 *
 * Texts leave the engine as text handles: 32-bit handles of global memory
 * blocks holding a zero-terminated text, with a length that counts the
 * terminating zero. Pass the handle to PEGetHandleString to copy the text out
 * and free the handle.
 */
#ifndef OVQLPE_H
#define OVQLPE_H

#include <stdint.h>

#if defined(__GNUC__)
#define OVQ_API __attribute__((visibility("default")))
#else
#define OVQ_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* The engine version PEGetVersion answers: 3.0, major number in the high byte. */
#define PE_ENGINE_VERSION 0x0300
/* The version kinds a host asks for (every value gives the same answer). */
#define PE_VERSION_KIND_ENGINE 100
#define PE_VERSION_KIND_FILE 200

/* Engine error codes. */
#define PE_ERROR_NONE 0
#define PE_ERROR_NOT_ENOUGH_MEMORY 500
#define PE_ERROR_INVALID_JOB_NUMBER 501
#define PE_ERROR_INVALID_TEXT_HANDLE 502
#define PE_ERROR_BUFFER_TOO_SMALL 503
#define PE_ERROR_REPORT_NOT_FOUND 504
#define PE_ERROR_NO_PRINT_DESTINATION 505
#define PE_ERROR_INVALID_FILE_NUMBER 506
#define PE_ERROR_INVALID_FILE_NAME 507
#define PE_ERROR_INVALID_FIELD_NUMBER 508
#define PE_ERROR_INVALID_FIELD_NAME 509
#define PE_ERROR_INVALID_FORMULA_NAME 510
#define PE_ERROR_INVALID_SORT_DIRECTION 511
#define PE_ERROR_ENGINE_NOT_OPEN 512
#define PE_ERROR_INVALID_PRINTER 513
#define PE_ERROR_EXPORT_FILE_EXISTS 514
#define PE_ERROR_FORMULA 515
#define PE_ERROR_INVALID_GROUP_CONDITION_FIELD 516
#define PE_ERROR_ENGINE_IN_USE 517
#define PE_ERROR_INVALID_SECTION 518
#define PE_ERROR_NO_PRINT_WINDOW 519
#define PE_ERROR_JOB_ALREADY_STARTED 520
#define PE_ERROR_INVALID_SUMMARY_FIELD 521
#define PE_ERROR_NOT_ENOUGH_RESOURCES 522
#define PE_ERROR_INVALID_GROUP_CONDITION 523
#define PE_ERROR_JOB_BUSY 524
#define PE_ERROR_UNABLE_TO_LOAD_REPORT 525
#define PE_ERROR_NO_DEFAULT_PRINTER 526
#define PE_ERROR_SQL_SERVER 527
#define PE_ERROR_INVALID_LINE_NUMBER 528
#define PE_ERROR_DISK_FULL 529
#define PE_ERROR_FILE_IO 530
#define PE_ERROR_INCORRECT_PASSWORD 531
#define PE_ERROR_MISSING_DATABASE_DLL 532
#define PE_ERROR_UNABLE_TO_OPEN_DATABASE 533
#define PE_ERROR_DATABASE_DLL 534
#define PE_ERROR_BAD_SESSION_PARAMETERS 535
#define PE_ERROR_BAD_LOG_ON_PARAMETERS 536
#define PE_ERROR_BAD_TABLE_LOCATION 537
#define PE_ERROR_INVALID_STRUCTURE_SIZE 538
#define PE_ERROR_INVALID_DATE 539
#define PE_ERROR_EXPORT_DLL_MISSING 540
#define PE_ERROR_EXPORT_DLL 541
#define PE_ERROR_AT_FIRST_PAGE 542
#define PE_ERROR_AT_LAST_PAGE 543
#define PE_ERROR_REPORT_ACCESS_DENIED 544
#define PE_ERROR_CANCELLED 545
#define PE_ERROR_OLE2_NOT_LOADED 546
#define PE_ERROR_INVALID_CROSS_TAB_FIELD 547
#define PE_ERROR_NO_CROSS_TAB_SUMMARY 548
#define PE_ERROR_NOT_EXPORT_DESTINATION 549
#define PE_ERROR_NOT_IMPLEMENTED 999

/* Opens the engine for the calling task: 1, or 0 (last error 500). */
OVQ_API int16_t PEOpenEngine(void);
/* Closes one open of the calling task: non-zero, or 0 when the task has not
 * opened the engine (last error 512). The task's last close closes its jobs. */
OVQ_API int16_t PECloseEngine(void);
/* PE_ENGINE_VERSION for every kind. */
OVQ_API int16_t PEGetVersion(int16_t versionKind);

/* Opens the engine when needed, prints the report to the printer or a
 * window, closes what it opened: 0, or the error code that stopped it (also
 * the last error). */
OVQ_API int16_t PEPrintReport(const char* reportName, int16_t toPrinter, int16_t toWindow, const char* title,
                              int16_t left, int16_t top, int16_t width, int16_t height, uint32_t style,
                              uint32_t parentWindow);

/* A new job on the report file: its job number, or 0 (last error). */
OVQ_API int16_t PEOpenPrintJob(const char* reportName);
/* 1, or 0 (last error). */
OVQ_API int16_t PEClosePrintJob(int16_t job);
/* Runs the job to its end: 1, or 0 (the job's error code, or the last error
 * when the job was refused). The wait flag is not used. */
OVQ_API int16_t PEStartPrintJob(int16_t job, int16_t waitOrNot);

/* The job's error code; for job 0 the engine-wide last error. */
OVQ_API int16_t PEGetErrorCode(int16_t job);
/* A text handle with the text of the job's error code, and its length with
 * the terminating zero: 1, or 0. */
OVQ_API int16_t PEGetErrorText(int16_t job, uint32_t* textHandle, int16_t* textLength);
/* Copies the text into the buffer and frees the handle: 1. A buffer shorter
 * than the text with its zero keeps the handle for another try: 0. A null or
 * freed handle: 0. Changes no error code. */
OVQ_API int16_t PEGetHandleString(uint32_t textHandle, char* buffer, int16_t bufferLength);

/* Tables, files, log-on, export, saving */

#pragma pack(push, 1)

/* Every record starts with its size word: a host sets it to the record's
 * size (at least PE_SIZEOF_...); a smaller size fails with 538 and the call
 * sets it to the record's size. A text field that the host fills must hold
 * its terminating zero within the field, else 503. */

/* PEGetNthTableType. */
#define PE_DT_STANDARD 1 /* a PC data file */
#define PE_DT_SQL 2      /* a table on an SQL server */
typedef struct PETableType {
  uint16_t StructSize;
  char DLLName[64];
  char DescriptiveName[256];
  uint16_t DBType;
} PETableType;
#define PE_SIZEOF_TABLE_TYPE ((uint16_t)sizeof(PETableType)) /* 324 */

/* PEGetNthTableSessionInfo, PESetNthTableSessionInfo. A get hands back no
 * password and a session handle of 0. */
typedef struct PESessionInfo {
  uint16_t StructSize;
  char UserID[128];
  char Password[128];
  uint32_t SessionHandle;
} PESessionInfo;
#define PE_SIZEOF_SESSION_INFO ((uint16_t)sizeof(PESessionInfo)) /* 262 */

/* PEGetNthTableLogOnInfo, PESetNthTableLogOnInfo, PELogOnServer,
 * PELogOffServer. A get hands back no password. */
typedef struct PELogOnInfo {
  uint16_t StructSize;
  char ServerName[128];
  char DatabaseName[128];
  char UserID[128];
  char Password[128];
} PELogOnInfo;
#define PE_SIZEOF_LOGON_INFO ((uint16_t)sizeof(PELogOnInfo)) /* 514 */

/* PEGetNthTableLocation, PESetNthTableLocation: the path of the table's file. */
typedef struct PETableLocation {
  uint16_t StructSize;
  char Location[256];
} PETableLocation;
#define PE_SIZEOF_TABLE_LOCATION ((uint16_t)sizeof(PETableLocation)) /* 258 */

/* PEGetExportOptions, PEExportTo, PEDecodeExportOptions. The option blocks
 * belong to the export libraries' formats; PEExportTo keeps the pointers,
 * so the blocks must stay valid until the job has run. */
typedef struct PEExportOptions {
  uint16_t StructSize;
  char formatDLLName[64];
  uint32_t formatType;
  void* formatOptions;
  char destinationDLLName[64];
  uint32_t destinationType;
  void* destinationOptions;
  uint16_t nFormatOptionsBytes;
  uint16_t nDestinationOptionsBytes;
} PEExportOptions;
#define PE_SIZEOF_EXPORT_OPTIONS ((uint16_t)sizeof(PEExportOptions))

#pragma pack(pop)

/* A job's tables, counted from 0: the count, or -1. */
OVQ_API int16_t PEGetNTables(int16_t job);
/* The rest answer 1, or 0 (the job's error code; 506 for a table number
 * that is not below the count). */
OVQ_API int16_t PEGetNthTableType(int16_t job, int16_t tableN, PETableType* tableType);
OVQ_API int16_t PEGetNthTableSessionInfo(int16_t job, int16_t tableN, PESessionInfo* sessionInfo);
/* With propagate non-zero every other table with the same session values
 * takes the new ones too. */
OVQ_API int16_t PESetNthTableSessionInfo(int16_t job, int16_t tableN, PESessionInfo* sessionInfo, int16_t propagate);
OVQ_API int16_t PEGetNthTableLogOnInfo(int16_t job, int16_t tableN, PELogOnInfo* logOnInfo);
OVQ_API int16_t PESetNthTableLogOnInfo(int16_t job, int16_t tableN, PELogOnInfo* logOnInfo, int16_t propagate);
OVQ_API int16_t PEGetNthTableLocation(int16_t job, int16_t tableN, PETableLocation* location);
/* Drops the report's saved records. */
OVQ_API int16_t PESetNthTableLocation(int16_t job, int16_t tableN, PETableLocation* location);
/* 1 when the table can be reached; else 0 with the reason as the job's
 * error code. */
OVQ_API int16_t PETestNthTableConnectivity(int16_t job, int16_t tableN);

/* The report's files: the count, or -1. */
OVQ_API int16_t PEGetNFiles(int16_t job);
/* A text handle of the n-th file's path and its length: 1, or 0. */
OVQ_API int16_t PEGetNthFileName(int16_t job, int16_t fileN, uint32_t* textHandle, int16_t* textLength);
/* Drops the report's saved records: 1, or 0 (507 for a refused name). */
OVQ_API int16_t PESetNthFileName(int16_t job, int16_t fileN, const char* fileName);

/* Log-on and log-off without a job; failures go to the last error. A driver
 * library name containing "PDS" or "pds" names an SQL server driver. 1, or
 * 0 (512 engine not open, 538, 503, 531 incorrect password, 527 SQL server
 * error, 500). */
OVQ_API int16_t PELogOnServer(const char* dllName, PELogOnInfo* logOnInfo);
OVQ_API int16_t PELogOffServer(const char* dllName, PELogOnInfo* logOnInfo);
OVQ_API int16_t PELogOnSQLServer(const char* dllName, const char* serverName, const char* databaseName,
                                 const char* userID, const char* password);
OVQ_API int16_t PELogOffSQLServer(const char* dllName, const char* serverName, const char* databaseName,
                                  const char* userID);
/* privateInfo: a log-on block in the driver's own format. */
OVQ_API int16_t PELogOnSQLServerWithPrivateInfo(const char* dllName, void* privateInfo);
OVQ_API int16_t PELogOn(const char* dllName, const char* serverName, const char* databaseName, const char* userID,
                        const char* password);
OVQ_API int16_t PELogOff(const char* dllName, const char* serverName, const char* databaseName, const char* userID);

/* Export destinations: 1, or 0 (the job's error code: 507 no file name, 538,
 * 503, 540 export libraries or choice missing, 545 dialog cancelled, 549
 * decode without an export destination, 500). */
OVQ_API int16_t PEOutputToFile(int16_t job, const char* outputFilePath, int16_t type, uint32_t options);
OVQ_API int16_t PEGetExportOptions(int16_t job, PEExportOptions* options);
OVQ_API int16_t PEExportTo(int16_t job, PEExportOptions* options);
OVQ_API int16_t PEDecodeExportOptions(int16_t job, PEExportOptions* options);

/* Macro registration: the callback receives once a text of registration
 * macros for 34 of the engine's functions (with the list separator of the
 * international settings) and four zero words. 0 when the callback answered
 * non-zero, else -1. The engine need not be open. */
typedef int32_t (*PESelfRegisterCallback)(const char* text, int16_t zero1, int16_t zero2, int16_t zero3,
                                          int16_t zero4);
OVQ_API int16_t SELFREGISTER(PESelfRegisterCallback callback);

#ifdef __cplusplus
}
#endif

#endif /* OVQLPE_H */
