#pragma once
// The names of a printer as the print dialogs hand them over: a block of a
// 16-bit offset of the driver name (8), of the device name and of the port
// name, a 16-bit flags word (bit 0: the default printer), then the three
// names, each ended by a NUL byte, at those offsets, and 32 spare zero bytes.
// Read and written field by field, here only.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/kernel/memory.h"

namespace plat {

constexpr uint16_t kDnDefaultPrinter = 0x0001;
constexpr size_t kDevNamesHeaderSize = 8;
constexpr size_t kDevNamesSpareBytes = 32;

struct DevNames {
  std::string driver;
  std::string device;
  std::string port;
  uint16_t flags = 0;
};

std::vector<uint8_t> devNamesBytes(const DevNames& names);
// Reads the names from `length` bytes. False when the header is cut off or
// an offset points outside the bytes or to a name without its NUL byte
// within them: the offsets come from outside and are checked before any
// name is copied.
bool readDevNames(const uint8_t* data, size_t length, DevNames* out);

// A new movable global block holding the bytes; 0 when it cannot be had.
GlobalHandle makeGlobalBlock(const std::vector<uint8_t>& bytes);

// The same as a new movable global block (0 when it cannot be had), and
// read back from one (false for a bad handle or bad bytes).
GlobalHandle makeDevNamesBlock(const DevNames& names);
bool readDevNamesBlock(GlobalHandle block, DevNames* out);

}  // namespace plat
