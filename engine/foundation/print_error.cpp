/*
 * Translates internal print codes into the codes a host is told, through one constant table that
 * is also handed out whole. The lookup goes from the top to the first matching row, and a code
 * without a row gets the not-implemented code. Some internal codes share an engine code, so the
 * mapping cannot be run backwards.
 */
#include "engine/foundation/print_error.h"

#include <iterator>

#include "ovqlpe.h"

namespace {

// One row per code of print_error.h; the texts are the engine's strings of
// the same ids (grep "Print error texts" in engine_string_table.h).
constexpr PrintErrorRow kPrintErrors[] = {
    {kPrintOk, PE_ERROR_NONE},
    {kPrintNotEnoughMemory, PE_ERROR_NOT_ENOUGH_MEMORY},
    {kPrintDiskFull, PE_ERROR_DISK_FULL},
    {kPrintCancelled, PE_ERROR_CANCELLED},
    {kPrintInternalError, PE_ERROR_NOT_IMPLEMENTED},
    {kPrintPrinterNotAvailable, PE_ERROR_INVALID_PRINTER},
    {kPrintHardwareError, PE_ERROR_INVALID_PRINTER},
    {kPrintInvalidGroupCondition, PE_ERROR_INVALID_GROUP_CONDITION_FIELD},
    {kPrintInvalidSummaryField, PE_ERROR_INVALID_SUMMARY_FIELD},
    {kPrintNoDestination, PE_ERROR_NO_PRINT_DESTINATION},
    {kPrintFormulaError, PE_ERROR_FORMULA},
    {kPrintNotEnoughResources, PE_ERROR_NOT_ENOUGH_RESOURCES},
    {kPrintSqlServerError, PE_ERROR_SQL_SERVER},
    {kPrintFileIoError, PE_ERROR_FILE_IO},
    {kPrintIncorrectPassword, PE_ERROR_INCORRECT_PASSWORD},
    {kPrintMissingDatabaseDll, PE_ERROR_MISSING_DATABASE_DLL},
    {kPrintCannotOpenDatabase, PE_ERROR_UNABLE_TO_OPEN_DATABASE},
    {kPrintDatabaseDllError, PE_ERROR_DATABASE_DLL},
    {kPrintNotImplemented, PE_ERROR_NOT_IMPLEMENTED},
    {kPrintExportDllMissing, PE_ERROR_EXPORT_DLL_MISSING},
    {kPrintExportDllError, PE_ERROR_EXPORT_DLL},
    {kPrintInvalidCrossTabField, PE_ERROR_INVALID_CROSS_TAB_FIELD},
    {kPrintNoCrossTabSummary, PE_ERROR_NO_CROSS_TAB_SUMMARY},
    {kPrintExportFileExists, PE_ERROR_EXPORT_FILE_EXISTS},
    {kPrintCannotOpenSession, PE_ERROR_BAD_SESSION_PARAMETERS},
    {kPrintCannotLogOn, PE_ERROR_BAD_LOG_ON_PARAMETERS},
};

}  // namespace

// The span points into static storage, so a caller may keep it.
std::span<const PrintErrorRow> printErrorTable() { return kPrintErrors; }

// Codes 389 and 390 both come out as PE_ERROR_INVALID_PRINTER.
uint16_t mapPrintError(PrintError code) {
  for (const PrintErrorRow& row : kPrintErrors) {
    if (row.code == code) return row.engineCode;
  }
  // A code such as 410, one past the last row, ends here with the same answer as
  // kPrintInternalError and kPrintNotImplemented.
  return PE_ERROR_NOT_IMPLEMENTED;
}
