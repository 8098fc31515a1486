/*
 * Keeps a tree of windows that exists only in memory and tells their procedures, through
 * sendMessage, what happens to them. Callers hold handles; nearly every function turns one into
 * its Window record with find, reads or changes the record, and then sends the matching message. A
 * handler may destroy the very window being worked on, so code that goes on after a send tests
 * isWindow first or uses only values it took before. Invalidation merely gathers an update area in
 * the record, which windowNeedingPaint or updateWindow turns into painting and beginPaint or
 * validateRect clears. All windows and the focus sit in one shared State.
 */
#include "platform/user/window_manager.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>

#include "platform/keyboard/collation.h"
#include "platform/user/message_ids.h"
#include "platform/user/message_queue.h"
#include "platform/user/window_classes.h"
#include "platform/user/window_dc.h"
#include "platform/user/window_styles.h"

namespace plat {
namespace {

constexpr int32_t kDefaultWidth = 640;
constexpr int32_t kDefaultHeight = 480;
constexpr int32_t kCaptionHeight = 19;

// One window's record. It is owned by State::windows, while the handle table holds a plain pointer
// to it, so it must keep its address until freeWindow.
struct Window {
  WindowHandle handle = 0;
  std::string className;
  WindowProc proc = nullptr;
  // Also set for a window without kWsChild that was created with a parent; such a window is listed
  // in the parent's children and destroyed with it, but is placed on the screen.
  WindowHandle parent = 0;
  std::vector<WindowHandle> children;
  TaskId task = 0;
  std::string text;
  // The kWsVisible and kWsDisabled bits are the live state, changed by showWindow and
  // enableWindow.
  uint32_t style = 0;
  uint32_t exStyle = 0;
  uint16_t id = 0;
  uint32_t module = 0;
  Rect rect;  // in the parent's client area for a child, else on the screen
  int64_t userData = 0;
  // Sized from the class at creation; windowLong and setWindowLong check their index against this
  // size.
  std::vector<int64_t> slots;
  // One bounding rectangle in client coordinates; no value means that nothing waits to be painted.
  std::optional<Rect> update;
  bool erase = false;
  // Set once at the start of destroyWindow and never cleared; it stops a second destruction, new
  // children and further paint requests.
  bool destroying = false;
};

struct State {
  // Held through pointers so that growing or erasing the vector leaves the other records where the
  // handle table points.
  std::vector<std::unique_ptr<Window>> windows;  // creation order
  WindowHandle focus = 0;
};

State& state() {
  static State s;
  return s;
}

// The cast relies on createWindow registering a Window* under HandleKind::Window. The pointer may
// dangle after any sendMessage, since the handler can destroy the window.
Window* find(WindowHandle handle) {
  if (handle == 0) return nullptr;
  return static_cast<Window*>(lookupHandle(handle, HandleKind::Window));
}

bool isChildStyle(uint32_t style) { return (style & kWsChild) != 0; }

// Gives the frame's thickness on each side, not a rectangle in space. kWsCaption is two bits, so
// both must be set to count as a caption: kWsCaption alone gives side 1 and top 1 + 19 = 20,
// kWsDlgFrame alone gives 4 all round, and kWsOverlappedWindow gives side 4 and top 23.
Rect frameOf(uint32_t style) {
  int32_t side = 0;
  if (style & kWsThickFrame) side = 4;
  else if ((style & kWsCaption) == kWsDlgFrame) side = 4;
  else if (style & kWsBorder) side = 1;
  int32_t top = side + ((style & kWsCaption) == kWsCaption ? kCaptionHeight : 0);
  return {side, top, side, side};
}

// Always starts at 0, 0. A 640 x 480 window with only kWsCaption has a client area of 638 x 459; a
// window smaller than its frame gets 0 rather than a negative size.
Rect clientOf(const Window& w) {
  Rect frame = frameOf(w.style);
  return {0, 0, std::max(0, w.rect.width() - frame.left - frame.right),
          std::max(0, w.rect.height() - frame.top - frame.bottom)};
}

// The screen position of a window's client origin.
Point clientOrigin(const Window& w) {
  // A child's rect counts from its parent's client origin, so the origins add up along the chain
  // until a window without kWsChild. With a captioned window at 100, 50 the origin is 101, 70, and
  // a frameless child at 10, 10 in it has 111, 80.
  Point origin{w.rect.left, w.rect.top};
  if (isChildStyle(w.style)) {
    if (const Window* parent = find(w.parent)) {
      Point p = clientOrigin(*parent);
      origin.x += p.x;
      origin.y += p.y;
    }
  }
  Rect frame = frameOf(w.style);
  return {origin.x + frame.left, origin.y + frame.top};
}

Rect intersect(const Rect& a, const Rect& b) {
  Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
               std::min(a.bottom, b.bottom)};
  // Rectangles that don't meet would give reversed edges, so they become the plain empty
  // rectangle.
  return r.empty() ? Rect{} : r;
}

Rect unite(const Rect& a, const Rect& b) {
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
          std::max(a.bottom, b.bottom)};
}

bool covers(const Rect& outer, const Rect& inner) {
  return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
         outer.bottom >= inner.bottom;
}

// Everything is read from w before the first send, because the WM_SIZE handler may destroy the
// window; after it only h and position are used. WM_MOVE carries the client origin, not the
// window's corner, in the same coordinates as rect.
void sendSizeAndMove(const Window& w, bool size, bool move) {
  WindowHandle h = w.handle;
  Rect client = clientOf(w);
  Point origin{w.rect.left, w.rect.top};
  Rect frame = frameOf(w.style);
  LParam position = makeLParam(origin.x + frame.left, origin.y + frame.top);
  if (size) sendMessage(h, kWmSize, 0, makeLParam(client.width(), client.height()));
  if (move && isWindow(h)) sendMessage(h, kWmMove, 0, position);
}

size_t copyCut(const std::string& text, char* buffer, size_t size) {
  // The test for 0 also keeps size - 1 below from wrapping round. With "hello" and size 4 the
  // buffer gets "hel" and a terminator, and the result is 3.
  if (!buffer || size == 0) return 0;
  size_t n = std::min(text.size(), size - 1);
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return n;
}

// Climbs from window through its parents, so a window counts as part of its own subtree;
// isChildWindow excludes that case itself.
bool inSubtree(WindowHandle root, WindowHandle window) {
  for (const Window* w = find(window); w; w = find(w->parent)) {
    if (w->handle == root) return true;
  }
  return false;
}

// The last step of destroyWindow. The erase at the end frees the record, so w must not be used
// afterwards, and the handle has to be read before it.
void freeWindow(Window* w) {
  if (Window* parent = find(w->parent)) std::erase(parent->children, w->handle);
  discardWindowMessages(w->handle);
  releaseHandle(w->handle);
  auto& all = state().windows;
  all.erase(std::find_if(all.begin(), all.end(), [w](const auto& p) { return p.get() == w; }));
}

}  // namespace

WindowHandle createWindow(const CreateRecord& spec) {
  const WindowClass* cls = spec.className ? findWindowClass(spec.className) : nullptr;
  if (!cls) return 0;
  Window* parent = find(spec.parent);
  if (isChildStyle(spec.style) && !parent) return 0;
  // A parent on its way out takes no new windows, so handlers can't keep the child loop of
  // destroyWindow going.
  if (parent && parent->destroying) return 0;

  auto owned = std::make_unique<Window>();
  Window* w = owned.get();
  w->className = cls->name;
  w->proc = cls->proc;
  w->parent = spec.parent;
  w->task = currentTask();
  w->text = spec.text ? spec.text : "";
  // Created hidden even when kWsVisible is asked for, so that showWindow at the end sees a change
  // and sends its message and invalidates.
  w->style = spec.style & ~kWsVisible;
  w->exStyle = spec.exStyle;
  w->id = spec.id;
  w->module = spec.module ? spec.module : cls->module;
  w->slots.assign(static_cast<size_t>(cls->extraSlots), 0);
  // Only x and width are tested for the default: a default x also sets y to 0, and a default width
  // also sets the height, whatever was given for them.
  bool defaultPlace = spec.x == kCwUseDefault;
  bool defaultSize = spec.width == kCwUseDefault;
  int32_t x = defaultPlace ? 0 : spec.x, y = defaultPlace ? 0 : spec.y;
  int32_t width = defaultSize ? kDefaultWidth : std::max(0, spec.width);
  int32_t height = defaultSize ? kDefaultHeight : std::max(0, spec.height);
  w->rect = {x, y, x + width, y + height};
  w->handle = registerHandle(w, HandleKind::Window);
  if (w->handle == 0) return 0;
  // The window is listed and linked to its parent before WM_CREATE, so the handler can already use
  // its handle and create children in it.
  state().windows.push_back(std::move(owned));
  if (parent) parent->children.push_back(w->handle);

  WindowHandle h = w->handle;
  CreateRecord record = spec;
  // Handlers see the registered class name, not the caller's spelling. The record lives on this
  // stack frame, so its pointer holds only during the message.
  record.className = w->className.c_str();
  if (sendMessage(h, kWmCreate, 0, reinterpret_cast<LParam>(&record)) == -1) {
    // A refused window goes through the full destruction, so it still gets WM_DESTROY and
    // WM_NCDESTROY, and children its handler made go too.
    destroyWindow(h);
    return 0;
  }
  // The handler may have destroyed the window without returning -1; w would then dangle.
  if (!isWindow(h)) return 0;
  sendSizeAndMove(*w, true, true);
  if (isWindow(h) && (spec.style & kWsVisible)) showWindow(h, kSwShow);
  return isWindow(h) ? h : 0;
}

bool destroyWindow(WindowHandle window) {
  Window* w = find(window);
  if (!w || w->destroying) return false;
  // Set before any message, so a handler that calls destroyWindow on this window gets false and w
  // stays valid through the sends below.
  w->destroying = true;
  if (state().focus != 0 && inSubtree(window, state().focus)) {
    WindowHandle lost = state().focus;
    // Cleared before the message, so focusWindow gives 0 inside the WM_KILLFOCUS handler. The
    // focus may lie on a descendant, which is why the whole subtree is tested.
    state().focus = 0;
    sendMessage(lost, kWmKillFocus, 0, 0);
  }
  sendMessage(window, kWmDestroy, 0, 0);
  // Children made or destroyed by the handlers are taken into account: each
  // round looks for a child that is not already on its way out.
  for (;;) {
    // Searches from the start each round, because destroying a child erases it from this vector
    // and invalidates the iterators.
    auto next = std::find_if(w->children.begin(), w->children.end(), [](WindowHandle c) {
      const Window* child = find(c);
      return child && !child->destroying;
    });
    if (next == w->children.end()) break;
    destroyWindow(*next);
  }
  sendMessage(window, kWmNcDestroy, 0, 0);
  // Comes after the last message, so that pixels drawn by the WM_NCDESTROY handler are dropped as
  // well, and before the handle that keys them is released.
  forgetWindowSurface(window);
  freeWindow(w);
  return true;
}

bool isWindow(WindowHandle window) { return find(window) != nullptr; }

WindowHandle parentWindow(WindowHandle window) {
  const Window* w = find(window);
  return w && find(w->parent) ? w->parent : 0;
}

// Returns a copy, so callers may create or destroy windows while they walk it; a handle in it can
// then have gone stale.
std::vector<WindowHandle> childWindows(WindowHandle window) {
  const Window* w = find(window);
  return w ? w->children : std::vector<WindowHandle>{};
}

bool isChildWindow(WindowHandle parent, WindowHandle window) {
  return parent != 0 && window != parent && isWindow(window) && inSubtree(parent, window);
}

WindowHandle dialogItem(WindowHandle parent, uint16_t id) {
  const Window* w = find(parent);
  if (!w) return 0;
  // With duplicate ids the child created first wins.
  for (WindowHandle c : w->children) {
    const Window* child = find(c);
    if (child && child->id == id) return c;
  }
  return 0;
}

uint16_t windowId(WindowHandle window) {
  const Window* w = find(window);
  return w ? w->id : 0;
}

TaskId windowTask(WindowHandle window) {
  const Window* w = find(window);
  return w ? w->task : 0;
}

std::string windowClassName(WindowHandle window) {
  const Window* w = find(window);
  return w ? w->className : std::string();
}

bool anyWindowOfClass(std::string_view className) {
  // Copied because the comparison needs a terminated string, which a string_view doesn't promise.
  std::string name(className);
  return std::any_of(state().windows.begin(), state().windows.end(),
                     [&](const auto& w) { return compareAnsiNoCase(w->className.c_str(), name.c_str()) == 0; });
}

bool setWindowText(WindowHandle window, const char* text) {
  if (!isWindow(window)) return false;
  return sendMessage(window, kWmSetText, 0, reinterpret_cast<LParam>(text ? text : "")) != 0;
}

// Reads the stored text directly; a procedure with its own WM_GETTEXT handling isn't asked.
std::string windowText(WindowHandle window) {
  const Window* w = find(window);
  return w ? w->text : std::string();
}

size_t getWindowText(WindowHandle window, char* buffer, size_t size) {
  return copyCut(windowText(window), buffer, size);
}

Rect windowRect(WindowHandle window) {
  const Window* w = find(window);
  if (!w) return {};
  Rect frame = frameOf(w->style);
  // Takes the frame off the client origin again instead of using rect, which for a child is
  // relative to the parent.
  Point origin = clientOrigin(*w);
  origin.x -= frame.left;
  origin.y -= frame.top;
  return {origin.x, origin.y, origin.x + w->rect.width(), origin.y + w->rect.height()};
}

Rect clientRect(WindowHandle window) {
  const Window* w = find(window);
  return w ? clientOf(*w) : Rect{};
}

bool moveWindow(WindowHandle window, int32_t x, int32_t y, int32_t width, int32_t height, bool repaint) {
  Window* w = find(window);
  if (!w) return false;
  Rect old = w->rect;
  w->rect = {x, y, x + std::max(0, width), y + std::max(0, height)};
  bool sized = old.width() != w->rect.width() || old.height() != w->rect.height();
  bool moved = old.left != w->rect.left || old.top != w->rect.top;
  // A pending area must not reach past the new client area: one 100 wide is cut to 60 when the
  // client area shrinks to 60.
  if (w->update) w->update = intersect(*w->update, clientOf(*w));
  sendSizeAndMove(*w, sized, moved);
  if (repaint && isWindow(window)) invalidateRect(window, nullptr, true);
  return true;
}

Point clientToScreen(WindowHandle window, Point point) {
  const Window* w = find(window);
  if (!w) return point;
  Point origin = clientOrigin(*w);
  return {point.x + origin.x, point.y + origin.y};
}

Point screenToClient(WindowHandle window, Point point) {
  const Window* w = find(window);
  if (!w) return point;
  Point origin = clientOrigin(*w);
  return {point.x - origin.x, point.y - origin.y};
}

Rect adjustWindowRect(const Rect& client, uint32_t style) {
  Rect frame = frameOf(style);
  return {client.left - frame.left, client.top - frame.top, client.right + frame.right,
          client.bottom + frame.bottom};
}

bool showWindow(WindowHandle window, int command) {
  Window* w = find(window);
  if (!w) return false;
  bool wasVisible = (w->style & kWsVisible) != 0;
  // Every command but kSwHide simply shows the window; minimizing or maximizing commands leave its
  // rectangle alone.
  bool show = command != kSwHide;
  if (show == wasVisible) return wasVisible;
  if (show) w->style |= kWsVisible;
  else w->style &= ~kWsVisible;
  sendMessage(window, kWmShowWindow, show ? 1 : 0, 0);
  if (show && isWindow(window)) invalidateRect(window, nullptr, true);
  return wasVisible;
}

bool isWindowVisible(WindowHandle window) {
  const Window* w = find(window);
  if (!w) return false;
  // The chain includes the parent of a window without kWsChild, so a popup counts as hidden while
  // its owner is hidden.
  for (; w; w = find(w->parent)) {
    if (!(w->style & kWsVisible)) return false;
  }
  return true;
}

bool enableWindow(WindowHandle window, bool enable) {
  Window* w = find(window);
  if (!w) return false;
  bool wasDisabled = (w->style & kWsDisabled) != 0;
  // The two flags have opposite senses, so unequal means nothing to do: enable true with
  // wasDisabled false is a window already enabled.
  if (enable != wasDisabled) return wasDisabled;
  if (enable) w->style &= ~kWsDisabled;
  else w->style |= kWsDisabled;
  sendMessage(window, kWmEnable, enable ? 1 : 0, 0);
  return wasDisabled;
}

bool isWindowEnabled(WindowHandle window) {
  const Window* w = find(window);
  return w && !(w->style & kWsDisabled);
}

WindowHandle setFocus(WindowHandle window) {
  if (window != 0 && !isWindow(window)) return 0;
  WindowHandle previous = state().focus;
  if (previous == window) return previous;
  state().focus = window;
  // The new focus is stored before both messages, so handlers already see it. The second test is
  // needed because the WM_KILLFOCUS handler may destroy the window that is to receive the focus.
  if (isWindow(previous)) sendMessage(previous, kWmKillFocus, window, 0);
  if (window != 0 && isWindow(window)) sendMessage(window, kWmSetFocus, previous, 0);
  return previous;
}

WindowHandle focusWindow() { return isWindow(state().focus) ? state().focus : 0; }

int64_t windowLong(WindowHandle window, int index) {
  const Window* w = find(window);
  if (!w) return 0;
  switch (index) {
    // The unsigned style widens without a sign, so a kWsPopup window gives a positive 64-bit
    // number.
    case kGwlStyle: return w->style;
    case kGwlExStyle: return w->exStyle;
    case kGwlId: return w->id;
    case kGwlUserData: return w->userData;
    default: break;
  }
  if (index < 0 || static_cast<size_t>(index) >= w->slots.size()) return 0;
  return w->slots[static_cast<size_t>(index)];
}

int64_t setWindowLong(WindowHandle window, int index, int64_t value) {
  Window* w = find(window);
  if (!w) return 0;
  int64_t previous = windowLong(window, index);
  switch (index) {
    // Stores the bits only: changing kWsVisible or kWsDisabled this way sends no message and
    // invalidates nothing.
    case kGwlStyle: w->style = static_cast<uint32_t>(value); return previous;
    case kGwlExStyle: w->exStyle = static_cast<uint32_t>(value); return previous;
    case kGwlId: w->id = static_cast<uint16_t>(value); return previous;
    case kGwlUserData: w->userData = value; return previous;
    default: break;
  }
  if (index >= 0 && static_cast<size_t>(index) < w->slots.size()) w->slots[static_cast<size_t>(index)] = value;
  return previous;
}

WindowProc windowProc(WindowHandle window) {
  const Window* w = find(window);
  return w ? w->proc : nullptr;
}

WindowProc setWindowProc(WindowHandle window, WindowProc proc) {
  Window* w = find(window);
  if (!w || !proc) return nullptr;
  WindowProc previous = w->proc;
  w->proc = proc;
  return previous;
}

bool invalidateRect(WindowHandle window, const Rect* rect, bool erase) {
  Window* w = find(window);
  if (!w) return false;
  Rect client = clientOf(*w);
  Rect area = rect ? intersect(*rect, client) : client;
  if (area.empty()) return true;
  // Grows to the box around both areas: 0, 0, 10, 10 with 20, 20, 30, 30 becomes 0, 0, 30, 30. A
  // request to erase likewise stays until the area is validated.
  w->update = w->update ? unite(*w->update, area) : area;
  w->erase = w->erase || erase;
  return true;
}

bool validateRect(WindowHandle window, const Rect* rect) {
  Window* w = find(window);
  if (!w) return false;
  if (!w->update) return true;
  // A partial overlap changes nothing, as one rectangle can't describe what would be left.
  if (!rect || covers(*rect, *w->update)) {
    w->update.reset();
    w->erase = false;
  }
  return true;
}

bool updateRect(WindowHandle window, Rect* rect) {
  const Window* w = find(window);
  if (!w || !w->update) return false;
  if (rect) *rect = *w->update;
  return true;
}

bool updateWindow(WindowHandle window) {
  const Window* w = find(window);
  if (!w) return false;
  if (w->update && isWindowVisible(window)) sendMessage(window, kWmPaint, 0, 0);
  return true;
}

bool beginPaint(WindowHandle window, PaintRecord& paint) {
  Window* w = find(window);
  paint = PaintRecord{};
  if (!w) return false;
  if (w->update) paint.rect = *w->update;
  paint.erase = w->erase;
  // Cleared before any drawing, so an invalidateRect during the painting starts a new area and
  // leads to another WM_PAINT. The dc may be 0, as for an empty client area, while the result is
  // still true.
  w->update.reset();
  w->erase = false;
  paint.dc = getDC(window);
  return true;
}

void endPaint(WindowHandle window, const PaintRecord& paint) {
  if (paint.dc) releaseDC(window, paint.dc);
}

WindowHandle windowNeedingPaint(TaskId task, WindowHandle filter) {
  // A window whose WM_PAINT handler neither begins painting nor validates is found again on the
  // next call, ahead of windows created later.
  for (const auto& w : state().windows) {
    if (w->task != task || !w->update || w->destroying) continue;
    if (filter != 0 && w->handle != filter) continue;
    if (isWindowVisible(w->handle)) return w->handle;
  }
  return 0;
}

LResult defWindowProc(WindowHandle window, uint32_t message, WParam wParam, LParam lParam) {
  Window* w = find(window);
  if (!w) return 0;
  switch (message) {
    case kWmSetText: {
      const char* text = reinterpret_cast<const char*>(lParam);
      w->text = text ? text : "";
      return 1;
    }
    case kWmGetText:
      // wParam is the buffer's size including the terminator, and the result leaves the terminator
      // out.
      return static_cast<LResult>(copyCut(w->text, reinterpret_cast<char*>(lParam), wParam));
    case kWmGetTextLength:
      return static_cast<LResult>(w->text.size());
    case kWmClose:
      destroyWindow(window);
      return 0;
    case kWmPaint: {
      PaintRecord paint;
      // The pair draws nothing; it takes the update area away so that the window stops asking for
      // WM_PAINT.
      beginPaint(window, paint);
      endPaint(window, paint);
      return 0;
    }
    default:
      return 0;
  }
}

size_t windowCount() { return state().windows.size(); }

void resetWindowManager() {
  resetWindowSurfaces();
  // Handles are released while the records still exist, because the assignment below frees them
  // and would leave the table pointing at freed memory.
  for (const auto& w : state().windows) releaseHandle(w->handle);
  state() = State{};
  resetWindowClasses();
  resetMessageQueues();
}

}  // namespace plat
