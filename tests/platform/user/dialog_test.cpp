/*
 * Drives dialogs made from in-memory templates through lookup, creation, focus, keys and closing.
 * The fixture registers a module with three templates, and the shared dialog procedure appends
 * what it receives to a global list that the tests compare. Creation itself adds an init entry, so
 * tests clear the list before the step they look at. Messages sent directly take effect at once,
 * while posted ones, such as a responder's answer, arrive when the test runs the message loop.
 * Window manager, queues and dialogs are global state, which is why they are reset both before and
 * after a test.
 */
#include "platform/user/dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/kernel/dialog_resources.h"
#include "platform/kernel/modules.h"
#include "platform/user/button_control.h"
#include "platform/user/message_ids.h"
#include "platform/user/message_queue.h"
#include "platform/user/window_classes.h"
#include "platform/user/window_manager.h"
#include "platform/user/window_styles.h"
#include "tests/support/temp_platform.h"

namespace {

using plat::WindowHandle;

// The last message parameter is not kept, so comparisons rest on the message and wParam.
struct Seen {
  uint32_t message;
  plat::WParam wParam;
  bool operator==(const Seen&) const = default;
};
std::vector<Seen> seen;
// What the procedure answers to a close message: true keeps the dialog, false leaves it to the
// default handling.
bool closeHandled = false;

// Records the dialog's init, commands and close; lets the rest through.
bool recordingDialog(WindowHandle dialog, uint32_t message, plat::WParam wParam, plat::LParam) {
  if (message == plat::kWmInitDialog || message == plat::kWmCommand) {
    seen.push_back({message, wParam});
    // Changes a control during init, which works because the controls exist by then. The text it
    // sets can be read back after creation.
    if (message == plat::kWmInitDialog) plat::setDialogItemText(dialog, 10, "set up");
    return true;
  }
  if (message == plat::kWmClose) {
    seen.push_back({message, wParam});
    return closeHandled;
  }
  return false;
}

// Cancel is the one item with kWsTabStop, so it gets the focus although it comes last and OK
// stands before it.
constexpr plat::DialogItemTemplate kItems[] = {
    {plat::kStaticClassName, "Status", 10, 5, 5, 100, 16, plat::kWsVisible},
    {plat::kButtonClassName, "OK", 1, 5, 30, 60, 20, plat::kWsVisible},
    {plat::kButtonClassName, "Cancel", 2, 70, 30, 60, 20, plat::kWsVisible | plat::kWsTabStop},
};
// A template has either a name with number 0, or a number and no name. "Numbered" uses just the
// first item, and "Broken" gets its item in SetUp.
constexpr plat::DialogTemplate kTemplates[] = {
    {0, "Sample", nullptr, "Sample caption", plat::kWsPopup | plat::kWsCaption | plat::kWsVisible, 20, 30, 200, 100,
     kItems, std::size(kItems)},
    {7, nullptr, nullptr, "Numbered", plat::kWsPopup, 0, 0, 50, 50, kItems, 1},
    {0, "Broken", nullptr, "", plat::kWsPopup, 0, 0, 50, 50, nullptr, 0},
};
// No window class of this name is registered, so making the control has to fail.
constexpr plat::DialogItemTemplate kBadItem[] = {{"NoSuchClass", "", 3, 0, 0, 10, 10, 0}};

class Dialogs : public ovqtest::TempPlatform {
 protected:
  void SetUp() override {
    TempPlatform::SetUp();
    plat::resetWindowManager();
    plat::resetMessageQueues();
    plat::resetDialogs();
    seen.clear();
    closeHandled = false;
    module_ = plat::registerBuiltinModule("dialogtest");
    // A writable copy, since the constants cannot be changed and entry 2, "Broken", still needs
    // its bad item. It is a member so that the templates stay in place for as long as the module
    // is registered.
    templates_.assign(std::begin(kTemplates), std::end(kTemplates));
    templates_[2].items = kBadItem;
    templates_[2].itemCount = 1;
    plat::setModuleDialogs(module_, templates_.data(), templates_.size());
  }
  void TearDown() override {
    // Comes before the vector goes away, so the module holds no templates that are gone.
    plat::forgetModuleDialogs(module_);
    plat::resetDialogs();
    plat::resetMessageQueues();
    plat::resetWindowManager();
    TempPlatform::TearDown();
  }
  // The 42 is the dialog parameter that dialogParam returns later.
  WindowHandle make(const char* name, WindowHandle parent = 0) {
    return plat::createDialog(module_, name, parent, recordingDialog, 42);
  }
  // Runs the posted messages, as the engine's pump does.
  void runMessages() {
    // Ends when the queue is empty or at a quit message, which is then already removed from the
    // queue.
    plat::Message m;
    while (plat::peekMessage(m, 0, 0, 0, plat::kPmRemove) && m.message != plat::kWmQuit) plat::dispatchMessage(m);
  }
  plat::ModuleHandle module_ = 0;
  std::vector<plat::DialogTemplate> templates_;
};

TEST_F(Dialogs, TemplatesAreFoundByNameBlindToCaseOrByNumber) {
  // Turns a null result into "none", so a failed lookup shows as a text mismatch instead of a
  // crash.
  auto caption = [&](const plat::DialogTemplate* t) { return std::string(t ? t->caption : "none"); };
  EXPECT_EQ(caption(plat::findDialogResource(module_, "sAMPLE")), "Sample caption");
  EXPECT_EQ(caption(plat::findDialogResource(module_, "#7")), "Numbered");
  EXPECT_EQ(caption(plat::findDialogResource(module_, uint16_t{7})), "Numbered");
  EXPECT_EQ(plat::findDialogResource(module_, "Missing"), nullptr);
  // Two templates carry number 0, yet it finds neither: 0 marks a template known by name.
  EXPECT_EQ(plat::findDialogResource(module_, "#0"), nullptr);
  EXPECT_EQ(plat::findDialogResource(module_ + 1, "Sample"), nullptr);
}

TEST_F(Dialogs, MakesTheControlsThenInitDialogThenShowsAndFocusesTheFirstTabStop) {
  // The parent uses the same procedure and so records its own init; the list is cleared below
  // before the real dialog is made.
  WindowHandle parent = plat::createDialog(module_, "#7", 0, recordingDialog, 0);
  ASSERT_NE(parent, 0u);
  // Moved away from the screen origin, so that placing the child by screen coordinates would give
  // a different result.
  plat::moveWindow(parent, 100, 50, 50, 50, false);
  plat::showWindow(parent, plat::kSwShow);
  seen.clear();
  WindowHandle dialog = make("Sample", parent);
  ASSERT_NE(dialog, 0u);
  // wParam is the handle of the control about to get the focus, here Cancel. This also proves that
  // the controls were made before the message.
  EXPECT_EQ(seen, (std::vector<Seen>{{plat::kWmInitDialog, static_cast<plat::WParam>(plat::dialogItem(dialog, 2))}}));
  EXPECT_EQ(plat::dialogParam(dialog), 42);
  EXPECT_EQ(plat::windowText(dialog), "Sample caption");
  EXPECT_EQ(plat::dialogItemText(dialog, 10), "set up");
  EXPECT_EQ(plat::dialogItemText(dialog, 2), "Cancel");
  EXPECT_EQ(plat::childWindows(dialog).size(), 3u);
  EXPECT_TRUE(plat::isWindowVisible(dialog));
  EXPECT_EQ(plat::focusWindow(), plat::dialogItem(dialog, 2));
  // Placed in the parent's client area.
  plat::Point origin = plat::clientToScreen(parent, {20, 30});
  // The template's position (20, 30) counts from the parent's client area, so it is converted to
  // the screen before comparing.
  EXPECT_EQ(plat::windowRect(dialog).left, origin.x);
  EXPECT_EQ(plat::windowRect(dialog).top, origin.y);
  EXPECT_FALSE(plat::setDialogItemText(dialog, 99, "x"));
}

TEST_F(Dialogs, AMissingTemplateOrAControlOfAnUnknownClassLeavesNoWindow) {
  // The count taken here catches windows left behind when creation stops halfway, as with the
  // unknown control class.
  size_t before = plat::windowCount();
  EXPECT_EQ(make("Missing"), 0u);
  EXPECT_EQ(make("Broken"), 0u);
  // A template that works elsewhere is refused here because no procedure is given.
  EXPECT_EQ(plat::createDialog(module_, "Sample", 0, nullptr, 0), 0u);
  EXPECT_EQ(plat::windowCount(), before);
}

TEST_F(Dialogs, TheResponderIsAskedAndItsClickOrKeyArrivesWhenMessagesRun) {
  std::vector<std::string> asked;
  // Captures a local by reference and stays installed until TearDown resets the dialogs, so no
  // dialog may be made in between.
  plat::setDialogResponder([&](const plat::DialogCall& call) {
    asked.push_back(call.templateName + "|" + call.caption);
    // Names the control to click, 1 for OK, and a key to press afterwards.
    return plat::DialogAnswer{1, plat::kVkSpace};
  });
  WindowHandle dialog = make("Sample");
  ASSERT_NE(dialog, 0u);
  EXPECT_EQ(asked, (std::vector<std::string>{"Sample|Sample caption"}));
  ASSERT_EQ(plat::shownDialogs().size(), 1u);
  EXPECT_EQ(plat::shownDialogs()[0].dialog, dialog);
  // Cleared after creation, so what follows must have been posted by the responder and not handled
  // inside createDialog.
  seen.clear();
  runMessages();
  // The click on OK, then the space bar on the focused Cancel button.
  EXPECT_EQ(seen, (std::vector<Seen>{{plat::kWmCommand, 1}, {plat::kWmCommand, 2}}));
}

TEST_F(Dialogs, TheSpaceBarClicksAButtonAndOtherKeysDoNot) {
  WindowHandle dialog = make("Sample");
  WindowHandle cancel = plat::dialogItem(dialog, 2);
  seen.clear();
  plat::sendMessage(cancel, plat::kWmKeyDown, plat::kVkReturn, 1);
  plat::sendMessage(cancel, plat::kWmKeyUp, plat::kVkReturn, 1);
  // The click happens on release, but only after a press of the same key; a lone release does
  // nothing.
  plat::sendMessage(cancel, plat::kWmKeyUp, plat::kVkSpace, 1);  // no press before
  EXPECT_TRUE(seen.empty());
  plat::sendMessage(cancel, plat::kWmKeyDown, plat::kVkSpace, 1);
  plat::sendMessage(cancel, plat::kWmKeyUp, plat::kVkSpace, 1);
  // Press and release together give one command, carrying the control's id 2.
  EXPECT_EQ(seen, (std::vector<Seen>{{plat::kWmCommand, 2}}));
  // A disabled button is not pressed.
  seen.clear();
  // Disabled after a successful click, so the silence that follows comes from the disabling alone.
  plat::enableWindow(cancel, false);
  plat::sendMessage(cancel, plat::kWmKeyDown, plat::kVkSpace, 1);
  plat::sendMessage(cancel, plat::kWmKeyUp, plat::kVkSpace, 1);
  EXPECT_TRUE(seen.empty());
}

TEST_F(Dialogs, FocusOnTheDialogGoesToItsFirstTabStop) {
  WindowHandle dialog = make("Sample");
  // Creation has already put the focus on Cancel; taking it away first makes the next call prove
  // something.
  plat::setFocus(0);
  plat::setFocus(dialog);
  EXPECT_EQ(plat::focusWindow(), plat::dialogItem(dialog, 2));
}

TEST_F(Dialogs, CloseIsTheProceduresOrElseDestroysTheDialog) {
  WindowHandle dialog = make("Sample");
  // The same message is sent twice: first the procedure claims it and the window stays, then it
  // declines and the default handling destroys the dialog.
  closeHandled = true;
  plat::sendMessage(dialog, plat::kWmClose, 0, 0);
  EXPECT_TRUE(plat::isWindow(dialog));
  closeHandled = false;
  plat::sendMessage(dialog, plat::kWmClose, 0, 0);
  EXPECT_FALSE(plat::isWindow(dialog));
}

// A window that never paints must not keep a message loop busy.
plat::LResult lazyPainter(WindowHandle w, uint32_t m, plat::WParam wp, plat::LParam lp) {
  // Returns without painting or calling the default procedure, so nothing here marks the window as
  // painted.
  if (m == plat::kWmPaint) return 0;
  return plat::defWindowProc(w, m, wp, lp);
}

TEST_F(Dialogs, APaintMessageIsGoneOnceDispatchedEvenWhenNothingPainted) {
  ASSERT_TRUE(plat::registerWindowClass({"Lazy", lazyPainter, 0, 0, 0}));
  plat::CreateRecord spec;
  spec.className = "Lazy";
  spec.width = spec.height = 10;
  // The window has to be visible, since the paint message that the loop waits for comes from that.
  spec.style = plat::kWsVisible;
  WindowHandle w = plat::createWindow(spec);
  ASSERT_NE(w, 0u);
  int steps = 0;
  plat::Message m;
  // The limit of 10 turns an endless stream of paint messages into a failed count instead of a
  // hanging test.
  while (plat::peekMessage(m, 0, 0, 0, plat::kPmRemove) && steps < 10) {
    EXPECT_EQ(m.message, plat::kWmPaint);
    plat::dispatchMessage(m);
    ++steps;
  }
  // One step means that dispatching alone used up the paint request.
  EXPECT_EQ(steps, 1);
}

}  // namespace
