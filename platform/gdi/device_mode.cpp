/*
 * Turns a printer mode into a flat little-endian block of bytes and back. Both directions share
 * one table of sixteen-bit fields and its offset, so those fields cannot drift apart, while the
 * words before them are placed by hand in each function. Bytes past the known part are carried
 * along unread, so a mode that is read and written again unchanged keeps its length, its later
 * fields and its driver bytes.
 */
#include "platform/gdi/device_mode.h"

#include <algorithm>
#include <cstring>

namespace plat {
namespace {

uint16_t word(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
int16_t sword(const uint8_t* p) { return static_cast<int16_t>(word(p)); }
void putWord(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

// The sixteen-bit fields from orientation on, in their order in the bytes.
int16_t PrinterMode::*const kShortFields[] = {
    &PrinterMode::orientation, &PrinterMode::paperSize,     &PrinterMode::paperLength, &PrinterMode::paperWidth,
    &PrinterMode::scale,       &PrinterMode::copies,        &PrinterMode::defaultSource, &PrinterMode::printQuality,
    &PrinterMode::color,       &PrinterMode::duplex,        &PrinterMode::yResolution, &PrinterMode::ttOption,
};
// Twelve fields of two bytes from 44 end at 68, exactly kDevModeSize; one more entry in the table
// would run past the `known` buffer of devModeBytes unless that constant grows with it.
constexpr size_t kShortFieldsOffset = 44;

}  // namespace

std::vector<uint8_t> devModeBytes(const PrinterMode& mode) {
  uint16_t size = std::max(mode.size, kDevModeHeaderSize);
  // The length is stored in sixteen bits, so driver bytes past 65535 are dropped instead of being
  // written under a length that has wrapped.
  size_t extra = std::min<size_t>(mode.driverExtra.size(), 0xFFFF);
  uint8_t known[kDevModeSize] = {};
  std::memcpy(known, mode.deviceName, sizeof mode.deviceName);
  putWord(&known[32], mode.specVersion);
  putWord(&known[34], mode.driverVersion);
  putWord(&known[36], size);
  putWord(&known[38], static_cast<uint16_t>(extra));
  putWord(&known[40], static_cast<uint16_t>(mode.fields));
  putWord(&known[42], static_cast<uint16_t>(mode.fields >> 16));
  for (size_t i = 0; i < std::size(kShortFields); ++i) {
    putWord(&known[kShortFieldsOffset + 2 * i], static_cast<uint16_t>(mode.*kShortFields[i]));
  }
  // The public part: the fields this version knows, then those it keeps as
  // they came, zero where they run short; then the driver's bytes.
  std::vector<uint8_t> bytes(size_t{size} + extra, 0);
  std::memcpy(bytes.data(), known, std::min<size_t>(size, kDevModeSize));
  if (size > kDevModeSize) {
    // With size 70 and one later byte, byte 68 is copied and byte 69 stays zero.
    size_t later = std::min<size_t>(mode.laterFields.size(), size - kDevModeSize);
    std::copy_n(mode.laterFields.begin(), later, bytes.begin() + kDevModeSize);
  }
  std::copy_n(mode.driverExtra.begin(), extra, bytes.begin() + size);
  return bytes;
}

size_t devModeLength(const uint8_t* data, size_t length) {
  if (!data || length < kDevModeHeaderSize) return 0;
  // Neither word is checked here: the answer may exceed `length`, and a caller must compare the
  // two before using that many bytes.
  return size_t{word(data + kDevModeSizeOffset)} + word(data + kDevModeExtraOffset);
}

bool readDevMode(const uint8_t* data, size_t length, PrinterMode* out) {
  if (!out || !data || length < kDevModeHeaderSize) return false;
  uint16_t size = word(data + kDevModeSizeOffset);
  uint16_t extra = word(data + kDevModeExtraOffset);
  // Both sizes come from outside: they must lie within the bytes at hand
  // before anything is copied by them.
  if (size < kDevModeHeaderSize || size_t{size} + extra > length) return false;
  PrinterMode mode;
  std::memcpy(mode.deviceName, data, sizeof mode.deviceName);
  mode.specVersion = word(data + 32);
  mode.driverVersion = word(data + 34);
  mode.size = size;
  if (size >= 44) mode.fields = word(data + 40) | (uint32_t{word(data + 42)} << 16);
  for (size_t i = 0; i < std::size(kShortFields); ++i) {
    size_t at = kShortFieldsOffset + 2 * i;
    // A field counts only when both its bytes lie in the public part: with size 45, orientation at
    // 44 would end at 46, so it keeps its default.
    if (at + 2 <= size) mode.*kShortFields[i] = sword(data + at);
  }
  if (size > kDevModeSize) mode.laterFields.assign(data + kDevModeSize, data + size);
  mode.driverExtra.assign(data + size, data + size + extra);
  *out = std::move(mode);
  return true;
}

}  // namespace plat
