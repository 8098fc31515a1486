#pragma once
// A window the engine module keeps in its window list (the report and
// preview windows): the module destroys the window and deletes the object
// when the engine or the window's task closes.
#include "platform/classlib/object.h"
#include "platform/user/window_types.h"

class EngineWindow : public plat::Object {
 public:
  ~EngineWindow() override = default;
  // The window's handle; 0 once it is destroyed.
  virtual plat::WindowHandle windowHandle() const = 0;
  // Destroys the window (not the object).
  virtual void destroyWindow() = 0;
};
