/*
 * Builds a dialog from a module's template, connects it to its procedure and plays a scripted user
 * on it. The procedure, its parameter and the result of the current message live in window-long
 * slots of the dialog. createDialog makes the window, fills the slots, adds the controls, calls
 * the procedure for WM_INITDIALOG and only then shows the window and asks the responder. Later
 * messages reach the procedure through dialogWindowProc, which reads it back from its slot.
 */
#include "platform/user/dialog.h"

#include "platform/gdi/drawing.h"
#include "platform/user/button_control.h"
#include "platform/user/message_ids.h"
#include "platform/user/message_queue.h"
#include "platform/user/message_records.h"
#include "platform/user/window_classes.h"
#include "platform/user/window_manager.h"
#include "platform/user/window_styles.h"

namespace plat {
namespace {

// A window class with dialogWindowProc must keep these three slots for the dialog code; its own
// data belongs in slots from kDialogClassSlots up.
constexpr int kProcSlot = 0;
constexpr int kParamSlot = 1;
constexpr int kResultSlot = 2;

ScriptedResponder<DialogCall, DialogAnswer>& responder() {
  static ScriptedResponder<DialogCall, DialogAnswer> r;
  return r;
}

DialogAnswer leaveOpen(const DialogCall&) { return DialogAnswer{}; }

void paintStatic(WindowHandle window) {
  PaintRecord record;
  if (!beginPaint(window, record)) return;
  WindowHandle parent = parentWindow(window);
  // Without a device context or a parent nothing is filled, but endPaint below still has to match
  // the successful beginPaint.
  if (record.dc && parent) {
    // When the parent is a dialog, its procedure supplies this brush through setDialogResult and
    // returns true. An answer of 0 leaves the background unfilled.
    auto brush =
        static_cast<HBRUSH>(sendMessage(parent, kWmCtlColor, record.dc, commandLParam(window, kCtlColorStatic)));
    if (brush) fillRect(record.dc, clientRect(window), brush);
  }
  endPaint(window, record);
}

LResult staticWindowProc(WindowHandle window, uint32_t message, WParam wParam, LParam lParam) {
  if (message == kWmPaint) {
    paintStatic(window);
    return 0;
  }
  return defWindowProc(window, message, wParam, lParam);
}

void registerIfMissing(const char* name, WindowProc proc, int slots) {
  // A class already registered under this name stays as it is, which also makes repeated calls
  // from createDialog harmless.
  if (findWindowClass(name)) return;
  WindowClass cls;
  cls.name = name;
  cls.proc = proc;
  cls.extraSlots = slots;
  registerWindowClass(cls);
}

DialogProc procOf(WindowHandle dialog) { return reinterpret_cast<DialogProc>(windowLong(dialog, kProcSlot)); }

bool createItems(WindowHandle dialog, ModuleHandle module, const DialogTemplate& t) {
  for (size_t i = 0; i < t.itemCount; ++i) {
    const DialogItemTemplate& item = t.items[i];
    CreateRecord spec;
    spec.module = module;
    spec.parent = dialog;
    spec.id = item.id;
    spec.x = item.x;
    spec.y = item.y;
    spec.width = item.width;
    spec.height = item.height;
    // kWsChild is added whatever the template says, since each item must be a child of the dialog.
    spec.style = item.style | kWsChild;
    spec.text = item.text;
    spec.className = item.className;
    // Controls made before the failure are left in place; createDialog destroys the dialog to
    // clean up.
    if (!createWindow(spec)) return false;
  }
  return true;
}

WindowHandle firstTabStop(WindowHandle dialog) {
  for (WindowHandle child : childWindows(dialog)) {
    // Disabled controls are passed over, so the focus goes to the first tab stop that is enabled
    // at the time of the call.
    if ((windowLong(child, kGwlStyle) & kWsTabStop) && isWindowEnabled(child)) return child;
  }
  return 0;
}

std::string templateName(const char* name) { return name ? name : ""; }

void postAnswer(WindowHandle dialog, const DialogAnswer& answer) {
  // An answer may hold both a click and a key; the click is posted first.
  if (answer.clickControl != 0) {
    WindowHandle control = dialogItem(dialog, answer.clickControl);
    postMessage(dialog, kWmCommand, answer.clickControl, commandLParam(control, kBnClicked));
  }
  if (answer.pressKey != 0) {
    // The key goes where the focus is when the keys would reach the task.
    WindowHandle target = focusWindow();
    // If the focus is on the dialog itself or on a window outside it, the key goes to the dialog.
    if (!isChildWindow(dialog, target)) target = dialog;
    postMessage(target, kWmKeyDown, answer.pressKey, 1);
    postMessage(target, kWmKeyUp, answer.pressKey, 1);
  }
}

}  // namespace

void registerDialogClasses() {
  registerIfMissing(kDialogClassName, dialogWindowProc, kDialogClassSlots);
  registerIfMissing(kStaticClassName, staticWindowProc, 0);
  registerIfMissing(kButtonClassName, buttonWindowProc, kButtonClassSlots);
}

WindowHandle createDialog(ModuleHandle module, const char* name, WindowHandle parent, DialogProc proc, LParam param) {
  const DialogTemplate* t = findDialogResource(module, name);
  if (!t || !proc) return 0;
  // Must come before createWindow and createItems, which look for these class names; the call also
  // restores them after a reset of the registry.
  registerDialogClasses();
  CreateRecord spec;
  spec.module = module;
  spec.parent = parent;
  Point place{t->x, t->y};
  // A template places an owned dialog relative to the parent's client area, but a window that is
  // not a child needs screen coordinates. With the client area at (100, 50), a template place of
  // (10, 20) becomes (110, 70). A child keeps the template's values.
  if (parent && !(t->style & kWsChild)) place = clientToScreen(parent, place);
  spec.x = place.x;
  spec.y = place.y;
  spec.width = t->width;
  spec.height = t->height;
  // Shown only once the controls exist and the procedure set them up.
  spec.style = t->style & ~kWsVisible;
  spec.text = t->caption;
  spec.className = t->className ? t->className : kDialogClassName;
  WindowHandle dialog = createWindow(spec);
  if (!dialog) return 0;
  // The parameter goes in before the procedure, so dialogParam is already valid whenever
  // dialogWindowProc can find a procedure to call.
  setWindowLong(dialog, kParamSlot, param);
  setWindowLong(dialog, kProcSlot, reinterpret_cast<int64_t>(proc));
  if (!createItems(dialog, module, *t)) {
    destroyWindow(dialog);
    return 0;
  }
  WindowHandle focus = firstTabStop(dialog);
  // The procedure is called directly because its bool answer decides about the focus;
  // dialogWindowProc would return only the result slot. It may also destroy controls, hence the
  // isWindow test before setFocus.
  if (proc(dialog, kWmInitDialog, focus, param) && focus && isWindow(focus)) setFocus(focus);
  // The procedure may have destroyed the dialog while setting it up; such a dialog is neither
  // shown nor recorded.
  if (!isWindow(dialog)) return 0;
  if (t->style & kWsVisible) showWindow(dialog, kSwShow);
  // The caption is read only now, so the record has any text the procedure set during
  // WM_INITDIALOG. The responder runs inside this call, before the caller has the handle.
  DialogAnswer answer = responder().answer(DialogCall{dialog, templateName(name), windowText(dialog)}, leaveOpen);
  postAnswer(dialog, answer);
  return dialog;
}

LParam dialogParam(WindowHandle dialog) { return windowLong(dialog, kParamSlot); }

void setDialogResult(WindowHandle dialog, LResult result) { setWindowLong(dialog, kResultSlot, result); }

LResult dialogWindowProc(WindowHandle window, uint32_t message, WParam wParam, LParam lParam) {
  DialogProc proc = procOf(window);
  // Cleared before each message, so a procedure that returns true without setting a result answers
  // 0 and not the value of an earlier message. A nested message to the same dialog clears it as
  // well, so set the result after sending any.
  setWindowLong(window, kResultSlot, 0);
  // Handling a message may destroy the window, so its slot is read only while the window exists.
  if (proc && proc(window, message, wParam, lParam)) return isWindow(window) ? windowLong(window, kResultSlot) : 0;
  if (message == kWmSetFocus) {
    // A dialog hands the focus on to its first control that takes it, so
    // that keys reach the control.
    if (WindowHandle control = firstTabStop(window)) setFocus(control);
    return 0;
  }
  return defWindowProc(window, message, wParam, lParam);
}

bool setDialogItemText(WindowHandle dialog, uint16_t id, const char* text) {
  WindowHandle item = dialogItem(dialog, id);
  return item != 0 && setWindowText(item, text ? text : "");
}

std::string dialogItemText(WindowHandle dialog, uint16_t id) {
  WindowHandle item = dialogItem(dialog, id);
  return item ? windowText(item) : std::string();
}

void setDialogResponder(ScriptedResponder<DialogCall, DialogAnswer>::Responder r) {
  responder().setResponder(std::move(r));
}

const std::vector<DialogCall>& shownDialogs() { return responder().shown(); }

void resetDialogs() { responder().reset(); }

}  // namespace plat
