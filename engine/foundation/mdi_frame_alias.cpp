/*
 * Builds the aliases of an MDI frame and its client together.
 */
#include "engine/foundation/mdi_frame_alias.h"

TMDIFrameAlias::TMDIFrameAlias(plat::WindowHandle frame, plat::WindowHandle client, plat::WindowModule* module)
    : MdiFrameObject(nullptr, nullptr, module) {
  takeHostWindow(*this, frame);
  auto* clientAlias = new TMDIClientAlias(this, client, module);
  removeChild(clientAlias);
  setClientWindow(clientAlias);
  setFlag(plat::kWbMdiFrame, true);
}

// The client is off the child list, so it is deleted explicitly here.
TMDIFrameAlias::~TMDIFrameAlias() { delete clientWindow(); }
