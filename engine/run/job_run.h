#pragma once
// A run of a report to its output, as the print job that starts it sees
// it (the report run itself, ReportRun, is one of the runs behind it). A
// run reports its end to its job (PrintJobServices::runFinished, then
// markCancelled or setErrorCode) and deletes itself and its output.
#include <cstdint>

#include "engine/foundation/print_job_options.h"

class PrintJobServices;
class ReportDefinition;

class JobRun {
 public:
  virtual ~JobRun() = default;
  // Runs the whole report; the run is deleted when this returns.
  virtual void run() = 0;
  // The run stops at its next poll; non-zero when it was told.
  virtual int16_t cancel() = 0;
  // The job goes away: the run goes on without it.
  virtual void detachJob() = 0;
  virtual void getRecordCounts(uint32_t& read, uint32_t& selected, uint32_t& printed) = 0;
};

// The window (1) or printer (2) run of the report, opened; none on failure,
// with the failure's engine error in the job.
JobRun* makeRun(PrintJobServices& job, ReportDefinition* report, int16_t destination,
                   const PrintJobOptions& options);

// What makes the page runs; none until the page run registers it (tests
// register stand-ins). Returns the previous maker.
using PageRunMaker = JobRun* (*)(PrintJobServices& job, ReportDefinition* report, int16_t destination,
                                    const PrintJobOptions& options);
PageRunMaker registerPageRunMaker(PageRunMaker maker);
