#pragma once
// The bytes of a font record body (0x100a), written from its layout: face
// (32 bytes), family, pitch, character set and point size (16-bit each,
// little-endian), style (8-bit), weight (16-bit). The face is copied as
// bytes, so it may fill its field without a terminator. Shared by the tests
// and the fuzz seeds.
#include <cstdint>
#include <string>
#include <vector>

namespace fonttest {

inline std::vector<uint8_t> fontRecordBytes(const std::string& face, uint16_t family, uint16_t pitch,
                                            uint16_t charSet, uint16_t points, uint8_t style, uint16_t weight) {
  std::vector<uint8_t> b(43, 0);
  auto putWord = [&b](size_t at, uint16_t v) {
    b[at] = static_cast<uint8_t>(v & 0xFF);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
  };
  for (size_t i = 0; i < face.size() && i < 32; ++i) b[i] = static_cast<uint8_t>(face[i]);
  putWord(32, family);
  putWord(34, pitch);
  putWord(36, charSet);
  putWord(38, points);
  b[40] = style;
  putWord(41, weight);
  return b;
}

}  // namespace fonttest
