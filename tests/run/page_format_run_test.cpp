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
#include "engine/run/record_buffer.h"
#include "tests/run/group_bands.h"
#include "tests/run/recorded_job.h"

namespace {

using fieldtest::FakeSection;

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

  // A group on the field, its header and footer bands in the report.
  void addGroup(FieldDefinition* field) { runtest::addGroupBands(report, bands, field); }

  std::vector<std::unique_ptr<FakeSection>> bands;
  runtest::RecordedJob job;
  PageRunMaker previous_ = nullptr;
};

// A page run that writes down the areas it is asked to format.
class AreaLog : public PageFormatRun {
 public:
  AreaLog(PrintJobServices* job, ReportDefinition* report, const PrintJobOptions* options)
      : PageFormatRun(job, report, kRunToPrinter, options) {}
  bool formatArea(int16_t code, ReportSection* section) override {
    areas.push_back({code, section});
    return true;
  }
  struct Area {
    int16_t code;
    ReportSection* section;
  };
  std::vector<Area> areas;
};

// Two groups: the headers come before the first record's details, the
// footers of the groups that end follow the record's details innermost
// first, and the headers of only those groups come again.
TEST_F(PageFormatRunTest, RecordsFormatTheirGroupHeadersDetailsAndTheFootersOfTheGroupsThatEnd) {
  setPageOutputMaker(&recordingMaker);
  db.add("orders", "paid", kValueBoolean, 2);
  FieldDefinition* paid = manager->findField("orders.paid");
  paid->addRef();
  addGroup(region);
  addGroup(paid);
  FakeSection details(kDetailsArea, false);
  report.sections.push_back(&details);
  const PrintJobOptions options;
  {
    AreaLog run(&job, &report, &options);
    ASSERT_EQ(run.open(), kPrintOk);
    RecordBuffer* current = run.getCurrentRecord();
    ASSERT_NE(current, nullptr);
    RecordBuffer next;
    current->setState(kRecordEndsGroups);  // the inner group ends
    current->setGroupsEnding(1);
    ASSERT_TRUE(run.outputRecord(&next));
    next.setState(kRecordNoMore);  // the last record: both end
    current->setState(kRecordOrdinary);
    ASSERT_TRUE(run.outputRecord(&next));
    ReportSection* h0 = report.groups[0].first;
    ReportSection* f0 = report.groups[0].second;
    ReportSection* h1 = report.groups[1].first;
    ReportSection* f1 = report.groups[1].second;
    const std::vector<ReportSection*> want = {h0, h1, &details, f1, h1, &details, f1, f0};
    ASSERT_EQ(run.areas.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(run.areas[i].section, want[i]) << i;
    EXPECT_EQ(run.groupNumber(), 3u);
  }
  report.groups.clear();
  report.sections.clear();
  paid->release();
}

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
