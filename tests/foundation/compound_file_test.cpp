/*
 * Exercises report records kept in compound storage files: plain record files opened through a
 * temporary storage, new storages written, committed and read back, and storage status codes
 * turned into file errors. Expected bytes are built by record() and compared with what
 * readAllRecords() rebuilds from a stream, so both sides share one layout. The storage tests
 * follow a fixed nesting: open or create the storage, then its contents stream, and close the
 * stream before the storage is released. Written files are also listed by a separate reader, so a
 * fault shared by writer and reader would not go unnoticed.
 */
#include "engine/foundation/compound_file.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/foundation/compressed_records.h"
#include "engine/foundation/file_layer.h"
#include "engine/foundation/record_stream.h"
#include "platform/kernel/system.h"
#include "tests/foundation/ole_test_support.h"
#include "tests/support/olefile_listing.h"

namespace {

using namespace plat::ole;
namespace fs = std::filesystem;
using ovqtest::listWithOlefile;

// Goes through unsigned char because a plain char may be signed, and a byte such as 0xE9 would
// then give a negative index into digits. 0xE9 becomes "e9".
std::string hex(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out.push_back(digits[c >> 4]);
    out.push_back(digits[c & 15]);
  }
  return out;
}

// The bytes of a record, as the layout has it.
std::string record(uint16_t tag, const std::string& data) {
  std::string out;
  // Both header words go out low byte first: tag 0x1000 with 6 bytes of data gives 00 10 06 00.
  // The length is cut to 16 bits, so data must stay below 65536 bytes.
  for (uint16_t v : {tag, static_cast<uint16_t>(data.size())}) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
  }
  return out + data;
}

// Rebuilds each record with its header, so the result can be compared with the bytes the stream
// was made from. A read error is appended as text, which makes that comparison fail and shows the
// code in the message.
std::string readAllRecords(RecordStream* s) {
  std::string out;
  for (;;) {
    uint16_t tag = 0, length = 0;
    BlockHandle block = kNullBlock;
    FileErrorCode result = s->readRecord(tag, length, block);
    if (result == kFileEndOfFile) return out;
    if (result != kFileOk) return out + "<error " + std::to_string(result) + ">";
    out += record(tag, std::string(static_cast<const char*>(blockData(block)), length));
    // readRecord hands over a new block for the caller to free, once its bytes are copied out.
    freeBlock(block);
  }
}

// Saved records that take two compressed records.
std::string patternedSaved() {
  // 70000 bytes are more than a 16-bit record length can state. The i / 100 term shifts the
  // letters every 100 bytes, so the text is not one 26-letter cycle throughout.
  std::string bytes(70000, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>('A' + (i * 7 + i / 100) % 26);
  return bytes;
}

class CompoundFileTest : public OleTest {
 protected:
  void SetUp() override {
    OleTest::SetUp();
    installOle();
  }
};

// Success is decided by the top bit: 0x00030200 lacks it and maps to kFileOk although it is not
// zero. Codes with no entry of their own, such as 0x80004005, end as kFileDosError.
TEST(FileErrorFromHResult, MapsStorageStatusCodes) {
  struct Case {
    uint32_t result;
    FileErrorCode code;
  } cases[] = {
      {0x00000000, kFileOk},          {0x00030200, kFileOk},          {0x80000001, kFileOle2NotLoaded},
      {0x80030002, kFileNotFound},    {0x80030003, kFileNotFound},    {0x80030004, kFileTooManyOpen},
      {0x80030005, kFileAccessDenied}, {0x80030013, kFileAccessDenied}, {0x8003001D, kFileAccessDenied},
      {0x8003001E, kFileAccessDenied}, {0x80030021, kFileAccessDenied}, {0x80030006, kFileInvalidHandle},
      {0x80030008, kFileNotEnoughMemory}, {0x80030009, kFileInvalidSeek}, {0x80030019, kFileInvalidSeek},
      {0x80030012, kFileNoMoreFiles}, {0x80030050, kFileAlreadyExists}, {0x80030070, kFileDiskFull},
      {0x80030020, kFileDosError},    {0x80004005, kFileDosError},
      // Only the severity, facility and code count, as GetScode takes them.
      {0x80730002, kFileNotFound},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fileErrorFromHResult(hresult(c.result)), c.code) << std::hex << c.result;
  }
}

TEST_F(CompoundFileTest, PlainFileIsOpenedThroughATemporaryStorage) {
  std::string old = record(0x1000, "header") + record(0x1010, std::string(3000, 'r'));
  std::string path = writeFile("Reports/OLD.RPT", old);
  // Taken before the open, so that even a rewrite with identical bytes would show.
  auto before = fs::last_write_time(path);
  Storage* storage = nullptr;
  // The DOS name reaches the file case-blind, as every report name does.
  ASSERT_EQ(openStorageFile((root() + "/reports/old.rpt").c_str(), storage), kFileOk);
  ASSERT_NE(storage, nullptr);
  RecordStream* s = nullptr;
  ASSERT_EQ(openContentsStream(storage, s), kFileOk);
  EXPECT_EQ(s->isA(), 5171);
  EXPECT_EQ(readAllRecords(s), old);
  closeRecordStream(s);
  releaseStorage(storage);
  // The user's file is left exactly as it was.
  EXPECT_EQ(readFile(path), old);
  EXPECT_EQ(fs::last_write_time(path), before);
  // Checked after the release, since the temporary storage may exist as long as the storage is
  // held.
  EXPECT_TRUE(fs::is_empty(plat::tempDirectory()));
}

TEST_F(CompoundFileTest, MissingFileIsNotFound) {
  Storage* storage = nullptr;
  EXPECT_EQ(openStorageFile((root() + "/none.rpt").c_str(), storage), kFileNotFound);
  EXPECT_EQ(storage, nullptr);
}

TEST_F(CompoundFileTest, ReportRecordsInContentsReadBackAndOpenInOlefile) {
  std::string path = root() + "/sales.rpt";
  std::string saved = patternedSaved();
  Storage* storage = nullptr;
  ASSERT_EQ(createStorageFile(path.c_str(), storage), kFileOk);
  RecordStream* s = nullptr;
  ASSERT_EQ(createContentsStream(storage, s), kFileOk);
  ASSERT_EQ(s->writeRecord(0x1000, 6, "header"), kFileOk);
  ASSERT_EQ(s->writeRecord(0x1001, 0, nullptr), kFileOk);
  // Saved records ride along as compressed records.
  std::string source = writeFile("saved.tmp", saved);
  int16_t file = -1;
  ASSERT_EQ(openFile(source.c_str(), kFileAccessRead, kFileShareDenyWrite, &file), kFileOk);
  ASSERT_EQ(writeFileAsCompressedRecords(s, 0x102e, file), 1);
  closeFile(file);
  ASSERT_EQ(s->writeRecord(0x1fff, 3, "end"), kFileOk);
  // The stream is closed before the commit, so its last records are part of what is committed.
  EXPECT_EQ(closeRecordStream(s), kFileOk);
  EXPECT_EQ(commitStorage(storage), kFileOk);

  Moniker* moniker = nullptr;
  ASSERT_EQ(getStorageFileMoniker(storage, moniker), kFileOk);
  std::string name;
  EXPECT_EQ(moniker->getDisplayName(&name), kOk);
  EXPECT_EQ(name, path);
  releaseMoniker(moniker);
  releaseStorage(storage);

  // The listing reads the file from disk, so it comes after the commit and the release.
  std::string listing = listWithOlefile(path);
  EXPECT_EQ(listing.find("<refused>"), std::string::npos) << listing;
  EXPECT_NE(listing.find("stream CONTENTS "), std::string::npos) << listing;
  // The two records are 10 and 4 bytes, and their 28 hex digits must stand together, so nothing
  // may lie between the records in the stream.
  EXPECT_NE(listing.find(hex(record(0x1000, "header") + record(0x1001, ""))), std::string::npos);

  ASSERT_EQ(openStorageFile(path.c_str(), storage), kFileOk);
  ASSERT_EQ(openContentsStream(storage, s), kFileOk);
  uint16_t tag = 0, length = 0;
  BlockHandle block = kNullBlock;
  ASSERT_EQ(s->readRecord(tag, length, block), kFileOk);
  EXPECT_EQ(std::string(static_cast<const char*>(blockData(block)), length), "header");
  freeBlock(block);
  // The restore starts at the stream's current record, so the empty 0x1001 record has to be passed
  // first.
  ASSERT_EQ(s->findRecord(0x102e), kFileOk);
  std::string restored = writeFile("restored.tmp", "");
  ASSERT_EQ(openFile(restored.c_str(), kFileAccessReadWrite, kFileShareExclusive, &file), kFileOk);
  EXPECT_EQ(readCompressedRecordsToFile(s, 0x102e, file), 1);
  closeFile(file);
  EXPECT_EQ(readFile(restored), saved);
  // The restore stopped at the first record of another tag and left it unread, so the next read
  // yields the closing record.
  ASSERT_EQ(s->readRecord(tag, length, block), kFileOk);
  EXPECT_EQ(tag, 0x1fff);
  freeBlock(block);
  closeRecordStream(s);
  releaseStorage(storage);
}

// Without a stream each byte operation reports an invalid handle, and so does peeking at a header,
// while isFileBased() still answers 1.
TEST_F(CompoundFileTest, OleRecordStreamWithoutStreamRefusesByteOperations) {
  OleRecordStream s(nullptr);
  uint16_t n = 1, tag = 0, length = 0;
  int32_t position = 0;
  char buffer[4];
  EXPECT_EQ(s.readBytes(4, n, buffer), kFileInvalidHandle);
  EXPECT_EQ(s.writeBytes(4, n, buffer), kFileInvalidHandle);
  EXPECT_EQ(s.seek(kSeekStart, 0, position), kFileInvalidHandle);
  EXPECT_EQ(s.peekRecordHeader(tag, length), kFileInvalidHandle);
  EXPECT_EQ(s.isFileBased(), 1);
}

}  // namespace
