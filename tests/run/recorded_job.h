#pragma once
// A print job that writes down what its run tells it: the end, a cancel,
// the error code, and the run's counts at its end.
#include <cstring>
#include <string>
#include <vector>

#include "engine/run/job_run.h"
#include "engine/run/print_job_services.h"
#include "platform/kernel/memory.h"

namespace runtest {

class RecordedJob : public PrintJobServices {
 public:
  void setRun(JobRun*) override {}
  ReportDefinition* getReport() override { return nullptr; }
  const PrintJobOptions& getPrintOptions() const override { return options; }
  void getWindowAttributes(PreviewWindowAttributes&) override {}
  int16_t getShowPrintControls() override { return 0; }
  void setPreviewWindow(PrintWindow*) override {}
  void clearPreviewWindow() override {}
  const char* getWindowTitle() override { return title.empty() ? nullptr : title.c_str(); }
  char* copyReportFilePath() override {
    auto* copy = static_cast<char*>(plat::heapAlloc(path.size() + 1));
    if (copy) std::memcpy(copy, path.c_str(), path.size() + 1);
    return copy;
  }
  // As a job does: the counts of the record run that ended.
  void runFinished(JobRun* run, bool completed) override {
    log.push_back(std::string("finished ") + (completed ? "1" : "0"));
    finishedRun = run;
    run->getRecordCounts(read, selected, printed);
  }
  void markCancelled() override { log.push_back("cancelled"); }
  void setErrorCode(uint16_t code) override {
    log.push_back("error " + std::to_string(code));
    errorCode = code;
  }

  std::string title;
  std::string path;
  std::vector<std::string> log;
  PrintJobOptions options;
  JobRun* finishedRun = nullptr;
  uint16_t errorCode = 0;
  uint32_t read = 0, selected = 0, printed = 0;
};

}  // namespace runtest
