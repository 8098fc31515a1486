#pragma once
// Packed device-independent bitmaps and picture records built from their
// byte layouts, and a platform with a fresh display, for the graphic tests.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/foundation/record_stream.h"
#include "platform/gdi/device_context.h"
#include "platform/kernel/memory.h"
#include "tests/report/field_fakes.h"
#include "tests/support/temp_platform.h"

namespace picturetest {

using Bytes = std::string;

inline void put16(Bytes& b, uint32_t v) {
  b += static_cast<char>(v & 0xFF);
  b += static_cast<char>((v >> 8) & 0xFF);
}
inline void put32(Bytes& b, uint32_t v) {
  put16(b, v & 0xFFFF);
  put16(b, v >> 16);
}

// The 40-byte header, a colour table of 0x00RRGGBB colours (stored blue,
// green, red, 0) and bottom-up rows padded to 32 bits; pixel(x, y) gives a
// colour (24 bits) or an index, y counted from the top.
template <typename Pixel>
Bytes packedDib(int32_t width, int32_t height, uint16_t bits, const std::vector<uint32_t>& palette, Pixel pixel) {
  Bytes dib;
  put32(dib, 40);
  put32(dib, static_cast<uint32_t>(width));
  put32(dib, static_cast<uint32_t>(height));
  put16(dib, 1);
  put16(dib, bits);
  put32(dib, 0);
  put32(dib, 0);
  put32(dib, 2835);
  put32(dib, 2835);
  put32(dib, 0);  // every colour of the bit count
  put32(dib, 0);
  for (uint32_t c : palette) put32(dib, c);
  size_t stride = ((static_cast<size_t>(width) * bits + 31) / 32) * 4;
  for (int32_t y = height - 1; y >= 0; --y) {
    Bytes row(stride, '\0');
    for (int32_t x = 0; x < width; ++x) {
      uint32_t v = pixel(x, y);
      if (bits == 24) {
        row[x * 3] = static_cast<char>(v & 0xFF);
        row[x * 3 + 1] = static_cast<char>((v >> 8) & 0xFF);
        row[x * 3 + 2] = static_cast<char>((v >> 16) & 0xFF);
      } else {
        int perByte = 8 / bits;
        int shift = 8 - bits * (x % perByte + 1);
        row[x / perByte] = static_cast<char>(row[x / perByte] | (v << shift));
      }
    }
    dib += row;
  }
  return dib;
}

// The older 12-byte header: size, 16-bit width and height, planes, bits.
inline Bytes coreHeaderDib(uint16_t width, uint16_t height) {
  Bytes dib;
  put32(dib, 12);
  put16(dib, width);
  put16(dib, height);
  put16(dib, 1);
  put16(dib, 24);
  dib += Bytes(static_cast<size_t>(((width * 24 + 31) / 32) * 4) * height, '\x40');
  return dib;
}

// The picture's records: 0x101c (size, chunk size, count), 0x101d (name),
// then the chunks of the given lengths cut from the bytes in turn.
inline fieldtest::Records pictureRecords(const Bytes& bitmap, uint32_t statedSize, uint16_t count,
                                         const std::string& name, const std::vector<size_t>& chunkLengths) {
  Bytes header;
  put32(header, statedSize);
  put32(header, 0x7fff);
  put16(header, count);
  fieldtest::Records r;
  r.raw(0x101c, header).text(0x101d, name);
  size_t at = 0;
  for (size_t length : chunkLengths) {
    r.raw(0x101e, bitmap.substr(at, length));
    at += length;
  }
  return r;
}

// A movable global block holding the bytes.
inline plat::GlobalHandle globalBlockOf(const Bytes& bytes) {
  plat::GlobalHandle block = plat::globalAlloc(plat::kMemMoveable, static_cast<uint32_t>(bytes.size()));
  void* data = plat::globalLock(block);
  std::copy(bytes.begin(), bytes.end(), static_cast<char*>(data));
  plat::globalUnlock(block);
  return block;
}

inline Bytes globalBytes(plat::GlobalHandle block) {
  const char* data = static_cast<const char*>(plat::globalLock(block));
  Bytes out(data, plat::globalSize(block));
  plat::globalUnlock(block);
  return out;
}

// A platform with files and a fresh display of 96 dots per inch.
class PictureTest : public ovqtest::TempPlatform {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A stream reading the bytes from a file (records may pass 64 KB).
  RecordStream* readStream(const Bytes& bytes);
  // A stream writing into a new file; writtenBytes() after closing it.
  RecordStream* writeStream();
  Bytes writtenBytes();

 private:
  std::vector<RecordStream*> streams_;
  int files_ = 0;
  std::string written_;
};

}  // namespace picturetest
