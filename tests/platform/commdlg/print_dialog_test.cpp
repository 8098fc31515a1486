// The print dialogs answered by their responder: the default printer handed
// back without a dialog, the page range, copies and template check boxes
// taken back, and another printer chosen in the setup dialog.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/commdlg/dev_names.h"
#include "platform/commdlg/font_dialog.h"
#include "platform/commdlg/print_dialog.h"
#include "platform/gdi/device_mode.h"
#include "platform/gdi/printer_list.h"
#include "tests/platform/gdi/gdi_fixture.h"

namespace {

// printDlg leaves global memory blocks in record_, and the caller has to free them. The fixture
// does so in TearDown, which covers tests that end early on a failed ASSERT.
class PrintDialog : public gditest::GdiTest {
 protected:
  void SetUp() override {
    GdiTest::SetUp();
    plat::resetPrintDialogs();
  }
  void TearDown() override {
    if (record_.devNames) plat::globalFree(record_.devNames);
    if (record_.devMode) plat::globalFree(record_.devMode);
    plat::resetPrintDialogs();
    GdiTest::TearDown();
  }
  // Returns a copy, so the result stays valid when the block changes. A block that cannot be read
  // is reported, and the names come back unfilled.
  plat::DevNames names() const {
    plat::DevNames n;
    EXPECT_TRUE(plat::readDevNamesBlock(record_.devNames, &n));
    return n;
  }

  plat::PrintDlgRecord record_;
};

TEST_F(PrintDialog, TheDefaultPrinterComesBackWithoutADialog) {
  record_.flags = plat::kPdReturnDefault;
  // No printer is installed yet, so there is no default to hand back. The failed call leaves the
  // record usable for the next one.
  EXPECT_FALSE(plat::printDlg(&record_));
  EXPECT_EQ(plat::commDlgExtendedError(), plat::kPdErrNoDefaultPrinter);

  ASSERT_TRUE(plat::installDefaultPrinter());
  ASSERT_TRUE(plat::printDlg(&record_));
  plat::DevNames n = names();
  EXPECT_EQ(n.device, "Orvanta PDF");
  EXPECT_EQ(n.driver, "PDF");
  EXPECT_EQ(n.port, "printer.pdf");
  EXPECT_EQ(n.flags, plat::kDnDefaultPrinter);
  auto* mode = static_cast<const uint8_t*>(plat::globalLock(record_.devMode));
  plat::PrinterMode read;
  // The mode is read into a local before the unlock, since the locked pointer should not be used
  // after it.
  ASSERT_TRUE(plat::readDevMode(mode, plat::globalSize(record_.devMode), &read));
  plat::globalUnlock(record_.devMode);
  EXPECT_STREQ(read.deviceName, "Orvanta PDF");
  EXPECT_TRUE(plat::shownPrintDialogs().empty());

  // The record still holds both blocks from the successful call, and asking for the default
  // requires that they be empty.
  EXPECT_FALSE(plat::printDlg(&record_)) << "blocks given with the default asked";
  EXPECT_EQ(plat::commDlgExtendedError(), plat::kPdErrReturnDefaultFailure);
}

// data carries the address of the caller's int. At the start the box is checked if the int is 1;
// after a click the box's new state is stored back. Here 1 checks the box, the click clears it,
// and the int becomes 0.
void collateHook(int event, uint16_t control, plat::PrintDialogControls& controls, intptr_t data) {
  auto* word = reinterpret_cast<int*>(data);
  if (event == plat::kHookInitDialog) controls.setChecked(4200, *word == 1);
  if (event == plat::kHookCommand && control == 4200) *word = controls.isChecked(4200);
}

TEST_F(PrintDialog, TheAnswerIsTakenBackAndTheHookSeesTheClicks) {
  ASSERT_TRUE(plat::installDefaultPrinter());
  ASSERT_TRUE(plat::installPrinter("Laser", "PDF", "laser.pdf", false));
  int collate = 1;
  record_.owner = 5;
  record_.fromPage = 2;
  record_.toPage = 9;
  record_.minPage = 1;
  record_.maxPage = 20;
  record_.copies = 2;
  record_.flags = plat::kPdEnablePrintHook | plat::kPdEnablePrintTemplate;
  record_.printHook = collateHook;
  record_.customData = reinterpret_cast<intptr_t>(&collate);
  record_.printTemplateName = "PrintOptions";
  // Runs inside printDlg, after the hook has seen the start of the dialog, so box 4200 is already
  // checked here.
  plat::setPrintDialogResponder([](const plat::PrintDialogCall& call) {
    EXPECT_EQ(call.device, "Orvanta PDF");
    EXPECT_EQ(call.fromPage, 2);
    EXPECT_EQ(call.templateName, "PrintOptions");
    EXPECT_TRUE(call.controls.isChecked(4200));
    plat::PrintDialogAnswer a;
    a.result = plat::PrintDialogAnswer::Result::Ok;
    // Asking for pages sets kPdPageNums in the record, and 3 to 4 replaces the 2 to 9 it came
    // with, inside the limits of 1 and 20.
    a.pages = true;
    a.fromPage = 3;
    a.toPage = 4;
    a.copies = 5;
    a.clicks = {4200};
    a.device = "Laser";
    return a;
  });
  ASSERT_TRUE(plat::printDlg(&record_));
  EXPECT_TRUE(record_.flags & plat::kPdPageNums);
  EXPECT_EQ(record_.fromPage, 3);
  EXPECT_EQ(record_.toPage, 4);
  EXPECT_EQ(record_.copies, 5);
  EXPECT_EQ(collate, 0) << "the click cleared the box";
  plat::DevNames n = names();
  EXPECT_EQ(n.device, "Laser");
  EXPECT_EQ(n.port, "laser.pdf");
  // Laser was installed as a printer that is not the default, so the default flag is absent.
  EXPECT_EQ(n.flags, 0);
  ASSERT_EQ(plat::shownPrintDialogs().size(), 1u);

  plat::setPrintDialogResponder(nullptr);
  // Captured and dropped, so that anything the unanswered call writes stays out of the test's
  // output.
  testing::internal::CaptureStderr();
  EXPECT_FALSE(plat::printDlg(&record_)) << "no responder: cancelled";
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(plat::commDlgExtendedError(), 0u);
}

}  // namespace
