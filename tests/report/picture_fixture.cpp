/*
 * Gives each test a fresh GDI and record streams over files in the platform's temporary root. One
 * counter numbers input and output files, so their names do not clash. Opened streams stay in a
 * shared list until TearDown or writtenBytes closes them; the latter closes them before it reads
 * the output back.
 */
#include "tests/report/picture_fixture.h"

#include "engine/foundation/file_layer.h"
#include "engine/foundation/twips_mapping.h"

namespace picturetest {

void PictureTest::SetUp() {
  TempPlatform::SetUp();
  plat::resetGdi();
  resetDisplayPixelCache();
}

void PictureTest::TearDown() {
  for (RecordStream* s : streams_) closeRecordStream(s);
  plat::resetGdi();
  resetDisplayPixelCache();
  TempPlatform::TearDown();
}

RecordStream* PictureTest::readStream(const Bytes& bytes) {
  std::string path = writeFile("in" + std::to_string(files_++) + ".rpt", bytes);
  RecordStream* s = nullptr;
  EXPECT_EQ(openFileRecordStream(path.c_str(), kFileAccessRead, kFileShareDenyWrite, s), kFileOk);
  streams_.push_back(s);
  return s;
}

RecordStream* PictureTest::writeStream() {
  written_ = root() + "/out" + std::to_string(files_++) + ".rpt";
  RecordStream* s = nullptr;
  EXPECT_EQ(createFileRecordStream(written_.c_str(), kFileAccessWrite, kFileShareExclusive, s), kFileOk);
  streams_.push_back(s);
  return s;
}

Bytes PictureTest::writtenBytes() {
  for (RecordStream*& s : streams_) {
    closeRecordStream(s);
  }
  // Emptied so that TearDown does not close these streams again. Input streams are closed here as
  // well.
  streams_.clear();
  return readFile(written_);
}

}  // namespace picturetest
