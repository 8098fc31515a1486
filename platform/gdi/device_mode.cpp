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
constexpr size_t kShortFieldsOffset = 44;

}  // namespace

std::vector<uint8_t> devModeBytes(const PrinterMode& mode) {
  uint16_t size = std::max(mode.size, kDevModeHeaderSize);
  std::vector<uint8_t> bytes(kDevModeSize, 0);
  std::memcpy(bytes.data(), mode.deviceName, sizeof mode.deviceName);
  putWord(&bytes[32], mode.specVersion);
  putWord(&bytes[34], mode.driverVersion);
  putWord(&bytes[36], size);
  size_t extra = std::min<size_t>(mode.driverExtra.size(), 0xFFFF);
  putWord(&bytes[38], static_cast<uint16_t>(extra));
  putWord(&bytes[40], static_cast<uint16_t>(mode.fields));
  putWord(&bytes[42], static_cast<uint16_t>(mode.fields >> 16));
  for (size_t i = 0; i < std::size(kShortFields); ++i) {
    putWord(&bytes[kShortFieldsOffset + 2 * i], static_cast<uint16_t>(mode.*kShortFields[i]));
  }
  bytes.insert(bytes.end(), mode.laterFields.begin(), mode.laterFields.end());
  bytes.resize(size, 0);
  bytes.insert(bytes.end(), mode.driverExtra.begin(), mode.driverExtra.begin() + static_cast<long>(extra));
  return bytes;
}

size_t devModeLength(const uint8_t* data, size_t length) {
  if (!data || length < kDevModeHeaderSize) return 0;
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
    if (at + 2 <= size) mode.*kShortFields[i] = sword(data + at);
  }
  if (size > kDevModeSize) mode.laterFields.assign(data + kDevModeSize, data + size);
  mode.driverExtra.assign(data + size, data + size + extra);
  *out = std::move(mode);
  return true;
}

}  // namespace plat
