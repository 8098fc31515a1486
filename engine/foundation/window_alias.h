#pragma once
// Objects of the window class library for windows the host made: the
// engine's preview windows use them as parent, frame or MDI client. An
// alias takes the host window's handle and a copy of its caption, and
// carries the alias flag, so the library never creates or destroys the
// host's window. The constructors and the frame's destructor are exported,
// so that a host built on the same library can make such objects itself
// (keep in step with engine/ovqlpe.map and cmake/check_exports.cmake).
#include "platform/windowlib/window_object.h"

#define OVQ_ALIAS_EXPORT __attribute__((visibility("default")))

// Makes the object stand for the host's window: its handle, a copy of its
// caption (empty when there is none) and the alias flag.
void takeHostWindow(plat::WindowObject& object, plat::WindowHandle window);

class TWindowAlias : public plat::WindowObject {
 public:
  static constexpr const char* kClassName = "TWindowAlias";
  OVQ_ALIAS_EXPORT TWindowAlias(plat::WindowHandle window, plat::WindowModule* module);
  const char* getClassName() const override { return kClassName; }
};
