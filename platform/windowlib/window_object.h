#pragma once
// The window class library's window object: an object standing for one
// window, with its title, its parent object and the child objects made with
// it as their parent, its module and its flags. The object makes its window
// (create) and its messages come to the object's handleMessage; an object
// with the alias flag stands for a window made by someone else, which the
// library never creates or destroys.
//
// Ownership: a parent object does not own its children. When the parent
// object goes first its children forget it; when a window goes (with its
// parent window, say), its object learns that it has none any more.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/classlib/object.h"
#include "platform/user/window_types.h"
#include "platform/windowlib/window_module.h"

namespace plat {

// Window object flags.
constexpr uint16_t kWbAlias = 0x0001;     // stands for a window it did not make
constexpr uint16_t kWbMdiFrame = 0x0002;  // an MDI frame
constexpr uint16_t kWbMdiChild = 0x0004;  // an MDI child of its parent's client

class WindowObject : public Object {
 public:
  // Enters the object in the parent's child list (parent may be none).
  WindowObject(WindowObject* parent, const char* title, WindowModule* module);
  // Children forget this object; it leaves its parent's child list; its
  // window is destroyed unless it is an alias.
  ~WindowObject() override;
  WindowObject(const WindowObject&) = delete;
  WindowObject& operator=(const WindowObject&) = delete;

  ClassId isA() const override { return 0; }
  const char* nameOf() const override { return getClassName(); }
  // The window class name of the object's windows.
  virtual const char* getClassName() const { return "OvqWindowObject"; }

  WindowHandle handle() const { return handle_; }
  void setHandle(WindowHandle handle) { handle_ = handle; }
  const std::string& title() const { return title_; }
  void setTitle(const char* title) { title_ = title ? title : ""; }
  WindowObject* parent() const { return parent_; }
  // Leaves the old parent's child list and enters the new one's.
  void setParent(WindowObject* parent);
  const std::vector<WindowObject*>& children() const { return children_; }
  // Takes the child out of the child list (the child keeps its parent).
  void removeChild(WindowObject* child);
  bool hasFlag(uint16_t flag) const { return (flags_ & flag) != 0; }
  void setFlag(uint16_t flag, bool on) { flags_ = on ? (flags_ | flag) : (flags_ & ~flag); }
  WindowModule* module() const { return module_; }

  // Makes the window, a child of the parent's window when there is a
  // parent; then setupWindow. False when it cannot be made (or for an
  // alias).
  bool create(uint32_t style);
  // Destroys the window (not the object).
  void destroyWindow();
  // The library's close path: the window is asked whether it may close,
  // then destroyed. True when it was.
  bool closeWindow();
  // The object of a window made by the library; null for any other.
  static WindowObject* fromHandle(WindowHandle window);

 protected:
  virtual bool canClose() { return true; }
  virtual void setupWindow() {}
  // Every message first; true when handled (result then answers it), false
  // for the default window procedure.
  virtual bool handleMessage(uint32_t message, WParam wParam, LParam lParam, LResult& result);

 private:
  static LResult windowProc(WindowHandle window, uint32_t message, WParam wParam, LParam lParam);

  WindowHandle handle_ = 0;
  std::string title_;
  WindowObject* parent_ = nullptr;
  std::vector<WindowObject*> children_;
  WindowModule* module_;
  uint16_t flags_ = 0;
};

}  // namespace plat
