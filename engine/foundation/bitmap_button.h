#pragma once
// The push button of the print-controls bar: an owner-drawn button of the
// window class "KestroBitMappedButton" that shows a bitmap resource for each
// of its states. For control id c the bitmaps are
//
//   state      normal aspect   low aspect
//   up         c + 1000        c + 4000
//   pressed    c + 2000        c + 5000
//   disabled   c + 3000        c + 6000
//
// Low aspect is for displays whose pixels are taller than wide (ASPECTX
// below ASPECTY). Bitmaps come from the resource module: the language
// library when one is loaded, else the engine's own resources.
//
// The button window behaves as the platform's owner-draw push button
// (button_control.h), except that a double click counts as a press. Its
// parent gets WM_DRAWITEM and hands it to reflectDrawItem, which finds the
// button and calls the notification for the record's action.
#include <cstdint>

#include "platform/classlib/object.h"
#include "platform/gdi/gdi_types.h"
#include "platform/user/message_records.h"
#include "platform/user/window_types.h"

constexpr plat::ClassId kBitmapButtonClass = 6943;
constexpr const char* kBitmapButtonClassName = "KestroBitMappedButton";

enum class ButtonFace : int16_t { Up = 0, Pressed = 1, Disabled = 2 };

class BitmapButton : public plat::Object {
 public:
  // The button for the dialog's control of that id; its window is made (or
  // taken) by create.
  BitmapButton(plat::WindowHandle parentDialog, uint16_t controlId);
  // Destroys the button window when it still exists.
  ~BitmapButton() override;
  BitmapButton(const BitmapButton&) = delete;
  BitmapButton& operator=(const BitmapButton&) = delete;

  plat::ClassId isA() const override { return kBitmapButtonClass; }
  const char* nameOf() const override { return "BitmapButton"; }
  virtual const char* className() const { return kBitmapButtonClassName; }
  // Sizes the window so that its client area holds the up bitmap of the
  // display's aspect, at its place in the parent, with its frame kept.
  virtual void setupWindow();
  // The owner-draw notifications; each draws the button.
  virtual void drawEntire(const plat::DrawItemRecord& item);
  virtual void selectionChange(const plat::DrawItemRecord& item);
  virtual void focusChange(const plat::DrawItemRecord& item);
  // Copies the bitmap of the item's state to the item rectangle, for button
  // records whose action draws the entire item or changes the selection.
  virtual void drawButton(const plat::DrawItemRecord& item);
  // The bitmap of the state, else of up, pressed or disabled; for low
  // aspect, failing that, the normal-aspect search. When nothing loads the
  // internal-error box "Can't load bitmap for control %u." is shown and 0
  // answered. The caller deletes the bitmap.
  virtual plat::HBITMAP loadButtonBitmap(ButtonFace face, bool lowAspect);

  // Takes the parent's control of this id when it is of the button's class,
  // else makes one at (x, y) in the parent; then setupWindow. False when
  // there is no parent or no window can be made.
  bool create(int32_t x = 0, int32_t y = 0);
  plat::WindowHandle window() const { return window_; }
  plat::WindowHandle parent() const { return parent_; }
  uint16_t controlId() const { return controlId_; }

  // The parent's handling of WM_DRAWITEM (lParam: the record): true when the
  // record is of a bitmap button, which then draws.
  static bool reflectDrawItem(plat::LParam lParam);
  // The button of a window, null when the window is none.
  static BitmapButton* fromWindow(plat::WindowHandle window);
  // Registers the window class (again after the window manager was reset).
  static bool registerClass();

 private:
  static plat::LResult windowProc(plat::WindowHandle window, uint32_t message, plat::WParam wParam,
                                  plat::LParam lParam);
  void attach(plat::WindowHandle window);
  void detach();

  plat::WindowHandle parent_ = 0;
  plat::WindowHandle window_ = 0;
  uint16_t controlId_ = 0;
};
