/*
 * Converts a printer's three names and flags to and from one packed byte block, and moves such
 * blocks in and out of global memory. Writing lays the bytes out in a vector first and then copies
 * them into a new block. Reading locks the block, checks and copies the names, and unlocks it
 * again, so the result holds its own strings.
 */
#include "platform/commdlg/dev_names.h"

#include <cstring>

namespace plat {
namespace {

uint16_t word(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
void putWord(uint8_t* p, size_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

bool nameAt(const uint8_t* data, size_t length, uint16_t offset, std::string* out) {
  if (offset < kDevNamesHeaderSize || offset >= length) return false;
  // The search stops at the end of the bytes, so a name without its NUL is refused instead of
  // being read past the block.
  const void* end = std::memchr(data + offset, 0, length - offset);
  if (!end) return false;
  out->assign(reinterpret_cast<const char*>(data + offset), static_cast<const uint8_t*>(end) - (data + offset));
  return true;
}

}  // namespace

std::vector<uint8_t> devNamesBytes(const DevNames& names) {
  size_t driverAt = kDevNamesHeaderSize;
  size_t deviceAt = driverAt + names.driver.size() + 1;
  size_t portAt = deviceAt + names.device.size() + 1;
  // With the names "drv", "Lab" and "LPT1" the offsets are 8, 12 and 16 and the size is 16 + 4 + 1
  // + 32 = 53. The zero fill supplies the NUL after each name.
  std::vector<uint8_t> bytes(portAt + names.port.size() + 1 + kDevNamesSpareBytes, 0);
  putWord(&bytes[0], driverAt);
  putWord(&bytes[2], deviceAt);
  putWord(&bytes[4], portAt);
  putWord(&bytes[6], names.flags);
  std::memcpy(&bytes[driverAt], names.driver.data(), names.driver.size());
  std::memcpy(&bytes[deviceAt], names.device.data(), names.device.size());
  std::memcpy(&bytes[portAt], names.port.data(), names.port.size());
  return bytes;
}

bool readDevNames(const uint8_t* data, size_t length, DevNames* out) {
  if (!data || !out || length < kDevNamesHeaderSize) return false;
  // Filled locally first, so a bad later name leaves the caller's record unchanged.
  DevNames names;
  if (!nameAt(data, length, word(data), &names.driver)) return false;
  if (!nameAt(data, length, word(data + 2), &names.device)) return false;
  if (!nameAt(data, length, word(data + 4), &names.port)) return false;
  names.flags = word(data + 6);
  *out = std::move(names);
  return true;
}

GlobalHandle makeDevNamesBlock(const DevNames& names) { return makeGlobalBlock(devNamesBytes(names)); }

GlobalHandle makeGlobalBlock(const std::vector<uint8_t>& bytes) {
  // This limit also ensures that the offsets of a names block fit their 16-bit words.
  if (bytes.size() > 0xFFFF) return 0;
  GlobalHandle block = globalAlloc(kMemMoveable | kMemZeroInit, static_cast<uint32_t>(bytes.size()));
  void* data = block ? globalLock(block) : nullptr;
  if (!data) {
    if (block) globalFree(block);
    return 0;
  }
  std::memcpy(data, bytes.data(), bytes.size());
  globalUnlock(block);
  return block;
}

bool readDevNamesBlock(GlobalHandle block, DevNames* out) {
  const auto* data = static_cast<const uint8_t*>(globalLock(block));
  if (!data) return false;
  bool ok = readDevNames(data, globalSize(block), out);
  globalUnlock(block);
  return ok;
}

}  // namespace plat
