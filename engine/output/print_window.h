#pragma once
// The preview window of a job, as the job sees it: page commands, printing
// its pages, the print-controls bar and the page information. It belongs to
// the engine module's window list; the job only points to it. It tells the
// job when it opens and closes (PrintJobServices::setPreviewWindow and
// clearPreviewWindow).
#include <cstdint>

#include "engine/foundation/engine_window.h"
#include "engine/foundation/print_job_options.h"

struct PreviewPageInfo {
  int16_t currentPage = 0;  // counted from 1
  int16_t pageCount = 0;
  int16_t firstPageHeld = 0;
  int16_t wholeReport = 1;
};

class PrintWindow : public EngineWindow {
 public:
  // The window forgets its job and stays open.
  virtual void detachJob() = 0;
  // False at the last (first) page.
  virtual bool showNextPage() = 0;
  virtual bool showPreviousPage() = 0;
  virtual void showFirstPage() = 0;
  virtual void showLastPage() = 0;
  // Prints the pages with the options; failures go to the job's error code.
  virtual void printPages(const PrintJobOptions& options) = 0;
  // Shows or hides the print-controls bar after the job's flag.
  virtual int16_t updatePrintControls() = 0;
  virtual PreviewPageInfo getPageInfo() = 0;
  // Asks the window whether it may close, then destroys it: 1, or 0 when it
  // refused.
  virtual int16_t closeWindow() = 0;
};
