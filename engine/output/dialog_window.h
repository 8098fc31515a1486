#pragma once
// A modeless dialog window object: the engine's dialogs derive from it. Its
// window is made from a dialog template of the resource module (the engine's
// own templates, output_dialogs.h, when the language library has none), and
// its messages come to the object's virtual handlers.
//
// Ownership: once create succeeded the object belongs to its window and is
// deleted when the window is destroyed (by destroy, by WM_CLOSE, or with its
// parent). When create fails, or before it is called, the caller deletes the
// object; deleting an object whose window still exists destroys the window.
#include <cstdint>

#include "platform/classlib/object.h"
#include "platform/user/window_types.h"

class DialogWindow : public plat::Object {
 public:
  DialogWindow(plat::WindowHandle parent, const char* templateName);
  ~DialogWindow() override;
  DialogWindow(const DialogWindow&) = delete;
  DialogWindow& operator=(const DialogWindow&) = delete;

  // False when the template or a window cannot be had.
  bool create();
  // Destroys the window and with it this object.
  void destroy();
  plat::WindowHandle window() const { return window_; }
  plat::WindowHandle parent() const { return parent_; }
  // The object of a dialog window, null for any other window.
  static DialogWindow* fromWindow(plat::WindowHandle window);

 protected:
  // WM_INITDIALOG: the controls exist.
  virtual void setupWindow() {}
  // WM_COMMAND from a control; true when handled.
  virtual bool command(uint16_t /*id*/, uint16_t /*notification*/) { return false; }
  // Every message first; true when handled (no default handling then).
  // The base hands WM_COMMAND to command.
  virtual bool handleMessage(uint32_t message, plat::WParam wParam, plat::LParam lParam);
  // WM_DESTROY: the window is going; the object is deleted right after.
  virtual void windowDestroyed() {}

 private:
  static bool dialogProc(plat::WindowHandle dialog, uint32_t message, plat::WParam wParam, plat::LParam lParam);

  plat::WindowHandle parent_ = 0;
  plat::WindowHandle window_ = 0;
  const char* templateName_ = nullptr;
  bool owned_ = false;
};
