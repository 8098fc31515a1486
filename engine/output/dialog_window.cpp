/*
 * Ties an object to a modeless dialog window. create passes the object along as the creation
 * parameter, dialogProc stores it in the window's user data on WM_INITDIALOG, and later messages
 * find it there through fromWindow and reach the virtual handlers. The link is cut on
 * WM_NCDESTROY, where an owned object is also deleted.
 */
#include "engine/output/dialog_window.h"

#include "engine/output/output_dialogs.h"
#include "platform/user/button_control.h"
#include "platform/user/dialog.h"
#include "platform/user/message_ids.h"
#include "platform/user/window_manager.h"
#include "platform/user/window_styles.h"

DialogWindow::DialogWindow(plat::WindowHandle parent, const char* templateName)
    : parent_(parent), templateName_(templateName) {}

DialogWindow::~DialogWindow() {
  if (!window_ || !plat::isWindow(window_)) return;
  plat::WindowHandle window = window_;
  window_ = 0;
  // Detached first, so that destroying the window does not delete us again.
  plat::setWindowLong(window, plat::kGwlUserData, 0);
  plat::destroyWindow(window);
}

bool DialogWindow::create() {
  // An object serves one window at a time; a second call leaves the existing one alone.
  if (window_) return false;
  plat::ModuleHandle module = outputDialogModule(templateName_);
  window_ = plat::createDialog(module, templateName_, parent_, dialogProc, reinterpret_cast<plat::LParam>(this));
  // Only from here does the window own the object: a window destroyed while
  // it was being made leaves the object to the caller.
  owned_ = window_ != 0;
  return owned_;
}

void DialogWindow::destroy() {
  // The object may be deleted during this call, so nothing of it may be used afterwards.
  if (window_) plat::destroyWindow(window_);
}

DialogWindow* DialogWindow::fromWindow(plat::WindowHandle window) {
  if (!plat::isWindow(window)) return nullptr;
  // Other windows may keep anything in their user data, so it is read as an object only under the
  // dialog window procedure.
  if (plat::windowProc(window) != plat::dialogWindowProc) return nullptr;
  return reinterpret_cast<DialogWindow*>(plat::windowLong(window, plat::kGwlUserData));
}

bool DialogWindow::handleMessage(uint32_t message, plat::WParam wParam, plat::LParam lParam) {
  if (message != plat::kWmCommand) return false;
  return command(static_cast<uint16_t>(wParam), plat::commandNotification(lParam));
}

bool DialogWindow::dialogProc(plat::WindowHandle dialog, uint32_t message, plat::WParam wParam, plat::LParam lParam) {
  if (message == plat::kWmInitDialog) {
    auto* self = reinterpret_cast<DialogWindow*>(lParam);
    // Set here because createDialog has not returned yet and setupWindow already needs window().
    self->window_ = dialog;
    plat::setWindowLong(dialog, plat::kGwlUserData, lParam);
    self->setupWindow();
    return true;
  }
  DialogWindow* self = fromWindow(dialog);
  // Messages that come before WM_INITDIALOG find no object yet and get the default handling.
  if (!self) return false;
  if (message == plat::kWmDestroy) {
    self->windowDestroyed();
    return false;
  }
  if (message == plat::kWmNcDestroy) {
    plat::setWindowLong(dialog, plat::kGwlUserData, 0);
    // With the handle cleared, the destructor returns early and does not destroy the window again.
    self->window_ = 0;
    if (self->owned_) delete self;
    return false;
  }
  return self->handleMessage(message, wParam, lParam);
}
