/*
 * Checks reading and writing of tagged records, each a 4-byte header followed by its data, over
 * files and over memory blocks. The record helpers build the bytes by hand, so the streams are
 * compared with the layout itself and not with their own output. Reads move forward from a current
 * record; the tests pin down which calls move on and which leave the position where it was.
 * Streams are closed by the test that opened them, and blocks received from a read or used as a
 * medium are freed separately. Failing allocations are provoked with plat::setAllocationFailure,
 * which has to be armed right before the call under test.
 */
#include "engine/foundation/record_stream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/foundation/file_layer.h"
#include "platform/kernel/memory.h"
#include "tests/support/temp_platform.h"

namespace {

// Builds record bytes from the layout: tag, length (both 16-bit
// little-endian), data.
std::string record(uint16_t tag, uint16_t length, const std::string& data) {
  // The length is passed apart from the data so that a test can state a false one, such as 10 for
  // the three bytes "xyz". The low byte goes first: tag 0x1234 becomes 34 12.
  std::string out;
  out += static_cast<char>(tag & 0xFF);
  out += static_cast<char>(tag >> 8);
  out += static_cast<char>(length & 0xFF);
  out += static_cast<char>(length >> 8);
  return out + data;
}

// Takes the length from the data. It has to fit 16 bits: 65536 bytes would be stated as length 0.
std::string record(uint16_t tag, const std::string& data) {
  return record(tag, static_cast<uint16_t>(data.size()), data);
}

class RecordStreams : public ovqtest::TempPlatform {
 protected:
  // Writes the bytes to a file and opens it for reading. EXPECT is used because ASSERT cannot
  // leave a function that returns a value; callers that must not go on with a null stream check it
  // themselves. The caller closes the stream.
  RecordStream* openBytes(const std::string& bytes) {
    std::string path = writeFile("r.rpt", bytes);
    RecordStream* s = nullptr;
    EXPECT_EQ(openFileRecordStream(path.c_str(), kFileAccessRead, kFileShareDenyWrite, s), kFileOk);
    return s;
  }
};

TEST_F(RecordStreams, OneEmptyRecordThenEndOfFile) {
  RecordStream* s = openBytes(record(0x1000, ""));
  ASSERT_NE(s, nullptr);
  // The starting values differ from the expected ones, so the checks below show that the peek
  // really stored both.
  uint16_t tag = 0, length = 99;
  ASSERT_EQ(peekRecordHeader(s, tag, length), kFileOk);
  EXPECT_EQ(tag, 0x1000);
  EXPECT_EQ(length, 0);
  BlockHandle block = kNullBlock;
  ASSERT_EQ(readRecord(s, tag, length, block), kFileOk);
  // An empty record is read successfully without a block, so a null handle after kFileOk is no
  // error and there is nothing to free.
  EXPECT_EQ(block, kNullBlock);
  EXPECT_EQ(peekRecordHeader(s, tag, length), kFileEndOfFile);
  EXPECT_EQ(closeRecordStream(s), kFileOk);
}

TEST_F(RecordStreams, TruncatedLastRecordIsRefusedAndLeftCurrent) {
  // The second header promises 10 bytes, but only 3 follow.
  RecordStream* s = openBytes(record(0x1000, "ab") + record(0x1001, 10, "xyz"));
  uint16_t tag = 0, length = 0;
  BlockHandle block = kNullBlock;
  ASSERT_EQ(readRecord(s, tag, length, block), kFileOk);
  freeBlock(block);
  EXPECT_EQ(readRecord(s, tag, length, block), kFileInvalidTlvRecord);
  EXPECT_EQ(block, kNullBlock);
  // Peeking succeeds because a file stream checks only the header here; the missing data shows up
  // when the record is read. Seeing tag 0x1001 again proves that the failed read went back to the
  // start of the record.
  ASSERT_EQ(peekRecordHeader(s, tag, length), kFileOk);
  EXPECT_EQ(tag, 0x1001);
  EXPECT_EQ(length, 10);
  closeRecordStream(s);
}

TEST_F(RecordStreams, HeaderChecks) {
  // The longest record data is 65520 bytes. A header cut off after three bytes counts as the end
  // of the file, not as an invalid record. That row gives its size explicitly because the bytes
  // contain a zero, which would end a plain C string.
  struct Case {
    const char* what;
    std::string bytes;
    // The result expected from the peek and also from the read that follows it.
    FileErrorCode peek;
  } cases[] = {
      {"length 65520 accepted", record(7, 65520, std::string(65520, 'x')), kFileOk},
      {"length 65521 refused", record(7, 65521, std::string(65521, 'x')), kFileInvalidTlvRecord},
      {"zero tag refused", record(0, "abc"), kFileInvalidTlvRecord},
      {"partial header at the end", std::string("\x07\x00\x01", 3), kFileEndOfFile},
      {"empty file", "", kFileEndOfFile},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecordStream* s = openBytes(c.bytes);
    uint16_t tag = 0, length = 0;
    EXPECT_EQ(peekRecordHeader(s, tag, length), c.peek);
    BlockHandle block = kNullBlock;
    EXPECT_EQ(readRecord(s, tag, length, block), c.peek);
    if (c.peek == kFileOk) {
      // The constant is enough because only the 65520-byte row expects kFileOk.
      EXPECT_EQ(blockLength(block), 65520);
      freeBlock(block);
    }
    closeRecordStream(s);
  }
}

TEST_F(RecordStreams, FindRecordAndBoundedReads) {
  RecordStream* s = openBytes(record(1, "one") + record(2, "") + record(3, "three") + record(4, "four"));
  // Searching passes over records 1 and 2 and leaves record 3 current, so the next read gets it.
  ASSERT_EQ(s->findRecord(3), kFileOk);
  char buf[8] = {};
  EXPECT_EQ(readRecordInto(s, 3, buf, 6), 0) << "record shorter than asked";
  // Reading 3 of the 5 bytes works because the refused request for 6 left the record current. A
  // successful short read drops the rest, "ee", and moves on to record 4.
  EXPECT_EQ(readRecordInto(s, 3, buf, 3), 1);
  EXPECT_EQ(std::string(buf, 3), "thr");
  // Going in, length is the room in the buffer; coming out, it is the full length of the record.
  // Here 2 bytes are copied and 4 is reported, which tells the caller that the data was cut.
  uint16_t length = 2;
  EXPECT_EQ(readRecordIntoBounded(s, 9, buf, length), 0) << "other tag";
  EXPECT_EQ(readRecordIntoBounded(s, 4, buf, length), 1);
  EXPECT_EQ(length, 4);
  EXPECT_EQ(std::string(buf, 2), "fo");
  // The search runs only forward: record 3 lies behind the position, and nothing follows record 4.
  EXPECT_EQ(s->findRecord(3), kFileEndOfFile);
  closeRecordStream(s);

  s = openBytes(record(2, "") + record(5, "x"));
  // The result 0 does not mean here that the record is still current, unlike the refusals above.
  EXPECT_EQ(readRecordInto(s, 2, buf, 0), 0);
  uint16_t tag = 0;
  ASSERT_EQ(peekRecordHeader(s, tag, length), kFileOk);
  EXPECT_EQ(tag, 5) << "an empty record asked with size 0 is consumed";
  closeRecordStream(s);
}

TEST_F(RecordStreams, WrittenFileHasTheRecordLayout) {
  std::string path = root() + "/w.rpt";
  RecordStream* s = nullptr;
  ASSERT_EQ(createFileRecordStream(path.c_str(), kFileAccessWrite, kFileShareExclusive, s), kFileOk);
  ASSERT_EQ(writeRecord(s, 0x1000, 3, "abc"), kFileOk);
  ASSERT_EQ(writeRecord(s, 0x1234, 0, nullptr), kFileOk);
  // A length of 1 without a block is refused. The file comparison at the end shows that this call
  // left no header behind.
  EXPECT_EQ(writeRecordBlock(s, 5, 1, kNullBlock), kFileNotEnoughMemory);
  uint16_t tag, length;
  const uint8_t* data;
  EXPECT_EQ(readRecordInPlace(s, tag, length, data), kFileInvalidHandle);
  ASSERT_EQ(closeRecordStream(s), kFileOk);
  // The file is compared after closing: 7 bytes for the first record and 4 for the empty one.
  EXPECT_EQ(readFile(path), record(0x1000, "abc") + record(0x1234, ""));
}

TEST_F(RecordStreams, MemoryStreamGrowsAndReadsBack) {
  BlockHandle block = kNullBlock;
  RecordStream* s = nullptr;
  // The stream fills in the caller's handle. The block outlives the stream, so it can be opened
  // again below and has to be freed by the caller.
  ASSERT_EQ(createMemoryRecordStream(block, s), kFileOk);
  std::string data(100, 'd');
  ASSERT_EQ(writeRecord(s, 1, 100, data.data()), kFileOk);
  // The record takes 104 bytes with its header and fits the 256 the block already has.
  EXPECT_EQ(blockLength(block), 256);
  ASSERT_EQ(writeRecord(s, 2, 100, data.data()), kFileOk);
  ASSERT_EQ(writeRecord(s, 3, 100, data.data()), kFileOk);
  // Two records take 208 bytes, and the third needs 312. The block then grows to the needed size
  // plus 256, which is 568.
  EXPECT_EQ(blockLength(block), 568);
  const uint8_t* bytes = static_cast<const uint8_t*>(blockData(block));
  // The unused tail has to be zero, since a reader takes whatever follows the last record for a
  // header.
  for (int i = 312; i < 568; ++i) ASSERT_EQ(bytes[i], 0) << i;
  closeRecordStream(s);

  ASSERT_EQ(openMemoryRecordStream(block, s), kFileOk);
  for (uint16_t expected = 1; expected <= 3; ++expected) {
    uint16_t tag = 0, length = 0;
    BlockHandle copy = kNullBlock;
    ASSERT_EQ(readRecord(s, tag, length, copy), kFileOk);
    EXPECT_EQ(tag, expected);
    EXPECT_EQ(std::string(static_cast<const char*>(blockData(copy)), length), data);
    freeBlock(copy);
  }
  uint16_t tag, length;
  // Zeros read as a header with tag 0, which is invalid. A reader of a grown block therefore meets
  // this code after the last record, not kFileEndOfFile.
  EXPECT_EQ(peekRecordHeader(s, tag, length), kFileInvalidTlvRecord) << "the zero padding";
  closeRecordStream(s);
  freeBlock(block);
}

// A record whose length runs past the end of its block by 1 to 4 bytes (as
// much as its header takes) is refused by every read; one that ends with the
// block is read.
TEST_F(RecordStreams, MemoryStreamRefusesARecordRunningPastItsBlock) {
  for (uint16_t over = 0; over <= 4; ++over) {
    SCOPED_TRACE(testing::Message() << over << " bytes past the block");
    const std::string data = "0123456789";
    // With over at 4, the header states 14 bytes while 10 are there. A bounds check that left out
    // the 4 header bytes would let all these cases pass.
    std::string bytes = record(1, "first") + record(2, static_cast<uint16_t>(data.size() + over), data);
    BlockHandle block = kNullBlock;
    ASSERT_EQ(allocBlock(block, static_cast<uint32_t>(bytes.size())), 1);
    // The block has to be exactly 23 bytes long, because spare room at the end would hide the
    // overrun.
    ASSERT_EQ(blockLength(block), bytes.size());
    std::memcpy(blockData(block), bytes.data(), bytes.size());
    RecordStream* s = nullptr;
    ASSERT_EQ(openMemoryRecordStream(block, s), kFileOk);
    ASSERT_EQ(s->skipRecord(), kFileOk);
    const FileErrorCode expected = over == 0 ? kFileOk : kFileInvalidTlvRecord;
    uint16_t tag = 0, length = 0;
    // A memory stream already refuses the record at the peek, whereas a file stream accepts the
    // header of a truncated one.
    EXPECT_EQ(peekRecordHeader(s, tag, length), expected);
    const uint8_t* inPlace = nullptr;
    EXPECT_EQ(readRecordInPlace(s, tag, length, inPlace), expected);
    if (over == 0) {
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(inPlace), length), data);
    } else {
      BlockHandle copy = kNullBlock;
      EXPECT_EQ(readRecord(s, tag, length, copy), expected);
      EXPECT_EQ(copy, kNullBlock);
    }
    closeRecordStream(s);
    freeBlock(block);
  }
}

TEST_F(RecordStreams, MemoryStreamOverNoBlockIsEmptyAndClosedOneIsNot) {
  BlockHandle none = kNullBlock;
  RecordStream* s = nullptr;
  // A null block is a valid empty medium: opening succeeds and the reads report the end.
  ASSERT_EQ(openMemoryRecordStream(none, s), kFileOk);
  uint16_t tag = 0, length = 0;
  const uint8_t* inPlace = nullptr;
  BlockHandle copy = kNullBlock;
  EXPECT_EQ(peekRecordHeader(s, tag, length), kFileEndOfFile);
  EXPECT_EQ(readRecordInPlace(s, tag, length, inPlace), kFileEndOfFile);
  EXPECT_EQ(readRecord(s, tag, length, copy), kFileEndOfFile);
  EXPECT_EQ(s->skipRecord(), kFileEndOfFile);
  EXPECT_TRUE(s->atZeroPadding());
  closeRecordStream(s);

  BlockHandle block = kNullBlock;
  ASSERT_EQ(allocBlock(block, 8), 1);
  ASSERT_EQ(openMemoryRecordStream(block, s), kFileOk);
  // Closing leaves the stream object in place, and reads then report an invalid handle instead of
  // the end of the data. closeRecordStream is still called for the object.
  s->close();
  EXPECT_EQ(peekRecordHeader(s, tag, length), kFileInvalidHandle);
  closeRecordStream(s);
  freeBlock(block);
}

TEST_F(RecordStreams, MemoryStreamRefusesGrowthPastTheBlockLimit) {
  BlockHandle block = kNullBlock;
  RecordStream* s = nullptr;
  ASSERT_EQ(createMemoryRecordStream(block, s), kFileOk);
  std::string big(65000, 'b');
  ASSERT_EQ(writeRecord(s, 1, 65000, big.data()), kFileOk);
  BlockHandle before = block;
  uint16_t lengthBefore = blockLength(block);
  // The first record takes 65004 bytes, and this one would bring the total to 66008, past the
  // 65532 a block can hold. The refusal must leave both handle and length as they were.
  EXPECT_EQ(writeRecord(s, 2, 1000, big.data()), kFileNotEnoughMemory);
  EXPECT_EQ(block, before);
  EXPECT_EQ(blockLength(block), lengthBefore);
  // The next allocation is set to fail, so the success below proves that the write needed none: it
  // ends at 65018, inside the present block.
  plat::setAllocationFailure(0);
  EXPECT_EQ(writeRecord(s, 2, 10, big.data()), kFileOk) << "fits the room left";
  closeRecordStream(s);
  freeBlock(block);
}

TEST_F(RecordStreams, FailedReadPutsThePositionBack) {
  // Out of memory for the record's block, on both media.
  std::string bytes = record(1, "payload") + record(2, "x");
  RecordStream* file = openBytes(bytes);
  BlockHandle block = kNullBlock;
  // Armed after opening, which allocates too. Only one allocation fails, so the same read can be
  // repeated at once, and getting tag 1 shows that the position was put back.
  plat::setAllocationFailure(0);
  uint16_t tag = 0, length = 0;
  EXPECT_EQ(readRecord(file, tag, length, block), kFileNotEnoughMemory);
  ASSERT_EQ(readRecord(file, tag, length, block), kFileOk);
  EXPECT_EQ(tag, 1);
  freeBlock(block);
  closeRecordStream(file);

  BlockHandle memory = kNullBlock;
  ASSERT_EQ(allocBlock(memory, static_cast<uint32_t>(bytes.size())), 1);
  std::memcpy(blockData(memory), bytes.data(), bytes.size());
  RecordStream* s = nullptr;
  ASSERT_EQ(openMemoryRecordStream(memory, s), kFileOk);
  plat::setAllocationFailure(0);
  EXPECT_EQ(readRecord(s, tag, length, block), kFileNotEnoughMemory);
  ASSERT_EQ(readRecord(s, tag, length, block), kFileOk);
  EXPECT_EQ(tag, 1);
  freeBlock(block);
  closeRecordStream(s);
  freeBlock(memory);
}

TEST(RecordStreamBase, AbstractOperationsAreRefused) {
  // The base class can be created, but its record operations answer kFileDosError; the media
  // override them.
  RecordStream base;
  uint16_t tag, length;
  BlockHandle block = kNullBlock;
  EXPECT_EQ(base.isFileBased(), 0);
  EXPECT_EQ(base.readRecord(tag, length, block), kFileDosError);
  EXPECT_EQ(base.writeRecord(1, 0, nullptr), kFileDosError);
  EXPECT_EQ(base.findRecord(1), kFileDosError);
  EXPECT_EQ(base.isA(), 5174);
}

}  // namespace

namespace {

TEST_F(RecordStreams, InvalidRecordsAreNeverWritten) {
  std::string path = root() + "/w.rpt";
  RecordStream* s = nullptr;
  ASSERT_EQ(createFileRecordStream(path.c_str(), kFileAccessWrite, kFileShareExclusive, s), kFileOk);
  std::string data(65521, 'x');
  EXPECT_EQ(writeRecord(s, 0, 1, "a"), kFileInvalidTlvRecord);
  EXPECT_EQ(writeRecord(s, 1, 65521, data.data()), kFileInvalidTlvRecord);
  closeRecordStream(s);
  // The empty file shows that tag and length are checked before the header goes out. The limits
  // are the same as for reading.
  EXPECT_EQ(readFile(path), "");
}

TEST_F(RecordStreams, NoMemoryForTheStreamObject) {
  std::string path = writeFile("r.rpt", record(1, "x"));
  RecordStream* s = nullptr;
  // Set after the file has been written, so that the failure hits the opening. The file is opened
  // before the stream object is found to be impossible, hence the count of open files below.
  plat::setAllocationFailure(0);
  EXPECT_EQ(openFileRecordStream(path.c_str(), kFileAccessRead, kFileShareDenyWrite, s), kFileNotEnoughMemory);
  EXPECT_EQ(s, nullptr);
  EXPECT_EQ(plat::openFileCount(), 0) << "the file is closed again";

  BlockHandle block = kNullBlock;
  plat::setAllocationFailure(1);  // the block is made, the stream is not
  EXPECT_EQ(createMemoryRecordStream(block, s), kFileNotEnoughMemory);
  EXPECT_EQ(block, kNullBlock) << "the block is freed again";
}

TEST_F(RecordStreams, FullDiskIsReportedAsDiskFull) {
  RecordStream* s = nullptr;
  // On Linux, /dev/full can be opened, but writing to it fails for lack of space. The error has to
  // come from writeRecord itself, not only from closing.
  ASSERT_EQ(openFileRecordStream("/dev/full", kFileAccessWrite, kFileShareExclusive, s), kFileOk);
  EXPECT_EQ(writeRecord(s, 1, 3, "abc"), kFileDiskFull);
  closeRecordStream(s);
}

}  // namespace
