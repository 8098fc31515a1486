#pragma once
// Reading device-independent bitmaps as stored in .BMP files and bitmap
// resources: with or without the 14-byte file header, the 12-byte core
// header or the 40-byte (and longer) info header, 1, 4, 8, 24 or 32 bits per
// pixel, uncompressed, bottom-up or top-down rows. Every length is checked
// against the bytes given; anything else is refused.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace plat {

struct DibImage {
  int32_t width = 0;
  int32_t height = 0;
  uint16_t bitCount = 0;
  std::vector<uint32_t> pixels;  // 0x00RRGGBB, top row first
};

enum class DibStatus {
  Ok = 0,
  Truncated,       // the bytes end before the header, palette or pixels
  BadHeader,       // not a bitmap header, or impossible sizes
  Unsupported,     // compression or a bit count this reader does not take
};

DibStatus parseDib(const uint8_t* data, size_t size, DibImage* out);
// The bytes of a packed bitmap's header and colour table, where its rows
// begin: the colour table holds the header's count of colours used when
// not 0, else 2, 16 or 256 entries for 1, 4 or 8 bits per pixel and none
// for more. False when the header is not whole or the table passes `size`.
bool packedDibInfoSize(const uint8_t* dib, size_t size, size_t* infoSize);
// The header and colour table in `info`, the rows apart in `bits`, as a
// bitmap is passed to be drawn.
DibStatus parseDibParts(const uint8_t* info, size_t infoSize, const uint8_t* bits, size_t bitsSize, DibImage* out);

}  // namespace plat
