#pragma once
// The engine's exported functions with the ordinals by which the system the
// engine stands in for numbered them. Linux binds by name only, so the
// table keeps the numbers for hosts and tools that still speak of them.
#include <cstdint>
#include <span>

struct ExportOrdinal {
  const char* name;
  uint16_t ordinal;
};

std::span<const ExportOrdinal> exportOrdinals();
