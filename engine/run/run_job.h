#pragma once
// What a run and its outputs need of the print job they work for. The job
// lives above the run (engine/api) and implements this; the run reports to
// it how it ended, and the outputs only keep it.
#include <cstdint>

class PrintRun;

class RunJob {
 public:
  virtual ~RunJob() = default;
  // The title given with the window destination; null when there is none.
  virtual const char* getWindowTitle() = 0;
  // A new heap copy of the report file's path (an empty text when the job
  // has none), freed with plat::heapFree; null when memory runs out.
  virtual char* copyReportFilePath() = 0;
  // The run ended: a job that keeps this run reads its three record counts
  // (every run that reaches a job is a RecordRun: getRecordCounts), forgets
  // it and takes status 3 when `completed`, else 4.
  virtual void runFinished(PrintRun* run, bool completed) = 0;
  // Status 5.
  virtual void markCancelled() = 0;
  // The job's engine error code; a job whose code is not 0 after its run
  // ends with status 4.
  virtual void setErrorCode(uint16_t code) = 0;
};
