#include "engine/run/job_run.h"

#include "engine/foundation/print_error.h"
#include "engine/run/print_job_services.h"
#include "engine/run/print_run.h"
#include "ovqlpe.h"

namespace {

PageRunMaker& pageRunMaker() {
  static PageRunMaker maker = nullptr;
  return maker;
}

}  // namespace

PageRunMaker registerPageRunMaker(PageRunMaker maker) {
  PageRunMaker previous = pageRunMaker();
  pageRunMaker() = maker;
  return previous;
}

JobRun* makeRun(PrintJobServices& job, ReportDefinition* report, int16_t destination,
                   const PrintJobOptions& options) {
  // Only the window and the printer have a page run; an export makes its
  // own run.
  if (destination != kRunToWindow && destination != kRunToPrinter) {
    job.setErrorCode(mapPrintError(kPrintNotEnoughMemory));
    return nullptr;
  }
  if (!pageRunMaker()) {
    // The page run is not built yet: the window and printer destinations
    // cannot be served.
    job.setErrorCode(PE_ERROR_NOT_IMPLEMENTED);
    return nullptr;
  }
  return pageRunMaker()(job, report, destination, options);
}
