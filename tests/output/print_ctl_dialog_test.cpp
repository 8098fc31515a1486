/*
 * Drives the strip of print controls as a child of a small preview window and checks both
 * directions of its traffic. Counters and texts go in through the bar's setters and are read back
 * from its controls, while button notifications come out as calls on a recording target. Close is
 * the exception, as it reaches the preview window as a posted message and not the target. A bar
 * that was created belongs to its window, so the tests never delete it, and it goes when the
 * preview window is destroyed at the latest.
 */
#include "engine/output/print_ctl_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/foundation/engine_bitmaps.h"
#include "platform/gdi/drawing.h"
#include "platform/gdi/gdi_constants.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/text.h"
#include "platform/kernel/system.h"
#include "platform/user/button_control.h"
#include "platform/user/message_ids.h"
#include "platform/user/window_classes.h"
#include "platform/user/window_dc.h"
#include "platform/user/window_styles.h"
#include "tests/output/output_fixture.h"

namespace {

using plat::WindowHandle;

// Stands for the preview window: records each action by name.
class FakePreview : public PrintControlsTarget {
 public:
  void firstPage() override { actions.push_back("first"); }
  void previousPage() override { actions.push_back("previous"); }
  void nextPage() override { actions.push_back("next"); }
  void lastPage() override { actions.push_back("last"); }
  void cancelReport() override { actions.push_back("cancel"); }
  void printWithDialog() override { actions.push_back("print"); }
  void cycleZoom() override { actions.push_back("zoom"); }
  // Export and mail share this one call, so the flag is turned into two names to tell the two
  // buttons apart.
  void exportWithDialog(bool mail) override { actions.push_back(mail ? "mail" : "export"); }
  std::vector<std::string> actions;
};

// A window procedure is a plain function that cannot reach the fixture, so its record is static.
// It outlives a test, which is why SetUp clears it.
std::vector<uint32_t>& previewMessages() {
  static std::vector<uint32_t> m;
  return m;
}

// Close is recorded and swallowed. Default handling would destroy the window, and the bar with it,
// before the test could look.
plat::LResult previewProc(WindowHandle w, uint32_t m, plat::WParam wp, plat::LParam lp) {
  if (m == plat::kWmClose) {
    previewMessages().push_back(m);
    return 0;
  }
  return plat::defWindowProc(w, m, wp, lp);
}

class PrintControls : public OutputFixture {
 protected:
  // The class is registered after the base setup, which resets the window manager, and before
  // createWindow, which finds it by name.
  void SetUp() override {
    OutputFixture::SetUp();
    previewMessages().clear();
    ASSERT_TRUE(plat::registerWindowClass({"Preview", previewProc, 0, 0, 0}));
    plat::CreateRecord spec;
    spec.className = "Preview";
    spec.width = 700;
    spec.height = 400;
    // A child window counts as visible only while its parent is, so a hidden preview would spoil
    // the checks on which buttons show.
    spec.style = plat::kWsVisible;
    preview_ = track(plat::createWindow(spec));
    ASSERT_NE(preview_, 0u);
  }
  // Returns null when the window cannot be created; the object then has no window to go with and
  // is deleted here. After success the window owns it, and callers must not delete it.
  PrintCtlDialog* open(bool showClose = true) {
    auto* bar = new PrintCtlDialog(preview_, showClose, &target_);
    if (!bar->create()) {
      delete bar;
      return nullptr;
    }
    return bar;
  }
  std::string text(PrintCtlDialog* bar, uint16_t id) const { return plat::dialogItemText(bar->window(), id); }
  WindowHandle button(PrintCtlDialog* bar, uint16_t id) const { return plat::dialogItem(bar->window(), id); }
  WindowHandle preview_ = 0;
  // The bar keeps working with this address, which stays valid because TearDown destroys the
  // windows before the fixture's members go.
  FakePreview target_;
};

// A hidden Close button still exists and is still enabled; only its visibility follows the flag.
// Valid indexes run from 0 to 9, and an index outside them, such as 10 or -1, gives the id 0.
TEST_F(PrintControls, SetUpEnablesTheTenButtonsAndHidesCloseUnlessAsked) {
  for (bool showClose : {true, false}) {
    PrintCtlDialog* bar = open(showClose);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(plat::windowClassName(bar->window()), kPrintCtlClassName);
    EXPECT_EQ(plat::parentWindow(bar->window()), preview_);
    for (int16_t i = 0; i < kBarButtonCount; ++i) {
      WindowHandle b = button(bar, PrintCtlDialog::buttonId(i));
      ASSERT_NE(b, 0u) << i;
      EXPECT_EQ(plat::windowClassName(b), kBitmapButtonClassName);
      EXPECT_TRUE(plat::isWindowEnabled(b)) << i;
      bool shown = PrintCtlDialog::buttonId(i) != kButtonClose || showClose;
      EXPECT_EQ(plat::isWindowVisible(b), shown) << i;
    }
    // The lightning button is in the template, outside the strip.
    WindowHandle lightning = button(bar, kButtonLightning);
    ASSERT_NE(lightning, 0u);
    // The button's right edge lies left of the bar's own left edge, so it exists as a control but
    // can't be seen or clicked.
    EXPECT_LT(plat::windowRect(lightning).right, plat::windowRect(bar->window()).left);
    bar->destroy();
  }
  EXPECT_EQ(PrintCtlDialog::buttonId(10), 0);
  EXPECT_EQ(PrintCtlDialog::buttonId(-1), 0);
}

// The value 4294967295 is the largest 32-bit number and would show as -1 if it were formatted as
// signed. A zero empties the field instead of showing "0".
TEST_F(PrintControls, CountersShowUnsignedDecimalsAndZeroAsEmpty) {
  PrintCtlDialog* bar = open();
  ASSERT_NE(bar, nullptr);
  struct Case {
    BarField kind;
    uint32_t value;
    uint16_t control;
    const char* shown;
  };
  const Case cases[] = {
      {BarField::RecordsRead, 1200, kBarRecordsRead, "1200"},
      {BarField::RecordsSelected, 4294967295u, kBarRecordsSelected, "4294967295"},
      {BarField::Total, 0, kBarTotal, ""},
      {BarField::Percent, 55, kBarPercent, "55"},
      {BarField::CurrentPage, 3, kBarCurrentPage, "3"},
      {BarField::PageCount, 9, kBarPageCount, "9"},
  };
  for (const Case& c : cases) {
    bar->setCounter(static_cast<int16_t>(c.kind), c.value);
    EXPECT_EQ(text(bar, c.control), c.shown) << static_cast<int>(c.kind);
  }
  // Pages are shown from 1 but indexed from 0: the counters 3 and 9 set above give the indexes 2
  // and 8.
  EXPECT_EQ(bar->currentPageIndex(), 2);
  EXPECT_EQ(bar->lastPageIndex(), 8);
  // Text kinds are not counters.
  bar->setCounter(static_cast<int16_t>(BarField::ReadText), 5);
  EXPECT_EQ(text(bar, kBarReadText), "");
}

// The first stage writes 10 to all six counters. In the second, 20 reaches only the selected
// records and the two page counters, so the figures for reading stay at 10. Clearing puts the
// stage count back to 0, which is why the total accepts 7 again at the end.
TEST_F(PrintControls, FromTheSecondStageOnlySelectedAndPageCountersChange) {
  PrintCtlDialog* bar = open();
  ASSERT_NE(bar, nullptr);
  bar->stageStarted();
  for (int16_t kind = 0; kind <= 5; ++kind) bar->setCounter(kind, 10);
  bar->stageStarted();
  EXPECT_EQ(bar->stageCount(), 2);
  for (int16_t kind = 0; kind <= 5; ++kind) bar->setCounter(kind, 20);
  EXPECT_EQ(text(bar, kBarRecordsRead), "10");
  EXPECT_EQ(text(bar, kBarTotal), "10");
  EXPECT_EQ(text(bar, kBarPercent), "10");
  EXPECT_EQ(text(bar, kBarRecordsSelected), "20");
  EXPECT_EQ(text(bar, kBarCurrentPage), "20");
  EXPECT_EQ(text(bar, kBarPageCount), "20");
  bar->clearCounters();
  EXPECT_EQ(bar->stageCount(), 0);
  for (uint16_t id : {kBarRecordsRead, kBarRecordsSelected, kBarTotal, kBarCurrentPage}) {
    EXPECT_EQ(text(bar, id), "") << id;
  }
  bar->setCounter(static_cast<int16_t>(BarField::Total), 7);
  EXPECT_EQ(text(bar, kBarTotal), "7");
}

// Of 80 characters 63 remain, and a null text empties the field. The two count texts write to the
// same controls as the counters for records read and selected, so whichever is set last is what
// shows.
TEST_F(PrintControls, TextsGoToTheirFieldsCutTo63Characters) {
  PrintCtlDialog* bar = open();
  ASSERT_NE(bar, nullptr);
  const std::string longText(80, 'x');
  struct Case {
    BarField kind;
    uint16_t control;
  };
  for (Case c :
       {Case{BarField::ReadText, kBarReadText}, Case{BarField::SelectedText, kBarSelectedText},
        Case{BarField::SelectedCountText, kBarRecordsSelected}, Case{BarField::ReadCountText, kBarRecordsRead}}) {
    bar->setText(static_cast<int16_t>(c.kind), longText.c_str());
    EXPECT_EQ(text(bar, c.control), std::string(63, 'x')) << c.control;
    bar->setText(static_cast<int16_t>(c.kind), nullptr);
    EXPECT_EQ(text(bar, c.control), "") << c.control;
  }
  // Counter kinds and unknown kinds are not texts.
  bar->setText(static_cast<int16_t>(BarField::Total), "no");
  bar->setText(10, "no");
  EXPECT_EQ(text(bar, kBarTotal), "");
}

// The index is the button's place in the strip, not its control id: 4 is Cancel. The loop at the
// end shows that the calls with 10 and -1 disabled no other button.
TEST_F(PrintControls, EnableButtonAddressesTheButtonsByIndex) {
  PrintCtlDialog* bar = open();
  ASSERT_NE(bar, nullptr);
  bar->enableButton(4, false);
  EXPECT_FALSE(plat::isWindowEnabled(button(bar, kButtonCancel)));
  bar->enableButton(4, true);
  EXPECT_TRUE(plat::isWindowEnabled(button(bar, kButtonCancel)));
  bar->enableButton(10, false);  // none such: nothing happens
  bar->enableButton(-1, false);
  for (int16_t i = 0; i < kBarButtonCount; ++i)
    EXPECT_TRUE(plat::isWindowEnabled(button(bar, PrintCtlDialog::buttonId(i))));
}

// The second press of a quick pair arrives as a double click. Buttons that can sensibly repeat,
// such as Next, act on it too, so two fast presses move two pages, while First or Print act once.
TEST_F(PrintControls, ButtonsActOnTheirNotificationsAfterFocusingThePreview) {
  PrintCtlDialog* bar = open();
  ASSERT_NE(bar, nullptr);
  struct Case {
    uint16_t id;
    const char* onClick;
    const char* onDoubleClick;  // null: a double click does nothing
  };
  const Case cases[] = {
      {kButtonFirstPage, "first", nullptr}, {kButtonPreviousPage, "previous", "previous"},
      {kButtonNextPage, "next", "next"},    {kButtonLastPage, "last", nullptr},
      {kButtonCancel, "cancel", nullptr},   {kButtonPrint, "print", nullptr},
      {kButtonZoom, "zoom", "zoom"},        {kButtonExport, "export", "export"},
      {kButtonMail, "mail", "mail"},
  };
  for (const Case& c : cases) {
    for (uint16_t notification : {plat::kBnClicked, plat::kBnDoubleClicked}) {
      target_.actions.clear();
      // Focus starts on the button, so finding it on the preview afterwards proves that the bar
      // moved it.
      plat::setFocus(button(bar, c.id));
      plat::sendMessage(bar->window(), plat::kWmCommand, c.id, plat::commandLParam(button(bar, c.id), notification));
      const char* expected = notification == plat::kBnClicked ? c.onClick : c.onDoubleClick;
      std::vector<std::string> want;
      if (expected) want.push_back(expected);
      EXPECT_EQ(target_.actions, want) << c.id << " " << notification;
      if (expected) {
        EXPECT_EQ(plat::focusWindow(), preview_) << c.id;
      }
    }
  }
  // A real click on a button ends in the same action.
  target_.actions.clear();
  // Press and release both fall inside the button, which makes the button itself send the
  // notification that was sent by hand above.
  WindowHandle next = button(bar, kButtonNextPage);
  plat::sendMessage(next, plat::kWmLButtonDown, 0, plat::makeLParam(3, 3));
  plat::sendMessage(next, plat::kWmLButtonUp, 0, plat::makeLParam(3, 3));
  EXPECT_EQ(target_.actions, (std::vector<std::string>{"next"}));
}

// The close is posted, not sent, so nothing arrives until the queue runs. Closing the preview can
// destroy the bar, and posting lets the bar's own handler return first. A double click is enough
// to trigger it.
TEST_F(PrintControls, ClosePostsCloseToThePreviewWindow) {
  PrintCtlDialog* bar = open();
  ASSERT_NE(bar, nullptr);
  plat::sendMessage(bar->window(), plat::kWmCommand, kButtonClose,
                    plat::commandLParam(button(bar, kButtonClose), plat::kBnDoubleClicked));
  EXPECT_TRUE(previewMessages().empty());
  runQueued();
  EXPECT_EQ(previewMessages(), (std::vector<uint32_t>{plat::kWmClose}));
  EXPECT_TRUE(target_.actions.empty());
}

TEST_F(PrintControls, TheBarPaintsLightGreyAndGoesWithThePreviewWindow) {
  PrintCtlDialog* bar = open();
  ASSERT_NE(bar, nullptr);
  // The handle is copied because the bar object is gone once the preview window is destroyed, and
  // asking it then would read freed memory.
  WindowHandle window = bar->window();
  // Painting is forced now; otherwise the pixel read below could come from a bar not yet drawn.
  plat::updateWindow(window);
  plat::HDC dc = plat::getDC(window);
  plat::ColorRef background = plat::getPixel(dc, plat::clientRect(window).right - 2, 1);
  plat::releaseDC(window, dc);
  EXPECT_EQ(background, plat::rgb(192, 192, 192));
  // Destroying the preview window takes the bar, its buttons and the
  // object along (the sanitizer sees a leak otherwise).
  plat::destroyWindow(preview_);
  EXPECT_FALSE(plat::isWindow(window));
  EXPECT_EQ(plat::windowCount(), 0u);
}

// Each row sends the colour request that a control makes of its parent and checks the brush
// returned and the background mode left in the device context. Message box colours depend on the
// version: 3.10 gives light grey, 3.0 gives white.
TEST_F(PrintControls, ControlsGetTheirColoursByKindAndWindowsVersion) {
  PrintCtlDialog* bar = open();
  ASSERT_NE(bar, nullptr);
  // Stock objects are shared and keep one handle, so comparing handles is enough to identify the
  // brush.
  auto stock = [](int index) { return static_cast<plat::LResult>(plat::getStockObject(index)); };
  struct Case {
    uint16_t kind;
    plat::Version version;
    plat::LResult brush;
    int bkMode;  // 0: left as it was
  };
  const Case cases[] = {
      {plat::kCtlColorEdit, {3, 10}, stock(plat::kWhiteBrush), plat::kOpaque},
      {plat::kCtlColorStatic, {3, 10}, stock(plat::kLtGrayBrush), plat::kTransparent},
      {plat::kCtlColorButton, {3, 10}, stock(plat::kLtGrayBrush), 0},
      {plat::kCtlColorMsgBox, {3, 10}, stock(plat::kLtGrayBrush), 0},
      {plat::kCtlColorMsgBox, {3, 0}, stock(plat::kWhiteBrush), 0},
  };
  WindowHandle control = plat::dialogItem(bar->window(), kBarTotal);
  for (const Case& c : cases) {
    plat::setWindowsVersion(c.version);
    plat::HDC dc = plat::getDC(control);
    // The mode is read before the message, so a row with 0 can check that the handler left it
    // alone.
    int before = plat::getBkMode(dc);
    plat::LResult brush = plat::sendMessage(bar->window(), plat::kWmCtlColor, dc, plat::commandLParam(control, c.kind));
    EXPECT_EQ(brush, c.brush) << c.kind;
    EXPECT_EQ(plat::getBkMode(dc), c.bkMode ? c.bkMode : before) << c.kind;
    plat::releaseDC(control, dc);
  }
  // The version is global, and the last row left it at 3.0, so it is put back before the control
  // is painted.
  plat::setWindowsVersion({3, 10});
  // A static text paints with the brush its parent gives.
  plat::invalidateRect(control, nullptr, true);
  plat::updateWindow(control);
  plat::HDC dc = plat::getDC(control);
  EXPECT_EQ(plat::getPixel(dc, 1, 1), plat::rgb(192, 192, 192));
  plat::releaseDC(control, dc);
}

}  // namespace
