#pragma once
// The headless window manager: windows of registered classes with handles,
// parent and child, text, rectangles, visibility, enable and focus state,
// window longs, and update areas that become WM_PAINT. Nothing is shown;
// tests drive windows by sending the messages that clicks and keys would
// send.
//
// Geometry: a child window (kWsChild) is placed in its parent's client area,
// any other window on the screen. The frame around the client area follows
// the style: a thick frame or a dialog frame without caption is 4 pixels on
// each side, a border 1 pixel, and a caption adds 19 pixels at the top (below
// a 1-pixel border). kCwUseDefault places a window at 0, 0 and gives it 640 x
// 480 pixels.
//
// Creating a window sends WM_CREATE (lParam: the CreateRecord; -1 refuses the
// window), then WM_SIZE and WM_MOVE, then shows it when the style has
// kWsVisible. Destroying sends WM_DESTROY to the window, destroys its
// children (and the popups it owns), sends WM_NCDESTROY and drops the
// window's queued messages.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/kernel/system.h"
#include "platform/user/message_records.h"
#include "platform/user/window_types.h"

namespace plat {

// 0 when the class is unknown, a child has no valid parent, or WM_CREATE
// refused the window. The window belongs to the calling task.
WindowHandle createWindow(const CreateRecord& spec);
bool destroyWindow(WindowHandle window);
bool isWindow(WindowHandle window);

WindowHandle parentWindow(WindowHandle window);
// The direct children, in creation order.
std::vector<WindowHandle> childWindows(WindowHandle window);
// True when window lies anywhere below parent.
bool isChildWindow(WindowHandle parent, WindowHandle window);
// The direct child with that id (a dialog's control), or 0.
WindowHandle dialogItem(WindowHandle parent, uint16_t id);
uint16_t windowId(WindowHandle window);
TaskId windowTask(WindowHandle window);
std::string windowClassName(WindowHandle window);
// True when a window of the class exists.
bool anyWindowOfClass(std::string_view className);

// setWindowText sends WM_SETTEXT; defWindowProc keeps the text.
bool setWindowText(WindowHandle window, const char* text);
std::string windowText(WindowHandle window);
// The text cut to size - 1 bytes and terminated; the bytes copied.
size_t getWindowText(WindowHandle window, char* buffer, size_t size);

// The window's rectangle on the screen, and its client area (origin 0, 0).
Rect windowRect(WindowHandle window);
Rect clientRect(WindowHandle window);
// x and y in the parent's client area for a child, else on the screen.
// Sends WM_MOVE and WM_SIZE for what changed; repaint invalidates it.
bool moveWindow(WindowHandle window, int32_t x, int32_t y, int32_t width, int32_t height, bool repaint);
Point clientToScreen(WindowHandle window, Point point);
Point screenToClient(WindowHandle window, Point point);
// The window rectangle whose client area is the given rectangle.
Rect adjustWindowRect(const Rect& client, uint32_t style);

// True when the window was visible before. Showing sends WM_SHOWWINDOW and
// invalidates the window; hiding sends WM_SHOWWINDOW.
bool showWindow(WindowHandle window, int command);
// Visible itself and every window above it.
bool isWindowVisible(WindowHandle window);
// True when the window was disabled before; sends WM_ENABLE on a change.
bool enableWindow(WindowHandle window, bool enable);
bool isWindowEnabled(WindowHandle window);
// The previous focus; sends WM_KILLFOCUS and WM_SETFOCUS. 0 clears it.
WindowHandle setFocus(WindowHandle window);
WindowHandle focusWindow();

// kGwlStyle, kGwlExStyle, kGwlId, kGwlUserData or a class slot; 0 for an
// unknown index. setWindowLong returns the previous value.
int64_t windowLong(WindowHandle window, int index);
int64_t setWindowLong(WindowHandle window, int index, int64_t value);
// The window's procedure; setWindowProc returns the previous one (subclassing).
WindowProc windowProc(WindowHandle window);
WindowProc setWindowProc(WindowHandle window, WindowProc proc);

// Adds the rectangle (null: the whole client area) to the update area.
bool invalidateRect(WindowHandle window, const Rect* rect, bool erase);
// Null validates all; a rectangle validates when it covers the update area.
bool validateRect(WindowHandle window, const Rect* rect);
// True when an update is pending; then *rect (when given) is its area.
bool updateRect(WindowHandle window, Rect* rect);
// Sends WM_PAINT now when a visible window has an update pending.
bool updateWindow(WindowHandle window);
// Takes the update area into the record, with a device context of the
// window, and validates it; endPaint gives the context back.
bool beginPaint(WindowHandle window, PaintRecord& paint);
void endPaint(WindowHandle window, const PaintRecord& paint);
// The first visible window of the task (creation order) with an update
// pending, limited to one window when filter is not 0; 0 when none. The
// message queue turns it into WM_PAINT.
WindowHandle windowNeedingPaint(TaskId task, WindowHandle filter);

// The default handling: WM_SETTEXT, WM_GETTEXT, WM_GETTEXTLENGTH keep and
// give the text, WM_CLOSE destroys the window, WM_PAINT validates it; every
// other message gives 0.
LResult defWindowProc(WindowHandle window, uint32_t message, WParam wParam, LParam lParam);

// Number of existing windows (leak checks in tests).
size_t windowCount();
// Forgets every window, class and queued message without sending anything.
void resetWindowManager();

}  // namespace plat
