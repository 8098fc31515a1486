/*
 * Wraps an existing MDI client window in a library object whose parent is the frame's alias.
 */
#include "engine/foundation/mdi_client_alias.h"

TMDIClientAlias::TMDIClientAlias(plat::WindowObject* frame, plat::WindowHandle client, plat::WindowModule* module)
    : MdiClientObject(nullptr, module) {
  takeHostWindow(*this, client);
  setParent(frame);
  setFlag(plat::kWbMdiChild, false);
}
