#pragma once
// The bodies of a band's records built from the report file's layouts, not
// with the engine's writer: the band header 0x1002, the group setting
// 0x1012, the details-in-columns layout 0x1023 and the graphic placement
// 0x101b. Shared by the band tests and the fuzz seeds.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace bandlayout {

using Bytes = std::vector<uint8_t>;

inline Bytes words(std::initializer_list<int> values) {
  Bytes b;
  for (int v : values) {
    b.push_back(static_cast<uint8_t>(v & 0xFF));
    b.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
  }
  return b;
}
inline Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
inline std::string asText(const Bytes& b) { return std::string(b.begin(), b.end()); }

// Record 0x1002 cut (or padded with zeros) to the length: line count, area
// code, the seven format words, graphics count.
inline Bytes bandHeaderBody(size_t length, int lines, int code, std::initializer_list<int> format,
                            int graphics = 0) {
  Bytes b = words({lines, code}) + words(format) + words({graphics});
  b.resize(length, 0);
  return b;
}
// Record 0x1012: the field place (0), the condition, the direction.
inline Bytes groupSpecBody(int condition, int direction) { return words({0, 0, condition, direction}); }
// Record 0x1023: detailWidth, detailHeight, horizontalGap, verticalGap,
// downFirst.
inline Bytes columnLayoutBody(int width, int height, int across, int down, int downFirst) {
  return words({width, height, across, down, downFirst});
}
// Record 0x101b: word1, print suppressed, excluded from the print height,
// natural, scaled size, crop (left, top, right, bottom), placement.
inline Bytes placementBody(int excluded, int naturalW, int naturalH, int scaledW, int scaledH,
                           std::initializer_list<int> crop, std::initializer_list<int> placement) {
  return words({0, 0, excluded, naturalW, naturalH, scaledW, scaledH}) + words(crop) + words(placement);
}

}  // namespace bandlayout
