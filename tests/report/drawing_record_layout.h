#pragma once
// Line and box records built from their byte layouts, for the tests and the
// fuzz seeds: record 0x1028 (28 bytes), 0x1029 (60 bytes, or 58 in older
// files) and the shape records 0x1024 and 0x1025 that follow them.
#include <cstdint>
#include <vector>

namespace drawing_layout {

using Bytes = std::vector<uint8_t>;

inline Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

inline Bytes word(int32_t v) { return {static_cast<uint8_t>(v & 0xFF), static_cast<uint8_t>((v >> 8) & 0xFF)}; }
inline Bytes dword(uint32_t v) { return word(static_cast<int32_t>(v & 0xFFFF)) + word(static_cast<int32_t>(v >> 16)); }

// style, width, colour.
inline Bytes pen(uint16_t style, int16_t width, uint32_t colour) { return word(style) + word(width) + dword(colour); }
// pattern, colour.
inline Bytes fill(uint16_t pattern, uint32_t colour) { return word(pattern) + dword(colour); }
// band index, text line index, x, y.
inline Bytes anchor(int16_t band, int16_t line, int16_t x, int16_t y) {
  return word(band) + word(line) + word(x) + word(y);
}

inline Bytes record(uint16_t tag, const Bytes& data) {
  return word(tag) + word(static_cast<int32_t>(data.size())) + data;
}

inline Bytes lineShapeRecord() { return record(0x1024, word(1)); }
inline Bytes boxShapeRecord() { return record(0x1025, word(1)); }

// Record 0x1028: reserved words, pen, start, end.
inline Bytes lineBody(uint16_t reserved1, uint16_t reserved2, const Bytes& linePen, const Bytes& start,
                      const Bytes& end) {
  return word(reserved1) + word(reserved2) + linePen + start + end;
}

// Record 0x1029: reserved words, pens left, top, right, bottom, fill,
// closeAtPageBreak, start, end.
inline Bytes boxBody(uint16_t reserved1, uint16_t reserved2, const Bytes& pens, const Bytes& boxFill,
                     uint16_t closeAtPageBreak, const Bytes& start, const Bytes& end) {
  return word(reserved1) + word(reserved2) + pens + boxFill + word(closeAtPageBreak) + start + end;
}

// The older record 0x1029 of 58 bytes: no closeAtPageBreak.
inline Bytes oldBoxBody(uint16_t reserved1, uint16_t reserved2, const Bytes& pens, const Bytes& boxFill,
                        const Bytes& start, const Bytes& end) {
  return word(reserved1) + word(reserved2) + pens + boxFill + start + end;
}

}  // namespace drawing_layout
