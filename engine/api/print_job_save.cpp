// Saving a job's report into a report file. The file is written under a
// temporary name in the target's directory and only a complete file takes
// the target's name, so a save that fails half-way never costs the report
// file that was there before.
#include <utility>

#include "engine/api/print_job.h"
#include "engine/database/database.h"
#include "engine/foundation/engine_module.h"
#include "engine/foundation/file_layer.h"
#include "engine/foundation/temp_file.h"
#include "engine/report/file/report_writer.h"
#include "engine/report/report_definition.h"
#include "ovqlpe.h"
#include "platform/kernel/files.h"
#include "platform/kernel/memory.h"
#include "platform/user/cursor.h"

namespace {

PrintJob::ReportWriter& reportWriter() {
  static PrintJob::ReportWriter writer;
  return writer;
}

// The drive and directory of a path ("" for a bare name).
std::string directoryOf(const char* path) {
  std::string directory = engineDirectoryOf(path);
  return directory == path ? std::string() : directory;
}

// 0, or the engine code of the first failure; the temporary file is gone
// either way.
int16_t writeThroughTemporary(ReportDefinition& report, const char* path) {
  char* temporary = nullptr;
  if (makeTempFileName(path, &temporary) != 0 || !temporary) return PE_ERROR_FILE_IO;
  plat::CursorId previousCursor = plat::setCursor(plat::kCursorWait);
  int16_t code = reportWriter() ? reportWriter()(report, temporary) : writeReportFile(report, temporary);
  plat::setCursor(previousCursor);
  if (code == 0 && plat::renameFile(temporary, path) != 0) code = PE_ERROR_FILE_IO;
  if (code != 0) deleteFile(temporary);
  plat::heapFree(temporary);
  return code;
}

}  // namespace

void PrintJob::setReportWriterForTesting(ReportWriter writer) { reportWriter() = std::move(writer); }

int16_t PrintJob::saveReportAs(const char* path) {
  if (!report_ || !path || !*path) {
    errorCode_ = PE_ERROR_INVALID_FILE_NAME;
    return 0;
  }
  // The saved records travel with the file, and the database's paths are
  // written relative to the new file's directory.
  bool savingData = report_->getSaveData();
  report_->setSaveData();
  setDatabaseBasePath(report_->getDatabase(), directoryOf(path).c_str());
  int16_t code = writeThroughTemporary(*report_, path);
  setDatabaseBasePath(report_->getDatabase(), directoryOf(reportPath_.c_str()).c_str());
  if (!savingData) report_->clearSaveData();
  errorCode_ = static_cast<uint16_t>(code);
  return code == 0 ? 1 : 0;
}
