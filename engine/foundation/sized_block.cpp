/*
 * Allocates, resizes and frees length-prefixed blocks that callers know by handle. The handle
 * table maps a handle to the start of the allocation, where the length word lies, and the data
 * begins two bytes later. Each operation first resolves its handle through blockStart, so a block
 * can move in memory while its handle stays the same.
 */
#include "engine/foundation/sized_block.h"

#include <cstring>

#include "platform/kernel/memory.h"

namespace {

constexpr size_t kLengthWordSize = 2;

// A length of 5 takes 5 + 1 pad + 2 = 8 bytes; the largest, 65532, takes 65534.
size_t allocationSize(uint32_t length) { return length + (length & 1u) + kLengthWordSize; }

unsigned char* blockStart(BlockHandle handle) {
  if (handle == kNullBlock) return nullptr;
  return static_cast<unsigned char*>(plat::lookupHandle(handle, plat::HandleKind::SizedBlock));
}

uint16_t readLength(const unsigned char* start) {
  return static_cast<uint16_t>(start[0] | (start[1] << 8));
}

// Keeps the low 16 bits, which is enough because callers refuse lengths above kMaxBlockLength
// first.
void writeLength(unsigned char* start, uint32_t length) {
  start[0] = static_cast<unsigned char>(length & 0xFF);
  start[1] = static_cast<unsigned char>((length >> 8) & 0xFF);
}

}  // namespace

int16_t allocBlock(BlockHandle& handle, uint32_t length) {
  handle = kNullBlock;
  if (length > kMaxBlockLength) return 0;
  size_t size = allocationSize(length);
  auto* start = static_cast<unsigned char*>(plat::heapAlloc(size));
  if (!start) return 0;
  std::memset(start, 0, size);
  writeLength(start, length);
  BlockHandle made = plat::registerHandle(start, plat::HandleKind::SizedBlock);
  // Without a handle nobody could reach the memory again, so it is given back.
  if (made == kNullBlock) {
    plat::heapFree(start);
    return 0;
  }
  handle = made;
  return 1;
}

int16_t reallocBlock(BlockHandle& handle, uint32_t newLength) {
  unsigned char* start = blockStart(handle);
  if (!start || newLength > kMaxBlockLength) return 0;
  uint16_t oldLength = readLength(start);
  auto* moved = static_cast<unsigned char*>(plat::heapRealloc(start, allocationSize(newLength)));
  if (!moved) return 0;
  // The block may have moved: the handle now leads to the new place, but data pointers taken
  // earlier are stale.
  plat::retargetHandle(handle, moved);
  writeLength(moved, newLength);
  // Everything past the old data is zero, the pad byte of an odd length too.
  if (newLength > oldLength) {
    // Growing from 3 to 6 clears 8 - 2 - 3 = 3 bytes, starting right after the old data.
    std::memset(moved + kLengthWordSize + oldLength, 0, allocationSize(newLength) - kLengthWordSize - oldLength);
  }
  return 1;
}

void freeBlock(BlockHandle& handle) {
  unsigned char* start = blockStart(handle);
  if (start) {
    plat::releaseHandle(handle);
    plat::heapFree(start);
  }
  handle = kNullBlock;
}

uint16_t blockLength(BlockHandle handle) {
  const unsigned char* start = blockStart(handle);
  return start ? readLength(start) : 0;
}

void* blockData(BlockHandle handle) {
  unsigned char* start = blockStart(handle);
  return start ? start + kLengthWordSize : nullptr;
}

int16_t lockBlock(BlockHandle handle, void*& data) {
  data = blockData(handle);
  return data ? 0 : kBlockInternalError;
}

int16_t unlockBlock(BlockHandle handle) { return blockStart(handle) ? 0 : kBlockInternalError; }

uint32_t getFreeGlobalSpace() { return plat::getFreeSpace(); }
