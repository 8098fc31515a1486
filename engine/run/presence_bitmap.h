#pragma once
// The presence bitmaps of the run's record parts: bit n set when value n is
// present. A bit outside the part reads as clear and is never written.
#include <cstdint>

inline bool presenceBitIsSet(const uint8_t* data, uint16_t length, uint16_t bitmapOffset, uint16_t bit) {
  const uint32_t byte = uint32_t{bitmapOffset} + bit / 8u;
  return byte < length && (data[byte] & (1u << (bit % 8u))) != 0;
}

inline void setPresenceBit(uint8_t* data, uint16_t length, uint16_t bitmapOffset, uint16_t bit, bool on) {
  const uint32_t byte = uint32_t{bitmapOffset} + bit / 8u;
  if (byte >= length) return;
  const auto mask = static_cast<uint8_t>(1u << (bit % 8u));
  data[byte] = static_cast<uint8_t>(on ? (data[byte] | mask) : (data[byte] & ~mask));
}
