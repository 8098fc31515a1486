#pragma once
// The window class library's MDI client object: the client window of an
// MDI frame, parent of the frame's MDI children.
#include "platform/windowlib/window_object.h"

namespace plat {

// The system's class of MDI client windows.
constexpr const char* kMdiClientClass = "MDICLIENT";

class MdiClientObject : public WindowObject {
 public:
  MdiClientObject(WindowObject* parent, WindowModule* module) : WindowObject(parent, nullptr, module) {}
  const char* getClassName() const override { return kMdiClientClass; }
};

}  // namespace plat
