// The language resource library "qlwres.dll": it answers the one version the
// engine accepts and carries the engine's texts under the engine's ids,
// compiled from the engine's own string table.
#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/foundation/engine_string_table.h"
#include "platform/kernel/resources.h"

#define QLWRES_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr size_t kRowCount = std::size(kEngineStringTable);

// The engine's table with the terminating row a library's table ends with.
constexpr std::array<plat::StringResource, kRowCount + 1> terminatedTable() {
  std::array<plat::StringResource, kRowCount + 1> table{};
  for (size_t i = 0; i < kRowCount; ++i) table[i] = kEngineStringTable[i];
  table[kRowCount] = plat::StringResource{0, nullptr};
  return table;
}

}  // namespace

// Looked up by name (plat::kStringTableSymbol) when the library loads.
QLWRES_EXPORT const std::array<plat::StringResource, kRowCount + 1> ovq_string_resources = terminatedTable();

// Version 3.0 in the high word, 0 in the low word.
QLWRES_EXPORT uint32_t GetResDllVersion() { return 0x03000000; }
