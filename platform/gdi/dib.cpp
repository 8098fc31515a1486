/*
 * Decodes uncompressed bitmaps into one array of 32-bit colours, top row first. The public entry
 * points differ only in where they say the header and the rows lie; both end in readDib, which
 * checks the header, then the palette, then the extent of the rows, and writes the result only
 * once all of that holds, so a refused bitmap leaves the output as it was. The header reader is
 * shared with the function that measures header and colour table, which decodes no pixels.
 */
#include "platform/gdi/dib.h"

namespace plat {
namespace {

constexpr int32_t kMaxSide = 32767;
// The side limit alone would still admit 32767 x 32767, over a thousand million pixels; this one
// holds the output to 67,108,864 entries of four bytes.
constexpr int64_t kMaxPixels = 64LL * 1024 * 1024;

uint16_t u16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t u32(const uint8_t* p) {
  // Each byte is widened to unsigned before its shift, since a top byte of 0x80 or more shifted by
  // 24 would not fit a signed int.
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

struct Header {
  uint32_t size = 0;
  int32_t width = 0;
  int32_t height = 0;
  uint16_t planes = 0;
  uint16_t bitCount = 0;
  uint32_t compression = 0;
  uint32_t colorsUsed = 0;
  size_t paletteEntrySize = 4;
};

DibStatus readHeader(const uint8_t* p, size_t size, Header* h) {
  if (size < 4) return DibStatus::Truncated;
  h->size = u32(p);
  if (h->size == 12) {
    if (size < 12) return DibStatus::Truncated;
    // The short header's sides are unsigned sixteen-bit words, so its height is never negative and
    // its rows run bottom-up. Compression and colours used keep their zero defaults.
    h->width = u16(p + 4);
    h->height = u16(p + 6);
    h->planes = u16(p + 8);
    h->bitCount = u16(p + 10);
    h->paletteEntrySize = 3;
    return DibStatus::Ok;
  }
  if (h->size < 40 || h->size > 1024) return DibStatus::BadHeader;
  if (size < h->size) return DibStatus::Truncated;
  h->width = static_cast<int32_t>(u32(p + 4));
  h->height = static_cast<int32_t>(u32(p + 8));
  h->planes = u16(p + 12);
  h->bitCount = u16(p + 14);
  h->compression = u32(p + 16);
  h->colorsUsed = u32(p + 32);
  return DibStatus::Ok;
}

// Entries are stored blue, green, red: the bytes 10 20 30 in hex give 0x302010. A fourth byte is
// ignored, which lets 24-bit and 32-bit pixels use this too.
uint32_t paletteColor(const uint8_t* entry) {
  return (static_cast<uint32_t>(entry[2]) << 16) | (static_cast<uint32_t>(entry[1]) << 8) | entry[0];
}

// The leftmost pixel sits in the highest bits: at 4 bits x = 3 is the low half of byte 1, at 1 bit
// x = 10 is bit 5 of byte 1. An index past a shortened palette gives black.
uint32_t pixelAt(const uint8_t* row, int32_t x, uint16_t bits, const std::vector<uint32_t>& palette) {
  if (bits == 24) return paletteColor(row + x * 3);
  if (bits == 32) return paletteColor(row + x * 4);
  uint32_t index = 0;
  if (bits == 8) index = row[x];
  else if (bits == 4) index = (row[x / 2] >> ((x % 2) ? 0 : 4)) & 0x0F;
  else index = (row[x / 8] >> (7 - x % 8)) & 0x01;
  return index < palette.size() ? palette[index] : 0;
}

// Header and palette from `info`; rows at `pixels` of `pixelsSize` bytes.
DibStatus readDib(const uint8_t* info, size_t infoSize, const uint8_t* pixels, size_t pixelsSize,
                  size_t pixelOffset, DibImage* out) {
  Header h;
  DibStatus status = readHeader(info, infoSize, &h);
  if (status != DibStatus::Ok) return status;
  bool topDown = h.height < 0;
  // Negated in 64 bits, because the lowest 32-bit height has no positive counterpart in 32.
  int64_t height = topDown ? -static_cast<int64_t>(h.height) : h.height;
  if (h.width <= 0 || height <= 0 || h.width > kMaxSide || height > kMaxSide || h.planes != 1) {
    return DibStatus::BadHeader;
  }
  if (static_cast<int64_t>(h.width) * height > kMaxPixels) return DibStatus::BadHeader;
  if (h.compression != 0) return DibStatus::Unsupported;
  if (h.bitCount != 1 && h.bitCount != 4 && h.bitCount != 8 && h.bitCount != 24 && h.bitCount != 32) {
    return DibStatus::Unsupported;
  }

  size_t paletteCount = 0;
  if (h.bitCount <= 8) {
    size_t full = size_t{1} << h.bitCount;
    // A count of 0, or one not below the full table, means the full table: at 4 bits, 10 gives 10
    // entries and 300 gives 16.
    paletteCount = h.colorsUsed && h.colorsUsed < full ? h.colorsUsed : full;
  }
  size_t paletteBytes = paletteCount * h.paletteEntrySize;
  if (h.size + paletteBytes > infoSize) return DibStatus::Truncated;
  std::vector<uint32_t> palette(paletteCount);
  for (size_t i = 0; i < paletteCount; ++i) palette[i] = paletteColor(info + h.size + i * h.paletteEntrySize);

  // Rows in the same buffer as the header start after the palette unless a
  // file header says where.
  if (!pixels) {
    pixels = info;
    pixelsSize = infoSize;
    if (!pixelOffset) pixelOffset = h.size + paletteBytes;
  }
  // Rows are padded to four bytes: 5 pixels at 24 bits are 120 bits, or 15 bytes, and take 16.
  size_t stride = ((static_cast<size_t>(h.width) * h.bitCount + 31) / 32) * 4;
  // The offset is compared first so that the subtraction cannot wrap.
  if (pixelOffset > pixelsSize || stride * static_cast<size_t>(height) > pixelsSize - pixelOffset) {
    return DibStatus::Truncated;
  }
  const uint8_t* rows = pixels + pixelOffset;

  out->width = h.width;
  out->height = static_cast<int32_t>(height);
  out->bitCount = h.bitCount;
  out->pixels.assign(static_cast<size_t>(h.width) * height, 0);
  for (int64_t y = 0; y < height; ++y) {
    // In a bottom-up bitmap of 3 rows, output row 0 comes from stored row 2.
    int64_t stored = topDown ? y : height - 1 - y;
    const uint8_t* row = rows + stride * stored;
    for (int32_t x = 0; x < h.width; ++x) out->pixels[y * h.width + x] = pixelAt(row, x, h.bitCount, palette);
  }
  return DibStatus::Ok;
}

}  // namespace

DibStatus parseDib(const uint8_t* data, size_t size, DibImage* out) {
  if (!data || !out) return DibStatus::BadHeader;
  // These two letters read as a header size would be at least 19778, above the 1024 readHeader
  // accepts, so no acceptable bare header is mistaken for a file.
  if (size >= 2 && data[0] == 'B' && data[1] == 'M') {
    if (size < 14) return DibStatus::Truncated;
    // The file header's pixel offset counts from the file's start; from the
    // info header on it is 14 bytes less.
    // An offset of 0 puts them right after the colour table.
    uint32_t offset = u32(data + 10);
    if (offset == 0) return readDib(data + 14, size - 14, nullptr, 0, 0, out);
    if (offset < 14) return DibStatus::Truncated;
    // The rows' buffer is named even though it is the header's own: with null, an offset of 14,
    // which becomes 0 here, would be taken as "after the palette".
    return readDib(data + 14, size - 14, data + 14, size - 14, offset - 14, out);
  }
  return readDib(data, size, nullptr, 0, 0, out);
}

bool packedDibInfoSize(const uint8_t* dib, size_t size, size_t* infoSize) {
  Header h;
  if (!dib || !infoSize || readHeader(dib, size, &h) != DibStatus::Ok) return false;
  uint64_t colours = h.colorsUsed;
  if (colours == 0 && h.bitCount <= 8) colours = uint64_t{1} << h.bitCount;
  // Summed in 64 bits, so a huge colour count cannot wrap to a small total that passes the check
  // against `size`.
  uint64_t total = h.size + colours * h.paletteEntrySize;
  if (total > size) return false;
  *infoSize = static_cast<size_t>(total);
  return true;
}

DibStatus parseDibParts(const uint8_t* info, size_t infoSize, const uint8_t* bits, size_t bitsSize, DibImage* out) {
  if (!info || !bits || !out) return DibStatus::BadHeader;
  return readDib(info, infoSize, bits, bitsSize, 0, out);
}

}  // namespace plat
