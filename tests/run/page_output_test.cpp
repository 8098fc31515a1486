// The page output base: pages recorded with their parts laid over them in
// order, the progress dialog fed with stages and counts, and cancel noticed
// while the task's messages run.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/foundation/engine_module.h"
#include "engine/foundation/metafile_holder.h"
#include "engine/foundation/metafile_list.h"
#include "engine/foundation/printer_setup.h"
#include "engine/foundation/resource_module.h"
#include "engine/run/page_output.h"
#include "platform/gdi/printer_list.h"
#include "platform/kernel/files.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/system.h"
#include "platform/user/message_ids.h"
#include "platform/user/message_queue.h"
#include "platform/user/window_classes.h"
#include "platform/user/window_manager.h"
#include "tests/platform/gdi/gdi_fixture.h"

namespace {

// A progress dialog that writes down what it is shown.
class RecordedProgress : public ProgressDisplay {
 public:
  // The list is static because the dialogs delete themselves and the output drops its pointer to
  // them, while the tests read the entries afterwards. It carries over from one test to the next,
  // so SetUp clears it.
  static std::vector<std::string>& log() {
    static std::vector<std::string> entries;
    return entries;
  }
  // Has the form of a maker function for setProgressDisplayMaker. The dialog comes from new and is
  // freed by its own destroyDialog. The title is appended as plain text, so an output that opens
  // this dialog needs one.
  static ProgressDisplay* make(plat::WindowHandle, PageOutput*, const char* title) {
    log().push_back(std::string("open ") + title);
    return new RecordedProgress;
  }
  bool createWindow() override { return true; }
  plat::WindowHandle windowHandle() const override { return 0; }
  void destroyDialog() override {
    log().push_back("close");
    // Must stay the last statement, since the object is gone after it. The output may not use its
    // pointer once it has called this.
    delete this;
  }
  void setStatusText(int16_t stage) override { log().push_back("stage " + std::to_string(stage)); }
  void setCountLabel(int16_t stage) override { log().push_back("label " + std::to_string(stage)); }
  void setCurrentCount(int32_t n) override { log().push_back("current " + std::to_string(n)); }
  void setTotalCount(int32_t n) override { log().push_back("total " + std::to_string(n)); }
  void setPercentDone(int16_t p) override { log().push_back("percent " + std::to_string(p)); }
};

class PageOutputTest : public gditest::GdiTest {
 protected:
  void SetUp() override {
    GdiTest::SetUp();
    // The setup is made from the default printer, so the printer has to be there first.
    ASSERT_TRUE(plat::installDefaultPrinter());
    setup_.reset(makeDefaultPrinterSetup(nullptr));
    ASSERT_NE(setup_, nullptr);
    RecordedProgress::log().clear();
    setProgressDisplayMaker(&RecordedProgress::make);
  }
  void TearDown() override {
    // The maker and the Windows version are settings of the whole process, and a test may have
    // changed either. Both are put back so that the next test starts from the same state.
    setProgressDisplayMaker(nullptr);
    plat::setWindowsVersion({3, 10});
    setup_.reset();
    EXPECT_EQ(plat::liveMetafileCount(), 0) << "a metafile was not deleted";
    GdiTest::TearDown();
  }

  // Made without a job and without an owner window. The title "Sales" is what shows up in the
  // progress log.
  std::unique_ptr<PageOutput> output(bool recording, int16_t parts, bool onDisk = false) {
    return std::make_unique<PageOutput>(nullptr, 0, setup_.get(), "Sales", PrintJobOptions{}, PageMargins{},
                                        recording, onDisk, parts);
  }

  // A filled square from the top-left corner, `size` twips wide.
  static void square(plat::HDC dc, int32_t size, plat::ColorRef colour) {
    plat::HBRUSH brush = plat::createSolidBrush(colour);
    plat::HGDIOBJ old = plat::selectObject(dc, brush);
    // With the null pen the rectangle has no outline, so the samples meet the fill colour alone.
    plat::HGDIOBJ oldPen = plat::selectObject(dc, plat::getStockObject(plat::kNullPen));
    plat::rectangle(dc, 0, 0, size, size);
    plat::selectObject(dc, oldPen);
    // The brush must be out of the device context before it is deleted, as GDI does not allow
    // deleting a selected object.
    plat::selectObject(dc, old);
    plat::deleteObject(brush);
  }

  // The colours of the picture along its diagonal, at the twips given,
  // played on a display bitmap (15 twips a pixel).
  static std::vector<plat::ColorRef> diagonal(PagePicture* picture, std::vector<int32_t> twips) {
    plat::HDC dc = plat::createCompatibleDC(0);
    // 300 pixels at 15 twips cover 4500 twips, so a sample at 3900 twips, pixel 260, still lies
    // inside the bitmap.
    plat::HBITMAP bitmap = plat::createBitmap(300, 300, 1, 24, nullptr);
    plat::HGDIOBJ old = plat::selectObject(dc, bitmap);
    // The ground is made white first, so a place that the picture leaves free reads as white and
    // not as leftover memory.
    plat::patBlt(dc, 0, 0, 300, 300, plat::kWhiteness);
    picture->play(dc);
    std::vector<plat::ColorRef> colours;
    for (int32_t t : twips) colours.push_back(plat::getPixel(dc, t / 15, t / 15));
    plat::selectObject(dc, old);
    plat::deleteObject(bitmap);
    plat::deleteDC(dc);
    return colours;
  }

  std::unique_ptr<PrinterSetup> setup_;
};

const plat::ColorRef kRed = plat::rgb(255, 0, 0), kGreen = plat::rgb(0, 255, 0), kBlue = plat::rgb(0, 0, 255),
                     kBlack = plat::rgb(0, 0, 0), kWhite = plat::rgb(255, 255, 255);

TEST_F(PageOutputTest, ARecordedPageShowsItsThreePartsLaidOverItInOrder) {
  struct Case {
    plat::Version version;
    plat::ClassId pictureClass;
  } cases[] = {{{3, 10}, MetafileHolder::kClassId}, {{3, 0}, MetafileList::kClassId}};
  // The class of the page picture follows the Windows version: one MetafileHolder under 3.10 and a
  // MetafileList under 3.0. The colours expected at the end are the same for both.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version.minor);
    plat::setWindowsVersion(c.version);
    auto out = output(true, 3);
    ASSERT_EQ(out->startPage(), 0);
    // Each part is drawn larger than the next, so each shows only where the
    // later parts leave it uncovered; the page lies under them all.
    square(out->getPartDC(0), 3600, kRed);
    // The parts are filled in the order 3, 2, 1, against the order in which they are laid. The
    // picture is therefore right only if the part number decides what lies on top, and not the
    // order of drawing.
    square(out->getPartDC(3), 900, kBlack);
    square(out->getPartDC(2), 1800, kBlue);
    square(out->getPartDC(1), 2700, kGreen);
    // Three parts give the numbers 0 to 3, where 0 is the page itself. Numbers outside that range
    // answer 0 and no surface.
    EXPECT_EQ(out->getPartDC(4), 0u);
    EXPECT_EQ(out->getPartDC(-1), 0u);
    ASSERT_EQ(out->endPage(), 0);
    ASSERT_NE(out->pagePicture(), nullptr);
    EXPECT_EQ(out->pagePicture()->isA(), c.pictureClass);
    if (c.pictureClass == MetafileList::kClassId) {
      // The list keeps the page and its three parts as separate entries, hence 4.
      EXPECT_EQ(static_cast<MetafileList*>(out->pagePicture())->count(), 4);
    }
    // At 450 all four squares overlap and the black of part 3 is on top. 1350 is outside its 900
    // but inside the 1800 of part 2, so it is blue; 2250 is green, 3150 is red, and 3900 lies
    // beyond the largest square and stays white.
    EXPECT_EQ(diagonal(out->pagePicture(), {450, 1350, 2250, 3150, 3900}),
              (std::vector<plat::ColorRef>{kBlack, kBlue, kGreen, kRed, kWhite}));
    EXPECT_EQ(out->endJob(), 0);
    EXPECT_EQ(out->pagePicture(), nullptr);
  }
}

TEST_F(PageOutputTest, ADiskPageLivesInItsTemporaryFileUntilThePictureGoes) {
  auto out = output(true, 0, true);
  ASSERT_EQ(out->startPage(), 0);
  square(out->getPartDC(0), 1440, kBlue);
  ASSERT_EQ(out->endPage(), 0);
  // The cast holds under Windows 3.10, where the page picture is a MetafileHolder; under 3.0 it
  // would be a list.
  auto* holder = static_cast<MetafileHolder*>(out->pagePicture());
  ASSERT_TRUE(holder->isOnDisk());
  // The name is copied because the holder is deleted at the next page start, and the test asks for
  // the file after that.
  std::string file = holder->fileName();
  EXPECT_TRUE(plat::fileExists(file.c_str()));
  EXPECT_EQ(diagonal(holder, {700}), (std::vector<plat::ColorRef>{kBlue}));
  // The next page drops the previous picture with its file.
  ASSERT_EQ(out->startPage(), 0);
  EXPECT_EQ(out->pagePicture(), nullptr);
  EXPECT_FALSE(plat::fileExists(file.c_str()));
  ASSERT_EQ(out->endPage(), 0);
  EXPECT_EQ(out->endJob(), 0);
}

TEST_F(PageOutputTest, WithoutRecordingThePartsGoToTheDeviceSurfaceWhichTheBaseHasNot) {
  auto out = output(false, 2);
  // Before startPage no surface is open, so part 0 answers 0.
  EXPECT_EQ(out->getPartDC(0), 0u);
  ASSERT_EQ(out->startPage(), 0);
  // The parts get surfaces of their own even when the page is not recorded, and numbers above the
  // two parts asked for still answer 0.
  EXPECT_NE(out->getPartDC(1), 0u);
  EXPECT_NE(out->getPartDC(2), 0u);
  EXPECT_EQ(out->getPartDC(3), 0u);
  square(out->getPartDC(1), 1440, kGreen);
  EXPECT_EQ(out->endPage(), 0);
  // Ending the page leaves no picture to show, as nothing was recorded for one.
  EXPECT_EQ(out->pagePicture(), nullptr);
  EXPECT_EQ(out->getInfoContext(), setup_->getInfoContext());
}

TEST_F(PageOutputTest, StagesAndCountsReachTheProgressDialog) {
  auto out = output(false, 0);
  // Before the first stage there is no dialog to show counts in.
  EXPECT_EQ(out->setRecordsRead(5), 0);
  EXPECT_TRUE(RecordedProgress::log().empty());
  EXPECT_EQ(out->setStage(kStageReadingAndSorting), 0);
  EXPECT_EQ(out->setRecordsRead(120), 0);
  // This count leaves no entry in the log expected below: during this stage the dialog is given
  // the records read and the total.
  EXPECT_EQ(out->setRecordsSelected(80), 0);
  // The dialog takes a signed 32-bit number, so 4000000000 arrives as 4000000000 - 4294967296 =
  // -294967296.
  EXPECT_EQ(out->setRecordsTotal(4000000000u), 0);
  // The percentage is passed on as given; 150 is not cut to 100.
  EXPECT_EQ(out->setPercentDone(150), 0);
  // The dialog that is already open is used again: the new stage sets the text and label, with no
  // second "open" in the log.
  EXPECT_EQ(out->setStage(kStagePrintingPages), 0);
  EXPECT_EQ(out->setRecordsRead(3), 0);
  EXPECT_EQ(out->endJob(), 0);
  EXPECT_EQ(out->progressDialog(), nullptr);
  EXPECT_EQ(RecordedProgress::log(),
            (std::vector<std::string>{"open Sales", "stage 1", "label 1", "current 120", "total -294967296",
                                      "percent 150", "stage 4", "label 4", "current 3", "close"}));
}

TEST_F(PageOutputTest, AStageWithoutAProgressDialogAnswers390AndCountsAreNotShown) {
  setProgressDisplayMaker(nullptr);
  auto out = output(false, 0);
  // Only the stage call, which is the one that opens the dialog, reports that there is none. The
  // counts answer 0, so a job does not fail for want of a place to show them.
  EXPECT_EQ(out->setStage(kStageReadingRecords), kPrintHardwareError);
  EXPECT_EQ(out->setRecordsRead(7), 0);
  EXPECT_EQ(out->endJob(), 0);
}

// A window procedure is a plain function and cannot hold the output itself, so it finds it here.
// The test sets this back to null before the output is destroyed.
PageOutput* cancelTarget = nullptr;

plat::LResult cancellingProc(plat::WindowHandle window, uint32_t message, plat::WParam wParam, plat::LParam lParam) {
  // Only kWmUser cancels. The test also posts kWmUser + 1, which passes through to the default
  // procedure without effect.
  if (message == plat::kWmUser && cancelTarget) cancelTarget->cancel();
  return plat::defWindowProc(window, message, wParam, lParam);
}

TEST_F(PageOutputTest, CancelIsNoticedWhileTheTasksMessagesRunAndAQuitIsLeftForTheHost) {
  plat::resetWindowManager();
  resetResourceModule();
  setEngineModuleHooks(EngineModuleHooks{});
  {
    // The inner block makes the output go before the module, and the module before the window
    // manager and the resources are reset below.
    EngineModule module(kEngineModuleName);
    ASSERT_TRUE(plat::registerWindowClass({"CancelTarget", cancellingProc, 0, 0, 0}));
    plat::CreateRecord spec;
    spec.className = "CancelTarget";
    plat::WindowHandle window = plat::createWindow(spec);
    ASSERT_NE(window, 0u);
    auto out = output(false, 0);
    cancelTarget = out.get();

    EXPECT_FALSE(out->isCancelled());
    // A quit ends the pumping and stays for the host's loop: pumping does
    // not spin on it either.
    plat::postQuitMessage(0);
    // The waiting quit is not taken for a cancel. The peek that follows removes it from the queue,
    // which proves that it was left there and clears the way for the next messages.
    EXPECT_FALSE(out->isCancelled());
    plat::Message message;
    ASSERT_TRUE(plat::peekMessage(message, 0, 0, 0, plat::kPmRemove));
    EXPECT_EQ(message.message, plat::kWmQuit);

    // The harmless message is posted first, so the cancel is found only if the pumping goes on
    // past it. The empty queue below shows that both were handled in the one call.
    plat::postMessage(window, plat::kWmUser + 1, 0, 0);
    plat::postMessage(window, plat::kWmUser, 0, 0);
    EXPECT_TRUE(out->isCancelled());
    EXPECT_EQ(plat::queuedMessageCount(plat::currentTask()), 0u);
    // With no messages left, the answer is still yes: a cancel stays set.
    EXPECT_TRUE(out->isCancelled());
    cancelTarget = nullptr;
    plat::destroyWindow(window);
  }
  plat::resetWindowManager();
  resetResourceModule();
}

TEST_F(PageOutputTest, TheOwnerWindowIsDisabledWhileTheJobRunsAndGetsTheFocusBack) {
  plat::resetWindowManager();
  ASSERT_TRUE(plat::registerWindowClass({"OwnerWindow", plat::defWindowProc, 0, 0, 0}));
  plat::CreateRecord spec;
  spec.className = "OwnerWindow";
  plat::WindowHandle owner = plat::createWindow(spec);
  ASSERT_NE(owner, 0u);
  // No title is needed, as this test starts no stage and so opens no dialog.
  PageOutput out(nullptr, owner, setup_.get(), nullptr, PrintJobOptions{}, PageMargins{}, false, false, 0);
  EXPECT_EQ(out.startJob(), 0);
  // The window is disabled from startJob to endJob, so the user cannot work in it while the job
  // runs.
  EXPECT_FALSE(plat::isWindowEnabled(owner));
  EXPECT_EQ(out.endJob(), 0);
  EXPECT_TRUE(plat::isWindowEnabled(owner));
  EXPECT_EQ(plat::focusWindow(), owner);
  // The job lets go of its owner when it ends. The window is destroyed below while the output
  // still exists, so the output must not be holding its handle by then.
  EXPECT_EQ(out.getOwnerWindow(), 0u);
  plat::destroyWindow(owner);
  plat::resetWindowManager();
}

}  // namespace
