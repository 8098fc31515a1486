// The exported functions of the job's status, destinations, print options
// and preview window. Each finds its job by the lookup of engine_entry.h
// (the calls served while a job runs look busy jobs up too) and calls one
// operation of the job.
#include "engine/api/engine_entry.h"
#include "engine/api/host_record.h"
#include "ovqlpe.h"

extern "C" {

// Accepts a busy job, because a cancel has to reach a job from a message its own run pumps.
int16_t PECancelPrintJob(int16_t job) {
  PrintJob* printJob = getPrintJob(job, false);
  return printJob ? printJob->cancel() : 0;
}

int16_t PEGetJobStatus(int16_t job, PEJobInfo* jobInfo) {
  PrintJob* printJob = getPrintJob(job, false);
  // The failure value is -1 rather than 0, and the lookup has already set the last error.
  if (!printJob) return -1;
  // The least record is its size word alone.
  if (jobInfo && jobInfo->StructSize < PE_SIZEOF_JOB_INFO_SIZE_ONLY) {
    printJob->setErrorCode(PE_ERROR_INVALID_STRUCTURE_SIZE);
    return -1;
  }
  return printJob->getJobStatus(jobInfo);
}

int16_t PEIsPrintJobFinished(int16_t job) {
  // Tested first so that an engine not open for the task gives -1; from here on the answer is 1 or
  // 0.
  if (!engineOpenForTask()) {
    setLastEngineError(PE_ERROR_ENGINE_NOT_OPEN);
    return -1;
  }
  int16_t status = PEGetJobStatus(job, nullptr);
  // Relies on the finished statuses standing next to each other from PE_JOB_COMPLETED to
  // PE_JOB_CANCELLED.
  return status >= PE_JOB_COMPLETED && status <= PE_JOB_CANCELLED ? 1 : 0;
}

int16_t PEOutputToPrinter(int16_t job, int16_t nCopies) {
  // The destination cannot change under a run: a busy job gives 0 and error 524.
  PrintJob* printJob = getPrintJob(job, true);
  return printJob ? printJob->outputToPrinter(nCopies) : 0;
}

int16_t PEOutputToDefaultPrinter(int16_t job, int16_t nCopies) { return PEOutputToPrinter(job, nCopies); }

int16_t PEOutputToWindow(int16_t job, const char* title, int16_t left, int16_t top, int16_t width, int16_t height,
                         uint32_t style, uint32_t parentWindow) {
  PrintJob* printJob = getPrintJob(job, true);
  return printJob ? printJob->outputToWindow(title, left, top, width, height, style, parentWindow) : 0;
}

int16_t PESetPrintOptions(int16_t job, PEPrintOptions* options) {
  PrintJob* printJob = getPrintJob(job, true);
  if (!printJob) return 0;
  // Must come before options is read: it refuses null and short records, so the four fields below
  // are there.
  if (uint16_t code = checkRecordSize(options, PE_SIZEOF_PRINT_OPTIONS)) {
    printJob->setErrorCode(code);
    return 0;
  }
  return printJob->setPrintOptions(static_cast<int16_t>(options->StartPageN), static_cast<int16_t>(options->StopPageN),
                                   static_cast<int16_t>(options->NReportCopies),
                                   static_cast<int16_t>(options->Collation));
}

uint32_t PEGetWindowHandle(int16_t job) {
  PrintJob* printJob = getPrintJob(job, false);
  return printJob ? printJob->getWindowHandle() : 0;
}

int16_t PEShowNextPage(int16_t job) {
  PrintJob* printJob = getPrintJob(job, false);
  return printJob ? printJob->showNextPage() : 0;
}

int16_t PEShowPreviousPage(int16_t job) {
  PrintJob* printJob = getPrintJob(job, false);
  return printJob ? printJob->showPreviousPage() : 0;
}

int16_t PEShowFirstPage(int16_t job) {
  PrintJob* printJob = getPrintJob(job, false);
  return printJob ? printJob->showFirstPage() : 0;
}

// Refused with 524 while the job runs, where the other three page calls go through to the job.
int16_t PEShowLastPage(int16_t job) {
  PrintJob* printJob = getPrintJob(job, true);
  return printJob ? printJob->showLastPage() : 0;
}

int16_t PEShowPrintControls(int16_t job, int16_t showPrintControls) {
  PrintJob* printJob = getPrintJob(job, false);
  return printJob ? printJob->showPrintControls(showPrintControls) : 0;
}

// The wait argument has no effect, and a busy job is refused.
int16_t PEPrintWindow(int16_t job, int16_t /*waitOrNot*/) {
  PrintJob* printJob = getPrintJob(job, true);
  return printJob ? printJob->printWindow() : 0;
}

// The window cannot be closed here in mid-run; the host gets 0 and PE_ERROR_JOB_BUSY.
int16_t PECloseWindow(int16_t job) {
  PrintJob* printJob = getPrintJob(job, true);
  return printJob ? printJob->closeWindow() : 0;
}

}  // extern "C"
