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

#ifdef __cplusplus
}
#endif

#endif /* OVQLPE_H */
