#include "engine/foundation/engine_strings.h"

#include "engine/foundation/engine_string_table.h"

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
  return module;
}
