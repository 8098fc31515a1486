#pragma once
// The engine error codes of the exported functions and their texts. One
// table gives each code with the id of its text; the rows stand in a fixed
// order that is not numeric order, and row n holds text 897 + n.
#include <cstdint>
#include <span>

struct EngineErrorRow {
  uint16_t code;
  uint16_t textId;
};

constexpr int kEngineErrorRowCount = 52;
// Caption of the group, "Orvanta Reports: Print Engine Error".
constexpr uint16_t kEngineErrorCaptionId = 896;

std::span<const EngineErrorRow> engineErrorTable();
// The row of a code, or -1 for a code outside the set.
int findEngineErrorRow(uint16_t code);
