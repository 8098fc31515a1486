#pragma once
// What a run and the preview window need of the print job that started
// them: the job is told of the run, of its end and of its failures, and
// hands out the report, the print options and the window settings. The
// print job (engine/api) implements it.
#include <cstdint>

#include "engine/foundation/print_job_options.h"
#include "platform/user/window_types.h"

class ReportDefinition;
class JobRun;
class PrintWindow;

// The attributes the preview window is created with: style, extended
// style, placement (0x8000: the system chooses), menu, identifier and
// creation parameter.
struct PreviewWindowAttributes {
  uint32_t style = 0;
  uint32_t extendedStyle = 0;
  int16_t left = 0;
  int16_t top = 0;
  int16_t width = 0;
  int16_t height = 0;
  uint32_t menu = 0;
  uint32_t identifier = 0;
  uint32_t creationParameter = 0;
};

class PrintJobServices {
 public:
  virtual ~PrintJobServices() = default;
  // The run in progress; none between runs.
  virtual void setRun(JobRun* run) = 0;
  // The run has ended: its counts are taken, the job forgets it and
  // becomes finished (completed) or failed.
  virtual void runFinished(JobRun* run, bool completed) = 0;
  virtual void markCancelled() = 0;
  virtual void setErrorCode(uint16_t code) = 0;
  virtual ReportDefinition* getReport() = 0;
  virtual const PrintJobOptions& getPrintOptions() const = 0;
  virtual void getWindowAttributes(PreviewWindowAttributes& out) = 0;
  // Null when the job has no window title.
  virtual const char* getWindowTitle() = 0;
  // A new heap copy of the report file's path (an empty text when the job
  // has none), freed with plat::heapFree; null when memory runs out.
  virtual char* copyReportFilePath() = 0;
  virtual int16_t getShowPrintControls() = 0;
  // The preview window opened for the job, and closed.
  virtual void setPreviewWindow(PrintWindow* window) = 0;
  virtual void clearPreviewWindow() = 0;
};
