#pragma once
// The alias of a host's MDI client window, child of the alias of its frame.
#include "engine/foundation/window_alias.h"
#include "platform/windowlib/mdi_client_object.h"

class TMDIClientAlias : public plat::MdiClientObject {
 public:
  OVQ_ALIAS_EXPORT TMDIClientAlias(plat::WindowObject* frame, plat::WindowHandle client, plat::WindowModule* module);
  const char* getClassName() const override { return TWindowAlias::kClassName; }
};
