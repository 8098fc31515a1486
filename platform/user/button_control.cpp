/*
 * Runs an owner-drawn push button. The window procedure turns mouse, space bar, focus and enable
 * messages into a pressed flag and asks the parent to draw. Mouse and keyboard share press and
 * release, and the flag is always changed before the draw request, because the item state is
 * gathered at the moment of sending.
 */
#include "platform/user/button_control.h"

#include "platform/user/message_ids.h"
#include "platform/user/message_queue.h"
#include "platform/user/message_records.h"
#include "platform/user/window_dc.h"
#include "platform/user/window_manager.h"

namespace plat {
namespace {

// The flag lives in the window's own extra slot, so any number of buttons can share this
// procedure.
constexpr int kPressedSlot = 0;

bool isPressed(WindowHandle window) { return windowLong(window, kPressedSlot) != 0; }
void setPressed(WindowHandle window, bool pressed) { setWindowLong(window, kPressedSlot, pressed ? 1 : 0); }

uint16_t itemState(WindowHandle window) {
  uint16_t state = 0;
  if (isPressed(window)) state |= kOdsSelected;
  if (!isWindowEnabled(window)) state |= kOdsDisabled;
  if (focusWindow() == window) state |= kOdsFocus;
  return state;
}

void sendDrawItem(WindowHandle window, uint16_t action, HDC dc) {
  DrawItemRecord record;
  record.controlType = kOdtButton;
  record.controlId = windowId(window);
  record.itemAction = action;
  record.itemState = itemState(window);
  record.item = window;
  record.dc = dc;
  record.rect = clientRect(window);
  WindowHandle parent = parentWindow(window);
  // The record is on the stack and valid only while sendMessage runs, so the parent must not keep
  // the pointer.
  if (parent) sendMessage(parent, kWmDrawItem, record.controlId, reinterpret_cast<LParam>(&record));
}

// Drawing outside WM_PAINT takes a context of its own.
void drawNow(WindowHandle window, uint16_t action) {
  HDC dc = getDC(window);
  sendDrawItem(window, action, dc);
  if (dc) releaseDC(window, dc);
}

void paint(WindowHandle window) {
  PaintRecord record;
  if (!beginPaint(window, record)) return;
  sendDrawItem(window, kOdaDrawEntire, record.dc);
  endPaint(window, record);
}

bool inside(WindowHandle window, LParam lParam) {
  Rect r = clientRect(window);
  // The words are signed because a release may lie left of or above the button: 0xFFFF is -1, not
  // 65535.
  int32_t x = signedLoWord(lParam);
  int32_t y = signedHiWord(lParam);
  // Right and bottom are exclusive: in a button 80 wide, x = 79 is inside and 80 is not.
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

void press(WindowHandle window) {
  if (!isWindowEnabled(window)) return;
  // The focus moves before the flag is set, so the focus drawing still shows the button unpressed.
  if (focusWindow() != window) setFocus(window);
  setPressed(window, true);
  drawNow(window, kOdaSelect);
}

void release(WindowHandle window, bool clicked) {
  // Ignores a release without a press, such as a mouse button that went down elsewhere.
  if (!isPressed(window)) return;
  setPressed(window, false);
  drawNow(window, kOdaSelect);
  WindowHandle parent = parentWindow(window);
  // Sent last, when the button is already released and redrawn, since the parent's handler may do
  // anything, even destroy it.
  if (parent && clicked) sendMessage(parent, kWmCommand, windowId(window), commandLParam(window, kBnClicked));
}

}  // namespace

LResult buttonWindowProc(WindowHandle window, uint32_t message, WParam wParam, LParam lParam) {
  switch (message) {
    case kWmPaint:
      paint(window);
      return 0;
    case kWmLButtonDown:
      press(window);
      return 0;
    case kWmLButtonUp:
      release(window, inside(window, lParam));
      return 0;
    case kWmKeyDown:
      if (wParam == kVkSpace) press(window);
      return 0;
    case kWmKeyUp:
      if (wParam == kVkSpace) release(window, true);
      return 0;
    case kWmSetFocus:
    case kWmKillFocus:
      drawNow(window, kOdaFocus);
      return 0;
    case kWmEnable:
      // Disabling drops a press in progress, so the release that follows sends no command.
      if (!wParam) setPressed(window, false);
      invalidateRect(window, nullptr, true);
      return 0;
    default:
      return defWindowProc(window, message, wParam, lParam);
  }
}

}  // namespace plat
