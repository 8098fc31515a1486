// The print job through its exports, on a report file built from the file's
// layouts: the status machine and the run's report back, the job
// information record, destinations and print options, the preview window's
// commands, and the report changes as the report model then holds them.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/api/engine_entry.h"
#include "engine/foundation/day_number.h"
#include "engine/database/field_info.h"
#include "engine/foundation/engine_module.h"
#include "engine/foundation/field_value_type.h"
#include "engine/foundation/object_link_registry.h"
#include "engine/output/print_window.h"
#include "engine/report/database_field_definition.h"
#include "engine/report/field_definition.h"
#include "engine/report/field_manager.h"
#include "engine/report/fonts/logical_font.h"
#include "engine/report/formula_field_definition.h"
#include "engine/report/lines/embedded_component.h"
#include "engine/report/lines/text_line.h"
#include "engine/report/report_definition.h"
#include "engine/report/report_section.h"
#include "engine/report/sort_field.h"
#include "engine/report/sort_manager_services.h"
#include "ovqlpe.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/system.h"
#include "platform/user/message_box.h"
#include "tests/api/sales_report_fixture.h"
#include "tests/api/stand_in_run.h"
#include "tests/support/temp_platform.h"

namespace {

using ovqtest::StandInRun;

// A preview window that only counts: pages 1 to pageCount, the current
// one moved by the commands. Its parent object, once taken from the job,
// is its own and goes with it.
class CountingWindow : public PrintWindow {
 public:
  // The parent object is taken out of the job before the window registers itself, so from here on
  // the job holds none and a later start cannot delete the one this window uses.
  CountingWindow(PrintJob* job, int16_t pages) : job_(job), pages_(pages) {
    parent_ = job->releaseParentWindow();
    job->setPreviewWindow(this);
  }
  // A detached window has no job pointer and must leave the job alone, since that job may be gone
  // or may already point at another window.
  ~CountingWindow() override {
    if (job_) job_->clearPreviewWindow();
    delete parent_;
  }
  plat::ClassId isA() const override { return 2; }
  const char* nameOf() const override { return "CountingWindow"; }
  plat::WindowHandle windowHandle() const override { return 77; }
  void destroyWindow() override {}
  void detachJob() override { job_ = nullptr; }
  // The page moves before true is answered. At the last page, say 3 of 3, it stays where it is and
  // false is answered, which the export turns into its "at last page" error.
  bool showNextPage() override { return current_ < pages_ ? (++current_, true) : false; }
  bool showPreviousPage() override { return current_ > 1 ? (--current_, true) : false; }
  void showFirstPage() override { current_ = 1; }
  void showLastPage() override { current_ = pages_; }
  // Nothing is printed. The method has no result, so a failure can reach the caller only through
  // the job's error code, which is what failPrint imitates.
  void printPages(const PrintJobOptions& options) override {
    printedCopies = options.copies;
    if (failPrint && job_) job_->setErrorCode(PE_ERROR_DISK_FULL);
  }
  int16_t updatePrintControls() override { return job_ ? job_->getShowPrintControls() : 0; }
  // The four values reach the job information record in this order: page shown, page count, first
  // page held, whole report. The last one is 0 here, unlike the 1 a job without a window answers.
  PreviewPageInfo getPageInfo() override { return {current_, pages_, 1, 0}; }
  // The window deletes itself, so it must have been made with new, and no pointer to it may be
  // used after this call. The destructor takes it out of the job on the way.
  int16_t closeWindow() override {
    delete this;
    return 1;
  }

  PrintJob* job() const { return job_; }
  plat::Object* parent() const { return parent_; }
  int16_t printedCopies = 0;
  bool failPrint = false;

 private:
  // Null once the job has detached the window; the methods that use it test it first.
  PrintJob* job_;
  // Owned by this window and deleted with it. It stays null when the job had no parent object to
  // give.
  plat::Object* parent_ = nullptr;
  int16_t pages_;
  int16_t current_ = 1;
};

// Stands for the host's window; counts how many are alive.
struct ParentAlias : plat::Object {
  // Every construction is matched by one destruction, so the count shows both a parent object left
  // behind and one deleted too early.
  ParentAlias() { ++alive; }
  ~ParentAlias() override { --alive; }
  plat::ClassId isA() const override { return 1; }
  const char* nameOf() const override { return "ParentAlias"; }
  static int alive;
};
int ParentAlias::alive = 0;

// A job whose parent objects are ParentAlias objects.
class AliasingJob : public PrintJob {
 protected:
  // The handle is ignored. Each call makes a new object, so alive tells how many times a job has
  // wrapped its parent without letting the earlier one go.
  plat::Object* wrapParentWindow(plat::WindowHandle) override { return new ParentAlias; }
};

// Each test gets an engine of its own and a job opened from a freshly written SALES.RPT. The
// member job is the number the exports take; printJob() and report() look up the objects behind it
// for checks the exports cannot make.
class PrintJobTest : public ovqtest::TempPlatform {
 protected:
  void SetUp() override {
    TempPlatform::SetUp();
    resetEngineForTesting();
    setEngineFileNameForTesting(ovqtest::runtimeDir() + "/libovqlpe.so");
    plat::setCurrentTask(1);
    ASSERT_TRUE(plat::writeProfileString("windows", "device", "PDF Printer,PDF,report.pdf"));
    // Message boxes are answered with OK at once, so none can hold up a test.
    plat::setMessageBoxResponder([](const plat::MessageBoxCall&) { return plat::kIdOk; });
    path = writeFile("Reports/SALES.RPT", reportfile::asString(salesreport::file().bytes()));
    ASSERT_EQ(PEOpenEngine(), 1);
    job = PEOpenPrintJob(path.c_str());
    ASSERT_NE(job, 0) << PEGetErrorCode(0);
  }
  void TearDown() override {
    ovqtest::standInRuns(nullptr);
    resetEngineForTesting();
    setEngineFileNameForTesting(std::nullopt);
    plat::resetMessageBoxes();
    TempPlatform::TearDown();
  }
  // Looked up again at each call, so nothing stale is kept, but the job must still be open.
  PrintJob& printJob() { return *getPrintJob(job, false); }
  ReportDefinition& report() { return *printJob().report(); }
  ReportSection& band(int16_t code, int16_t n = 0) { return *report().getSectionByCode(code, n); }
  // The length the exports give counts the closing zero: an empty text has length 1. The buffer is
  // made that long and then cut at the first zero, so the result compares equal to a plain
  // literal. A handle that cannot be read gives "(refused)", which shows up in the failed
  // comparison.
  std::string text(uint32_t handle, int16_t length) {
    std::string out(static_cast<size_t>(length), '\0');
    if (!PEGetHandleString(handle, out.data(), length)) return "(refused)";
    return out.substr(0, std::strlen(out.c_str()));
  }

  std::string path;
  int16_t job = 0;
};

TEST_F(PrintJobTest, StartRunsThroughTheStatusMachine) {
  // No destination: 505, still opened.
  EXPECT_EQ(PEStartPrintJob(job, 1), 0);
  // The missing destination is found before the job changes state, which is why the status stays
  // "not started" while an error is set.
  EXPECT_EQ(PEGetErrorCode(job), PE_ERROR_NO_PRINT_DESTINATION);
  EXPECT_EQ(PEGetJobStatus(job, nullptr), PE_JOB_NOT_STARTED);
  EXPECT_EQ(PEIsPrintJobFinished(job), 0);

  // The printer run starts, but the report's data cannot be read (its
  // tables are nowhere): the run fails with the file error.
  ASSERT_EQ(PEOutputToPrinter(job, 2), 1);
  EXPECT_EQ(PEStartPrintJob(job, 1), 0);
  EXPECT_EQ(PEGetErrorCode(job), PE_ERROR_FILE_IO);
  EXPECT_EQ(PEGetJobStatus(job, nullptr), PE_JOB_FAILED);
  EXPECT_EQ(PEIsPrintJobFinished(job), 1);

  struct Case {
    const char* what;
    bool completed;
    bool cancelled;
    uint16_t error;
    int16_t result;
    int16_t status;
  } cases[] = {
      {"completed", true, false, 0, 1, PE_JOB_COMPLETED},
      {"cancelled", true, true, 0, 0, PE_JOB_CANCELLED},
      {"failed with an error", false, false, PE_ERROR_DISK_FULL, 0, PE_JOB_FAILED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Set again in each round, because the function refers to that round's row.
    ovqtest::standInRuns([&](PrintJob& running, StandInRun& run) {
      EXPECT_EQ(PEGetJobStatus(job, nullptr), PE_JOB_IN_PROGRESS);
      // The 2 comes from PEOutputToPrinter above; neither the failed start nor the starts of
      // earlier rows change it.
      EXPECT_EQ(running.getPrintOptions().copies, 2);
      // Served while running: the run is told.
      EXPECT_EQ(PECancelPrintJob(job), 1);
      EXPECT_EQ(run.cancels, 1);
      run.counts[0] = 9;
      // The run passes itself along with its outcome. The cancel mark and the error are set after
      // that, so the status must be settled from everything known when the start returns and not
      // from this call alone.
      running.runFinished(&run, c.completed);
      if (c.cancelled) running.markCancelled();
      if (c.error) running.setErrorCode(c.error);
    });
    EXPECT_EQ(PEStartPrintJob(job, 1), c.result);
    // The first row expects 0 although the start before it failed with a file error, so a new
    // start has to clear what the last one left.
    EXPECT_EQ(PEGetErrorCode(job), c.error);
    EXPECT_EQ(PEGetJobStatus(job, nullptr), c.status);
    EXPECT_EQ(PEIsPrintJobFinished(job), 1);
    // Between runs there is nothing to cancel.
    EXPECT_EQ(PECancelPrintJob(job), 0);
  }
}

TEST_F(PrintJobTest, AStartNeverLeavesTheJobRunning) {
  ASSERT_EQ(PEOutputToPrinter(job, 1), 1);
  // A maker that gives no run stands for one that could not be made. Registering it hands back the
  // maker it replaces, which is put back right after the start so that the later starts in this
  // test get their runs.
  PageRunMaker previous = registerPageRunMaker(
      [](PrintJobServices&, ReportDefinition*, int16_t, const PrintJobOptions&) -> JobRun* { return nullptr; });
  EXPECT_EQ(PEStartPrintJob(job, 1), 0);
  registerPageRunMaker(previous);
  EXPECT_EQ(PEGetErrorCode(job), PE_ERROR_NOT_ENOUGH_MEMORY);
  EXPECT_EQ(PEGetJobStatus(job, nullptr), PE_JOB_FAILED);
  EXPECT_EQ(PEIsPrintJobFinished(job), 1);

  // A run that ends without reporting leaves the job failed, not running,
  // and the job no longer asks the deleted run for its counts.
  ovqtest::standInRuns([](PrintJob&, StandInRun&) {});
  // This run does nothing at all, not even call runFinished, so the start itself has to notice
  // that no outcome came.
  EXPECT_EQ(PEStartPrintJob(job, 1), 0);
  EXPECT_EQ(PEGetJobStatus(job, nullptr), PE_JOB_FAILED);
  PEJobInfo info{};
  info.StructSize = PE_SIZEOF_JOB_INFO;
  // The earlier status call passed no record and so needed no counts. This one does, and would
  // reach into the deleted run if the job still pointed at it.
  EXPECT_EQ(PEGetJobStatus(job, &info), PE_JOB_FAILED);
  EXPECT_EQ(PECancelPrintJob(job), 0);
  // It can be started again.
  ovqtest::standInRuns([](PrintJob& running, StandInRun& run) { running.runFinished(&run, true); });
  // A failed start must leave nothing behind that blocks the next one.
  EXPECT_EQ(PEStartPrintJob(job, 1), 1);
  EXPECT_EQ(PEGetJobStatus(job, nullptr), PE_JOB_COMPLETED);
}

TEST_F(PrintJobTest, JobInformationIsFilledAsFarAsItsSizeCovers) {
  ASSERT_EQ(PEOutputToWindow(job, "Preview", 10, 20, 300, 200, PE_DEFAULT_WINDOW_STYLE, 0), 1);
  ovqtest::standInRuns([&](PrintJob& running, StandInRun& run) {
    // Three different numbers, so that a count stored in the wrong member shows.
    run.counts[0] = 12;
    run.counts[1] = 7;
    run.counts[2] = 5;
    // While running, the counts come from the run.
    PEJobInfo info{};
    info.StructSize = PE_SIZEOF_JOB_INFO;
    EXPECT_EQ(PEGetJobStatus(job, &info), PE_JOB_IN_PROGRESS);
    // The plus sign passes the member's value: EXPECT_EQ takes references, and the record's
    // members are packed, with the four-byte counts beginning right after the two-byte size.
    EXPECT_EQ(+info.NumRecordsSelected, 7u);
    // The window registers itself with the running job and outlives the run. It is deleted when
    // PECloseWindow closes it further down.
    new CountingWindow(&running, 4);
    running.runFinished(&run, true);
  });
  ASSERT_EQ(PEStartPrintJob(job, 1), 1);
  // Moves from page 1 to page 2, so the page read back cannot be mistaken for the starting value.
  ASSERT_EQ(PEShowNextPage(job), 1);

  // The record is filled in whole blocks that end at 2, 14 and 22 bytes: the size word, the
  // counts, the pages. A size in between falls back to the block before it, and the size word is
  // rewritten to say so. Size 13 is one byte short of the counts and becomes 2; 21 is one short of
  // the pages and becomes 14, with the count read as 12 and the page untouched. A size above 22
  // becomes 22.
  struct Case {
    uint16_t size;
    uint16_t sizeAfter;
    uint32_t read;
    uint16_t page;
  } cases[] = {
      {2, 2, 0xEEEEEEEE, 0xEEEE},  {13, 2, 0xEEEEEEEE, 0xEEEE}, {14, 14, 12, 0xEEEE},
      {16, 14, 12, 0xEEEE},        {21, 14, 12, 0xEEEE},        {22, 22, 12, 2},
      {PE_SIZEOF_JOB_INFO + 8, 22, 12, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    PEJobInfo info;
    // Every byte starts as EE, so a count that was not written reads 0xEEEEEEEE and a page word
    // 0xEEEE. That is how a write past the size given would be noticed.
    std::memset(&info, 0xEE, sizeof info);
    info.StructSize = c.size;
    EXPECT_EQ(PEGetJobStatus(job, &info), PE_JOB_COMPLETED);
    EXPECT_EQ(+info.StructSize, c.sizeAfter);
    EXPECT_EQ(+info.NumRecordsRead, c.read);
    EXPECT_EQ(+info.DisplayPageN, c.page);
  }
  PEJobInfo info{};
  info.StructSize = PE_SIZEOF_JOB_INFO;
  ASSERT_EQ(PEGetJobStatus(job, &info), PE_JOB_COMPLETED);
  // The run is gone by now, so the job must have kept the counts itself; the page values still
  // come from the open window.
  EXPECT_EQ(+info.NumRecordsPrinted, 5u);
  EXPECT_EQ(+info.NPages, 4);
  EXPECT_EQ(+info.WholeReport, 0);

  // Below the size word itself: 538.
  for (uint16_t size : {0, 1}) {
    info.StructSize = size;
    // The answer is -1 and not a status, so a caller can tell a refused record from a job that has
    // not started.
    EXPECT_EQ(PEGetJobStatus(job, &info), -1);
    EXPECT_EQ(PEGetErrorCode(job), PE_ERROR_INVALID_STRUCTURE_SIZE);
  }
  // Without a window the pages read 0, 0, 0, 1.
  ASSERT_EQ(PECloseWindow(job), 1);
  // The loop above left the size at 1, which would be refused again.
  info.StructSize = PE_SIZEOF_JOB_INFO;
  ASSERT_EQ(PEGetJobStatus(job, &info), PE_JOB_COMPLETED);
  EXPECT_EQ(+info.DisplayPageN, 0);
  EXPECT_EQ(+info.NPages, 0);
  EXPECT_EQ(+info.FirstPageHeld, 0);
  EXPECT_EQ(+info.WholeReport, 1);
  EXPECT_EQ(PEGetJobStatus(-3, &info), -1);
  // No job has the number -3, so the error cannot be kept in a job; it is read with number 0.
  EXPECT_EQ(PEGetErrorCode(0), PE_ERROR_INVALID_JOB_NUMBER);
}

TEST_F(PrintJobTest, PrintOptionsReplaceOnlyWhatTheyGive) {
  // In order: size, start page 2, stop page 5, 3 copies, collated. The later calls must leave all
  // four as they are.
  PEPrintOptions options{PE_SIZEOF_PRINT_OPTIONS, 2, 5, 3, PE_COLLATED};
  ASSERT_EQ(PESetPrintOptions(job, &options), 1);
  // 0 keeps the start page, stop page and copies; collation 2 keeps the
  // collation; 0 copies to the printer keep the copies.
  options = {PE_SIZEOF_PRINT_OPTIONS + 4, 0, 0, 0, PE_DEFAULT_COLLATION};
  ASSERT_EQ(PESetPrintOptions(job, &options), 1);
  // The size passed was 4 too large. The call accepts it and writes the size it knows back into
  // the caller's record.
  EXPECT_EQ(+options.StructSize, PE_SIZEOF_PRINT_OPTIONS);
  ASSERT_EQ(PEOutputToPrinter(job, 0), 1);
  ASSERT_EQ(PESetNDetailCopies(job, 4), 1);
  // A reference to the job's own options, read after all the calls, so it shows what they add up
  // to.
  const PrintJobOptions& kept = printJob().printOptions();
  EXPECT_EQ(kept.firstPage, 2);
  EXPECT_EQ(kept.lastPage, 5);
  EXPECT_EQ(kept.copies, 3);
  EXPECT_EQ(kept.collation, PE_COLLATED);
  EXPECT_EQ(kept.detailCopies, 4);
  EXPECT_EQ(printJob().destination(), kDestinationPrinter);

  // One byte short is refused before anything is taken over: the copies are still 3 at the end and
  // not 9.
  options = {PE_SIZEOF_PRINT_OPTIONS - 1, 9, 9, 9, 0};
  EXPECT_EQ(PESetPrintOptions(job, &options), 0);
  EXPECT_EQ(PEGetErrorCode(job), PE_ERROR_INVALID_STRUCTURE_SIZE);
  EXPECT_EQ(PESetPrintOptions(job, nullptr), 0);
  EXPECT_EQ(printJob().printOptions().copies, 3);
}

TEST_F(PrintJobTest, PageCommandsGoToThePreviewWindow) {
  // All five take only a job number, so one loop can check that each fails in the same way while
  // no window is there.
  for (auto command : {PEShowNextPage, PEShowPreviousPage, PEShowFirstPage, PEShowLastPage, PECloseWindow}) {
    setLastEngineError(0);
    EXPECT_EQ(command(job), 0);
    EXPECT_EQ(PEGetErrorCode(job), PE_ERROR_NO_PRINT_WINDOW);
  }
  EXPECT_EQ(PEGetWindowHandle(job), 0u);
  EXPECT_EQ(PEPrintWindow(job, 1), 0);

  ASSERT_EQ(PEOutputToWindow(job, "", PE_DEFAULT_PLACEMENT, 0, 0, 0, 0x10000000, 0), 1);
  // An empty title is kept as no title at all.
  EXPECT_EQ(printJob().getWindowTitle(), nullptr);
  ovqtest::standInRuns([&](PrintJob& running, StandInRun& run) {
    // The style and the placement reach the run just as given; the default placement is not yet
    // turned into a position here.
    EXPECT_EQ(running.windowAttributes().style, 0x10000000u);
    EXPECT_EQ(running.windowAttributes().left, PE_DEFAULT_PLACEMENT);
    new CountingWindow(&running, 3);
    running.runFinished(&run, true);
  });
  ASSERT_EQ(PEStartPrintJob(job, 1), 1);
  EXPECT_EQ(PEGetWindowHandle(job), 77u);
  // The window starts on page 1 of 3, so there is nothing before it. The commands that follow go
  // to page 3, fail to pass it, return to page 1 and step to page 2.
  EXPECT_EQ(PEShowPreviousPage(job), 0);
  EXPECT_EQ(PEGetErrorCode(job), PE_ERROR_AT_FIRST_PAGE);
  EXPECT_EQ(PEShowLastPage(job), 1);
  EXPECT_EQ(PEShowNextPage(job), 0);
  EXPECT_EQ(PEGetErrorCode(job), PE_ERROR_AT_LAST_PAGE);
  EXPECT_EQ(PEShowFirstPage(job), 1);
  EXPECT_EQ(PEShowNextPage(job), 1);
  // The window answers with the job's own setting, so this 0 is the setting just made and does not
  // mean that the call failed.
  EXPECT_EQ(PEShowPrintControls(job, 0), 0);
  EXPECT_EQ(PEShowPrintControls(job, 1), 1);

  // The cast holds because the run above made the window as a CountingWindow.
  auto* window = static_cast<CountingWindow*>(printJob().previewWindow());
  EXPECT_EQ(PEPrintWindow(job, 0), 1);
  // No print options have been set in this test, so the copy count is the job's default of 1.
  EXPECT_EQ(window->printedCopies, 1);
  window->failPrint = true;
  // The window can only leave the error in the job, so the export has to look there after printing
  // to answer 0.
  EXPECT_EQ(PEPrintWindow(job, 0), 0);
  EXPECT_EQ(PEGetErrorCode(job), PE_ERROR_DISK_FULL);

  // Closing the job detaches the window, which stays for the user.
  ASSERT_EQ(PEClosePrintJob(job), 1);
  // With its job pointer cleared, the window can be deleted after the job without touching it.
  // That delete now falls to the test.
  EXPECT_EQ(window->job(), nullptr);
  delete window;
}

TEST_F(PrintJobTest, ASecondStartLeavesTheParentObjectToTheWindowStillUsingIt) {
  // This job is not opened through PEOpenPrintJob and has no number, so the test calls its methods
  // directly.
  AliasingJob aliasing;
  ASSERT_EQ(aliasing.openReport(path.c_str()), 1);
  ASSERT_EQ(aliasing.outputToWindow("Sales", 0, 0, 400, 300, PE_DEFAULT_WINDOW_STYLE, 42), 1);
  // The run's function fills first at the first start and second at any later one.
  CountingWindow* first = nullptr;
  CountingWindow* second = nullptr;
  ovqtest::standInRuns([&](PrintJob& running, StandInRun& run) {
    (first ? second : first) = new CountingWindow(&running, 1);
    running.runFinished(&run, true);
  });
  ASSERT_EQ(aliasing.start(1), 1);
  ASSERT_NE(first->parent(), nullptr);
  // The window took the parent object as it was made, so the job has none left to delete at its
  // next start.
  EXPECT_EQ(aliasing.parentWindow(), nullptr);
  ASSERT_EQ(aliasing.start(1), 1);
  // Two windows, each with its own parent object, both alive; the job's
  // commands act on the second.
  EXPECT_EQ(ParentAlias::alive, 2);
  // When the second window registers, the job detaches the first, which then survives on its own.
  EXPECT_EQ(first->job(), nullptr);
  EXPECT_EQ(aliasing.previewWindow(), second);
  // Only the first window's parent goes with it, so the count falls from 2 to 1. Closing through
  // the job then deletes the second window and takes it to 0.
  delete first;
  EXPECT_EQ(ParentAlias::alive, 1);
  EXPECT_EQ(aliasing.closeWindow(), 1);
  EXPECT_EQ(ParentAlias::alive, 0);

  // A start that makes no window leaves the parent object to the job,
  // which replaces it at the next start and deletes it when it goes.
  ovqtest::standInRuns([&](PrintJob& running, StandInRun& run) { running.runFinished(&run, true); });
  // No window takes the parent object this time, so the job keeps the one it made. If the next
  // start failed to delete it before making another, the count would be 2.
  ASSERT_EQ(aliasing.start(1), 1);
  EXPECT_EQ(ParentAlias::alive, 1);
  ASSERT_EQ(aliasing.start(1), 1);
  EXPECT_EQ(ParentAlias::alive, 1);
}

TEST_F(PrintJobTest, SortFieldsAreCheckedAndStored) {
  EXPECT_EQ(PEGetNSortFields(job), 1);
  uint32_t handle = 0;
  int16_t length = 0;
  int16_t direction = -1;
  // The report comes with one sort field, on the city formula. Field numbers start at 0.
  ASSERT_EQ(PEGetNthSortField(job, 0, &handle, &length, &direction), 1);
  EXPECT_EQ(text(handle, length), "{@city}");
  EXPECT_EQ(direction, PE_SF_ASCENDING);

  // Each row has one thing wrong, so the code read belongs to it. With one field stored, 0 and 1
  // are the numbers allowed, 1 meaning append, and so 2 and -1 are refused. A formula has to be
  // named in its braces: "@when" alone is not accepted.
  struct Case {
    int16_t n;
    const char* name;
    int16_t direction;
    uint16_t error;
  } refused[] = {
      {1, "{@when}", 2, PE_ERROR_INVALID_SORT_DIRECTION}, {1, "{@when}", -1, PE_ERROR_INVALID_SORT_DIRECTION},
      {2, "{@when}", 0, PE_ERROR_INVALID_FIELD_NUMBER},   {-1, "{@when}", 0, PE_ERROR_INVALID_FIELD_NUMBER},
      {1, "{@memo}", 0, PE_ERROR_INVALID_FIELD_NAME},     {1, "{@nothing}", 0, PE_ERROR_INVALID_FIELD_NAME},
      {1, "@when", 0, PE_ERROR_INVALID_FIELD_NAME},       {1, nullptr, 0, PE_ERROR_INVALID_FIELD_NAME},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.name ? c.name : "(null)");
    EXPECT_EQ(PESetNthSortField(job, c.n, c.name, c.direction), 0);
    EXPECT_EQ(PEGetErrorCode(job), c.error);
  }
  // None of the refused calls may have added a field before failing.
  EXPECT_EQ(PEGetNSortFields(job), 1);

  // n equal to the count appends; descending is stored as 0.
  ASSERT_EQ(PESetNthSortField(job, 1, "{@when}", PE_SF_DESCENDING), 1);
  ASSERT_EQ(report().getNSortFields(), 2);
  EXPECT_EQ(report().getNthSortField(1)->getDirection(), 0);
  ASSERT_EQ(PEGetNthSortField(job, 1, &handle, &length, &direction), 1);
  EXPECT_EQ(text(handle, length), "{@when}");
  EXPECT_EQ(direction, PE_SF_DESCENDING);
  // Reading is stricter than setting: the count itself, now 2, names no field.
  EXPECT_EQ(PEGetNthSortField(job, 2, &handle, &length, &direction), 0);
  EXPECT_EQ(PEGetErrorCode(job), PE_ERROR_INVALID_FIELD_NUMBER);
  ASSERT_EQ(PEDeleteNthSortField(job, 0), 1);
  // Deleting number 0 moved the date field down into its place, so number 1 no longer exists.
  EXPECT_EQ(PEDeleteNthSortField(job, 1), 0);
  EXPECT_EQ(PEGetErrorCode(job), PE_ERROR_INVALID_FIELD_NUMBER);
  EXPECT_EQ(PEGetNSortFields(job), 1);

  // Group-sort fields take summaries of a group only.
  EXPECT_EQ(PESetNthGroupSortField(job, 0, "{@amount}", 0), 0);
  EXPECT_EQ(PEGetErrorCode(job), PE_ERROR_INVALID_FIELD_NAME);
  // The summary is named by its full text, field and group together, and reads back in the same
  // form.
  ASSERT_EQ(PESetNthGroupSortField(job, 0, "Sum ({@amount}, {@city})", PE_SF_DESCENDING), 1);
  EXPECT_EQ(PEGetNGroupSortFields(job), 1);
  ASSERT_EQ(PEGetNthGroupSortField(job, 0, &handle, &length, &direction), 1);
  EXPECT_EQ(text(handle, length), "Sum ({@amount}, {@city})");
  EXPECT_EQ(direction, PE_SF_DESCENDING);
  ASSERT_EQ(PEDeleteNthGroupSortField(job, 0), 1);
  EXPECT_EQ(PEGetNGroupSortFields(job), 0);
}

TEST_F(PrintJobTest, GroupConditionsSuitTheFieldAndGiveTheirFieldBackOnFailure) {
  FieldDefinition* when = report().getFieldManager()->findFormula("when");
  ASSERT_NE(when, nullptr);
  // The count to return to. A call that takes hold of the field and then fails must let it go
  // again, or the field would seem in use for good.
  const uint16_t uses = when->getUseCount();
  // The first rows break the range of conditions for their field, then come codes that are not a
  // group's band, then a direction out of range and a field that cannot be grouped on. The valid
  // parts of each row are kept valid, so only one check can refuse it.
  struct Case {
    int16_t code;
    const char* field;
    int16_t condition;
    int16_t direction;
    uint16_t error;
  } refused[] = {
      {3000, "{@when}", 8, 0, PE_ERROR_INVALID_GROUP_CONDITION},
      {3000, "{@when}", -1, 0, PE_ERROR_INVALID_GROUP_CONDITION},
      {3000, "{@flag}", 7, 0, PE_ERROR_INVALID_GROUP_CONDITION},
      {4000, "{@when}", 1, 0, PE_ERROR_INVALID_GROUP_CONDITION_FIELD},
      {3001, "{@when}", 1, 0, PE_ERROR_INVALID_GROUP_CONDITION_FIELD},
      {1000, "{@when}", 1, 0, PE_ERROR_INVALID_GROUP_CONDITION_FIELD},
      {3000, "{@when}", 1, 2, PE_ERROR_INVALID_SORT_DIRECTION},
      {3000, "{@memo}", 0, 0, PE_ERROR_INVALID_FIELD_NAME},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(std::string(c.field) + " " + std::to_string(c.code) + " " + std::to_string(c.condition));
    EXPECT_EQ(PESetGroupCondition(job, c.code, c.field, c.condition, c.direction), 0);
    EXPECT_EQ(PEGetErrorCode(job), c.error);
    // Compared after every row, so the row that keeps a use is the one reported.
    EXPECT_EQ(when->getUseCount(), uses);
  }

  // A string field takes any condition as 0.
  ASSERT_EQ(PESetGroupCondition(job, 3000, "{@city}", 5, 1), 1);
  // The group is changed through the code 3000 but read at the footer band. Below, it is changed
  // through 5000, the footer's code, and read at the header, so a change through either code must
  // show at both bands.
  const GroupSpec* spec = band(kGroupFooterArea).getGroupSpec();
  ASSERT_NE(spec, nullptr);
  // Condition 5 was asked for. It has no meaning for a string, so it is stored as 0 instead of
  // being refused.
  EXPECT_EQ(spec->condition, 0);
  EXPECT_EQ(spec->direction, 1);
  // A date field keeps its condition; the band holds one use.
  ASSERT_EQ(PESetGroupCondition(job, 5000, "{@when}", PE_GC_MONTHLY, 0), 1);
  spec = band(kGroupHeaderArea).getGroupSpec();
  EXPECT_EQ(spec->conditionField, when);
  EXPECT_EQ(spec->condition, PE_GC_MONTHLY);
  // One more than at the start, although the condition can be seen from both of the group's bands
  // and several refused calls came before.
  EXPECT_EQ(when->getUseCount(), uses + 1);
}

TEST_F(PrintJobTest, SectionChangesReachTheBands) {
  // The title page and the summary page cannot be changed, nor codes of no
  // band.
  PESectionOptions options{PE_SIZEOF_SECTION_OPTIONS, 0, 1, 1, 1, 1, 1, 1};
  for (int16_t code : {1000, 8000, 3001, 5001, 4001, 9000, -1}) {
    SCOPED_TRACE(code);
    // Each code is tried with all four section calls, which must refuse it alike.
    for (int call = 0; call < 4; ++call) {
      // Both places where an error can stand are emptied, so the code read below cannot be left
      // over from the call before.
      setLastEngineError(0);
      printJob().setErrorCode(0);
      int16_t result = call == 0   ? PESetMinimumSectionHeight(job, code, 100)
                       : call == 1 ? PESetSectionFormat(job, code, &options)
                       : call == 2 ? PESetLineHeight(job, code, -1, 300, 200)
                                   : PESetFont(job, code, PE_FIELDS, "Courier New", 0, 0, 0, 9, 0, 0, 0, 400);
      EXPECT_EQ(result, 0);
      EXPECT_EQ(PEGetErrorCode(job), PE_ERROR_INVALID_SECTION);
    }
  }
  // The section is a valid one here, so the size alone causes the refusal.
  options.StructSize = PE_SIZEOF_SECTION_OPTIONS - 1;
  EXPECT_EQ(PESetSectionFormat(job, 4000, &options), 0);
  EXPECT_EQ(PEGetErrorCode(job), PE_ERROR_INVALID_STRUCTURE_SIZE);

  // The page header takes only words 1 and 5; -1 keeps a word, 2 clears it.
  options = {PE_SIZEOF_SECTION_OPTIONS, 0, 1, 1, 1, 1, 1, 1};
  // The words are, in order: visible, new page before, new page after, keep together, suppress
  // blank lines, reset page number, print at bottom. For the page header the first and fifth are
  // stored and the others passed over without an error.
  ASSERT_EQ(PESetSectionFormat(job, PE_SECT_PAGE_HEADER, &options), 1);
  SectionFormat header = band(kPageHeaderArea).getFormat();
  EXPECT_EQ(header.visible, 0);
  EXPECT_EQ(header.suppressBlankLines, 1);
  EXPECT_EQ(header.newPageBefore, 0);
  EXPECT_EQ(header.printAtBottomOfPage, 0);
  // The details band takes all seven words: hidden, and everything else on. The next call leaves
  // that standing except for the new page before, which its 2 clears.
  ASSERT_EQ(PESetSectionFormat(job, PE_SECT_DETAIL, &options), 1);
  options = {PE_SIZEOF_SECTION_OPTIONS, -1, 2, -1, -1, -1, -1, -1};
  ASSERT_EQ(PESetSectionFormat(job, PE_SECT_DETAIL, &options), 1);
  SectionFormat details = band(kDetailsArea).getFormat();
  EXPECT_EQ(details.visible, 0);
  EXPECT_EQ(details.newPageBefore, 0);
  EXPECT_EQ(details.newPageAfter, 1);
  EXPECT_EQ(details.printAtBottomOfPage, 1);
  // Code 0: every band, the title page too.
  options = {PE_SIZEOF_SECTION_OPTIONS, 1, -1, -1, -1, -1, -1, -1};
  ASSERT_EQ(PESetSectionFormat(job, PE_ALL_SECTIONS, &options), 1);
  // Every band is looked at, the title page and summary page among them, although their own codes
  // are refused above.
  for (int16_t i = 0; i < report().getNSections(); ++i) EXPECT_EQ(report().getNthSection(i)->getFormat().visible, 1);

  ASSERT_EQ(PESetMinimumSectionHeight(job, 5000, 720), 1);
  EXPECT_EQ(band(kGroupFooterArea).getStoredMinimumHeight(), 720);
  ASSERT_EQ(PESetLineHeight(job, PE_SECT_PAGE_HEADER, 0, 400, 300), 1);
  // Lines are numbered from 0 and this band has one, so 1 is already out of range.
  EXPECT_EQ(PESetLineHeight(job, PE_SECT_PAGE_HEADER, 1, 400, 300), 0);
  EXPECT_EQ(PEGetErrorCode(job), PE_ERROR_INVALID_LINE_NUMBER);

  ASSERT_EQ(PESetFont(job, PE_ALL_SECTIONS, PE_FIELDS | PE_TEXT, "Courier New", 0x30, 1, 0, 14, 1, 0, 0, 700), 1);
  TextLine* line = band(kPageHeaderArea).getNthLine(0);
  ASSERT_NE(line, nullptr);
  EmbeddedComponent* run = nullptr;
  int16_t start = 0;
  // Finds the piece of text at position 0 of the line. Its font is what printing would use, so the
  // change has to reach it and not just the band.
  ASSERT_TRUE(line->componentAt(0, run, start));
  EXPECT_STREQ(run->getFont()->getFaceName(), "Courier New");
  EXPECT_EQ(run->getFont()->getPointSize(), 14);
  EXPECT_EQ(run->getFont()->getWeight(), 700);
}

TEST_F(PrintJobTest, TitleFormulasMarginsAndPrintDateReachTheReport) {
  uint32_t handle = 0;
  int16_t length = 0;
  ASSERT_EQ(PEGetReportTitle(job, &handle, &length), 1);
  EXPECT_EQ(text(handle, length), "Sales");
  ASSERT_EQ(PESetReportTitle(job, "Sales 1995"), 1);
  EXPECT_STREQ(report().getReportTitle(), "Sales 1995");
  // Without a place for the handle the call fails and reports it as a buffer that is too small.
  EXPECT_EQ(PEGetReportTitle(job, nullptr, &length), 0);
  EXPECT_EQ(PEGetErrorCode(job), PE_ERROR_BUFFER_TOO_SMALL);

  ASSERT_EQ(PEGetFormula(job, "city", &handle, &length), 1);
  // A formula reads back as its source, so the quotes belong to the text.
  EXPECT_EQ(text(handle, length), "\"Oslo\"");
  ASSERT_EQ(PESetFormula(job, "city", "\"Bergen\""), 1);
  ASSERT_EQ(PEGetFormula(job, "city", &handle, &length), 1);
  EXPECT_EQ(text(handle, length), "\"Bergen\"");
  // An emptied formula reads back as an empty text.
  ASSERT_EQ(PESetFormula(job, "city", ""), 1);
  ASSERT_EQ(PEGetFormula(job, "city", &handle, &length), 1);
  EXPECT_EQ(length, 1);
  EXPECT_EQ(text(handle, length), "");
  // Setting a formula never creates one: an unknown name is refused here just as it is when
  // reading.
  EXPECT_EQ(PESetFormula(job, "nothing", "1"), 0);
  EXPECT_EQ(PEGetErrorCode(job), PE_ERROR_INVALID_FORMULA_NAME);
  EXPECT_EQ(PEGetFormula(job, "nothing", &handle, &length), 0);
  EXPECT_EQ(PEGetErrorCode(job), PE_ERROR_INVALID_FORMULA_NAME);

  ASSERT_EQ(PEGetSelectionFormula(job, &handle, &length), 1);
  EXPECT_EQ(text(handle, length), "{@amount} > 10");
  ASSERT_EQ(PEGetGroupSelectionFormula(job, &handle, &length), 1);
  EXPECT_EQ(text(handle, length), "{@flag}");
  // Both selections are set before either is read, so a call that wrote to the other one's text
  // would show.
  ASSERT_EQ(PESetSelectionFormula(job, "{@amount} > 20"), 1);
  ASSERT_EQ(PESetGroupSelectionFormula(job, "not {@flag}"), 1);
  ASSERT_EQ(PEGetSelectionFormula(job, &handle, &length), 1);
  EXPECT_EQ(text(handle, length), "{@amount} > 20");
  ASSERT_EQ(PEGetGroupSelectionFormula(job, &handle, &length), 1);
  EXPECT_EQ(text(handle, length), "not {@flag}");

  ASSERT_EQ(PESetMargins(job, 720, 1440, PE_DEFAULT_PLACEMENT, 360), 1);
  ReportMargins margins;
  report().getStoredMargins(margins);
  EXPECT_EQ(margins.left, 720);
  EXPECT_EQ(margins.right, 1440);
  // The default placement is stored as a mark of its own and not as a length, while the other
  // three margins are stored as given.
  EXPECT_EQ(margins.top, kMarginFromPrinter);
  EXPECT_EQ(margins.bottom, 360);

  ASSERT_EQ(PESetPrintDate(job, 1995, 2, 28), 1);
  EXPECT_EQ(report().getPrintDate(), dayNumberFromDate(1995, 2, 28));
  EXPECT_EQ(PESetPrintDate(job, 1995, 2, 30), 0);
  EXPECT_EQ(PEGetErrorCode(job), PE_ERROR_INVALID_DATE);
  // The refused February 30 must leave the earlier date in place.
  EXPECT_EQ(report().getPrintDate(), dayNumberFromDate(1995, 2, 28));
  EXPECT_EQ(PESetRefreshData(job, 1), 1);

  // A device mode whose size words say it is shorter than its header is
  // refused; without one the default printer is taken.
  uint8_t mode[68] = {};
  EXPECT_EQ(PESelectPrinter(job, "PDF", "PDF Printer", "report.pdf", mode), 0);
  EXPECT_EQ(PEGetErrorCode(job), PE_ERROR_INVALID_PRINTER);
  EXPECT_EQ(PESelectPrinter(job, nullptr, nullptr, nullptr, nullptr), 1);
}

// What the exports and the report model answer about a job's report, as
// lines of text: the same answers after a save and a fresh open mean the
// changes were kept. The minimum band heights and the print date are the
// job's settings for its runs; the report file holds neither.
std::string answersOf(int16_t job) {
  // Everything goes into one text, so two reports are compared with a single check and a
  // difference shows which line it is in.
  std::string out;
  uint32_t h = 0;
  int16_t n = 0;
  int16_t direction = 0;
  // Reads the places once the call has filled them (the order in which a
  // call's arguments are evaluated is not fixed).
  auto textOf = [&](int16_t got) {
    // A call that fails gives "(none)", and an empty text gives nothing, so the two stay apart in
    // the output. The length is read only here, after the export passed as the argument has
    // returned.
    std::string t(static_cast<size_t>(got ? n : 0), '\0');
    if (got && !PEGetHandleString(h, t.data(), n)) return std::string("(refused)");
    return got ? t.substr(0, std::strlen(t.c_str())) : std::string("(none)");
  };
  out += "title " + textOf(PEGetReportTitle(job, &h, &n)) + "\n";
  out += "selection " + textOf(PEGetSelectionFormula(job, &h, &n)) + "\n";
  out += "group selection " + textOf(PEGetGroupSelectionFormula(job, &h, &n)) + "\n";
  for (const char* name : {"amount", "city", "when"}) {
    out += std::string("formula ") + name + " " + textOf(PEGetFormula(job, name, &h, &n)) + "\n";
  }
  for (int16_t i = 0; i < PEGetNSortFields(job); ++i) {
    // The name is taken in a statement of its own: the same call fills the direction, which the
    // next statement then reads safely after it.
    std::string name = textOf(PEGetNthSortField(job, i, &h, &n, &direction));
    out += "sort " + name + " " + std::to_string(direction) + "\n";
  }
  for (int16_t i = 0; i < PEGetNGroupSortFields(job); ++i) {
    std::string name = textOf(PEGetNthGroupSortField(job, i, &h, &n, &direction));
    out += "group sort " + name + " " + std::to_string(direction) + "\n";
  }
  ReportDefinition& report = *getPrintJob(job, false)->report();
  for (int16_t i = 0; i < report.getNSections(); ++i) {
    ReportSection* band = report.getNthSection(i);
    SectionFormat f = band->getFormat();
    out += "band " + std::to_string(band->getCode()) + " format " + std::to_string(f.visible) +
           std::to_string(f.newPageBefore) + std::to_string(f.newPageAfter) + std::to_string(f.keepTogether) +
           std::to_string(f.suppressBlankLines) + std::to_string(f.resetPageNumberAfter) +
           std::to_string(f.printAtBottomOfPage);
    // Only bands that belong to a group have this; the others leave the part out of their line.
    if (const GroupSpec* spec = band->getGroupSpec()) {
      // The name comes as a heap text that belongs to the caller. It is copied into the output and
      // then given back with heapFree. A group without a field shows as "-".
      char* field = spec->conditionField ? spec->conditionField->getFormulaForm() : nullptr;
      out += std::string(" group ") + (field ? field : "-") + " " + std::to_string(spec->condition) + " " +
             std::to_string(spec->direction);
      plat::heapFree(field);
    }
    EmbeddedComponent* run = nullptr;
    int16_t start = 0;
    // A band with no line, or with nothing at position 0 of its first line, simply gets no font
    // part.
    if (TextLine* line = band->getNthLine(0); line && line->componentAt(0, run, start)) {
      out += std::string(" font ") + run->getFont()->getFaceName() + " " + std::to_string(run->getFont()->getPointSize());
    }
    out += "\n";
  }
  ReportMargins margins;
  report.getStoredMargins(margins);
  out += "margins " + std::to_string(margins.left) + " " + std::to_string(margins.right) + " " +
         std::to_string(margins.top) + " " + std::to_string(margins.bottom) + "\n";
  return out;
}

TEST_F(PrintJobTest, ChangesMadeThroughTheExportsSurviveASaveAndAFreshOpen) {
  ASSERT_EQ(PESetReportTitle(job, "Sales 1995"), 1);
  ASSERT_EQ(PESetSelectionFormula(job, "{@amount} > 20"), 1);
  ASSERT_EQ(PESetGroupSelectionFormula(job, "not {@flag}"), 1);
  ASSERT_EQ(PESetFormula(job, "amount", "250 * 2"), 1);
  ASSERT_EQ(PESetNthSortField(job, 1, "{@when}", PE_SF_DESCENDING), 1);
  ASSERT_EQ(PESetNthGroupSortField(job, 0, "Sum ({@amount}, {@city})", PE_SF_DESCENDING), 1);
  ASSERT_EQ(PESetGroupCondition(job, 3000, "{@when}", PE_GC_QUARTERLY, 1), 1);
  // The words mix on, off and keep, so that a format saved in the wrong order would read back
  // differently.
  PESectionOptions options{PE_SIZEOF_SECTION_OPTIONS, 1, 1, 0, 1, 1, -1, 1};
  ASSERT_EQ(PESetSectionFormat(job, PE_SECT_DETAIL, &options), 1);
  ASSERT_EQ(PESetFont(job, PE_SECT_PAGE_HEADER, PE_TEXT, "Courier New", 0x30, 1, 0, 14, 0, 0, 0, 400), 1);
  ASSERT_EQ(PESetMargins(job, 720, 1440, PE_DEFAULT_PLACEMENT, 360), 1);
  // Taken before the save, so it holds what the exports changed and nothing the save might do to
  // the report.
  std::string before = answersOf(job);
  // Makes sure the changes are in the text at all. Otherwise two reports that had both ignored
  // them would compare equal.
  EXPECT_NE(before.find("title Sales 1995\n"), std::string::npos) << before;
  // 5 is the quarterly condition as stored and 1 the direction asked for.
  EXPECT_NE(before.find("group {@when} 5 1"), std::string::npos) << before;

  std::string saved = root() + "/Reports/SAVED.RPT";
  ASSERT_EQ(printJob().saveReportAs(saved.c_str()), 1) << PEGetErrorCode(job);
  // The first job is still open, so the saved file gets a job and a report of its own, built from
  // the file alone.
  int16_t reopened = PEOpenPrintJob(saved.c_str());
  ASSERT_NE(reopened, 0) << PEGetErrorCode(0);
  EXPECT_EQ(answersOf(reopened), before);
}

// Saved records the report keeps, as a store the report deletes.
struct KeptRecords : SortManagerServices {
  int16_t flushAndClose() override { return 1; }
};

TEST_F(PrintJobTest, ChangesDropTheSavedRecordsOrTheirOrderAsTheyMustAndNoMore) {
  // Two things can be lost: the saved records themselves, or just their sorted order. A change to
  // which records are read, or a refresh, loses both. A changed formula, sort field or group
  // condition keeps the records and loses the order. A title or a group selection loses neither.
  // No row keeps the order without the records.
  struct Case {
    const char* what;
    std::function<int16_t(int16_t)> change;
    bool keepsRecords;
    bool keepsOrder;
  } cases[] = {
      {"selection formula", [](int16_t j) { return PESetSelectionFormula(j, "{@amount} > 1"); }, false, false},
      {"group selection", [](int16_t j) { return PESetGroupSelectionFormula(j, "{@flag}"); }, true, true},
      {"print date", [](int16_t j) { return PESetPrintDate(j, 1996, 1, 1); }, false, false},
      {"refresh", [](int16_t j) { return PESetRefreshData(j, 1); }, false, false},
      {"no refresh", [](int16_t j) { return PESetRefreshData(j, 0); }, true, true},
      {"formula", [](int16_t j) { return PESetFormula(j, "amount", "7"); }, true, false},
      {"sort field", [](int16_t j) { return PESetNthSortField(j, 0, "{@when}", 0); }, true, false},
      {"group condition", [](int16_t j) { return PESetGroupCondition(j, 3000, "{@when}", 1, 0); }, true, false},
      {"title", [](int16_t j) { return PESetReportTitle(j, "Kept"); }, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The change before may have deleted the store, so each round gives the report a new one. The
    // report then owns it.
    report().setSavedRecords(new KeptRecords);
    // The changes are not undone between rows, so each one acts on the report as the earlier rows
    // left it.
    ASSERT_EQ(c.change(job), 1);
    EXPECT_EQ(report().hasSavedData(), c.keepsRecords);
    EXPECT_EQ(report().hasSortedData(), c.keepsOrder);
  }
}

// Hears what its owner tells it.
struct Dependent : LinkedObject {
  // Keeps just the event codes, in the order they arrive, so a test can check both what was told
  // and how often.
  void ownerChanged(LinkedObject*, uint16_t event, void*) override { events.push_back(event); }
  std::vector<uint16_t> events;
};

TEST_F(PrintJobTest, ADroppedDatabaseFieldIsPassedOnToItsDependents) {
  constexpr uint32_t kField = 0x51;
  // The report has no such field yet, so there is nothing to change and the answer is 0. Once the
  // next line has made the field, the same number is known and the answer becomes 1.
  EXPECT_EQ(printJob().databaseFieldChanged(kField, nullptr), 0);
  FieldDefinition* field = report().getFieldManager()->getDatabaseField(kField, 1);
  ASSERT_NE(field, nullptr);
  Dependent dependent;
  linkObjects(field, &dependent);
  // The field has no information from a database yet, so new information
  // is not taken and nobody is told.
  FieldInfo info;
  info.setValueType(kValueString);
  // The 1 says that the field was found, not that the information was taken over.
  EXPECT_EQ(printJob().databaseFieldChanged(kField, &info), 1);
  EXPECT_TRUE(dependent.events.empty());
  // No information means that the database field is gone. Its dependents hear that their owner is
  // destroyed, once.
  EXPECT_EQ(printJob().databaseFieldChanged(kField, nullptr), 1);
  EXPECT_EQ(dependent.events, (std::vector<uint16_t>{kEventOwnerDestroyed}));
  // The dependent lives in this function, so the link is undone before it goes; the field would
  // otherwise keep pointing at it.
  unlinkObjects(field, &dependent);
}

TEST_F(PrintJobTest, ABusyJobRefusesTheReportChanges) {
  ASSERT_EQ(PEOutputToPrinter(job, 1), 1);
  ovqtest::standInRuns([&](PrintJob& running, StandInRun& run) {
    EXPECT_EQ(PESetReportTitle(job, "x"), 0);
    // The refusal is recorded for the engine, read with number 0, so a call turned away does not
    // disturb the running job's own error.
    EXPECT_EQ(PEGetErrorCode(0), PE_ERROR_JOB_BUSY);
    // The answer is -1 because 0 would be a valid count.
    EXPECT_EQ(PEGetNSortFields(job), -1);
    EXPECT_EQ(PEShowLastPage(job), 0);
    EXPECT_EQ(PEGetErrorCode(0), PE_ERROR_JOB_BUSY);
    // Served: 519 in the job, for there is no window.
    setLastEngineError(0);
    // Unlike the last-page command, this one is let through while the job runs, so it gets as far
    // as finding no window. Its error goes to the job, and the engine's, emptied just before,
    // stays 0.
    EXPECT_EQ(PEShowNextPage(job), 0);
    EXPECT_EQ(PEGetErrorCode(job), PE_ERROR_NO_PRINT_WINDOW);
    EXPECT_EQ(PEGetErrorCode(0), 0);
    // The run itself reports success, so the failure checked below can come only from the error
    // left by the served call.
    running.runFinished(&run, true);
  });
  // The served call's failure is the job's error when the run ends.
  EXPECT_EQ(PEStartPrintJob(job, 1), 0);
  EXPECT_EQ(PEGetJobStatus(job, nullptr), PE_JOB_FAILED);
}

}  // namespace
