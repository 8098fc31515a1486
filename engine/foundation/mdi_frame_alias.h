#pragma once
// The alias of a host window that is an MDI frame. It owns the alias of the
// frame's MDI client, which it keeps out of its child list.
#include "engine/foundation/mdi_client_alias.h"
#include "engine/foundation/window_alias.h"
#include "platform/windowlib/mdi_frame_object.h"

class TMDIFrameAlias : public plat::MdiFrameObject {
 public:
  OVQ_ALIAS_EXPORT TMDIFrameAlias(plat::WindowHandle frame, plat::WindowHandle client, plat::WindowModule* module);
  // Deletes the client alias; the host's windows stay.
  OVQ_ALIAS_EXPORT ~TMDIFrameAlias() override;
  const char* getClassName() const override { return TWindowAlias::kClassName; }
};
