#pragma once
// The engine's own string resources, compiled in: one table of {id, text}
// held by the engine's builtin module "ovqlpe". A language library, when one
// is loaded, stands in for it (see resource_module.h).
#include <cstdint>
#include <span>

#include "platform/kernel/modules.h"
#include "platform/kernel/resources.h"

// Ids of the product strings.
constexpr uint16_t kStringProductName = 32767;
constexpr uint16_t kStringShortNameUpper = 32766;
constexpr uint16_t kStringShortNameLower = 32765;
constexpr uint16_t kStringIniFileName = 32764;
constexpr uint16_t kStringIniSectionName = 32756;

// The engine's builtin module, registered with its string table and its
// bitmaps (engine_bitmaps.h) on first use.
plat::ModuleHandle engineBuiltinModule();
// The table itself, in id order.
std::span<const plat::StringResource> engineStringTable();
