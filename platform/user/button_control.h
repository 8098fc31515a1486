#pragma once
// The push button control, owner-drawn (kBsOwnerDraw): the button keeps its
// pressed state and leaves every drawing to its parent, which gets
// WM_DRAWITEM with a record of the button (control type kOdtButton, its id,
// state, client rectangle and a device context of the button window):
//   - WM_PAINT: draw entire (kOdaDrawEntire);
//   - WM_LBUTTONDOWN: takes the focus, becomes pressed, selection change;
//   - WM_LBUTTONUP: when pressed, released, selection change, then
//     WM_COMMAND to the parent with the id and kBnClicked when the release
//     lies inside the button;
//   - WM_SETFOCUS, WM_KILLFOCUS: focus change (kOdaFocus);
//   - WM_ENABLE: the button is invalidated, so it is drawn again;
//   - WM_KEYDOWN with the space bar: as WM_LBUTTONDOWN; WM_KEYUP with the
//     space bar: when pressed, released, selection change, then WM_COMMAND
//     with kBnClicked (a key press always lies inside the button).
// The item state has kOdsSelected while pressed, kOdsDisabled while the
// window is disabled and kOdsFocus while it has the focus.
//
// A class whose windows behave as this button registers with
// buttonWindowProc as its procedure (or hands it the messages it does not
// handle itself) and at least kButtonClassSlots extra slots.
#include <cstdint>

#include "platform/user/window_types.h"

namespace plat {

constexpr uint16_t kBnClicked = 0;
constexpr uint16_t kBnDoubleClicked = 5;
constexpr int kButtonClassSlots = 1;

LResult buttonWindowProc(WindowHandle window, uint32_t message, WParam wParam, LParam lParam);

// WM_COMMAND from a control: wParam is the control id; the low 32 bits of
// lParam pack the low word of the control's handle and the notification as
// the original packs them, the high 32 bits hold the whole handle.
constexpr LParam commandLParam(WindowHandle control, uint16_t notification) {
  return makeLParam(static_cast<int32_t>(control & 0xFFFF), notification) |
         static_cast<LParam>(static_cast<uint64_t>(control) << 32);
}
constexpr WindowHandle commandControl(LParam lParam) {
  return static_cast<WindowHandle>(static_cast<uint64_t>(lParam) >> 32);
}
constexpr uint16_t commandNotification(LParam lParam) { return hiWord(lParam); }

}  // namespace plat
