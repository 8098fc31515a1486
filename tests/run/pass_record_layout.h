#pragma once
// The record the record-pass tests and their fuzz target lay out, built byte
// by byte (28 bytes): presence bitmap at 0 (bit 0 region, bit 1 city, bit 2
// the boolean group's slot), region at 4, city at 8, amount at 12 (all
// signed 32-bit little-endian), the sequence number at 16, a boolean flag
// (16-bit) at 20 and the boolean group's 32-bit slot at 24.
#include <cstdint>
#include <vector>

#include "engine/foundation/field_value_type.h"
#include "engine/run/sort_key.h"

namespace passtest {

constexpr uint16_t kRecordSize = 28;
constexpr uint16_t kRegionOffset = 4;
constexpr uint16_t kCityOffset = 8;
constexpr uint16_t kAmountOffset = 12;
constexpr uint16_t kSequenceOffset = 16;
constexpr uint16_t kFlagOffset = 20;
constexpr uint16_t kSlot = 24;

struct Row {
  int32_t region;
  int32_t city;
  int32_t amount;
  uint16_t flag = 0;
};

inline void putLong(uint8_t* at, uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}
inline int32_t getLong(const void* record, uint16_t offset) {
  const auto* b = static_cast<const uint8_t*>(record) + offset;
  return static_cast<int32_t>(b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24);
}

inline std::vector<uint8_t> recordBytes(const Row& row, uint32_t sequence) {
  std::vector<uint8_t> b(kRecordSize, 0);
  b[0] = 3;
  putLong(&b[kRegionOffset], static_cast<uint32_t>(row.region));
  putLong(&b[kCityOffset], static_cast<uint32_t>(row.city));
  putLong(&b[kAmountOffset], static_cast<uint32_t>(row.amount));
  putLong(&b[kSequenceOffset], sequence);
  b[kFlagOffset] = static_cast<uint8_t>(row.flag);
  b[kFlagOffset + 1] = static_cast<uint8_t>(row.flag >> 8);
  return b;
}

// The store's keys of the groups' order: region, then city.
inline std::vector<SortKey> regionAndCityKeys() {
  return {SortKey{kValueInt32, 4, kRegionOffset, 0, 0, 0, 0}, SortKey{kValueInt32, 4, kCityOffset, 1, 0, 0, 0}};
}

}  // namespace passtest
