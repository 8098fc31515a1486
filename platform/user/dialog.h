#pragma once
// Modeless dialogs made from the templates of a module
// (platform/kernel/dialog_resources.h), with the standard controls the
// engine's dialogs use: static texts (kStaticClassName) and push buttons
// (kButtonClassName, button_control.h). A static text asks its parent for
// its background brush (WM_CTLCOLOR) when it paints and fills its client
// area with it; the text itself is kept, not drawn.
//
// createDialog makes the dialog window of the template's class (the standard
// dialog class when it names none), then each control as a child with the
// template's id, text, place and style, sends WM_INITDIALOG to the dialog
// procedure and, when that answers true, gives the focus to the first
// control with kWsTabStop. The dialog is placed as the template says, in the
// parent's client area when there is a parent (which then owns it), else on
// the screen; it shows when the template's style has kWsVisible.
//
// A class of the engine's own whose windows are dialogs registers with
// dialogWindowProc and at least kDialogClassSlots extra slots. That procedure
// hands every message to the dialog procedure first; what it answers false
// to gets the default handling (a message it handled answers the result it
// set with setDialogResult, else 0): WM_SETFOCUS passes the focus on to the first
// control with kWsTabStop; the rest goes to defWindowProc (WM_CLOSE
// destroys).
//
// Headless, a user at a dialog is the dialog responder: it is asked once
// each dialog has been made (and recorded), and may answer a control to
// click or a key to press. Either is posted, so it arrives when the task's
// messages next run: a click as WM_COMMAND from the control with kBnClicked,
// a key as WM_KEYDOWN and WM_KEYUP to the window that has the focus then.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/kernel/dialog_resources.h"
#include "platform/kernel/modules.h"
#include "platform/user/scripted_responder.h"
#include "platform/user/window_types.h"

namespace plat {

constexpr const char* kDialogClassName = "PlatDialog";
constexpr const char* kStaticClassName = "Static";
constexpr const char* kButtonClassName = "Button";
constexpr int kDialogClassSlots = 3;

// Static text styles: where the text stands in the control.
constexpr uint32_t kSsLeft = 0x0000;
constexpr uint32_t kSsCenter = 0x0001;
constexpr uint32_t kSsRight = 0x0002;
// A push button that is the dialog's default.
constexpr uint32_t kBsDefPushButton = 0x0001;
// The button that cancels a dialog.
constexpr uint16_t kIdCancelButton = 2;

// A dialog procedure: true when it handled the message.
using DialogProc = bool (*)(WindowHandle dialog, uint32_t message, WParam wParam, LParam lParam);

struct DialogCall {
  WindowHandle dialog;
  std::string templateName;  // "#id" for a numbered template
  std::string caption;
};

struct DialogAnswer {
  uint16_t clickControl = 0;  // 0: none
  uint32_t pressKey = 0;      // 0: none
};

// 0 when the module has no such template, a class is unknown or a window
// cannot be made (nothing is left over then). param reaches the procedure as
// the lParam of WM_INITDIALOG.
WindowHandle createDialog(ModuleHandle module, const char* templateName, WindowHandle parent, DialogProc proc,
                          LParam param);
// The value createDialog was given.
LParam dialogParam(WindowHandle dialog);
// The answer of the message the dialog procedure is handling (a brush for
// WM_CTLCOLOR).
void setDialogResult(WindowHandle dialog, LResult result);

LResult dialogWindowProc(WindowHandle window, uint32_t message, WParam wParam, LParam lParam);

// The control's text; false when the dialog has no such control.
bool setDialogItemText(WindowHandle dialog, uint16_t id, const char* text);
std::string dialogItemText(WindowHandle dialog, uint16_t id);

// Registers the standard dialog, static and button classes when they are
// missing (again after the window manager was reset).
void registerDialogClasses();

// An empty responder answers nothing: the dialog stays open.
void setDialogResponder(ScriptedResponder<DialogCall, DialogAnswer>::Responder responder);
// Every dialog made since the last clear, oldest first.
const std::vector<DialogCall>& shownDialogs();
void resetDialogs();

}  // namespace plat
