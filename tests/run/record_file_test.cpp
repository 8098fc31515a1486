// The buffered record files over a file built byte by byte: buffer sizes,
// reading to the end and into a cut record, writing through the buffer, and
// a writer's waiting records kept when it is deleted without a release.
#include <gtest/gtest.h>

#include <string>

#include "engine/foundation/file_layer.h"
#include "engine/run/record_file_reader.h"
#include "engine/run/record_file_writer.h"
#include "tests/support/temp_platform.h"

namespace {

class RecordFileTest : public ovqtest::TempPlatform {
 protected:
  // A file of `count` records of `size` bytes, record i filled with 'a' + i
  // (mod 26), plus `extra` stray bytes.
  std::string records(uint16_t size, int count, int extra = 0) {
    std::string bytes;
    for (int i = 0; i < count; ++i) bytes.append(size, static_cast<char>('a' + i % 26));
    bytes.append(extra, '#');
    return writeFile("records.bin", bytes);
  }
  int16_t open(const std::string& path, uint16_t access = kFileAccessReadWrite) {
    int16_t handle = -1;
    EXPECT_EQ(openFile(path.c_str(), access, kFileShareExclusive, &handle), kFileOk);
    return handle;
  }
};

TEST_F(RecordFileTest, BufferHoldsWhatFitsItsLimit) {
  struct Case {
    bool writer;
    uint16_t recordSize;
    uint16_t wanted;
    uint16_t capacity;
  } cases[] = {
      {false, 64, 0, 80},   {false, 64, 10, 10},  {false, 64, 81, 80}, {false, 2560, 0, 2},
      {false, 2561, 5, 0},  {true, 64, 0, 1023},  {true, 32766, 0, 0}, {true, 100, 3, 3},
  };
  std::string path = records(1, 1);
  int16_t handle = open(path);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "writer " << c.writer << " size " << c.recordSize << " wanted " << c.wanted);
    if (c.writer) {
      RecordFileWriter writer(handle, c.recordSize, c.wanted, 0);
      EXPECT_EQ(writer.capacity(), c.capacity);
    } else {
      RecordFileReader reader(handle, c.recordSize, c.wanted, 0);
      EXPECT_EQ(reader.capacity(), c.capacity);
    }
  }
  closeFile(handle);
}

TEST_F(RecordFileTest, ReaderGivesRecordsInOrderThenEndOfFile) {
  // 3000-byte records go unbuffered; 100-byte ones three at a time; the last
  // file ends inside its fourth record.
  struct Case {
    uint16_t size;
    uint16_t wanted;
    int extra;
  } cases[] = {{3000, 0, 0}, {100, 3, 0}, {100, 3, 40}, {7, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    int16_t handle = open(records(c.size, 7, c.extra));
    RecordFileReader reader(handle, c.size, c.wanted, c.size);  // from record 1
    std::string record(c.size, '\0');
    for (int i = 1; i < 7; ++i) {
      ASSERT_EQ(reader.readOne(record.data()), kFileOk);
      EXPECT_EQ(record, std::string(c.size, static_cast<char>('a' + i)));
    }
    EXPECT_EQ(reader.readOne(record.data()), kFileEndOfFile);
    EXPECT_EQ(reader.readOne(record.data()), kFileEndOfFile);
    closeFile(handle);
  }
}

TEST_F(RecordFileTest, WriterGathersRecordsAndKeepsThemWithoutRelease) {
  std::string path = records(4, 2);
  int16_t handle = open(path);
  {
    RecordFileWriter writer(handle, 4, 0, 8);
    for (char c : std::string("wxyz")) ASSERT_EQ(writer.writeOne(std::string(4, c).data()), kFileOk);
    EXPECT_EQ(readFile(path), "aaaabbbb");  // still waiting in the buffer
    EXPECT_EQ(writer.release(), kFileOk);
    EXPECT_EQ(writer.position(), 24u);
  }
  {
    // Deleted without release: the waiting record is written all the same.
    RecordFileWriter writer(handle, 4, 0, 4);
    ASSERT_EQ(writer.writeOne("QQQQ"), kFileOk);
  }
  closeFile(handle);
  EXPECT_EQ(readFile(path), "aaaaQQQQwwwwxxxxyyyyzzzz");
}

TEST_F(RecordFileTest, FailedWriteIsAnsweredAndKeepsThePosition) {
  std::string path = records(4, 1);
  int16_t handle = open(path, kFileAccessRead);
  RecordFileWriter buffered(handle, 4, 0, 4);
  ASSERT_EQ(buffered.writeOne("abcd"), kFileOk);
  EXPECT_NE(buffered.flush(), kFileOk);
  EXPECT_NE(buffered.release(), kFileOk);
  EXPECT_EQ(buffered.position(), 4u);
  RecordFileWriter unbuffered(handle, 40000, 0, 0);
  EXPECT_EQ(unbuffered.capacity(), 0);
  EXPECT_NE(unbuffered.writeOne(std::string(40000, 'x').data()), kFileOk);
  closeFile(handle);
  EXPECT_EQ(readFile(path), "aaaa");
}

}  // namespace
