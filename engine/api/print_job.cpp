#include "engine/api/print_job.h"

#include <utility>

#include "engine/foundation/file_error.h"
#include "engine/database/database.h"
#include "engine/foundation/engine_module.h"
#include "engine/foundation/file_layer.h"
#include "engine/report/file/report_reader.h"
#include "engine/report/report_definition.h"
#include "ovqlpe.h"

namespace {

PrintJob::ReportLoader& reportLoader() {
  static PrintJob::ReportLoader loader;
  return loader;
}

PrintJob::RunStandIn& runStandIn() {
  static PrintJob::RunStandIn run;
  return run;
}

// The flag word the job reads its reports with.
constexpr uint16_t kReportDatabaseFlags = 1;

}  // namespace

uint16_t engineCodeOfLoadError(uint16_t loadError) {
  switch (loadError) {
    case kLoadUnableToLoad: return PE_ERROR_UNABLE_TO_LOAD_REPORT;
    case kLoadNoDefaultPrinter: return PE_ERROR_NO_DEFAULT_PRINTER;
    case kLoadNotEnoughMemory: return PE_ERROR_NOT_ENOUGH_MEMORY;
    case kLoadAccessDenied: return PE_ERROR_REPORT_ACCESS_DENIED;
    case kLoadOle2NotLoaded: return PE_ERROR_OLE2_NOT_LOADED;
    default: return PE_ERROR_REPORT_NOT_FOUND;
  }
}

void PrintJob::setReportLoaderForTesting(ReportLoader loader) { reportLoader() = std::move(loader); }

void PrintJob::setRunForTesting(RunStandIn run) { runStandIn() = std::move(run); }

PrintJob::~PrintJob() { deleteReport(); }

void PrintJob::deleteReport() {
  if (!report_) return;
  delete report_;
  report_ = nullptr;
}

// The database's file paths are relative to the report's own directory.
uint16_t PrintJob::loadReport(const char* path) {
  if (reportLoader()) return reportLoader()(path);
  deleteReport();
  std::string directory = engineDirectoryOf(path ? path : "");
  if (directory == (path ? path : "")) directory.clear();
  ReportLoadError code = kReportLoaded;
  report_ = openReportFile(path, directory.c_str(), kReportDatabaseFlags, code);
  return code;
}

int16_t PrintJob::openReport(const char* path) {
  errorCode_ = 0;
  reportPath_ = path ? path : "";
  uint16_t loadCode = loadReport(path);
  if (loadCode == kReportLoaded) return 1;
  errorCode_ = engineCodeOfLoadError(loadCode);
  return 0;
}

int16_t PrintJob::start(int16_t /*waitFlag*/) {
  if (status_ == kJobRunning) return 0;
  if (destination_ == kDestinationNone) {
    errorCode_ = PE_ERROR_NO_PRINT_DESTINATION;
    return 0;
  }
  errorCode_ = 0;
  status_ = kJobRunning;
  if (runStandIn()) {
    runStandIn()(*this);
  } else {
    // No page run or export run exists yet.
    errorCode_ = PE_ERROR_NOT_IMPLEMENTED;
  }
  if (errorCode_ != 0) {
    status_ = kJobFailed;
    return 0;
  }
  return status_ == kJobRunning || status_ == kJobFinished ? 1 : 0;
}

void PrintJob::runFinished(bool completed) { status_ = completed ? kJobFinished : kJobFailed; }
