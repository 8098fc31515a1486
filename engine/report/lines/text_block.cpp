/*
 * Keeps a growing zero-terminated text in a global memory block. Each append finds the terminator
 * anew, enlarges the block if needed and writes over the old terminator, so no length is kept
 * between calls.
 */
#include "engine/report/lines/text_block.h"

#include <cstring>

plat::GlobalHandle newTextBlock() { return plat::globalAlloc(plat::kMemMoveable | plat::kMemZeroInit, 1); }

namespace {

// The text's length, or -1 when the block holds no terminator.
long terminatedLength(plat::GlobalHandle text) {
  uint32_t size = plat::globalSize(text);
  const char* data = static_cast<const char*>(plat::globalLock(text));
  if (!data) return -1;
  // The search is bounded by the block's size, so a block without a zero is not read past its end.
  const void* end = size ? std::memchr(data, 0, size) : nullptr;
  long length = end ? static_cast<const char*>(end) - data : -1;
  plat::globalUnlock(text);
  return length;
}

}  // namespace

int16_t appendToTextBlock(plat::GlobalHandle text, const char* characters, size_t count) {
  long length = terminatedLength(text);
  if (length < 0) return 0;
  if (count == 0) return 1;
  // A text of 3 characters and 2 new ones need 6 bytes with the terminator.
  uint64_t needed = static_cast<uint64_t>(length) + count + 1;
  if (needed > UINT32_MAX) return 0;
  if (needed > plat::globalSize(text)) {
    // The caller keeps the handle, so the block must grow where it is known.
    plat::GlobalHandle grown =
        plat::globalReAlloc(text, static_cast<uint32_t>(needed), plat::kMemMoveable | plat::kMemZeroInit);
    if (grown != text) return 0;
  }
  // Locked only now, because growing may move the block.
  char* data = static_cast<char*>(plat::globalLock(text));
  if (!data) return 0;
  std::memcpy(data + length, characters, count);
  data[length + static_cast<long>(count)] = 0;
  plat::globalUnlock(text);
  return 1;
}
