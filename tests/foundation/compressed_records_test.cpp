/*
 * Saves files as runs of compressed records of one tag, restores them and compares the bytes, over
 * record streams on files and in memory. The fixture's save() and restore() each open a stream,
 * run one copy and close it again, so the record file on disk is the only state passed between
 * them. Damaged and mixed inputs are put together by hand from implode() and record(), which makes
 * them independent of the writer under test. A last test covers reading a single record into a
 * caller's buffer.
 */
#include "engine/foundation/compressed_records.h"

#include <gtest/gtest.h>

#include <random>
#include <cstring>
#include <string>
#include <vector>

#include "engine/foundation/file_layer.h"
#include "platform/dcl/dcl.h"
#include "tests/support/temp_platform.h"

namespace {

// The copies under test work on kTag. kOtherTag marks a record that has to stop them.
constexpr uint16_t kTag = 0x102e;
constexpr uint16_t kOtherTag = 0x102f;

// The 12-byte phrase repeats and so compresses well. Each block of 4096 bytes shifts the letters
// by one, modulo 7, so neighbouring blocks differ and a lost or swapped one would show in the
// comparison.
std::string patterned(size_t size) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>("report line "[i % 12] + (i / 4096) % 7);
  return bytes;
}

// The fixed seed gives the same bytes on each run, which the expected record count for
// incompressible data relies on.
std::string randomBytes(size_t size) {
  std::mt19937 generator(12345);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(generator() & 0xFF);
  return bytes;
}

// Low byte first: 0x102e is stored as 2e 10.
void putLe16(std::string& out, uint16_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>(v >> 8));
}

// One compressed stream of the bytes, by the kit directly.
std::string implode(const std::string& bytes) {
  // The callbacks capture nothing and reach their state through the user pointer. The variable at
  // counts the input bytes already handed out.
  struct Io {
    const std::string* in;
    size_t at = 0;
    std::string out;
  } io{&bytes, 0, {}};
  auto read = [](uint8_t* buffer, uint32_t size, void* user) -> uint32_t {
    auto* s = static_cast<Io*>(user);
    // Limits the request to what is left. Once at equals the input's size this gives 0, which
    // tells the compressor that the input has ended.
    uint32_t n = static_cast<uint32_t>(std::min<size_t>(size, s->in->size() - s->at));
    std::copy_n(s->in->data() + s->at, n, buffer);
    s->at += n;
    return n;
  };
  auto write = [](const uint8_t* buffer, uint32_t size, void* user) -> bool {
    static_cast<Io*>(user)->out.append(reinterpret_cast<const char*>(buffer), size);
    return true;
  };
  // EXPECT rather than ASSERT, because the fatal macros return without a value and so fit only
  // functions returning void.
  EXPECT_EQ(plat::dclImplode(read, write, nullptr, &io, plat::kDclBinary, 4096), plat::kDclOk);
  return io.out;
}

// A record as the layout has it: tag, length, data.
std::string record(uint16_t tag, const std::string& data) {
  std::string out;
  putLe16(out, tag);
  putLe16(out, static_cast<uint16_t>(data.size()));
  return out + data;
}

class CompressedRecords : public ovqtest::TempPlatform {
 protected:
  // The stream is opened exclusively, so the caller has to close it before the same file is opened
  // again.
  RecordStream* openStream(const std::string& path) {
    RecordStream* s = nullptr;
    EXPECT_EQ(openFileRecordStream(path.c_str(), kFileAccessReadWrite, kFileShareExclusive, s), kFileOk);
    return s;
  }

  // The file's bytes as records of the tag in a new record file.
  std::string save(const std::string& bytes, int16_t expected = 1) {
    std::string source = writeFile("source.tmp", bytes);
    std::string target = writeFile("records.rpt", "");
    int16_t file = -1;
    EXPECT_EQ(openFile(source.c_str(), kFileAccessRead, kFileShareDenyWrite, &file), kFileOk);
    RecordStream* s = openStream(target);
    EXPECT_EQ(writeFileAsCompressedRecords(s, kTag, file), expected);
    // Closed before the path is returned, since restore() and recordLengths() open the same file
    // exclusively.
    closeRecordStream(s);
    closeFile(file);
    return target;
  }

  // Expands the records of the tag from the stream's start into a new file.
  std::string restore(const std::string& recordFile, int16_t expected = 1) {
    std::string target = writeFile("restored.tmp", "");
    int16_t file = -1;
    EXPECT_EQ(openFile(target.c_str(), kFileAccessReadWrite, kFileShareExclusive, &file), kFileOk);
    RecordStream* s = openStream(recordFile);
    EXPECT_EQ(readCompressedRecordsToFile(s, kTag, file), expected);
    closeRecordStream(s);
    // The target is closed before it is read back, so everything written is in the file by then.
    closeFile(file);
    return readFile(target);
  }

  // The lengths of the records in the file, after checking their tag.
  std::vector<uint16_t> recordLengths(const std::string& path) {
    std::vector<uint16_t> lengths;
    RecordStream* s = openStream(path);
    uint16_t tag = 0, length = 0;
    // Any result but kFileOk ends the loop, an error as well as the end of the file. An early stop
    // shows up as a wrong count in the caller.
    while (s->peekRecordHeader(tag, length) == kFileOk) {
      EXPECT_EQ(tag, kTag);
      lengths.push_back(length);
      // Peeking leaves the record current, so without the skip the loop would see the same header
      // forever.
      s->skipRecord();
    }
    closeRecordStream(s);
    return lengths;
  }
};

struct SizeCase {
  const char* name;
  std::string bytes;
  size_t records;
};

TEST_F(CompressedRecords, FilesSaveAsChunkRecordsAndReadBack) {
  // A chunk holds 65520 bytes. 150000 is two full chunks and 18960 bytes more, hence three
  // records. The 70000 random bytes are just two chunks, 65520 and 4480, but need three records
  // because compressed data that has grown is split. An empty file writes no record at all.
  const SizeCase cases[] = {
      {"empty", "", 0},
      {"one full chunk", patterned(65520), 1},
      {"one byte more", patterned(65521), 2},
      {"three chunks", patterned(150000), 3},
      // Random bytes grow when compressed: each chunk becomes smaller records.
      {"incompressible", randomBytes(70000), 3},
  };
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = save(c.bytes);
    std::vector<uint16_t> lengths = recordLengths(path);
    EXPECT_EQ(lengths.size(), c.records);
    for (uint16_t length : lengths) EXPECT_LE(length, kMaxRecordLength);
    EXPECT_EQ(restore(path), c.bytes);
  }
}

TEST_F(CompressedRecords, ReadingStopsAtARecordOfAnotherTag) {
  std::string first = patterned(70000), second = "later";
  std::string bytes;
  // The split at 65520 is the writer's own chunk size, with 4480 bytes left for the second record.
  // Each record holds a complete compressed stream.
  bytes += record(kTag, implode(first.substr(0, 65520)));
  bytes += record(kTag, implode(first.substr(65520)));
  bytes += record(kOtherTag, "between");
  bytes += record(kTag, implode(second));
  std::string path = writeFile("mixed.rpt", bytes);
  // The text "later" is not restored although its record has the right tag, because the run ended
  // at the record between.
  EXPECT_EQ(restore(path), first);

  // Read from the stream's current record on: the other tag writes nothing.
  RecordStream* s = openStream(path);
  // The two skips pass the leading records, so the copy begins at kOtherTag. Finding nothing to
  // copy counts as success, and the record stays current.
  s->skipRecord();
  s->skipRecord();
  int16_t file = -1;
  std::string out = writeFile("out.tmp", "");
  ASSERT_EQ(openFile(out.c_str(), kFileAccessReadWrite, kFileShareExclusive, &file), kFileOk);
  EXPECT_EQ(readCompressedRecordsToFile(s, kTag, file), 1);
  uint16_t tag = 0, length = 0;
  EXPECT_EQ(s->peekRecordHeader(tag, length), kFileOk);
  EXPECT_EQ(tag, kOtherTag);
  closeFile(file);
  closeRecordStream(s);
  EXPECT_EQ(readFile(out), "");
}

TEST_F(CompressedRecords, CutOrCorruptRecordsFailTheRead) {
  // Each case begins with an intact record, so the copy has to report failure even after one
  // record has been expanded.
  std::string good = record(kTag, implode(patterned(1000)));
  std::string compressed = implode(patterned(1000));
  // In the first case 20 bytes remain: a 4-byte header and 16 bytes of data, fewer than the
  // header's length asks for. The last case is a header with tag 0 and length 5. It is given with
  // an explicit size of 9, as a plain literal would end at its first zero byte. In a file, such a
  // record is damage and not padding.
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"record cut short", good + record(kTag, compressed).substr(0, 20)},
      {"compressed data cut short", good + record(kTag, compressed.substr(0, compressed.size() / 2))},
      {"not compressed data", good + record(kTag, std::string(40, '\x7f'))},
      {"zero tag after the records", good + std::string("\0\0\5\0abcde", 9)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = writeFile("bad.rpt", c.bytes);
    // Only the copy's result of 0 is checked. What reached the target before the failure is
    // ignored.
    restore(path, 0);
  }
}

TEST_F(CompressedRecords, MemoryStreamEndsAtItsZeroPadding) {
  std::string bytes = patterned(20000);
  std::string source = writeFile("source.tmp", bytes);
  int16_t file = -1;
  ASSERT_EQ(openFile(source.c_str(), kFileAccessRead, kFileShareDenyWrite, &file), kFileOk);
  // The block outlives both streams: it is read again after the first is closed, and the test
  // frees it at the end.
  BlockHandle block = kNullBlock;
  RecordStream* s = nullptr;
  ASSERT_EQ(createMemoryRecordStream(block, s), kFileOk);
  EXPECT_EQ(writeFileAsCompressedRecords(s, kTag, file), 1);
  closeFile(file);
  closeRecordStream(s);

  std::string target = writeFile("restored.tmp", "");
  ASSERT_EQ(openFile(target.c_str(), kFileAccessReadWrite, kFileShareExclusive, &file), kFileOk);
  ASSERT_EQ(openMemoryRecordStream(block, s), kFileOk);
  EXPECT_EQ(readCompressedRecordsToFile(s, kTag, file), 1);
  closeRecordStream(s);
  closeFile(file);
  freeBlock(block);
  EXPECT_EQ(readFile(target), bytes);
}

TEST_F(CompressedRecords, InAMemoryStreamOnlyZeroPaddingEndsTheCopy) {
  // A record of the tag whose length runs past the block is damage, not the
  // block's padding.
  std::string damaged;
  putLe16(damaged, kTag);
  // The header promises 50 bytes but 5 follow, and the block is allocated without room for more.
  putLe16(damaged, 50);
  damaged += "short";
  std::string bytes = record(kTag, implode(patterned(1000))) + damaged;
  BlockHandle block = kNullBlock;
  ASSERT_EQ(allocBlock(block, static_cast<uint32_t>(bytes.size())), 1);
  std::memcpy(blockData(block), bytes.data(), bytes.size());
  RecordStream* s = nullptr;
  ASSERT_EQ(openMemoryRecordStream(block, s), kFileOk);
  std::string target = writeFile("restored.tmp", "");
  int16_t file = -1;
  ASSERT_EQ(openFile(target.c_str(), kFileAccessReadWrite, kFileShareExclusive, &file), kFileOk);
  EXPECT_EQ(readCompressedRecordsToFile(s, kTag, file), 0);
  closeRecordStream(s);
  closeFile(file);
  freeBlock(block);
}

TEST_F(CompressedRecords, ReadRecordIntoBufferTakesOnlyAFittingRecordOfTheTag) {
  std::string path = writeFile("r.rpt", record(kTag, "abcdef") + record(kOtherTag, "x") + record(kTag, ""));
  RecordStream* s = openStream(path);
  char buffer[8] = {};
  // Starts at 99 to show that a refused read sets the length to 0.
  uint16_t length = 99;
  EXPECT_EQ(readRecordIntoBuffer(s, kTag, buffer, 5, length), 0);  // does not fit: stays current
  EXPECT_EQ(length, 0);
  EXPECT_EQ(readRecordIntoBuffer(s, kTag, buffer, 8, length), 1);
  EXPECT_EQ(std::string(buffer, length), "abcdef");
  EXPECT_EQ(readRecordIntoBuffer(s, kTag, buffer, 8, length), 0);  // another tag: stays current
  s->skipRecord();
  EXPECT_EQ(readRecordIntoBuffer(s, kTag, buffer, 8, length), 0);  // empty: consumed
  uint16_t tag = 0, n = 0;
  // The empty record gave 0 like the refusals, so only the end of the file proves that it was
  // consumed.
  EXPECT_EQ(s->peekRecordHeader(tag, n), kFileEndOfFile);
  closeRecordStream(s);
}

}  // namespace
