#pragma once
// Little-endian words and longs inside the byte blocks of the drawing records.
#include <cstdint>

namespace drawing_bytes {

inline uint16_t readWord(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t readLong(const uint8_t* p) {
  return static_cast<uint32_t>(readWord(p)) | (static_cast<uint32_t>(readWord(p + 2)) << 16);
}
inline void writeWord(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v & 0xFF);
  p[1] = static_cast<uint8_t>(v >> 8);
}
inline void writeLong(uint8_t* p, uint32_t v) {
  writeWord(p, static_cast<uint16_t>(v & 0xFFFF));
  writeWord(p + 2, static_cast<uint16_t>(v >> 16));
}

}  // namespace drawing_bytes
