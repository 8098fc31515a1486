// The page run made by makeRun for the printer once it is registered: it
// opens its output with the page's layers and runs the report through its
// formatting side; an output that cannot be made leaves no run and the
// job's error.
#include "engine/run/page_format_run.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/foundation/print_error.h"
#include "engine/run/job_run.h"
#include "engine/run/page_output.h"
#include "engine/run/page_output_maker.h"
#include "tests/report/crosstab_fixture.h"
#include "tests/run/recorded_job.h"

namespace {

int16_t madeParts = -1;
int madeCount = 0;

PageOutput* recordingMaker(int16_t destination, PrintJobServices* job, PrinterSetup* setup, const char* title,
                           const PrintJobOptions& options, const PageMargins& margins, bool onDisk, int16_t parts) {
  if (destination != kRunToPrinter) return nullptr;
  madeParts = parts;
  ++madeCount;
  return new PageOutput(job, 0, setup, title, options, margins, true, onDisk, parts);
}

class PageFormatRunTest : public crosstabtest::CrossTabTest {
 protected:
  void SetUp() override {
    CrossTabTest::SetUp();
    report.setMargins(ReportMargins(720, 360, 1440, 720));
    previous_ = registerPageRunMaker(nullptr);
    registerPageFormatRun();
    madeParts = -1;
    madeCount = 0;
  }
  void TearDown() override {
    registerPageRunMaker(previous_);
    setPageOutputMaker(nullptr);
    CrossTabTest::TearDown();
  }

  runtest::RecordedJob job;
  PageRunMaker previous_ = nullptr;
};

TEST_F(PageFormatRunTest, MakeRunGivesTheOpenedPageRunWithItsOutput) {
  setPageOutputMaker(&recordingMaker);
  JobRun* made = makeRun(job, &report, kRunToPrinter, PrintJobOptions{});
  ASSERT_NE(made, nullptr);
  auto* run = dynamic_cast<PageFormatRun*>(made);
  ASSERT_NE(run, nullptr);
  EXPECT_EQ(madeCount, 1);
  EXPECT_EQ(madeParts, 0);  // no pictures, boxes or lines: the text alone
  EXPECT_EQ(run->pageNumber(), 1);
  // The fixture's report has no readable database: the run ends with the
  // record source's code, and deletes itself and its output.
  made->run();
  ASSERT_FALSE(job.log.empty());
  EXPECT_EQ(job.log.front().rfind("finished", 0), 0u);
}

TEST_F(PageFormatRunTest, NoOutputLeavesNoRunAndTheJobsError) {
  setPageOutputMaker(nullptr);
  EXPECT_EQ(makeRun(job, &report, kRunToPrinter, PrintJobOptions{}), nullptr);
  EXPECT_EQ(job.errorCode, mapPrintError(kPrintNotEnoughMemory));
}

}  // namespace
