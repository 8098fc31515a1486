/*
 * Keeps strings in memory blocks reached through handles, and sets, copies, reads and compares
 * them. Text enters a block through storeText, which makes a new block each time, and is read back
 * through blockText, which stops at the block's end. Results are handed back through reference
 * parameters or the caller's buffer, while the return value is a status with 0 for success.
 */
#include "engine/foundation/block_string.h"

#include <cstring>
#include <string>
#include <string_view>

#include "engine/foundation/string_helpers.h"
#include "platform/kernel/memory.h"
#include "platform/keyboard/collation.h"

namespace {

// The block's text, never reaching past the block even when its data holds
// no terminator.
std::string_view blockText(BlockHandle handle) {
  const char* data = static_cast<const char*>(blockData(handle));
  if (!data) return {};
  return std::string_view(data, strnlen(data, blockLength(handle)));
}

// Strips spaces at both ends but no tabs, and keeps inner ones: "  a b " becomes "a b". A text of
// nothing but spaces becomes empty.
std::string_view withoutBlanks(std::string_view text) {
  size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

bool textsEqual(const char* one, const char* two, bool caseSensitive) {
  return (caseSensitive ? plat::compareAnsi(one, two) : plat::compareAnsiNoCase(one, two)) == 0;
}

int16_t storeText(std::string_view text, BlockHandle& handle) {
  BlockHandle made = kNullBlock;
  // The extra byte gives even an empty text a block of its own, distinct from the null handle. On
  // failure the caller's handle is not touched.
  if (!allocBlock(made, static_cast<uint32_t>(text.size()) + 1u)) return kBlockNoMemory;
  if (!text.empty()) std::memcpy(blockData(made), text.data(), text.size());
  handle = made;
  return 0;
}

// The new block is made before the old one goes, since the text may live in
// the old block; a secret's old bytes are overwritten first.
int16_t replaceText(const char* text, BlockHandle& handle, bool wipeOld) {
  BlockHandle made = kNullBlock;
  int16_t status = storeText(text ? std::string_view(text) : std::string_view(), made);
  // Wiping must also wait until the copy is made, or a text inside the old block would be stored
  // as wiped bytes.
  if (wipeOld) wipeBytes(blockData(handle), blockLength(handle));
  freeBlock(handle);
  // When memory runs out, made is still null: the old string is gone, the handle is null and the
  // status says why.
  handle = made;
  return status;
}

}  // namespace

int16_t setBlockString(const char* text, BlockHandle& handle) { return replaceText(text, handle, false); }

int16_t clearBlockString(BlockHandle& handle) {
  freeBlock(handle);
  return 0;
}

int16_t setSecretBlockString(const char* text, BlockHandle& handle) { return replaceText(text, handle, true); }

int16_t wipeBlockString(BlockHandle& handle) {
  // The wipe needs the handle's data and length, so it has to come before the block is freed.
  wipeBytes(blockData(handle), blockLength(handle));
  return clearBlockString(handle);
}

int16_t copyBlockString(BlockHandle handle, BlockHandle& copy) {
  // The former value of copy is overwritten, not freed, so a block it held must be released
  // beforehand. A null handle copies as null with status 0.
  copy = kNullBlock;
  if (handle == kNullBlock) return 0;
  return storeText(blockText(handle), copy);
}

int16_t dupBlockStringToHeap(BlockHandle handle, char*& text) {
  text = nullptr;
  if (handle == kNullBlock) return 0;
  std::string_view source = blockText(handle);
  auto* copy = static_cast<char*>(plat::heapAlloc(source.size() + 1));
  // The status stays 0 here too; the caller has to look at text, which is null both for a null
  // handle and when the heap is exhausted.
  if (!copy) return 0;
  if (!source.empty()) std::memcpy(copy, source.data(), source.size());
  copy[source.size()] = 0;
  text = copy;
  return 0;
}

int16_t getBlockString(BlockHandle handle, char* buffer, size_t size) {
  if (!buffer || size == 0) return 0;
  std::string_view source = blockText(handle);
  // Room is kept for the terminator, and longer text is cut: size 4 turns "abcdef" into "abc".
  size_t n = source.size() < size - 1 ? source.size() : size - 1;
  if (n) std::memcpy(buffer, source.data(), n);
  buffer[n] = 0;
  return 0;
}

int16_t compareBlockString(const char* text, BlockHandle handle, int16_t& equal, bool caseSensitive) {
  // A null handle counts as equal to whatever text is given, whereas compareBlockStrings reports
  // an error for one.
  equal = 1;
  if (handle == kNullBlock) return 0;
  // The comparison needs a terminated string, which the block's bytes alone may not be.
  std::string own(blockText(handle));
  equal = textsEqual(text ? text : "", own.c_str(), caseSensitive) ? 1 : 0;
  return 0;
}

int16_t compareBlockStrings(BlockHandle one, BlockHandle two, bool caseSensitive, bool keepBlanks,
                            int16_t& equal) {
  equal = 0;
  if (one == kNullBlock || two == kNullBlock) return kBlockInternalError;
  std::string first(blockText(one));
  std::string second(blockText(two));
  return compareStringsTrimmed(first.c_str(), second.c_str(), caseSensitive, keepBlanks, equal);
}

int16_t compareStringsTrimmed(const char* one, const char* two, bool caseSensitive, bool keepBlanks,
                              int16_t& equal) {
  // Null reads as an empty text, so null and "" are equal.
  std::string_view first = one ? one : "";
  std::string_view second = two ? two : "";
  if (!keepBlanks) {
    first = withoutBlanks(first);
    second = withoutBlanks(second);
  }
  // A trimmed view has no terminator at its end, so each is copied before comparing.
  equal = textsEqual(std::string(first).c_str(), std::string(second).c_str(), caseSensitive) ? 1 : 0;
  return 0;
}
