#pragma once
// The codes that a report's run and its outputs answer inside the engine.
// They never reach a host as they stand: at the engine's border each becomes
// an engine error code through mapPrintError. A code is also the id of its
// message text among the engine's strings; the boxes that show one are
// captioned by string kPrintErrorCaptionId.
#include <cstdint>
#include <span>

using PrintError = uint16_t;

// grep kPrintErrors (print_error.cpp) if you change these.
constexpr PrintError kPrintOk = 0;
constexpr PrintError kPrintNotEnoughMemory = 385;
constexpr PrintError kPrintDiskFull = 386;
constexpr PrintError kPrintCancelled = 387;
constexpr PrintError kPrintInternalError = 388;
constexpr PrintError kPrintPrinterNotAvailable = 389;
constexpr PrintError kPrintHardwareError = 390;
constexpr PrintError kPrintInvalidGroupCondition = 391;
constexpr PrintError kPrintInvalidSummaryField = 392;
constexpr PrintError kPrintNoDestination = 393;
constexpr PrintError kPrintFormulaError = 394;
constexpr PrintError kPrintNotEnoughResources = 395;
constexpr PrintError kPrintSqlServerError = 396;
constexpr PrintError kPrintFileIoError = 397;
constexpr PrintError kPrintIncorrectPassword = 398;
constexpr PrintError kPrintMissingDatabaseDll = 399;
constexpr PrintError kPrintCannotOpenDatabase = 400;
constexpr PrintError kPrintDatabaseDllError = 401;
constexpr PrintError kPrintNotImplemented = 402;
constexpr PrintError kPrintExportDllMissing = 403;
constexpr PrintError kPrintExportDllError = 404;
constexpr PrintError kPrintInvalidCrossTabField = 405;
constexpr PrintError kPrintNoCrossTabSummary = 406;
constexpr PrintError kPrintExportFileExists = 407;
constexpr PrintError kPrintCannotOpenSession = 408;
constexpr PrintError kPrintCannotLogOn = 409;

constexpr uint16_t kPrintErrorCaptionId = 384;

struct PrintErrorRow {
  PrintError code;      // also the id of its text
  uint16_t engineCode;  // what a host is told
};

// Every code of the set with its engine code, in code order.
std::span<const PrintErrorRow> printErrorTable();
// The engine error code of a print error; 999 for a code outside the set.
uint16_t mapPrintError(PrintError code);
