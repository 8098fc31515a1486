/*
 * Opens a print progress dialog against a fake owner, sends it real window messages and checks
 * both the texts in its window and the calls the owner gets back. The fixture's open() creates the
 * dialog and stores it in output_.dialog, through which text() finds the window, so text() needs a
 * successful open() first and no forgetProgressDialog() since. User gestures return as counts of
 * cancel(), the end of the window as a count of forgetProgressDialog(). The last tests cover who
 * deletes the object when its window goes early or the object goes first.
 */
#include "engine/output/print_progress.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/run/waiting_messages.h"
#include "platform/user/button_control.h"
#include "platform/user/help.h"
#include "platform/user/message_ids.h"
#include "platform/user/window_classes.h"
#include "platform/user/window_styles.h"
#include "tests/output/output_fixture.h"

namespace {

using plat::WindowHandle;

// Stands for the page output: counts the cancels and forgets the dialog
// when told, as the output must.
class FakeOutput : public ProgressDialogOwner {
 public:
  // Writes the flag whose address the scripted run hands to runWaitingMessages, which is how a
  // cancel reaches the loop. The count shows up a gesture that cancels twice.
  void cancel() override {
    ++cancels;
    cancelFlag = 1;
  }
  void forgetProgressDialog() override {
    ++forgets;
    dialog = nullptr;
  }
  PrintProgress* dialog = nullptr;
  int cancels = 0;
  int forgets = 0;
  int16_t cancelFlag = 0;
};

class Progress : public OutputFixture {
 protected:
  // Returns null when create() fails, after deleting the object, because a failed create() leaves
  // it to the caller. Tests therefore assert on the result before using it.
  PrintProgress* open(const char* title = "Sales", WindowHandle parent = 0) {
    auto* dialog = new PrintProgress(parent, &output_, title);
    if (!dialog->create()) {
      delete dialog;
      return nullptr;
    }
    track(dialog->window());
    output_.dialog = dialog;
    return dialog;
  }
  std::string text(uint16_t id) const { return plat::dialogItemText(output_.dialog->window(), id); }
  FakeOutput output_;
};

TEST_F(Progress, ShowsEachStagesStatusAndCountLabel) {
  struct Case {
    int16_t stage;
    const char* status;
    const char* label;
  };
  const Case cases[] = {
      {0, "Reading records", "Records:"},      {1, "Reading and sorting records", "Records:"},
      {2, "Merging sort batches", "Records:"}, {3, "Printing records", "Records:"},
      {4, "Printing pages", "Pages:"},         {5, "Formatting records", "Records:"},
      {6, "Preparing cross-tab", "Rows:"},     {7, "Formatting cross-tab", "Rows:"},
  };
  PrintProgress* dialog = open();
  ASSERT_NE(dialog, nullptr);
  // The last stage shown is 7, and the checks after the loop rely on its texts still standing.
  for (const Case& c : cases) {
    dialog->setStatusText(c.stage);
    dialog->setCountLabel(c.stage);
    EXPECT_EQ(text(kProgressStatus), c.status) << c.stage;
    EXPECT_EQ(text(kProgressCountLabel), c.label) << c.stage;
  }
  // A stage outside the table leaves the texts as they were.
  dialog->setStatusText(8);
  dialog->setCountLabel(-1);
  EXPECT_EQ(text(kProgressStatus), "Formatting cross-tab");
  EXPECT_EQ(text(kProgressCountLabel), "Rows:");
}

TEST_F(Progress, ShowsSignedCountsAndCapsThePercentAt100) {
  PrintProgress* dialog = open();
  ASSERT_NE(dialog, nullptr);
  dialog->setCurrentCount(-5);
  dialog->setTotalCount(2147483647);
  EXPECT_EQ(text(kProgressCurrentCount), "-5");
  EXPECT_EQ(text(kProgressTotalCount), "2147483647");
  struct Case {
    int16_t percent;
    const char* shown;
  };
  // Values beyond either end show 100, so -1 gives 100 and not 0, just as 150 does.
  for (Case c : {Case{0, "0"}, Case{42, "42"}, Case{100, "100"}, Case{150, "100"}, Case{-1, "100"}}) {
    dialog->setPercentDone(c.percent);
    EXPECT_EQ(text(kProgressPercent), c.shown) << c.percent;
  }
}

TEST_F(Progress, CaptionNamesTheTitleAndTheTemplateHoldsItsTexts) {
  PrintProgress* dialog = open("Sales");
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(plat::windowText(dialog->window()), "Printing Sales");
  EXPECT_EQ(text(kProgressCancelButton), "Cancel Printing");
  EXPECT_EQ(plat::windowClassName(plat::dialogItem(dialog->window(), kProgressCancelButton)), kProgressButtonClassName);
  EXPECT_EQ(dialog->isA(), PrintProgress::kClassId);
  dialog->destroy();
  EXPECT_EQ(output_.forgets, 1);
  // Never created, so it has no window, and caption() must work from the title alone. A null title
  // leaves the prefix with its trailing space.
  PrintProgress untitled(0, &output_, nullptr);
  EXPECT_EQ(untitled.caption(), "Printing ");
}

TEST_F(Progress, WithoutAParentItIsCentredOnTheScreenUnchangedInSize) {
  // Set before open(), since the position is worked out from the screen size while the dialog is
  // created: left 250 and top 215 here.
  plat::setScreenSize(800, 600);
  PrintProgress* dialog = open();
  ASSERT_NE(dialog, nullptr);
  plat::Rect r = plat::windowRect(dialog->window());
  EXPECT_EQ(r.width(), 300);
  EXPECT_EQ(r.height(), 170);
  EXPECT_EQ(r.left, (800 - 300) / 2);
  EXPECT_EQ(r.top, (600 - 170) / 2);
}

TEST_F(Progress, WithAParentItStaysWhereTheTemplatePlacesIt) {
  ASSERT_TRUE(plat::registerWindowClass({"Host", plat::defWindowProc, 0, 0, 0}));
  plat::CreateRecord spec;
  spec.className = "Host";
  spec.x = 50;
  spec.y = 40;
  spec.width = 400;
  spec.height = 300;
  WindowHandle host = track(plat::createWindow(spec));
  PrintProgress* dialog = open("Sales", host);
  ASSERT_NE(dialog, nullptr);
  // The dialog's corner falls on the host's own corner. Centring it over the host would give left
  // 100 and top 105 instead.
  EXPECT_EQ(plat::windowRect(dialog->window()).left, 50);
  EXPECT_EQ(plat::windowRect(dialog->window()).top, 40);
}

// The ways a user cancels: each cancels the output once.
TEST_F(Progress, TheButtonEscEnterAndClosingCancelTheOutput) {
  struct Gesture {
    const char* name;
    uint32_t down, up;
    plat::WParam key;
  };
  const Gesture gestures[] = {
      {"click", plat::kWmLButtonDown, plat::kWmLButtonUp, 0},
      {"Esc", plat::kWmKeyDown, plat::kWmKeyUp, plat::kVkEscape},
      {"Enter", plat::kWmKeyDown, plat::kWmKeyUp, plat::kVkReturn},
      {"space", plat::kWmKeyDown, plat::kWmKeyUp, plat::kVkSpace},
  };
  PrintProgress* dialog = open();
  ASSERT_NE(dialog, nullptr);
  WindowHandle button = plat::dialogItem(dialog->window(), kProgressCancelButton);
  // The button has the focus from the start, so keys sent to it below take the path of a user's
  // typing.
  EXPECT_EQ(plat::focusWindow(), button);
  int expected = 0;
  for (const Gesture& g : gestures) {
    plat::sendMessage(button, g.down, g.key, plat::makeLParam(5, 5));
    plat::sendMessage(button, g.up, g.key, plat::makeLParam(5, 5));
    // Counted after the release, so a gesture that cancelled on both press and release would fail
    // here. The dialog stays open after a cancel, which lets one window serve all four gestures.
    EXPECT_EQ(output_.cancels, ++expected) << g.name;
  }
  // Another key does nothing.
  plat::sendMessage(button, plat::kWmKeyDown, 'A', 1);
  plat::sendMessage(button, plat::kWmKeyUp, 'A', 1);
  EXPECT_EQ(output_.cancels, expected);
  // Closing cancels, then the dialog goes and tells its owner.
  WindowHandle window = dialog->window();
  plat::sendMessage(window, plat::kWmClose, 0, 0);
  EXPECT_EQ(output_.cancels, expected + 1);
  EXPECT_FALSE(plat::isWindow(window));
  EXPECT_EQ(output_.forgets, 1);
  EXPECT_EQ(output_.dialog, nullptr);
}

// A user who presses Esc as soon as the dialog shows: the key arrives while
// the run lets its messages run, and the run stops at its next check.
TEST_F(Progress, AScriptedEscDuringTheRunCancelsIt) {
  // Installed before open(), because the answer is looked up by template name when the dialog is
  // shown.
  plat::setDialogResponder([](const plat::DialogCall& call) {
    plat::DialogAnswer answer;
    if (call.templateName == "PrintProgress") answer.pressKey = plat::kVkEscape;
    return answer;
  });
  PrintProgress* dialog = open();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(output_.cancels, 0);
  // The key is still waiting after open(), hence the count of 0 above. Running the messages
  // delivers it, cancel() sets the flag to 1, and the loop then reports Stopped.
  EXPECT_EQ(runWaitingMessages(&output_.cancelFlag), PumpEnd::Stopped);
  EXPECT_EQ(output_.cancels, 1);
  ASSERT_EQ(plat::shownDialogs().size(), 1u);
  EXPECT_EQ(plat::shownDialogs()[0].caption, "Printing Sales");
}

TEST_F(Progress, TheHelpButtonOpensTheHelpIndex) {
  PrintProgress* dialog = open();
  ASSERT_NE(dialog, nullptr);
  plat::clearHelpCalls();
  plat::sendMessage(dialog->window(), plat::kWmCommand, kHelpButton, plat::commandLParam(0, plat::kBnClicked));
  EXPECT_EQ(output_.cancels, 0);
  ASSERT_EQ(plat::helpCalls().size(), 1u);
  EXPECT_EQ(plat::helpCalls()[0].window, dialog->window());
  EXPECT_EQ(plat::helpCalls()[0].command, plat::kHelpIndex);
  EXPECT_EQ(plat::helpCalls()[0].helpFile, ovqtest::runtimeDir() + "/qlw.hlp");
}

// A dialog that goes while it is being set up leaves its object to the
// caller, who deletes it once (the sanitizer sees a double delete or a leak).
class VanishingDialog : public EngineDialog {
 public:
  // The template contains a button of this class, so the class must be registered before create()
  // builds the controls.
  VanishingDialog() : EngineDialog(0, "PrintProgress") { PrintProgress::registerButtonClass(); }

 protected:
  // Runs inside create(), which then finds its window already gone and has to return false without
  // deleting the object.
  void setupWindow() override { plat::destroyWindow(window()); }
};

TEST_F(Progress, ADialogDestroyedWhileMadeIsLeftToTheCaller) {
  auto* dialog = new VanishingDialog;
  EXPECT_FALSE(dialog->create());
  EXPECT_EQ(dialog->window(), 0u);
  delete dialog;
  EXPECT_EQ(plat::windowCount(), 0u);
}

// Deleting a dialog whose window still exists takes the window along.
TEST_F(Progress, DeletingTheObjectDestroysItsWindow) {
  PrintProgress* dialog = open();
  ASSERT_NE(dialog, nullptr);
  WindowHandle window = dialog->window();
  delete dialog;
  EXPECT_FALSE(plat::isWindow(window));
  // The owner is not told when the object is deleted directly, so output_.dialog keeps the old
  // address and text() must not be called after this.
  EXPECT_EQ(output_.forgets, 0);
}

}  // namespace
