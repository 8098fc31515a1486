/*
 * Checks memory blocks that carry their own length, the strings kept in them, and bit arrays in
 * plain bytes. A block is reached through a handle, and the calls that free or replace it update
 * the caller's handle variable. The string functions build on the blocks and store the terminator
 * as part of the length. The block tests share a fixture that compares the number of live handles
 * before and after, so a test must free whatever it allocates. Failure cases check two things: the
 * result, and what is left in the output variable.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/foundation/bit_set.h"
#include "engine/foundation/block_string.h"
#include "engine/foundation/sized_block.h"
#include "platform/kernel/handle_table.h"
#include "platform/kernel/memory.h"
#include "tests/support/temp_platform.h"

namespace {

// Counts live handles, so that every test also proves it freed its blocks.
class SizedBlocks : public ovqtest::TempPlatform {
 protected:
  void SetUp() override {
    TempPlatform::SetUp();
    // Taken after the base class is set up, so that handles made there are not counted as leaks.
    // TearDown compares before the base class cleans up for the same reason.
    handlesBefore_ = plat::liveHandleCount();
  }
  void TearDown() override {
    EXPECT_EQ(plat::liveHandleCount(), handlesBefore_) << "a block leaked";
    TempPlatform::TearDown();
  }

  // The block as it lies in memory: length word, data and pad byte.
  static const unsigned char* rawBlock(BlockHandle h) {
    // blockData points at the data, and the 16-bit length word lies right before it.
    return static_cast<const unsigned char*>(blockData(h)) - 2;
  }

  static std::string textOf(BlockHandle h) {
    // Text longer than 255 characters would be cut.
    char buffer[256];
    getBlockString(h, buffer, sizeof buffer);
    return buffer;
  }

 private:
  uint32_t handlesBefore_ = 0;
};

TEST_F(SizedBlocks, OddLengthGivesEvenZeroedBlockWithLengthWord) {
  BlockHandle h = kNullBlock;
  ASSERT_EQ(allocBlock(h, 5), 1);
  ASSERT_NE(h, kNullBlock);
  const unsigned char* raw = rawBlock(h);
  EXPECT_EQ(raw[0], 5);
  EXPECT_EQ(raw[1], 0);
  // Five bytes of data after the 2-byte length word make 7, and a pad byte brings the block to 8.
  // The pad is zeroed too but not counted in the length.
  for (int i = 2; i < 8; ++i) EXPECT_EQ(raw[i], 0) << i;
  EXPECT_EQ(blockLength(h), 5);
  freeBlock(h);
  EXPECT_EQ(h, kNullBlock);
}

TEST_F(SizedBlocks, ReallocationKeepsDataAndZeroFillsWhatGrows) {
  BlockHandle h = kNullBlock;
  ASSERT_EQ(allocBlock(h, 5), 1);
  std::memset(blockData(h), 0xAB, 5);
  ASSERT_EQ(reallocBlock(h, 9), 1);
  EXPECT_EQ(blockLength(h), 9);
  auto* data = static_cast<unsigned char*>(blockData(h));
  for (int i = 0; i < 5; ++i) EXPECT_EQ(data[i], 0xAB) << i;
  // The loop runs one past the length of 9 to take in the pad byte.
  for (int i = 5; i < 10; ++i) EXPECT_EQ(data[i], 0) << i;

  // Shrinking and growing again must not bring back the old bytes.
  std::memset(data, 0xCD, 9);
  ASSERT_EQ(reallocBlock(h, 2), 1);
  ASSERT_EQ(reallocBlock(h, 9), 1);
  // The pointer is fetched again because reallocation may move the data.
  data = static_cast<unsigned char*>(blockData(h));
  EXPECT_EQ(data[1], 0xCD);
  for (int i = 2; i < 10; ++i) EXPECT_EQ(data[i], 0) << i;
  freeBlock(h);
}

TEST_F(SizedBlocks, NullAndFreedHandlesAreRefused) {
  // Starts as a non-null value to show that a refused lock clears it.
  void* data = reinterpret_cast<void*>(1);
  EXPECT_EQ(lockBlock(kNullBlock, data), kBlockInternalError);
  EXPECT_EQ(data, nullptr);
  EXPECT_EQ(unlockBlock(kNullBlock), kBlockInternalError);
  EXPECT_EQ(blockLength(kNullBlock), 0);
  BlockHandle none = kNullBlock;
  freeBlock(none);
  EXPECT_EQ(none, kNullBlock);
  // Reallocation does not stand in for the first allocation: a null handle is refused.
  EXPECT_EQ(reallocBlock(none, 4), 0);

  BlockHandle h = kNullBlock;
  ASSERT_EQ(allocBlock(h, 4), 1);
  ASSERT_EQ(lockBlock(h, data), 0);
  EXPECT_EQ(data, blockData(h));
  EXPECT_EQ(unlockBlock(h), 0);
  // freeBlock clears only the variable it is given, so this copy keeps the old value. Using it
  // must be refused, not reach freed memory.
  BlockHandle stale = h;
  freeBlock(h);
  EXPECT_EQ(lockBlock(stale, data), kBlockInternalError);
  EXPECT_EQ(blockLength(stale), 0);
}

TEST_F(SizedBlocks, LengthLimitIs65532) {
  BlockHandle h = kNullBlock;
  EXPECT_EQ(allocBlock(h, kMaxBlockLength + 1), 0);
  EXPECT_EQ(h, kNullBlock);
  // With the length word, 65532 bytes make 65534, which is even and still fits 16 bits. The
  // refused reallocation below leaves the block at its old length.
  ASSERT_EQ(allocBlock(h, kMaxBlockLength), 1);
  EXPECT_EQ(blockLength(h), 65532);
  EXPECT_EQ(reallocBlock(h, kMaxBlockLength + 1), 0);
  EXPECT_EQ(blockLength(h), 65532);
  freeBlock(h);
}

TEST_F(SizedBlocks, OutOfMemoryChangesNothing) {
  BlockHandle h = kNullBlock;
  ASSERT_EQ(setBlockString("kept", h), 0);
  BlockHandle before = h;

  plat::setAllocationFailure(0);
  // 77 is no real handle. It shows that a failed allocation stores null instead of leaving the old
  // value.
  BlockHandle fresh = 77;
  EXPECT_EQ(allocBlock(fresh, 8), 0);
  EXPECT_EQ(fresh, kNullBlock);

  // Each armed failure is used up by one allocation, so it is set again before every call.
  plat::setAllocationFailure(0);
  EXPECT_EQ(reallocBlock(h, 200), 0);
  EXPECT_EQ(h, before);
  // The length includes the terminator: four letters and a zero. Unlike setBlockString below, a
  // failed reallocation keeps the old block.
  EXPECT_EQ(blockLength(h), 5);
  EXPECT_EQ(textOf(h), "kept");

  plat::setAllocationFailure(0);
  BlockHandle copy = 77;
  EXPECT_EQ(copyBlockString(h, copy), kBlockNoMemory);
  EXPECT_EQ(copy, kNullBlock);

  plat::setAllocationFailure(0);
  char* heapText = reinterpret_cast<char*>(1);
  EXPECT_EQ(dupBlockStringToHeap(h, heapText), 0);
  EXPECT_EQ(heapText, nullptr);

  // Replacing fails: the old text goes too, and the handle is null.
  plat::setAllocationFailure(0);
  EXPECT_EQ(setBlockString("new", h), kBlockNoMemory);
  EXPECT_EQ(h, kNullBlock);
}

TEST_F(SizedBlocks, HandleStringsSetCopyAndRead) {
  BlockHandle h = kNullBlock;
  ASSERT_EQ(setBlockString(nullptr, h), 0);
  // Null text is stored as an empty string, a block holding just the terminator, and not as a null
  // handle.
  EXPECT_EQ(blockLength(h), 1);
  EXPECT_EQ(textOf(h), "");

  // Setting again frees the previous block (the fixture counts handles),
  // also when the new text is the block's own.
  ASSERT_EQ(setBlockString("Customer.Name", h), 0);
  EXPECT_EQ(blockLength(h), 14);
  // Offset 9 skips "Customer.", so the source lies inside the block being replaced. The new text
  // has to be copied before the old block is freed.
  ASSERT_EQ(setBlockString(static_cast<const char*>(blockData(h)) + 9, h), 0);
  EXPECT_EQ(textOf(h), "Name");

  BlockHandle copy = kNullBlock;
  ASSERT_EQ(copyBlockString(h, copy), 0);
  EXPECT_NE(copy, h);
  EXPECT_EQ(textOf(copy), "Name");
  BlockHandle nullCopy = 77;
  // Copying a null handle succeeds and gives null, so a null result alone does not mean a lack of
  // memory.
  EXPECT_EQ(copyBlockString(kNullBlock, nullCopy), 0);
  EXPECT_EQ(nullCopy, kNullBlock);

  char* heapText = nullptr;
  ASSERT_EQ(dupBlockStringToHeap(copy, heapText), 0);
  ASSERT_NE(heapText, nullptr);
  EXPECT_STREQ(heapText, "Name");
  // The heap copy belongs to the caller and is no block, so it is released with heapFree.
  plat::heapFree(heapText);
  EXPECT_EQ(dupBlockStringToHeap(kNullBlock, heapText), 0);
  EXPECT_EQ(heapText, nullptr);

  EXPECT_EQ(clearBlockString(copy), 0);
  EXPECT_EQ(copy, kNullBlock);
  EXPECT_EQ(clearBlockString(copy), 0);
  clearBlockString(h);
}

TEST_F(SizedBlocks, GetBlockStringCutsToTheBuffer) {
  BlockHandle h = kNullBlock;
  ASSERT_EQ(setBlockString("abcdef", h), 0);
  char small[4] = {'x', 'x', 'x', 'x'};
  EXPECT_EQ(getBlockString(h, small, sizeof small), 0);
  // The terminator takes one of the 4 bytes, which leaves room for three letters.
  EXPECT_STREQ(small, "abc");
  char exact[7];
  getBlockString(h, exact, sizeof exact);
  EXPECT_STREQ(exact, "abcdef");
  EXPECT_EQ(getBlockString(h, small, 0), 0);
  getBlockString(kNullBlock, small, sizeof small);
  EXPECT_STREQ(small, "");

  // A block filled to its end without a terminator is read within its bounds.
  BlockHandle raw = kNullBlock;
  ASSERT_EQ(allocBlock(raw, 4), 1);
  std::memcpy(blockData(raw), "wxyz", 4);
  EXPECT_EQ(textOf(raw), "wxyz");
  freeBlock(raw);
  freeBlock(h);
}

TEST_F(SizedBlocks, CompareBlockStringAgainstText) {
  int16_t equal = 0;
  EXPECT_EQ(compareBlockString("anything", kNullBlock, equal, true), 0);
  // A null handle compares equal to whatever text is given. compareBlockStrings differs: it
  // reports an error and sets equal to 0.
  EXPECT_EQ(equal, 1);

  BlockHandle h = kNullBlock;
  ASSERT_EQ(setBlockString("Orders", h), 0);
  compareBlockString("orders", h, equal, true);
  EXPECT_EQ(equal, 0);
  compareBlockString("orders", h, equal, false);
  EXPECT_EQ(equal, 1);
  compareBlockString("Order", h, equal, false);
  EXPECT_EQ(equal, 0);

  BlockHandle other = kNullBlock;
  ASSERT_EQ(setBlockString("  ORDERS ", other), 0);
  equal = 1;
  EXPECT_EQ(compareBlockStrings(h, kNullBlock, true, false, equal), kBlockInternalError);
  EXPECT_EQ(equal, 0);
  // The first flag asks for case to matter, the second for blanks to be kept. With both off, "
  // ORDERS " matches "Orders".
  EXPECT_EQ(compareBlockStrings(h, other, false, false, equal), 0);
  EXPECT_EQ(equal, 1);
  EXPECT_EQ(compareBlockStrings(h, other, true, false, equal), 0);
  EXPECT_EQ(equal, 0);
  freeBlock(h);
  freeBlock(other);
}

TEST(CompareStringsTrimmed, Table) {
  struct Case {
    const char* one;
    const char* two;
    bool caseSensitive;
    bool keepBlanks;
    int16_t equal;
  };
  // Only blanks at the ends are dropped, so "a b" stays different from "ab". Null counts as an
  // empty string.
  const Case cases[] = {
      {"  ab ", "ab", true, false, 1},
      {"a b", "ab", true, false, 0},
      {"  ab ", "ab", true, true, 0},
      {"ab", "ab", true, true, 1},
      {"   ", "", true, false, 1},
      {"   ", "", true, true, 0},
      {" AB", "ab  ", false, false, 1},
      {" AB", "ab  ", true, false, 0},
      {"ab\t", "ab", true, false, 0},  // only the space is a blank
      {nullptr, " ", true, false, 1},
  };
  for (const Case& c : cases) {
    // A std::string must not be built from null, so the messages use empty text in its place.
    std::string one = c.one ? c.one : "", two = c.two ? c.two : "";
    int16_t equal = -1;
    EXPECT_EQ(compareStringsTrimmed(c.one, c.two, c.caseSensitive, c.keepBlanks, equal), 0);
    EXPECT_EQ(equal, c.equal) << "'" << one << "' vs '" << two << "' case " << c.caseSensitive << " keep "
                              << c.keepBlanks;
  }
}

TEST(BitSet, BitsLiveInBytesLeastSignificantFirst) {
  // 8192 bytes hold 65536 bits, one for each 16-bit number.
  uint8_t bytes[8192] = {};
  setBit(bytes, 9);
  // Bit 9 is in byte 9 / 8 = 1 at position 9 % 8 = 1, which has the value 2. The highest bit,
  // 65535, is likewise position 7 of byte 8191, hence 0x80.
  EXPECT_EQ(bytes[1], 2);
  EXPECT_EQ(testBit(bytes, 9), 1);
  EXPECT_EQ(isBitClear(bytes, 9), 0);
  EXPECT_EQ(testBit(bytes, 8), 0);
  EXPECT_EQ(isBitClear(bytes, 8), 1);
  setBit(bytes, 0);
  EXPECT_EQ(bytes[0], 1);
  setBit(bytes, 65535);
  EXPECT_EQ(bytes[8191], 0x80);
  clearBit(bytes, 9);
  EXPECT_EQ(bytes[1], 0);
  EXPECT_EQ(testBit(bytes, 65535), 1);
}

}  // namespace
