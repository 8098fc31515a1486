/*
 * Binds C++ objects to the windows they make and routes each window's messages to its object.
 * create parks the object in creating(), and windowProc, on the first message of a handle it
 * doesn't know, stores that handle in the object and in the objects() map. Later messages find the
 * object through the map until kWmNcDestroy removes the entry. Parent and child links are plain
 * pointers kept in step by setParent and the destructor.
 */
#include "platform/windowlib/window_object.h"

#include <algorithm>
#include <map>

#include "platform/user/message_ids.h"
#include "platform/user/window_classes.h"
#include "platform/user/window_manager.h"
#include "platform/user/window_styles.h"

namespace plat {
namespace {

// The objects of the windows the library made, by handle.
std::map<WindowHandle, WindowObject*>& objects() {
  static std::map<WindowHandle, WindowObject*> map;
  return map;
}

// The object a window being created belongs to: WM_CREATE arrives before
// createWindow answers the handle.
WindowObject*& creating() {
  static WindowObject* object = nullptr;
  return object;
}

}  // namespace

WindowObject::WindowObject(WindowObject* parent, const char* title, WindowModule* module)
    : title_(title ? title : ""), module_(module) {
  setParent(parent);
}

WindowObject::~WindowObject() {
  // The link is cleared directly because setParent on a child would erase from children_ while
  // this loop walks it.
  for (WindowObject* child : children_) child->parent_ = nullptr;
  children_.clear();
  setParent(nullptr);
  // Derived parts are already gone here, so messages sent while the window is destroyed reach the
  // base handleMessage, not an override.
  if (!hasFlag(kWbAlias)) destroyWindow();
}

void WindowObject::setParent(WindowObject* parent) {
  if (parent_) parent_->removeChild(this);
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
}

void WindowObject::removeChild(WindowObject* child) { std::erase(children_, child); }

bool WindowObject::create(uint32_t style) {
  if (hasFlag(kWbAlias) || handle_) return false;
  if (!findWindowClass(getClassName())) {
    WindowClass windowClass;
    windowClass.name = getClassName();
    windowClass.proc = &WindowObject::windowProc;
    registerWindowClass(windowClass);
  }
  CreateRecord spec;
  spec.className = getClassName();
  spec.text = title_.c_str();
  spec.style = style;
  spec.parent = parent_ ? parent_->handle() : 0;
  spec.module = module_ ? module_->instance() : 0;
  spec.width = spec.height = static_cast<int32_t>(kCwUseDefault);
  // Must be set before createWindow, whose first messages arrive inside the call; handle_ is
  // filled by windowProc, not from the returned value.
  creating() = this;
  WindowHandle made = createWindow(spec);
  creating() = nullptr;
  if (!made) return false;
  setupWindow();
  return true;
}

void WindowObject::destroyWindow() {
  if (handle_ && isWindow(handle_)) plat::destroyWindow(handle_);
  handle_ = 0;
}

bool WindowObject::closeWindow() {
  if (!canClose()) return false;
  destroyWindow();
  return true;
}

// An object given its handle through setHandle is not in the map, so it isn't found here.
WindowObject* WindowObject::fromHandle(WindowHandle window) {
  auto found = objects().find(window);
  return found == objects().end() ? nullptr : found->second;
}

bool WindowObject::handleMessage(uint32_t /*message*/, WParam /*wParam*/, LParam /*lParam*/, LResult& /*result*/) {
  return false;
}

LResult WindowObject::windowProc(WindowHandle window, uint32_t message, WParam wParam, LParam lParam) {
  WindowObject* object = fromHandle(window);
  if (!object && creating()) {
    object = creating();
    object->handle_ = window;
    objects()[window] = object;
  }
  // The entry goes before the default procedure runs, and handleMessage is not offered this
  // message.
  if (message == kWmNcDestroy) {
    objects().erase(window);
    if (object) object->handle_ = 0;
    return defWindowProc(window, message, wParam, lParam);
  }
  LResult result = 0;
  if (object && object->handleMessage(message, wParam, lParam, result)) return result;
  return defWindowProc(window, message, wParam, lParam);
}

}  // namespace plat
