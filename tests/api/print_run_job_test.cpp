// A job driving a run made on the run base: how the run ends decides the
// job's status, error and counts (memory below the floor: 4 and 500; a
// cancel: 5 and no error; a failure: 4 and the mapped error).
#include <gtest/gtest.h>

#include <functional>

#include "engine/api/print_job.h"
#include "engine/foundation/print_error.h"
#include "engine/run/job_run.h"
#include "ovqlpe.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/system.h"
#include "tests/run/plain_run.h"
#include "tests/support/temp_platform.h"

namespace {

// A run whose body is the test's; it ends as a run does: finish, then
// deletes itself.
class BodyRun : public runtest::PlainRun {
 public:
  using Body = std::function<PrintError(PrintJob& job, BodyRun& run)>;
  BodyRun(PrintJob& job, Body body) : PlainRun(&job, nullptr, kRunToPrinter, nullptr), job_(job), body_(body) {}
  void run() override {
    finish(body_(job_, *this));
    delete this;
  }
  void getRecordCounts(uint32_t& read, uint32_t& selected, uint32_t& printed) override {
    read = 120;
    selected = 80;
    printed = 79;
  }

 private:
  PrintJob& job_;
  Body body_;
};

BodyRun::Body& body() {
  static BodyRun::Body b;
  return b;
}

JobRun* makeBodyRun(PrintJobServices& job, ReportDefinition*, int16_t, const PrintJobOptions&) {
  return new BodyRun(static_cast<PrintJob&>(job), body());
}

class PrintRunJobTest : public ovqtest::TempPlatform {
 protected:
  void SetUp() override {
    TempPlatform::SetUp();
    previous_ = registerPageRunMaker(&makeBodyRun);
  }
  void TearDown() override {
    registerPageRunMaker(previous_);
    body() = nullptr;
    TempPlatform::TearDown();
  }
  PageRunMaker previous_ = nullptr;
};

TEST_F(PrintRunJobTest, HowTheRunEndsDecidesTheJobsStatusAndError) {
  struct Case {
    const char* name;
    BodyRun::Body body;
    int16_t status;
    uint16_t error;
  };
  const Case cases[] = {
      {"memory below the floor",
       [](PrintJob&, BodyRun& run) {
         plat::setTickCount(1000);
         plat::setFreeSpace(PrintRun::kFreeMemoryFloor - 1);
         return run.isCancelled() ? kPrintCancelled : kPrintOk;
       },
       kJobFailed, PrintRun::kRunOutOfMemory},
      {"cancelled by the host",
       [](PrintJob& job, BodyRun& run) {
         EXPECT_EQ(job.cancel(), 1);
         return run.isCancelled() ? kPrintCancelled : kPrintOk;
       },
       kJobCancelled, 0},
      {"failed", [](PrintJob&, BodyRun&) { return kPrintFormulaError; }, kJobFailed,
       mapPrintError(kPrintFormulaError)},
      {"finished", [](PrintJob&, BodyRun&) { return kPrintOk; }, kJobFinished, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    plat::clearFreeSpaceSetting();
    body() = c.body;
    PrintJob job;
    job.setDestination(kDestinationPrinter);
    job.start(0);
    EXPECT_EQ(job.getJobStatus(nullptr), c.status);
    EXPECT_EQ(job.getErrorCode(), c.error);
    PEJobInfo info{};
    info.StructSize = PE_SIZEOF_JOB_INFO_COUNTS;
    job.getJobStatus(&info);
    // The record is packed: its fields are read by value.
    const uint32_t counts[] = {info.NumRecordsRead, info.NumRecordsSelected, info.NumRecordsPrinted};
    EXPECT_EQ(counts[0], 120u);
    EXPECT_EQ(counts[1], 80u);
    EXPECT_EQ(counts[2], 79u);
  }
}

TEST_F(PrintRunJobTest, OnlyTheWindowAndThePrinterGetAPageRun) {
  PrintJob job;
  EXPECT_EQ(makeRun(job, nullptr, kDestinationExport, PrintJobOptions{}), nullptr);
  EXPECT_EQ(job.getErrorCode(), mapPrintError(kPrintNotEnoughMemory));
}

}  // namespace
