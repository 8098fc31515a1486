#pragma once
// The base of every run: one lives for exactly one start of a print job. It
// binds the run to its job and report, makes the destination's page output,
// paces the progress it shows, polls for cancel and watches the free memory,
// and tells the job how the run ended.
//
// The record loops call showProgress and isCancelled for every record; the
// run itself keeps them to one progress report per 250 ms and one cancel
// poll and one memory check per 500 ms of the tick count.
#include <cstdint>

#include "engine/foundation/linked_object.h"
#include "engine/foundation/print_error.h"
#include "engine/foundation/print_job_options.h"
#include "engine/foundation/printer_setup.h"
#include "engine/run/job_run.h"
#include "engine/run/run_progress.h"

class FieldManager;
class PageOutput;
class ReportDefinition;
class PrintJobServices;

// Where a run's pages go; the job's destination codes (OutputDestination)
// have the same values.
enum RunDestination : int16_t {
  kRunToWindow = 1,
  kRunToPrinter = 2,
  kRunToNoDevice = 3,
};

// The job sees a run as a JobRun (run, cancel, detachJob, the record
// counts); run and the counts are the record run's.
class PrintRun : public LinkedObject, public RunProgress, public JobRun {
 public:
  static constexpr plat::ClassId kClassId = 5760;
  static constexpr uint32_t kProgressInterval = 250;
  static constexpr uint32_t kPollInterval = 500;
  // Below this many free bytes a run stops with the job's error kRunOutOfMemory.
  static constexpr uint32_t kFreeMemoryFloor = 500000;
  // The engine error code of a run stopped by the memory floor.
  static constexpr uint16_t kRunOutOfMemory = 500;

  // Takes the report's field manager; copies the job's five option words
  // when they are given, else keeps the defaults.
  PrintRun(PrintJobServices* job, ReportDefinition* report, int16_t destination, const PrintJobOptions* options);
  // Deletes the output.
  ~PrintRun() override;
  PrintRun(const PrintRun&) = delete;
  PrintRun& operator=(const PrintRun&) = delete;

  plat::ClassId isA() const override { return kClassId; }

  // The output's stage with its count back at 0; without an output nothing.
  // A progress dialog that cannot be made does not stop the run.
  void setStage(int16_t stage) override;
  // Paced: a report within 250 ms of the last is dropped unless read equals
  // total; counts and the percent are passed on only when they changed.
  void showProgress(uint32_t read, uint32_t selected, uint32_t total) override;
  // Polls the output (which runs the task's messages) at most every 500 ms,
  // and checks the free memory; non-zero once cancelled.
  int16_t isCancelled() override;
  // The job is going: the run goes on without it.
  void detachJob() override { job_ = nullptr; }
  // The run stops at its next poll: 1.
  int16_t cancel() override {
    cancelled_ = 1;
    return 1;
  }
  virtual PrintError open() { return openDestination(); }
  // The window title the job was given, or null.
  virtual const char* getJobTitle();
  // A new copy of the job's report path (empty without a job or path); the
  // caller frees it with plat::heapFree. Null when memory runs out.
  virtual char* getReportFilePath();
  virtual void setRecordsRead(uint32_t count);
  virtual void setRecordsSelected(uint32_t count);
  virtual void setRecordsTotal(uint32_t count);
  virtual void setPercentDone(int16_t percent);
  // At most every 500 ms: below the floor the job's error becomes 500 and
  // the run is cancelled (true).
  virtual bool checkFreeMemory();
  // Tells the job that the run ended: its counts and status, then the
  // cancel (status 5) or the error mapped to an engine code.
  virtual void finish(PrintError code);
  // 387 leaves the run cancelled and maps to 0; every other code through
  // mapPrintError.
  virtual uint16_t mapErrorCode(PrintError code);

  // Makes the output of the destination: 395 without margins, 393 for an
  // unknown destination, 385 when the output cannot be made.
  PrintError openDestination();

  PrintJobServices* job() const { return job_; }
  ReportDefinition* report() const { return report_; }
  FieldManager* fieldManager() const { return fieldManager_; }
  int16_t destination() const { return destination_; }
  PageOutput* output() const { return output_; }
  const PrintJobOptions& printOptions() const { return options_; }
  int16_t printableWidth() const { return printableWidth_; }
  int16_t printableHeight() const { return printableHeight_; }
  bool isCancelFlagSet() const { return cancelled_ != 0; }

 protected:
  // Set by the page format run before it opens.
  void setPageParts(int16_t onDisk, int16_t partCount) {
    onDisk_ = onDisk;
    partCount_ = partCount;
  }

 private:
  PageOutput* makeOutput(PrinterSetup* printer, const PageMargins& margins);

  PrintJobServices* job_;
  ReportDefinition* report_;
  FieldManager* fieldManager_;
  int16_t destination_;
  PageOutput* output_ = nullptr;
  PrintJobOptions options_;
  int16_t printableWidth_ = 0;
  int16_t printableHeight_ = 0;
  int16_t onDisk_ = 0;
  int16_t partCount_ = 0;
  uint32_t lastTotal_ = 0;
  uint32_t lastSelected_ = 0;
  int16_t lastPercent_ = 0;
  uint32_t lastProgressTime_ = 0;
  int16_t cancelled_ = 0;
  uint32_t lastPollTime_ = 0;
  uint32_t lastMemoryCheck_ = 0;
};
