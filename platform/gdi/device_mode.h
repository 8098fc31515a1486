#pragma once
// The bytes of a printer mode, as the system's version 3.1 lays a device mode
// out: the public part of `size` bytes (68 in this version: device name of
// 32 bytes, spec version, driver version, size, driver-extra size, the 32-bit
// field mask, then orientation, paper size, paper length, paper width, scale,
// copies, default source, print quality, colour, duplex, y resolution and the
// TrueType option, 16-bit each, little-endian), followed by the driver's
// private bytes. Read and written field by field, here only.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/gdi/device_context.h"

namespace plat {

constexpr uint16_t kDevModeSize = 68;
// The least public part that still says how long the mode is.
constexpr uint16_t kDevModeHeaderSize = 40;
// Offsets of the words a caller may need without reading the whole mode.
constexpr size_t kDevModeSizeOffset = 36;
constexpr size_t kDevModeExtraOffset = 38;

// The mode's bytes: `size` bytes of public part (fields past `size` left
// out, those past 68 taken from laterFields, zero where it runs short), then
// the driver's private bytes.
std::vector<uint8_t> devModeBytes(const PrinterMode& mode);
// The bytes a mode takes: size + driver-extra size; 0 for fewer than the
// header's bytes.
size_t devModeLength(const uint8_t* data, size_t length);
// Reads a mode from `length` bytes. False, with *out untouched, when the
// bytes are shorter than the header or than the size and driver-extra size
// they give, or the size is below the header's; fields past the size keep
// their defaults.
bool readDevMode(const uint8_t* data, size_t length, PrinterMode* out);

}  // namespace plat
