/*
 * Fills a library window object from an existing window, for TWindowAlias in its constructor or
 * for any other object passed in.
 */
#include "engine/foundation/window_alias.h"

#include "platform/user/window_manager.h"

void takeHostWindow(plat::WindowObject& object, plat::WindowHandle window) {
  object.setHandle(window);
  object.setTitle(plat::windowText(window).c_str());
  object.setFlag(plat::kWbAlias, true);
}

TWindowAlias::TWindowAlias(plat::WindowHandle window, plat::WindowModule* module)
    : WindowObject(nullptr, nullptr, module) {
  takeHostWindow(*this, window);
}
