/*
 * Builds the engine's builtin resource module on demand: each call registers it by name, probes it
 * for one known string and one known bitmap, and attaches the compiled-in table whose probe fails,
 * so repeated calls are harmless.
 */
#include "engine/foundation/engine_strings.h"

#include "engine/foundation/engine_bitmaps.h"
#include "engine/foundation/engine_string_table.h"
#include "platform/kernel/bitmap_resources.h"

namespace {

constexpr const char* kEngineModuleName = "ovqlpe";

}  // namespace

std::span<const plat::StringResource> engineStringTable() { return kEngineStringTable; }

plat::ModuleHandle engineBuiltinModule() {
  plat::ModuleHandle module = plat::registerBuiltinModule(kEngineModuleName);
  // Given again whenever the module lost its table (a test forgot it).
  if (!plat::findString(module, kStringProductName)) {
    plat::setModuleStrings(module, kEngineStringTable, std::size(kEngineStringTable));
  }
  std::span<const plat::BitmapResource> bitmaps = engineBitmapTable();
  plat::ResourceBytes found;
  // The first bitmap's id stands for the whole table, so the table must not be empty.
  if (!plat::findBitmapResource(module, bitmaps.front().id, &found)) {
    plat::setModuleBitmaps(module, bitmaps.data(), bitmaps.size());
  }
  return module;
}
