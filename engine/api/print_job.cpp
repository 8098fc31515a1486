/*
 * Carries a report job from opening through a run to its result. openReport loads the report into
 * report_, the output calls only record a destination and its settings, and start applies them,
 * verifies the database if the report asks for it and drives the run to its end on the caller's
 * stack. The run and the preview window are borrowed pointers that call back through
 * PrintJobServices, so they are dropped as soon as they end or are detached. Failures travel
 * through errorCode_, which several steps clear first and then read back as their result.
 */
#include "engine/api/print_job.h"

#include <utility>

#include "engine/database/database.h"
#include "engine/database/database_verification.h"
#include "engine/database/driver_status.h"
#include "engine/foundation/engine_module.h"
#include "engine/foundation/file_error.h"
#include "engine/foundation/file_layer.h"
#include "engine/foundation/object_link_registry.h"
#include "engine/foundation/string_helpers.h"
#include "engine/output/print_window.h"
#include "engine/report/database_field_definition.h"
#include "engine/report/field_manager.h"
#include "engine/report/file/report_reader.h"
#include "engine/report/report_definition.h"
#include "engine/run/report_run.h"
#include "ovqlpe.h"

namespace {

// One loader shared by all jobs, built on first use. While it is empty, loadReport uses the real
// reader.
PrintJob::ReportLoader& reportLoader() {
  static PrintJob::ReportLoader loader;
  return loader;
}

// The flag word the job reads its reports with.
constexpr uint16_t kReportDatabaseFlags = 1;
// The record sizes of the job information tiers: the size word, the counts,
// the preview's pages.
constexpr uint16_t kJobInfoSizeOnly = 2;
constexpr uint16_t kJobInfoCounts = 14;
constexpr uint16_t kJobInfoPages = 22;

}  // namespace

// Any code without a case, even kReportLoaded, becomes "report not found", so callers must test
// for success first, as openReport does.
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

// The run and the preview window can call back into the job, so both are detached before anything
// they might ask for is freed. Neither is deleted here, since the job does not own them.
PrintJob::~PrintJob() {
  if (run_) {
    run_->detachJob();
    run_ = nullptr;
  }
  if (previewWindow_) {
    previewWindow_->detachJob();
    previewWindow_ = nullptr;
  }
  deleteParentWindow();
  windowTitle_.reset();
  // Called for its side effect of releasing the export options the job owns. Inside a destructor
  // the virtual call reaches PrintJob's own version.
  setDestination(kDestinationNone);
  deleteReport();
}

void PrintJob::deleteReport() {
  delete report_;
  report_ = nullptr;
}

void PrintJob::deleteParentWindow() {
  delete parentWindow_;
  parentWindow_ = nullptr;
}

// The database's file paths are relative to the report's own directory.
uint16_t PrintJob::loadReport(const char* path) {
  // A test loader replaces the whole step, so report_ stays as it was.
  if (reportLoader()) return reportLoader()(path);
  // The old report goes before the new one is read, so two are never held at once.
  deleteReport();
  std::string directory = getReportPath(false);
  ReportLoadError code = kReportLoaded;
  report_ = openReportFile(path, directory.c_str(), kReportDatabaseFlags, code);
  return code;
}

int16_t PrintJob::openReport(const char* path) {
  errorCode_ = 0;
  // The path must be stored before loadReport runs, because loadReport takes the report's
  // directory from it. A null path becomes an empty one.
  reportPath_ = path ? path : "";
  uint16_t loadCode = loadReport(path);
  if (loadCode == kReportLoaded) return 1;
  errorCode_ = engineCodeOfLoadError(loadCode);
  return 0;
}

int16_t PrintJob::databaseFieldChanged(uint32_t field, const FieldInfo* info) {
  // With no report loaded the answer is the same 0 as for an unknown field.
  DatabaseFieldDefinition* definition = report_ ? report_->getFieldManager()->getDatabaseField(field, 0) : nullptr;
  if (!definition) return 0;
  if (info) {
    definition->setFieldInfo(*info);
  } else {
    notifyDependents(definition, kEventOwnerDestroyed, nullptr);
  }
  return 1;
}

std::string PrintJob::getReportPath(bool wholePath) const {
  if (wholePath || reportPath_.empty()) return reportPath_;
  std::string directory = engineDirectoryOf(reportPath_);
  // A bare file name has no directory part.
  return directory == reportPath_ ? std::string() : directory;
}

char* PrintJob::copyReportFilePath() { return duplicateString(reportPath_.c_str()); }

plat::Object* PrintJob::wrapParentWindow(plat::WindowHandle window) {
  EngineModule* module = engineModule();
  return module ? module->wrapHostWindow(window) : nullptr;
}

// The old wrapper is deleted even when the new handle is 0, so passing 0 clears the parent.
void PrintJob::setParentWindow(plat::WindowHandle window) {
  deleteParentWindow();
  if (window != 0) parentWindow_ = wrapParentWindow(window);
}

// Ownership passes to the caller, and the null left behind keeps a later deleteParentWindow from
// deleting the object again.
plat::Object* PrintJob::releaseParentWindow() { return std::exchange(parentWindow_, nullptr); }

bool PrintJob::setWindowTitle(const char* title) {
  windowTitle_.reset();
  if (!title || !*title) return true;
  windowTitle_ = std::string(title);
  return true;
}

int16_t PrintJob::outputToPrinter(int16_t copies) {
  setDestination(kDestinationPrinter);
  // A count of 0 keeps the copies already set.
  if (copies != 0) options_.copies = copies;
  return 1;
}

int16_t PrintJob::outputToWindow(const char* title, int16_t left, int16_t top, int16_t width, int16_t height,
                                 uint32_t style, plat::WindowHandle parent) {
  if (!setWindowTitle(title)) {
    errorCode_ = PE_ERROR_NOT_ENOUGH_MEMORY;
    return 0;
  }
  // Placement, style and parent are only stored from here on. start copies them into
  // windowAttributes_ through useWindow.
  setDestination(kDestinationWindow);
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  style_ = style;
  parentHandle_ = parent;
  return 1;
}

// For the pages and copies 0 means "leave as is", but for collation 0 is a real setting, so any
// value other than 0 and 1 leaves that one alone.
int16_t PrintJob::setPrintOptions(int16_t startPage, int16_t stopPage, int16_t copies, int16_t collation) {
  if (startPage != 0) options_.firstPage = startPage;
  if (stopPage != 0) options_.lastPage = stopPage;
  if (copies != 0) options_.copies = copies;
  if (collation == 0 || collation == 1) options_.collation = collation;
  return 1;
}

// Runs at each start to a window, because the preview may have taken the previous parent wrapper
// through releaseParentWindow and a new one is then needed.
void PrintJob::useWindow() {
  windowAttributes_.left = left_;
  windowAttributes_.top = top_;
  windowAttributes_.width = width_;
  windowAttributes_.height = height_;
  windowAttributes_.style = style_;
  setParentWindow(parentHandle_);
}

// A refused verification is reported as a database that cannot be opened:
// the host learns that the report's data is not as the report expects.
bool PrintJob::verifyDatabaseBeforeRun() {
  Database* database = report_ ? report_->getDatabase() : nullptr;
  uint16_t wanted = 0;
  // A flag that cannot be read counts as verification not asked for, and the run goes on.
  if (getVerifyDatabaseFlag(database, wanted) != 0 || wanted == 0) return true;
  // The report is marked busy just for the verification, and the mark is cleared before the result
  // is judged so that every outcome leaves it unset.
  report_->setBusy();
  int16_t result = verifyDatabase(database, 1);
  report_->clearBusy();
  // A user who cancels the verification does not stop the run.
  if (result == kDbOk || result == kDbUserCancelled) return true;
  errorCode_ = PE_ERROR_UNABLE_TO_OPEN_DATABASE;
  return false;
}

void PrintJob::runReport() {
  driveRun(destination_ == kDestinationExport ? makeExportRun() : makeRun(*this, report_, destination_, options_));
}

void PrintJob::driveRun(JobRun* made) {
  if (!made) {
    // A maker that fails must say why; one that does not would leave the
    // job running with nothing to end it.
    if (errorCode_ == 0) errorCode_ = PE_ERROR_NOT_ENOUGH_MEMORY;
    return;
  }
  // The run must be known before it starts, so that cancel and getJobStatus can reach it while
  // run() is still working.
  setRun(made);
  made->run();
  // The run has deleted itself. One that ended without reporting leaves
  // no counts, and the job is not left running: it could never start again.
  run_ = nullptr;
  if (status_ == kJobRunning) status_ = kJobFailed;
}

int16_t PrintJob::start(int16_t /*waitFlag*/) {
  // A second start during a run is refused without touching the error code of the run in progress.
  if (status_ == kJobRunning) return 0;
  if (destination_ == kDestinationNone) {
    errorCode_ = PE_ERROR_NO_PRINT_DESTINATION;
    return 0;
  }
  // Cleared here so that the check after the run sees only errors raised by this start.
  errorCode_ = 0;
  if (previewWindow_) {
    // The last run's preview stays open for the user.
    previewWindow_->detachJob();
    previewWindow_ = nullptr;
  }
  // Set before the run because driveRun relies on it: a status still at kJobRunning afterwards
  // means the run never reported its end.
  status_ = kJobRunning;
  if (destination_ == kDestinationWindow) useWindow();
  if (verifyDatabaseBeforeRun()) runReport();
  // An error code outweighs the status, so a run that reported completion but also set an error
  // still ends as failed.
  if (errorCode_ != 0) {
    status_ = kJobFailed;
    return 0;
  }
  return status_ == kJobRunning || status_ == kJobFinished ? 1 : 0;
}

void PrintJob::runFinished(JobRun* /*run*/, bool completed) {
  if (run_) {
    // The counts are saved while the run still exists. Once run_ is null, getJobStatus answers
    // from these members.
    run_->getRecordCounts(recordsRead_, recordsSelected_, recordsPrinted_);
    run_ = nullptr;
  }
  status_ = completed ? kJobFinished : kJobFailed;
}

int16_t PrintJob::cancel() { return run_ ? run_->cancel() : 0; }

int16_t PrintJob::getJobStatus(PEJobInfo* record) {
  if (!record) return status_;
  uint16_t size = record->StructSize;
  // The size is rounded down to a whole tier and written back at the end, so the host learns how
  // much was filled. A StructSize of 20 gives 14: the counts are written and the page words are
  // not touched.
  uint16_t used = size >= kJobInfoPages ? kJobInfoPages : size >= kJobInfoCounts ? kJobInfoCounts : kJobInfoSizeOnly;
  if (used >= kJobInfoCounts) {
    uint32_t read = recordsRead_, selected = recordsSelected_, printed = recordsPrinted_;
    // A run in progress replaces the saved counts with its live ones.
    if (run_) run_->getRecordCounts(read, selected, printed);
    record->NumRecordsRead = read;
    record->NumRecordsSelected = selected;
    record->NumRecordsPrinted = printed;
  }
  if (used >= kJobInfoPages) {
    PreviewPageInfo pages;
    if (previewWindow_) pages = previewWindow_->getPageInfo();
    record->DisplayPageN = pages.currentPage;
    record->NPages = pages.pageCount;
    record->FirstPageHeld = pages.firstPageHeld;
    record->WholeReport = pages.wholeReport;
  }
  record->StructSize = used;
  return status_;
}

plat::WindowHandle PrintJob::getWindowHandle() {
  // Also the guard of the page commands below: it clears the error code, or sets the no-window
  // error they return with.
  errorCode_ = 0;
  if (previewWindow_) return previewWindow_->windowHandle();
  errorCode_ = PE_ERROR_NO_PRINT_WINDOW;
  return 0;
}

int16_t PrintJob::showNextPage() {
  if (!getWindowHandle()) return 0;
  if (previewWindow_->showNextPage()) return 1;
  errorCode_ = PE_ERROR_AT_LAST_PAGE;
  return 0;
}

int16_t PrintJob::showPreviousPage() {
  if (!getWindowHandle()) return 0;
  if (previewWindow_->showPreviousPage()) return 1;
  errorCode_ = PE_ERROR_AT_FIRST_PAGE;
  return 0;
}

int16_t PrintJob::showFirstPage() {
  if (!getWindowHandle()) return 0;
  previewWindow_->showFirstPage();
  return 1;
}

int16_t PrintJob::showLastPage() {
  if (!getWindowHandle()) return 0;
  previewWindow_->showLastPage();
  return 1;
}

int16_t PrintJob::showPrintControls(int16_t show) {
  // The flag is stored even with no preview open, so a later window can still read it, although
  // this call then answers 0.
  if (showPrintControls_ != show) setShowPrintControls(show);
  if (!getWindowHandle()) return 0;
  return previewWindow_->updatePrintControls();
}

int16_t PrintJob::printWindow() {
  if (!previewWindow_) {
    errorCode_ = PE_ERROR_NO_PRINT_WINDOW;
    return 0;
  }
  errorCode_ = 0;
  // Errors come back through errorCode_, which is why it is cleared first and read afterwards.
  previewWindow_->printPages(options_);
  return errorCode_ == 0 ? 1 : 0;
}

int16_t PrintJob::closeWindow() {
  if (!previewWindow_) {
    errorCode_ = PE_ERROR_NO_PRINT_WINDOW;
    return 0;
  }
  return previewWindow_->closeWindow();
}
