/*
 * Translates two separate sets of status numbers into the one set of print errors, so callers have
 * to pick the function that matches the layer the code came from. Success stays 0, which lets the
 * result be tested directly as a failure.
 */
#include "engine/run/record_source_errors.h"

#include "engine/database/driver_status.h"
#include "engine/foundation/file_error.h"

PrintError mapDatabaseError(int16_t code) {
  switch (code) {
    case kDbOk:
      return 0;
    case kDbNoMemory:
      return kPrintNotEnoughMemory;
    case kDbPhysicalDatabaseNotFound:
    case kDbDictionaryIntegrity:
      return kPrintMissingDatabaseDll;
    case kDbFileNotFound:
    case kDbFilePermission:
    case kDbFileIntegrity:
      return kPrintCannotOpenDatabase;
    case kDbSqlServerError:
    case kDbServerStillInUse:
      return kPrintSqlServerError;
    case kDbServerNotOpened:
      return kPrintCannotLogOn;
    case kDbIncorrectPassword:
      return kPrintIncorrectPassword;
    case kDbOpenSessionFailed:
      return kPrintCannotOpenSession;
    case kDbDriverError:
      return kPrintDatabaseDllError;
    default:
      // Reached by kDbInternalError too, which the run uses when the report has no database.
      return kPrintNotImplemented;
  }
}

PrintError mapFileError(uint16_t code) {
  switch (code) {
    case kFileOk:
      return 0;
    case kFileAlreadyExists:
      return kPrintExportFileExists;
    case kFileTooManyOpen:
      return kPrintNotEnoughResources;
    // End of file counts as an internal error here: 584 becomes 388.
    case kFileInvalidHandle:
    case kFileEndOfFile:
    case kFileInvalidSeek:
    case kFileNoMoreFiles:
      return kPrintInternalError;
    case kFileDiskFull:
      return kPrintDiskFull;
    case kFileNotEnoughMemory:
      return kPrintNotEnoughMemory;
    default:
      return kPrintFileIoError;
  }
}
