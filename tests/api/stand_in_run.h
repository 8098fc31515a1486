#pragma once
// A page run for the job tests: makeRun makes one while it is installed,
// and its run calls the test's body with the job and the run, then deletes
// itself as a run does. Its counts and its answer to cancel are the test's.
#include <cstdint>
#include <functional>

#include "engine/api/print_job.h"
#include "engine/run/job_run.h"

namespace ovqtest {

class StandInRun : public JobRun {
 public:
  using Body = std::function<void(PrintJob& job, StandInRun& run)>;

  StandInRun(PrintJob* job, Body body) : job_(job), body_(std::move(body)) {}
  void run() override {
    if (body_) body_(*job_, *this);
    delete this;
  }
  int16_t cancel() override {
    ++cancels;
    return 1;
  }
  void detachJob() override { job_ = nullptr; }
  void getRecordCounts(uint32_t& read, uint32_t& selected, uint32_t& printed) override {
    read = counts[0];
    selected = counts[1];
    printed = counts[2];
  }

  uint32_t counts[3] = {0, 0, 0};
  int cancels = 0;

 private:
  PrintJob* job_;
  Body body_;
};

// Installs the body for the page runs made from now on; an empty body
// takes the stand-in away (no page run can be made).
inline StandInRun::Body& standInRunBody() {
  static StandInRun::Body body;
  return body;
}

inline void standInRuns(StandInRun::Body body) {
  standInRunBody() = std::move(body);
  if (!standInRunBody()) {
    registerPageRunMaker(nullptr);
    return;
  }
  registerPageRunMaker([](PrintJobServices& job, ReportDefinition*, int16_t, const PrintJobOptions&) -> JobRun* {
    return new StandInRun(static_cast<PrintJob*>(&job), standInRunBody());
  });
}

}  // namespace ovqtest
