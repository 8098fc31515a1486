// A page output with the engine's progress dialog, as an export run uses
// it: the run's stages and counts show in the dialog's fields, and Cancel,
// Esc, Enter or closing the dialog cancel the run at its next check.
#include <gtest/gtest.h>

#include <string>

#include "engine/foundation/printer_setup.h"
#include "engine/output/print_progress.h"
#include "engine/output/printer_output.h"
#include "engine/run/page_output.h"
#include "platform/gdi/device_context.h"
#include "platform/gdi/printer_list.h"
#include "platform/kernel/files.h"
#include "platform/user/dialog.h"
#include "platform/user/message_ids.h"
#include "tests/output/output_fixture.h"

namespace {

// The output is a member, so it is built before SetUp registers the dialog maker. That works
// because the tests find a dialog only once setStage has been called.
class PageOutputProgress : public OutputFixture {
 protected:
  void SetUp() override {
    OutputFixture::SetUp();
    registerPrintProgress();
  }
  // The maker is global state, so it is taken out here before the base teardown destroys the
  // tracked windows and expects none left.
  void TearDown() override {
    setProgressDisplayMaker(nullptr);
    OutputFixture::TearDown();
  }
  // Needs a live dialog: progressDialog() is null after endJob or once the dialog was closed, and
  // this would dereference it.
  static std::string field(const PageOutput& out, uint16_t id) {
    return plat::dialogItemText(out.progressDialog()->windowHandle(), id);
  }
  PageOutput out_{nullptr, 0, nullptr, "Sales", PrintJobOptions{}, PageMargins{}, false, false, 0};
};

TEST_F(PageOutputProgress, StagesAndCountsShowInTheDialog) {
  ASSERT_EQ(out_.setStage(kStageReadingAndSorting), 0);
  ASSERT_NE(out_.progressDialog(), nullptr);
  // Tracked so that a failed assertion further down still leaves no window for the base teardown
  // to count.
  track(out_.progressDialog()->windowHandle());
  EXPECT_EQ(plat::shownDialogs().back().caption, "Printing Sales");
  EXPECT_EQ(out_.setRecordsRead(120), 0);
  EXPECT_EQ(out_.setRecordsTotal(5000), 0);
  // A percentage above 100 is capped: 150 goes in and the field shows 100.
  EXPECT_EQ(out_.setPercentDone(150), 0);
  EXPECT_EQ(field(out_, kProgressStatus), "Reading and sorting records");
  EXPECT_EQ(field(out_, kProgressCountLabel), "Records:");
  EXPECT_EQ(field(out_, kProgressCurrentCount), "120");
  EXPECT_EQ(field(out_, kProgressTotalCount), "5000");
  EXPECT_EQ(field(out_, kProgressPercent), "100");
  ASSERT_EQ(out_.setStage(kStagePreparingCrossTab), 0);
  EXPECT_EQ(field(out_, kProgressStatus), "Preparing cross-tab");
  EXPECT_EQ(field(out_, kProgressCountLabel), "Rows:");
  // The handle is taken before endJob, since the output drops its dialog there and could no longer
  // be asked for it.
  plat::WindowHandle dialog = out_.progressDialog()->windowHandle();
  EXPECT_EQ(out_.endJob(), 0);
  EXPECT_EQ(out_.progressDialog(), nullptr);
  EXPECT_FALSE(plat::isWindow(dialog));
}

// Each row gets an output of its own, so a cancel left from one row cannot satisfy the check of
// the next. The answer is given through the responder and seen when isCancelled makes its check.
TEST_F(PageOutputProgress, CancelEscEnterOrClosingTheDialogCancelTheRun) {
  struct Case {
    const char* name;
    plat::DialogAnswer answer;
  } cases[] = {
      {"Cancel Printing clicked", {kProgressCancelButton, 0}},
      {"Esc", {0, plat::kVkEscape}},
      {"Enter", {0, plat::kVkReturn}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    plat::setDialogResponder([&c](const plat::DialogCall& call) {
      return call.templateName == "PrintProgress" ? c.answer : plat::DialogAnswer{};
    });
    PageOutput out(nullptr, 0, nullptr, "Sales", PrintJobOptions{}, PageMargins{}, false, false, 0);
    ASSERT_EQ(out.setStage(kStageReadingRecords), 0);
    track(out.progressDialog()->windowHandle());
    EXPECT_TRUE(out.isCancelled());
    EXPECT_EQ(out.endJob(), 0);
  }
  // With the last row's responder still set, Enter would cancel the next run too, and the check
  // before the close message would fail.
  plat::setDialogResponder(nullptr);
  ASSERT_EQ(out_.setStage(kStageReadingRecords), 0);
  EXPECT_FALSE(out_.isCancelled());
  // Closing the dialog cancels too, and the output forgets the dialog that
  // went.
  plat::sendMessage(out_.progressDialog()->windowHandle(), plat::kWmClose, 0, 0);
  EXPECT_EQ(out_.progressDialog(), nullptr);
  EXPECT_TRUE(out_.isCancelled());
  // A run that goes on for a moment after the close does no harm: counts and the end of the job
  // return 0 without a dialog.
  EXPECT_EQ(out_.setRecordsRead(9), 0);
  EXPECT_EQ(out_.endJob(), 0);
}

TEST_F(PageOutputProgress, EscInTheDialogWhileAPagePrintsAbortsThePrint) {
  std::string pdf = root() + "/print.pdf";
  ASSERT_TRUE(plat::installPrinter("Test PDF", plat::kPdfPrinterDriver, pdf, true));
  std::unique_ptr<PrinterSetup> setup(makeDefaultPrinterSetup(nullptr));
  ASSERT_NE(setup, nullptr);
  plat::setDialogResponder([](const plat::DialogCall& call) {
    plat::DialogAnswer answer;
    if (call.templateName == "PrintProgress") answer.pressKey = plat::kVkEscape;
    return answer;
  });
  {
    // The output gets a plain pointer to the setup, so this inner block ends it before the setup
    // is released and the device contexts are counted.
    PrinterOutput out(nullptr, 0, setup.get(), "Sales", PrintJobOptions{}, PageMargins{}, false, 0);
    ASSERT_EQ(out.startJob(), 0);
    ASSERT_EQ(out.setStage(kStagePrintingPages), 0);
    track(out.progressDialog()->windowHandle());
    ASSERT_EQ(out.startPage(), 0);
    // The abort procedure lets the dialog's Esc run while the page prints.
    EXPECT_EQ(out.endPage(), kPrintCancelled);
    // The cancel sticks: ending the job reports it again instead of success, and no PDF is left
    // behind.
    EXPECT_EQ(out.endJob(), kPrintCancelled);
  }
  plat::setDialogResponder(nullptr);
  EXPECT_FALSE(plat::fileExists(pdf.c_str()));
  setup.reset();
  EXPECT_EQ(plat::liveDCCount(), 0);
}

}  // namespace
