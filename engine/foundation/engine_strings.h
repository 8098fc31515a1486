#pragma once
// The engine's own string resources, compiled in: the table of
// engine_string_table.h held by the engine's builtin module "ovqlpe". A
// language library, when one is loaded, stands in for it (see
// resource_module.h).
#include <cstdint>
#include <span>

#include "engine/foundation/engine_string_table.h"
#include "platform/kernel/modules.h"
#include "platform/kernel/resources.h"

// The engine's builtin module, registered with its string table and its
// bitmaps (engine_bitmaps.h) on first use.
plat::ModuleHandle engineBuiltinModule();
// The table itself, in id order.
std::span<const plat::StringResource> engineStringTable();
