// The run base: its destination's output, progress paced to 250 ms, cancel
// polls and memory checks paced to 500 ms, and how it tells its job that it
// ended. Ticks and free memory are set, never waited for.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/print_error.h"
#include "engine/foundation/printer_setup.h"
#include "engine/report/report_definition.h"
#include "engine/run/page_output.h"
#include "engine/run/page_output_maker.h"
#include "engine/run/print_run.h"
#include "engine/run/print_job_services.h"
#include "engine/run/record_run.h"
#include "platform/gdi/printer_list.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/system.h"
#include "tests/platform/gdi/gdi_fixture.h"
#include "tests/run/plain_run.h"
#include "tests/run/recorded_job.h"

namespace {

// A record run that has read, selected and printed some records.
class CountingRun : public RecordRun {
 public:
  using RecordRun::RecordRun;
  // The run ends the moment it starts. Ending it is what hands the counts below to the job.
  void run() override { finish(kPrintOk); }
  // Three different numbers, so a mix-up between read, selected and printed would show in the
  // job's fields.
  void getRecordCounts(uint32_t& r, uint32_t& s, uint32_t& p) override {
    r = 120;
    s = 80;
    p = 79;
  }
  // No fields, records or groups stand behind this run: lookups answer 0 or null and leave their
  // out parameters untouched, and added fields are dropped.
  int16_t copyFieldValue(FieldDefinition*, void*&) override { return 0; }
  RecordBuffer* getCurrentRecord() override { return nullptr; }
  void addSummaryField(SummaryFieldDefinition*) override {}
  void addUsedField(FormulaFieldDefinitionBase*) override {}
  int16_t getPreviousFieldValue(FieldDefinition*, const void*&) override { return 0; }
  int16_t getFieldValue(FieldDefinition*, const void*&) override { return 0; }
  int16_t getNextFieldValue(FieldDefinition*, const void*&) override { return 0; }
  int16_t getFieldValueIn(RecordBuffer*, FieldDefinition*, const void*&) override { return 0; }
  int16_t copyFieldValueIn(RecordBuffer*, FieldDefinition*, void*&) override { return 0; }
  int16_t duplicateValue(FieldDefinition*, const void*, void*&) override { return 0; }
  GroupAreaPair* getGroupAreaPair(int16_t) override { return nullptr; }
};

using runtest::PlainRun;
using runtest::RecordedJob;

// A run that writes down the counts and percents it passes on to its output.
class LoggingRun : public PlainRun {
 public:
  using PlainRun::PlainRun;
  // These four replace the calls that would reach the output, so showProgress can be watched on a
  // run that was never opened. Entries stand in the order the calls came.
  void setRecordsRead(uint32_t n) override { log.push_back("read " + std::to_string(n)); }
  void setRecordsSelected(uint32_t n) override { log.push_back("selected " + std::to_string(n)); }
  void setRecordsTotal(uint32_t n) override { log.push_back("total " + std::to_string(n)); }
  void setPercentDone(int16_t p) override { log.push_back("percent " + std::to_string(p)); }
  std::vector<std::string> log;
};

// Gives each test a report on the default printer and a job that logs what it is told. The printer
// is installed before the report's setup is made.
class PrintRunTest : public gditest::GdiTest {
 protected:
  void SetUp() override {
    GdiTest::SetUp();
    ASSERT_TRUE(plat::installDefaultPrinter());
    report_ = std::make_unique<ReportDefinition>(nullptr, nullptr, makeDefaultPrinterSetup(nullptr));
    // Left 720, right 360, top 1440, bottom 0; the opening test subtracts these from the page
    // size.
    report_->setMargins(ReportMargins(720, 360, 1440, 0));
  }
  void TearDown() override {
    // The maker, the tick count and the free memory are set for the whole process, not for one
    // run, so they would carry over into the next test. The report goes before the base fixture is
    // torn down.
    setPageOutputMaker(nullptr);
    report_.reset();
    plat::clearTickCountSetting();
    plat::clearFreeSpaceSetting();
    GdiTest::TearDown();
  }

  // Runs get plain pointers to the report and the job. Both are fixture members, so they outlive
  // the runs local to a test.
  std::unique_ptr<ReportDefinition> report_;
  RecordedJob job_;
};

TEST_F(PrintRunTest, ProgressIsShownAtMostEvery250MsAndOnlyWhatChanged) {
  struct Step {
    uint32_t tick;
    uint32_t read, selected, total;
    // The exact calls expected, in order; empty when the report is dropped.
    std::vector<std::string> shown;
  };
  // One run takes all the steps, so each is judged against what was last shown and their order
  // matters. The dropped report at 1249 must change neither the remembered counts nor the time: at
  // 1250 the 20 read is still new, and 250 ms are counted from 1000. At 1260 only 10 ms have
  // passed, but read equals total. In the 32-bit step, 50000000 x 100 is 5000000000, above the
  // limit of 4294967295.
  const std::vector<Step> steps = {
      // The first report: everything is new.
      {1000, 10, 5, 100, {"total 100", "read 10", "selected 5", "percent 10"}},
      // Within 250 ms of it: dropped.
      {1249, 20, 5, 100, {}},
      {1250, 20, 5, 100, {"read 20", "percent 20"}},
      // The last record always passes, and 100 percent is shown again.
      {1260, 100, 7, 100, {"read 100", "selected 7", "percent 100"}},
      {1261, 100, 7, 100, {"read 100", "percent 100"}},
      // A total not known: 100 percent at every report.
      {1600, 30, 7, 0, {"total 0", "read 30", "percent 100"}},
      {1900, 40, 7, 0, {"read 40", "percent 100"}},
      // read x 100 must not wrap in 32 bits.
      {2200, 50000000, 7, 100000000, {"total 100000000", "read 50000000", "percent 50"}},
      // The tick count wraps: 0x10 is 0x110 ms after 0xFFFFFF00.
      {0xFFFFFF00u, 60000000, 7, 100000000, {"read 60000000", "percent 60"}},
      {0x00000010u, 70000000, 7, 100000000, {"read 70000000", "percent 70"}},
  };
  LoggingRun run(&job_, report_.get(), kRunToNoDevice, nullptr);
  for (const Step& step : steps) {
    plat::setTickCount(step.tick);
    // Without this a step would also be compared with the calls of the steps before it.
    run.log.clear();
    run.showProgress(step.read, step.selected, step.total);
    EXPECT_EQ(run.log, step.shown) << "at tick " << step.tick;
  }
}

TEST_F(PrintRunTest, TheOutputIsPolledEvery500MsAndACancelThereCancelsTheRun) {
  PlainRun run(&job_, report_.get(), kRunToNoDevice, nullptr);
  ASSERT_EQ(run.open(), kPrintOk);
  // Exactly the floor is still enough memory, so only the output's cancel can stop this run.
  plat::setFreeSpace(PrintRun::kFreeMemoryFloor);
  plat::setTickCount(1000);
  // The first call polls and starts the 500 ms: 1499 is 499 ms later and too early, 1500 is due.
  EXPECT_EQ(run.isCancelled(), 0);
  run.output()->cancel();
  plat::setTickCount(1499);
  EXPECT_EQ(run.isCancelled(), 0) << "polled within 500 ms";
  plat::setTickCount(1500);
  EXPECT_EQ(run.isCancelled(), 1);
  EXPECT_TRUE(run.isCancelFlagSet());
  // The tick has not moved, so this answer comes from the cancel already noted, not from a new
  // poll.
  EXPECT_EQ(run.isCancelled(), 1);

  // The run's own cancel flag decides here: the code passed is kPrintOk, yet the job still hears
  // of the cancel.
  run.finish(kPrintOk);
  EXPECT_EQ(job_.log, (std::vector<std::string>{"finished 1", "cancelled"})) << "no error for a cancel";
  EXPECT_EQ(job_.finishedRun, &run);
}

TEST_F(PrintRunTest, FreeMemoryBelowTheFloorStopsTheRunWithError500) {
  PlainRun run(&job_, report_.get(), kRunToNoDevice, nullptr);
  // The run is not opened: the memory check needs no output.
  plat::setTickCount(1000);
  plat::setFreeSpace(PrintRun::kFreeMemoryFloor);
  EXPECT_EQ(run.isCancelled(), 0);
  plat::setFreeSpace(PrintRun::kFreeMemoryFloor - 1);
  plat::setTickCount(1499);
  EXPECT_EQ(run.isCancelled(), 0) << "checked within 500 ms";
  EXPECT_TRUE(job_.log.empty());
  plat::setTickCount(1500);
  EXPECT_EQ(run.isCancelled(), 1);
  // The job has the error as soon as the check fails, before finish is called, which is why it
  // comes first in the log below.
  EXPECT_EQ(job_.errorCode, PrintRun::kRunOutOfMemory);

  // The cancel code itself is not mapped: the job keeps 500 (and so ends
  // with status 4) and hears of the cancel.
  run.finish(kPrintCancelled);
  EXPECT_EQ(job_.log, (std::vector<std::string>{"error 500", "finished 1", "cancelled"}));
}

TEST_F(PrintRunTest, TheEndOfARunGivesTheJobItsStatusAndTheMappedError) {
  {
    CountingRun run(&job_, report_.get(), kRunToNoDevice, nullptr);
    run.run();
    EXPECT_EQ(job_.log, std::vector<std::string>{"finished 1"});
    EXPECT_EQ(job_.read, 120u);
    EXPECT_EQ(job_.selected, 80u);
    EXPECT_EQ(job_.printed, 79u);
    job_.log.clear();
  }
  {
    PlainRun run(&job_, report_.get(), kRunToNoDevice, nullptr);
    run.finish(kPrintFormulaError);
    // A failed run reports status 0 first and the mapped error after it, and does not count as
    // cancelled.
    EXPECT_EQ(job_.log, (std::vector<std::string>{"finished 0", "error " + std::to_string(mapPrintError(394))}));
    EXPECT_FALSE(run.isCancelFlagSet());
  }
  {
    PlainRun run(&job_, report_.get(), kRunToNoDevice, nullptr);
    // Mapping is not a pure lookup: the cancel code becomes 0, no error, and sets the run's cancel
    // flag on the way.
    EXPECT_EQ(run.mapErrorCode(kPrintCancelled), 0);
    EXPECT_TRUE(run.isCancelFlagSet());
    EXPECT_EQ(run.mapErrorCode(kPrintNotEnoughMemory), mapPrintError(kPrintNotEnoughMemory));
  }
  {
    // A run whose job went tells nobody.
    job_.log.clear();
    PlainRun run(&job_, report_.get(), kRunToNoDevice, nullptr);
    // After this neither the cancel nor the disk error reaches the job, and the path is an empty
    // string rather than null, still the caller's to free.
    run.detachJob();
    run.cancel();
    run.finish(kPrintDiskFull);
    EXPECT_TRUE(job_.log.empty());
    char* path = run.getReportFilePath();
    ASSERT_NE(path, nullptr);
    EXPECT_STREQ(path, "");
    plat::heapFree(path);
  }
}

// The maker is a plain function with no object behind it, so it leaves what it made and for which
// destination here. Both keep their values until the next call.
PageOutput* madeOutput = nullptr;
int16_t madeFor = 0;

PageOutput* testMaker(int16_t destination, PrintJobServices* job, PrinterSetup* setup, const char* title,
                      const PrintJobOptions& options, const PageMargins& margins, bool onDisk, int16_t parts) {
  // Noted before the check, so a refused destination is recorded too.
  madeFor = destination;
  // A null output makes open fail with kPrintNotEnoughMemory.
  if (destination != kRunToPrinter) return nullptr;
  madeOutput = new PageOutput(job, 0, setup, title, options, margins, false, onDisk, parts);
  return madeOutput;
}

TEST_F(PrintRunTest, OpeningMakesTheDestinationsOutputWithTheJobsTitleOptionsAndMargins) {
  setPageOutputMaker(&testMaker);
  job_.title = "Sales";
  job_.path = "C:\\REPORTS\\SALES.RPT";
  PrintJobOptions options{2, 5, 3, 1, 2};
  PlainRun run(&job_, report_.get(), kRunToPrinter, &options);
  ASSERT_EQ(run.open(), kPrintOk);
  ASSERT_EQ(run.output(), madeOutput);
  EXPECT_EQ(madeFor, kRunToPrinter);
  EXPECT_EQ(run.output()->title(), "Sales");
  EXPECT_EQ(run.output()->job(), &job_);
  EXPECT_EQ(run.output()->options().copies, 3);
  EXPECT_EQ(run.output()->options().detailCopies, 2);
  EXPECT_EQ(run.output()->margins().left, 720);
  EXPECT_EQ(run.output()->margins().top, 1440);
  const plat::Size page = report_->getPrinter()->getPageSize();
  // Left and right margins come off the width: a page 12240 wide leaves 11160. The height loses
  // only the top margin, as the bottom one is 0.
  EXPECT_EQ(run.printableWidth(), page.cx - 720 - 360);
  EXPECT_EQ(run.printableHeight(), page.cy - 1440);
  char* path = run.getReportFilePath();
  EXPECT_STREQ(path, "C:\\REPORTS\\SALES.RPT");
  plat::heapFree(path);

  // Without options the defaults stand.
  PlainRun plain(&job_, report_.get(), kRunToNoDevice, nullptr);
  ASSERT_EQ(plain.open(), kPrintOk);
  EXPECT_EQ(plain.output()->options().lastPage, -1);
  EXPECT_EQ(plain.output()->options().collation, kCollationNotChosen);
  EXPECT_FALSE(plain.output()->isRecording());
}

TEST_F(PrintRunTest, OpeningFailsWithTheCodeOfWhatIsMissing) {
  setPageOutputMaker(&testMaker);
  EXPECT_EQ(PlainRun(&job_, report_.get(), kRunToWindow, nullptr).open(), kPrintNotEnoughMemory)
      << "no output for the window";
  // A destination the run does not know has its own code, apart from a known one whose output
  // could not be made.
  EXPECT_EQ(PlainRun(&job_, report_.get(), 4, nullptr).open(), kPrintNoDestination);
  setPageOutputMaker(nullptr);
  EXPECT_EQ(PlainRun(&job_, report_.get(), kRunToPrinter, nullptr).open(), kPrintNotEnoughMemory);
  ReportDefinition noPrinter;
  EXPECT_EQ(PlainRun(&job_, &noPrinter, kRunToNoDevice, nullptr).open(), kPrintNotEnoughResources)
      << "margins from a printer that is not there";
}

TEST_F(PrintRunTest, StagesReachTheOutputOnlyOnceOneIsMade) {
  PlainRun run(&job_, report_.get(), kRunToNoDevice, nullptr);
  // With no output yet, this and the count after it have nowhere to go and must do no harm.
  run.setStage(0);
  run.setRecordsRead(5);
  ASSERT_EQ(run.open(), kPrintOk);
  EXPECT_EQ(run.output()->progressDialog(), nullptr);
  run.setStage(2);  // no dialog maker: the run goes on without one
  run.showProgress(1, 1, 1);
  EXPECT_EQ(run.isCancelled(), 0);
}

}  // namespace
