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

/* Job status, destinations, print options and the preview window. */

/* PrintJobStatus: what PEGetJobStatus answers. 3 to 5 count as finished. */
#define PE_JOB_NOT_STARTED 1
#define PE_JOB_IN_PROGRESS 2
#define PE_JOB_COMPLETED 3
#define PE_JOB_FAILED 4
#define PE_JOB_CANCELLED 5

/* A placement of this value lets the system choose; the style of an
 * overlapped window with caption, system menu, sizing border and the
 * minimize and maximize boxes. */
#define PE_DEFAULT_PLACEMENT ((int16_t)0x8000)
#define PE_DEFAULT_WINDOW_STYLE 0x00CF0000UL

#pragma pack(push, 1)

/* Every record starts with its size word, which the host sets to the size
 * of the record it passes. */

/* PEGetJobStatus: filled as far as the size word covers: 2 the size word
 * only, 14 also the counts, 22 also the preview's pages; the size word is
 * set to the part filled. Without a preview window the pages read 0, 0, 0
 * and 1. A size below 2 fails with 538. */
typedef struct PEJobInfo {
  uint16_t StructSize;
  uint32_t NumRecordsRead;
  uint32_t NumRecordsSelected;
  uint32_t NumRecordsPrinted;
  uint16_t DisplayPageN;  /* the page shown, from 1 */
  uint16_t NPages;        /* pages the preview holds */
  uint16_t FirstPageHeld; /* the number of the first of them */
  uint16_t WholeReport;   /* 1 when the preview holds the whole report */
} PEJobInfo;
#define PE_SIZEOF_JOB_INFO ((uint16_t)sizeof(PEJobInfo)) /* 22 */
#define PE_SIZEOF_JOB_INFO_COUNTS 14
#define PE_SIZEOF_JOB_INFO_SIZE_ONLY 2

/* PESetPrintOptions: a start page, stop page or copies of 0 and a collation
 * other than 0 (not collated) or 1 (collated) leave the job's value. */
#define PE_UNCOLLATED 0
#define PE_COLLATED 1
#define PE_DEFAULT_COLLATION 2
typedef struct PEPrintOptions {
  uint16_t StructSize;
  uint16_t StartPageN;
  uint16_t StopPageN; /* 0xFFFF: to the last page */
  uint16_t NReportCopies;
  uint16_t Collation;
} PEPrintOptions;
#define PE_SIZEOF_PRINT_OPTIONS ((uint16_t)sizeof(PEPrintOptions)) /* 10 */

#pragma pack(pop)

/* The rest answer 1, or 0 with the job's error code (the last error when
 * the job was refused), unless said otherwise. Calls marked "served while
 * running" are answered for a job whose PEStartPrintJob is still running;
 * every other call on it fails with 524. */

/* Served while running: 1 when the run was told to stop. */
OVQ_API int16_t PECancelPrintJob(int16_t job);
/* Served while running: the job's status (PE_JOB_...), or -1. The record
 * may be null. */
OVQ_API int16_t PEGetJobStatus(int16_t job, PEJobInfo* jobInfo);
/* Served while running: 1 when the job's status is 3, 4 or 5, 0 otherwise
 * (an unknown job too), -1 when the engine is not open for the task. */
OVQ_API int16_t PEIsPrintJobFinished(int16_t job);
/* The printer; copies of 0 keep the job's. */
OVQ_API int16_t PEOutputToPrinter(int16_t job, int16_t nCopies);
OVQ_API int16_t PEOutputToDefaultPrinter(int16_t job, int16_t nCopies);
/* The preview window, as a child of parentWindow when it is not 0. */
OVQ_API int16_t PEOutputToWindow(int16_t job, const char* title, int16_t left, int16_t top, int16_t width,
                                 int16_t height, uint32_t style, uint32_t parentWindow);
OVQ_API int16_t PESetPrintOptions(int16_t job, PEPrintOptions* options);
/* Served while running: the preview window's handle, or 0 (519). */
OVQ_API uint32_t PEGetWindowHandle(int16_t job);
/* Served while running; 543 at the last page, 542 at the first. */
OVQ_API int16_t PEShowNextPage(int16_t job);
OVQ_API int16_t PEShowPreviousPage(int16_t job);
OVQ_API int16_t PEShowFirstPage(int16_t job);
OVQ_API int16_t PEShowLastPage(int16_t job);
/* Served while running. */
OVQ_API int16_t PEShowPrintControls(int16_t job, int16_t showPrintControls);
/* Prints the preview window's pages; the wait flag is not used. */
OVQ_API int16_t PEPrintWindow(int16_t job, int16_t waitOrNot);
OVQ_API int16_t PECloseWindow(int16_t job);

/* Report changes. Texts leave as text handles (see PEGetHandleString). */

/* Sort directions. */
#define PE_SF_ASCENDING 0
#define PE_SF_DESCENDING 1

/* Section codes: every band of an area, or group n's header or footer. */
#define PE_ALL_SECTIONS 0
#define PE_SECT_PAGE_HEADER 2000
#define PE_SECT_GROUP_HEADER 3000 /* + group number from 0 */
#define PE_SECT_DETAIL 4000
#define PE_SECT_GROUP_FOOTER 5000 /* + group number from 0 */
#define PE_SECT_GRAND_TOTAL 6000
#define PE_SECT_PAGE_FOOTER 7000

/* PESetFont scope bits. */
#define PE_FIELDS 1
#define PE_TEXT 2

/* Group conditions of a date field (PESetGroupCondition). */
#define PE_GC_DAILY 0
#define PE_GC_WEEKLY 1
#define PE_GC_BIWEEKLY 2
#define PE_GC_SEMIMONTHLY 3
#define PE_GC_MONTHLY 4
#define PE_GC_QUARTERLY 5
#define PE_GC_SEMIANNUALLY 6
#define PE_GC_ANNUALLY 7
/* ... and of a boolean field. Any other field groups on every change. */
#define PE_GC_TOCHANGE 0
#define PE_GC_TOYES 1
#define PE_GC_TONO 2
#define PE_GC_EVERYYES 3
#define PE_GC_EVERYNO 4
#define PE_GC_NEXTISYES 5
#define PE_GC_NEXTISNO 6

#pragma pack(push, 1)

/* PESetSectionFormat: each word -1 keeps the band's, 1 sets it, any other
 * value clears it. The page header and footer take only Visible and
 * SuppressBlankLines. A size below 16 fails with 538. */
typedef struct PESectionOptions {
  uint16_t StructSize;
  int16_t Visible;
  int16_t NewPageBefore;
  int16_t NewPageAfter;
  int16_t KeepTogether;
  int16_t SuppressBlankLines;
  int16_t ResetPageNAfter;
  int16_t PrintAtBottomOfPage;
} PESectionOptions;
#define PE_SIZEOF_SECTION_OPTIONS ((uint16_t)sizeof(PESectionOptions)) /* 16 */

#pragma pack(pop)

/* 1 with a text handle of the title; 0 without one (a report without a
 * title sets no error). */
OVQ_API int16_t PEGetReportTitle(int16_t job, uint32_t* titleHandle, int16_t* titleLength);
OVQ_API int16_t PESetReportTitle(int16_t job, const char* title);
/* Null or empty names stand for the default printer; mode: a device mode
 * or null. */
OVQ_API int16_t PESelectPrinter(int16_t job, const char* driverName, const char* printerName, const char* portName,
                                const void* mode);
/* Twips; PE_DEFAULT_PLACEMENT (0x8000) takes the printer's margin. */
OVQ_API int16_t PESetMargins(int16_t job, int16_t left, int16_t right, int16_t top, int16_t bottom);
/* A non-zero flag drops the records saved with the report. */
OVQ_API int16_t PESetRefreshData(int16_t job, int16_t refresh);
/* 539 for a date that does not exist. */
OVQ_API int16_t PESetPrintDate(int16_t job, int16_t year, int16_t month, int16_t day);

/* Sort fields, counted from 0; names are written as formulas write them,
 * in braces. The counts answer -1 on failure. */
OVQ_API int16_t PEGetNSortFields(int16_t job);
OVQ_API int16_t PEGetNthSortField(int16_t job, int16_t fieldN, uint32_t* nameHandle, int16_t* nameLength,
                                  int16_t* direction);
/* fieldN equal to the count appends. */
OVQ_API int16_t PESetNthSortField(int16_t job, int16_t fieldN, const char* name, int16_t direction);
OVQ_API int16_t PEDeleteNthSortField(int16_t job, int16_t fieldN);
/* Group-sort fields: summaries of a group. */
OVQ_API int16_t PEGetNGroupSortFields(int16_t job);
OVQ_API int16_t PEGetNthGroupSortField(int16_t job, int16_t fieldN, uint32_t* nameHandle, int16_t* nameLength,
                                       int16_t* direction);
OVQ_API int16_t PESetNthGroupSortField(int16_t job, int16_t fieldN, const char* name, int16_t direction);
OVQ_API int16_t PEDeleteNthGroupSortField(int16_t job, int16_t fieldN);

/* Formulas by name (without "@"); the texts are compiled when the job runs. */
OVQ_API int16_t PEGetFormula(int16_t job, const char* formulaName, uint32_t* textHandle, int16_t* textLength);
OVQ_API int16_t PESetFormula(int16_t job, const char* formulaName, const char* formulaString);
OVQ_API int16_t PEGetSelectionFormula(int16_t job, uint32_t* textHandle, int16_t* textLength);
/* Also drops the records saved with the report. */
OVQ_API int16_t PESetSelectionFormula(int16_t job, const char* formulaString);
OVQ_API int16_t PEGetGroupSelectionFormula(int16_t job, uint32_t* textHandle, int16_t* textLength);
OVQ_API int16_t PESetGroupSelectionFormula(int16_t job, const char* formulaString);

/* Bands: 518 for a section code of no band, the title page (1000) and the
 * summary page (8000) included. Where the code may be PE_ALL_SECTIONS the
 * change stops at the first band that fails. */
OVQ_API int16_t PESetMinimumSectionHeight(int16_t job, int16_t sectionCode, int16_t height);
OVQ_API int16_t PESetSectionFormat(int16_t job, int16_t sectionCode, PESectionOptions* options);
/* lineN -1: every line of the band; 528 for a line the band does not have. */
OVQ_API int16_t PESetLineHeight(int16_t job, int16_t sectionCode, int16_t lineN, int16_t height, int16_t ascent);
OVQ_API int16_t PESetFont(int16_t job, int16_t sectionCode, int16_t scopeCode, const char* faceName,
                          int16_t fontFamily, int16_t fontPitch, int16_t charSet, int16_t pointSize, int16_t isItalic,
                          int16_t isUnderlined, int16_t isStruckOut, int16_t weight);
/* How many times each details area prints. */
OVQ_API int16_t PESetNDetailCopies(int16_t job, int16_t nDetailCopies);
/* The group of a group header or footer code: its condition field (in
 * braces), condition (PE_GC_...) and direction. */
OVQ_API int16_t PESetGroupCondition(int16_t job, int16_t sectionCode, const char* conditionField, int16_t condition,
                                    int16_t direction);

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
