/*
 * Drives the window manager and its message queues and checks the exact order in which window
 * procedures are called. Most windows belong to a class whose procedure logs each message in a
 * global list before handling it, and the tests compare that list with the expected one. Sent
 * messages reach the procedure at once, while posted ones wait in the queue of the task that owns
 * the window until they are peeked and dispatched. Tests clear the list after their setup, so that
 * creation messages do not mix with those under test. Window and handle counts at the end show
 * whether destruction left anything behind.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/kernel/handle_table.h"
#include "platform/kernel/system.h"
#include "platform/user/message_ids.h"
#include "platform/user/message_queue.h"
#include "platform/user/message_records.h"
#include "platform/user/window_classes.h"
#include "platform/user/window_manager.h"
#include "platform/user/window_styles.h"
#include "tests/support/temp_platform.h"

namespace {

using ovqtest::TempPlatform;
using plat::WindowHandle;

// The lParam is left out, as it can be a pointer (WM_CREATE passes its CreateRecord there) and
// could not be written down as an expected value. The defaulted comparison lets whole lists be
// compared at once.
struct Event {
  WindowHandle window;
  uint32_t message;
  plat::WParam wParam;
  bool operator==(const Event&) const = default;
};

// The window procedure is a plain function without access to the fixture, so it reports through
// these globals. SetUp resets the first two; the other two are overwritten by the next WM_CREATE.
std::vector<Event> events;
bool refuseCreate = false;
WindowHandle parentSeenInCreate = 0;
int64_t createParamSeen = 0;

// Records every message except the chatty ones, then does the default.
plat::LResult recordingProc(WindowHandle w, uint32_t m, plat::WParam wp, plat::LParam lp) {
  // Logged before it is handled, so messages sent from inside the default procedure come after the
  // one that caused them.
  events.push_back({w, m, wp});
  if (m == plat::kWmCreate) {
    // Read during WM_CREATE to show that the parent link is already in place when the procedure
    // first runs.
    parentSeenInCreate = plat::parentWindow(w);
    createParamSeen = reinterpret_cast<const plat::CreateRecord*>(lp)->createParam;
    // A result of -1 makes createWindow drop the window and return 0.
    return refuseCreate ? -1 : 0;
  }
  return plat::defWindowProc(w, m, wp, lp);
}

class Windows : public TempPlatform {
 protected:
  void SetUp() override {
    TempPlatform::SetUp();
    plat::resetWindowManager();
    events.clear();
    refuseCreate = false;
    // Taken when no window exists, so a test that destroys all its windows must come back to
    // exactly this number.
    baseHandles_ = plat::liveHandleCount();
    // The 2 gives each window of the class two long slots, with indexes 0 and 1.
    ASSERT_TRUE(plat::registerWindowClass({"Recorder", recordingProc, 0, 2, 0}));
  }
  void TearDown() override {
    plat::resetWindowManager();
    TempPlatform::TearDown();
  }
  WindowHandle make(WindowHandle parent = 0, uint32_t style = 0, uint16_t id = 0, int32_t x = 10,
                    int32_t y = 20, int32_t width = 100, int32_t height = 50) {
    plat::CreateRecord spec;
    // Spelled in lower case although the class is "Recorder", so each window made here also relies
    // on the lookup ignoring case. Unless the style says otherwise, the window is hidden and has
    // no border, and a nonzero parent makes it a child.
    spec.className = "recorder";
    spec.text = "title";
    spec.parent = parent;
    spec.style = style | (parent ? plat::kWsChild : 0);
    spec.id = id;
    spec.x = x;
    spec.y = y;
    spec.width = width;
    spec.height = height;
    spec.createParam = 77;
    return plat::createWindow(spec);
  }
  std::vector<uint32_t> messagesOf(WindowHandle w) const {
    std::vector<uint32_t> out;
    for (const Event& e : events)
      if (e.window == w) out.push_back(e.message);
    return out;
  }
  uint32_t baseHandles_ = 0;
};

TEST_F(Windows, ClassesAreRegisteredOnceByCaseBlindName) {
  // Three refusals: a name that differs from a registered one only in case, a missing procedure
  // and an empty name.
  EXPECT_FALSE(plat::registerWindowClass({"RECORDER", recordingProc, 0, 0, 0}));
  EXPECT_FALSE(plat::registerWindowClass({"NoProc", nullptr, 0, 0, 0}));
  EXPECT_FALSE(plat::registerWindowClass({"", recordingProc, 0, 0, 0}));
  ASSERT_NE(plat::findWindowClass("rEcOrDeR"), nullptr);
  // The lookup ignores case, but the class keeps the spelling it was registered with.
  EXPECT_EQ(plat::findWindowClass("rEcOrDeR")->name, "Recorder");

  plat::CreateRecord unknown;
  unknown.className = "NoSuchClass";
  EXPECT_EQ(plat::createWindow(unknown), 0u);

  WindowHandle w = make();
  ASSERT_NE(w, 0u);
  EXPECT_EQ(plat::windowClassName(w), "Recorder");
  EXPECT_FALSE(plat::unregisterWindowClass("Recorder"));  // a window of it exists
  EXPECT_TRUE(plat::destroyWindow(w));
  EXPECT_TRUE(plat::unregisterWindowClass("recorder"));
  EXPECT_EQ(plat::findWindowClass("Recorder"), nullptr);
}

TEST_F(Windows, CreateSendsCreateSizeMoveAndShowsAChildInItsParent) {
  WindowHandle top = make(0, plat::kWsCaption | plat::kWsVisible);
  ASSERT_NE(top, 0u);
  EXPECT_EQ(messagesOf(top), (std::vector<uint32_t>{plat::kWmCreate, plat::kWmSize, plat::kWmMove,
                                                     plat::kWmShowWindow}));
  EXPECT_EQ(createParamSeen, 77);
  EXPECT_TRUE(plat::isWindowVisible(top));
  // Caption window: 1-pixel border, caption of 19 above the client area.
  EXPECT_EQ(plat::windowRect(top), (plat::Rect{10, 20, 110, 70}));
  // Width 100 less two borders gives 98; height 50 less two borders and the caption of 19 gives
  // 29.
  EXPECT_EQ(plat::clientRect(top), (plat::Rect{0, 0, 98, 29}));

  WindowHandle child = make(top, plat::kWsBorder, 101, 5, 6, 30, 20);
  ASSERT_NE(child, 0u);
  EXPECT_EQ(parentSeenInCreate, top);
  EXPECT_EQ(plat::parentWindow(child), top);
  EXPECT_EQ(plat::childWindows(top), std::vector<WindowHandle>{child});
  EXPECT_EQ(plat::dialogItem(top, 101), child);
  EXPECT_EQ(plat::dialogItem(top, 102), 0u);
  EXPECT_FALSE(plat::isWindowVisible(child));  // created without kWsVisible
  // The child sits in the parent's client area: (11 + 5, 40 + 6) on the screen.
  EXPECT_EQ(plat::windowRect(child), (plat::Rect{16, 46, 46, 66}));
  EXPECT_EQ(plat::clientRect(child), (plat::Rect{0, 0, 28, 18}));
  // The inverse of the sum above: 16 - 11 = 5 and 46 - 40 = 6.
  EXPECT_EQ(plat::screenToClient(top, {16, 46}), (plat::Point{5, 6}));
  // Goes from client to window: a 28 by 18 client area grows by one pixel on each side to 30 by
  // 20, the size the child was created with.
  EXPECT_EQ(plat::adjustWindowRect({0, 0, 28, 18}, plat::kWsBorder), (plat::Rect{-1, -1, 29, 19}));

  events.clear();
  // The position stays (5, 6) and only the width changes, so WM_SIZE is sent without a WM_MOVE.
  ASSERT_TRUE(plat::moveWindow(child, 5, 6, 40, 20, false));
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].message, plat::kWmSize);

  // A child needs a live parent; a refused WM_CREATE leaves nothing behind.
  plat::CreateRecord orphan;
  orphan.className = "Recorder";
  orphan.style = plat::kWsChild;
  orphan.parent = 12345;
  EXPECT_EQ(plat::createWindow(orphan), 0u);
  // Counted before the refused creation, so the two checks after it show that neither the window
  // list nor the parent's child list keeps the failed window.
  size_t before = plat::windowCount();
  refuseCreate = true;
  EXPECT_EQ(make(top), 0u);
  EXPECT_EQ(plat::windowCount(), before);
  EXPECT_EQ(plat::childWindows(top), std::vector<WindowHandle>{child});
}

TEST_F(Windows, SentMessagesRunAtOncePostedOnesWaitInOrder) {
  WindowHandle a = make(), b = make();
  events.clear();
  // After these three calls the queue holds wParam 1 for a, 2 for b and 3 for a. The peeks below
  // take them out of order through filters, which is why 1 is left for the end.
  ASSERT_TRUE(plat::postMessage(a, plat::kWmUser + 1, 1, 0));
  ASSERT_TRUE(plat::postMessage(b, plat::kWmUser + 2, 2, 0));
  ASSERT_TRUE(plat::postMessage(a, plat::kWmCommand, 3, 0));
  EXPECT_TRUE(events.empty());
  // The sent message overtakes the three queued ones and does not touch them.
  EXPECT_EQ(plat::sendMessage(a, plat::kWmUser + 9, 9, 0), 0);
  EXPECT_EQ(events, (std::vector<Event>{{a, plat::kWmUser + 9, 9}}));
  EXPECT_FALSE(plat::postMessage(999999, plat::kWmUser, 0, 0));

  plat::Message m;
  // Without remove the same message is seen again.
  ASSERT_TRUE(plat::peekMessage(m, 0, 0, 0, plat::kPmNoRemove));
  EXPECT_EQ(m.wParam, 1u);
  ASSERT_TRUE(plat::peekMessage(m, 0, 0, 0, plat::kPmNoRemove));
  EXPECT_EQ(m.wParam, 1u);
  // Filters pick the oldest matching message.
  ASSERT_TRUE(plat::peekMessage(m, b, 0, 0, plat::kPmRemove));
  EXPECT_EQ(m.wParam, 2u);
  // With the lower and upper limit equal, the filter picks one message number, again passing over
  // the older wParam 1.
  ASSERT_TRUE(plat::peekMessage(m, 0, plat::kWmCommand, plat::kWmCommand, plat::kPmRemove));
  EXPECT_EQ(m.wParam, 3u);
  EXPECT_FALSE(plat::peekMessage(m, b, 0, 0, plat::kPmRemove));

  events.clear();
  ASSERT_TRUE(plat::peekMessage(m, 0, 0, 0, plat::kPmRemove));
  // Peeking only takes the message off the queue; the window procedure runs here.
  plat::dispatchMessage(m);
  EXPECT_EQ(events, (std::vector<Event>{{a, plat::kWmUser + 1, 1}}));
  EXPECT_FALSE(plat::peekMessage(m, 0, 0, 0, plat::kPmRemove));
}

TEST_F(Windows, QuitComesAfterPostedMessagesAndIsTakenOnce) {
  WindowHandle w = make();
  ASSERT_TRUE(plat::postMessage(w, plat::kWmUser, 0, 0));
  plat::postQuitMessage(3);
  plat::Message m;
  // The range begins just past WM_QUIT and does not hold WM_USER either, so nothing matches and
  // both stay pending.
  EXPECT_FALSE(plat::peekMessage(m, w, plat::kWmQuit + 1, plat::kWmQuit + 2, plat::kPmRemove));
  ASSERT_TRUE(plat::peekMessage(m, 0, 0, 0, plat::kPmRemove));
  EXPECT_EQ(m.message, plat::kWmUser);
  EXPECT_FALSE(plat::peekMessage(m, w, 0, 0, plat::kPmRemove));  // quit has no window
  // A message range does not hold quit back, unlike the window filter above: it is reported
  // although only WM_COMMAND was asked for. With kPmNoRemove it stays pending, so the next peek
  // gets it again and takes it.
  ASSERT_TRUE(plat::peekMessage(m, 0, plat::kWmCommand, plat::kWmCommand, plat::kPmNoRemove));
  EXPECT_EQ(m.message, plat::kWmQuit);
  ASSERT_TRUE(plat::peekMessage(m, 0, 0, 0, plat::kPmRemove));
  EXPECT_EQ(m.message, plat::kWmQuit);
  EXPECT_EQ(m.window, 0u);
  // The exit code given to postQuitMessage arrives as the wParam.
  EXPECT_EQ(m.wParam, 3u);
  EXPECT_FALSE(plat::peekMessage(m, 0, 0, 0, plat::kPmRemove));
}

TEST_F(Windows, EachTaskSeesOnlyItsOwnQueue) {
  // A window belongs to the task that is current when it is created, and postQuitMessage also acts
  // on the current task. The switches therefore decide which queue each later call uses.
  plat::setCurrentTask(1);
  WindowHandle mine = make();
  plat::setCurrentTask(2);
  WindowHandle theirs = make();
  EXPECT_EQ(plat::windowTask(theirs), 2);
  plat::postQuitMessage(0);

  plat::setCurrentTask(1);
  ASSERT_TRUE(plat::postMessage(theirs, plat::kWmUser, 2, 0));  // goes to task 2
  ASSERT_TRUE(plat::postMessage(0, plat::kWmUser, 1, 0));       // goes to the caller
  EXPECT_EQ(plat::queuedMessageCount(1), 1u);
  // Task 2 has a quit pending as well, but the count covers posted messages only.
  EXPECT_EQ(plat::queuedMessageCount(2), 1u);
  plat::Message m;
  ASSERT_TRUE(plat::peekMessage(m, 0, 0, 0, plat::kPmRemove));
  EXPECT_EQ(m.window, 0u);
  EXPECT_EQ(m.wParam, 1u);
  EXPECT_FALSE(plat::peekMessage(m, 0, 0, 0, plat::kPmRemove));  // task 2's quit is not ours

  plat::setCurrentTask(2);
  ASSERT_TRUE(plat::peekMessage(m, 0, 0, 0, plat::kPmRemove));
  EXPECT_EQ(m.window, theirs);
  ASSERT_TRUE(plat::peekMessage(m, 0, 0, 0, plat::kPmRemove));
  EXPECT_EQ(m.message, plat::kWmQuit);
  // A message sent across tasks still runs at once.
  events.clear();
  // The sender is task 2 and the window belongs to task 1, yet no switch or queue is involved.
  plat::sendMessage(mine, plat::kWmUser, 5, 0);
  EXPECT_EQ(events, (std::vector<Event>{{mine, plat::kWmUser, 5}}));
}

TEST_F(Windows, DestroyingAParentDestroysItsChildrenAndTheirMessages) {
  WindowHandle top = make();
  WindowHandle child = make(top);
  WindowHandle grandchild = make(child);
  WindowHandle sibling = make(top);
  WindowHandle other = make();
  // The focus is put on the deepest window so that destroying its ancestor has to move it away,
  // which adds a WM_KILLFOCUS to the expected list.
  plat::setFocus(grandchild);
  ASSERT_TRUE(plat::postMessage(grandchild, plat::kWmUser, 0, 0));
  ASSERT_TRUE(plat::postMessage(other, plat::kWmUser, 0, 0));
  EXPECT_TRUE(plat::isChildWindow(top, grandchild));
  EXPECT_FALSE(plat::isChildWindow(child, sibling));

  events.clear();
  ASSERT_TRUE(plat::destroyWindow(top));
  // The focus leaves first. WM_DESTROY then goes from a parent down to its children and
  // WM_NCDESTROY comes back up, one subtree at a time: child and grandchild are finished before
  // sibling gets its first message, and top closes the list.
  std::vector<Event> expected = {
      {grandchild, plat::kWmKillFocus, 0}, {top, plat::kWmDestroy, 0},          {child, plat::kWmDestroy, 0},
      {grandchild, plat::kWmDestroy, 0},   {grandchild, plat::kWmNcDestroy, 0}, {child, plat::kWmNcDestroy, 0},
      {sibling, plat::kWmDestroy, 0},      {sibling, plat::kWmNcDestroy, 0},    {top, plat::kWmNcDestroy, 0},
  };
  EXPECT_EQ(events, expected);
  for (WindowHandle gone : {top, child, grandchild, sibling}) EXPECT_FALSE(plat::isWindow(gone));
  EXPECT_FALSE(plat::destroyWindow(top));
  EXPECT_EQ(plat::focusWindow(), 0u);
  EXPECT_EQ(plat::queuedMessageCount(1), 1u);  // only the other window's message is left
  // Sending to a destroyed window is harmless: no procedure runs and the result is 0.
  EXPECT_EQ(plat::sendMessage(child, plat::kWmUser, 0, 0), 0);

  // WM_CLOSE through the default procedure destroys the window.
  plat::sendMessage(other, plat::kWmClose, 0, 0);
  EXPECT_FALSE(plat::isWindow(other));
  EXPECT_EQ(plat::windowCount(), 0u);
  // The handle count returns to its starting value only if all five windows gave up their handles.
  EXPECT_EQ(plat::liveHandleCount(), baseHandles_);
}

// Handlers that destroy windows in the middle of creation or destruction.
plat::LResult rudeProc(WindowHandle w, uint32_t m, plat::WParam wp, plat::LParam lp) {
  // The id selects the behaviour: a window with id 1 destroys itself before createWindow has
  // returned, one with another id survives its creation.
  if (m == plat::kWmCreate && plat::windowId(w) == 1) plat::destroyWindow(w);
  // Destroying the parent from the child's WM_DESTROY leads back to the child, which is already
  // being destroyed, so destroyWindow has to cope with being entered again for the same window.
  if (m == plat::kWmDestroy) plat::destroyWindow(plat::parentWindow(w));
  return plat::defWindowProc(w, m, wp, lp);
}

TEST_F(Windows, HandlersThatDestroyWindowsMidwayLeaveNothingBehind) {
  ASSERT_TRUE(plat::registerWindowClass({"Rude", rudeProc, 0, 0, 0}));
  plat::CreateRecord spec;
  spec.className = "Rude";
  spec.id = 1;
  // The procedure does not refuse the creation here: the same default result lets the window with
  // id 2 live. createWindow must notice that the handle died and return 0 instead of a stale
  // value.
  EXPECT_EQ(plat::createWindow(spec), 0u);  // destroyed itself in WM_CREATE

  WindowHandle parent = make();
  spec.id = 2;
  spec.parent = parent;
  spec.style = plat::kWsChild;
  WindowHandle child = plat::createWindow(spec);
  ASSERT_NE(child, 0u);
  ASSERT_TRUE(plat::destroyWindow(child));  // its WM_DESTROY destroys the parent
  EXPECT_FALSE(plat::isWindow(parent));
  EXPECT_EQ(plat::windowCount(), 0u);
  EXPECT_EQ(plat::liveHandleCount(), baseHandles_);
}

TEST_F(Windows, UpdatesBecomePaintMessagesForVisibleWindowsUntilValidated) {
  WindowHandle w = make();
  plat::Message m;
  // A null rectangle stands for the whole client area.
  ASSERT_TRUE(plat::invalidateRect(w, nullptr, true));
  EXPECT_FALSE(plat::peekMessage(m, 0, 0, 0, plat::kPmRemove));  // hidden windows do not paint
  // Clears the pending update, so the WM_PAINT expected below is owed to showing the window and
  // not to this earlier call.
  plat::validateRect(w, nullptr);

  plat::showWindow(w, plat::kSwShow);
  ASSERT_TRUE(plat::postMessage(w, plat::kWmUser, 0, 0));
  ASSERT_TRUE(plat::peekMessage(m, 0, 0, 0, plat::kPmRemove));
  EXPECT_EQ(m.message, plat::kWmUser);  // posted messages come first
  ASSERT_TRUE(plat::peekMessage(m, 0, 0, 0, plat::kPmRemove));
  EXPECT_EQ(m.message, plat::kWmPaint);
  ASSERT_TRUE(plat::peekMessage(m, 0, plat::kWmPaint, plat::kWmPaint, plat::kPmRemove));
  EXPECT_EQ(m.message, plat::kWmPaint);  // still pending: removing does not validate
  // Unlike quit, a paint message obeys the message range.
  EXPECT_FALSE(plat::peekMessage(m, 0, plat::kWmCommand, plat::kWmCommand, plat::kPmRemove));

  plat::dispatchMessage(m);  // the default procedure validates
  // With a null rectangle updateRect only tells whether an update is pending.
  EXPECT_FALSE(plat::updateRect(w, nullptr));
  EXPECT_FALSE(plat::peekMessage(m, 0, 0, 0, plat::kPmRemove));

  plat::Rect part{10, 10, 20, 20};
  plat::invalidateRect(w, &part, false);
  plat::Rect pending;
  ASSERT_TRUE(plat::updateRect(w, &pending));
  EXPECT_EQ(pending, part);
  plat::PaintRecord paint;
  ASSERT_TRUE(plat::beginPaint(w, paint));
  EXPECT_EQ(paint.rect, part);
  // The flag comes from the last argument of invalidateRect, which was false.
  EXPECT_FALSE(paint.erase);
  // The update is already gone after beginPaint, without waiting for endPaint.
  EXPECT_FALSE(plat::updateRect(w, nullptr));

  plat::invalidateRect(w, &part, false);
  events.clear();
  // Calls the window procedure directly: the WM_PAINT is logged with no peek or dispatch in
  // between.
  plat::updateWindow(w);
  EXPECT_EQ(events, (std::vector<Event>{{w, plat::kWmPaint, 0}}));
}

TEST_F(Windows, TextEnableFocusAndLongsKeepTheirState) {
  WindowHandle a = make(), b = make();
  EXPECT_EQ(plat::windowText(a), "title");
  ASSERT_TRUE(plat::setWindowText(a, "A longer title"));
  char small[5];
  // The buffer of 5 takes four characters and the terminator, and the result counts the characters
  // without it.
  EXPECT_EQ(plat::getWindowText(a, small, sizeof small), 4u);
  EXPECT_STREQ(small, "A lo");
  EXPECT_EQ(plat::sendMessage(a, plat::kWmGetTextLength, 0, 0), 14);

  events.clear();
  // The result tells whether the window was disabled before the call: false the first time, then
  // true twice. Only the first and third calls change the state, so two WM_ENABLE messages are
  // logged, with wParam 0 and 1.
  EXPECT_FALSE(plat::enableWindow(a, false));
  EXPECT_FALSE(plat::isWindowEnabled(a));
  EXPECT_TRUE(plat::enableWindow(a, false));  // no change, no message
  EXPECT_TRUE(plat::enableWindow(a, true));
  EXPECT_EQ(events, (std::vector<Event>{{a, plat::kWmEnable, 0}, {a, plat::kWmEnable, 1}}));

  events.clear();
  EXPECT_EQ(plat::setFocus(a), 0u);
  EXPECT_EQ(plat::setFocus(b), a);
  EXPECT_EQ(plat::focusWindow(), b);
  // The loser hears first, and each message names the other window in its wParam: a is told that b
  // gains the focus, b that a had it. The first WM_SETFOCUS carries 0, as no window had it before.
  EXPECT_EQ(events, (std::vector<Event>{{a, plat::kWmSetFocus, 0}, {a, plat::kWmKillFocus, b},
                                        {b, plat::kWmSetFocus, a}}));

  // The value needs more than 32 bits, so it survives only if the slots are 64 bits wide. The
  // result is the slot's previous content, here 0.
  EXPECT_EQ(plat::setWindowLong(a, 1, int64_t{1} << 40), 0);
  EXPECT_EQ(plat::windowLong(a, 1), int64_t{1} << 40);
  // Index 2 is one past the last slot: nothing is stored and reading it back gives 0.
  EXPECT_EQ(plat::setWindowLong(a, 2, 5), 0);  // the class has two slots
  EXPECT_EQ(plat::windowLong(a, 2), 0);
  // User data lives apart from the numbered class slots, and each window has its own, so b still
  // reads 0.
  plat::setWindowLong(a, plat::kGwlUserData, -7);
  EXPECT_EQ(plat::windowLong(a, plat::kGwlUserData), -7);
  EXPECT_EQ(plat::windowLong(b, plat::kGwlUserData), 0);
}

}  // namespace
