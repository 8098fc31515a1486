/*
 * Runs the engine's file functions against real files in a temporary directory and checks the
 * error code each call returns. The tests follow a handle from open or create through seek, read
 * and write to close, then turn to the making of temp file names. Some of them change
 * platform-wide settings such as the DOS version, the tick count or the failure of allocations to
 * reach a particular branch. The fixture's teardown fails a test that leaves a file open.
 */
#include "engine/foundation/file_layer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/foundation/temp_file.h"
#include "platform/kernel/files.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/system.h"
#include "tests/support/temp_platform.h"

namespace {

class FileLayer : public ovqtest::TempPlatform {
 protected:
  // The prefix outlives a test, so the one set by a test is cleared here for the next. Open files
  // are counted before the base class tears the platform down.
  void TearDown() override {
    setTempFilePrefix(nullptr);
    EXPECT_EQ(plat::openFileCount(), 0);
    TempPlatform::TearDown();
  }

  // The caller owns the name makeTempFileName returns, so it is copied and then freed from the
  // platform heap. A null name gives an empty string.
  static std::string takeName(char* name) {
    std::string s(name ? name : "");
    plat::heapFree(name);
    return s;
  }
};

TEST_F(FileLayer, ErrnoNumbersMapToFileErrors) {
  // 3 and 1028 have no error of their own and give kFileDosError. 1028 is 4 * 256 + 4, so a
  // mapping that looked only at the low byte would give kFileTooManyOpen instead.
  struct Case {
    int dos;
    FileErrorCode code;
  } cases[] = {
      {0, kFileOk},           {2, kFileNotFound},      {4, kFileTooManyOpen}, {5, kFileAccessDenied},
      {6, kFileInvalidHandle}, {35, kFileAlreadyExists}, {3, kFileDosError},    {1028, kFileDosError},
  };
  for (const Case& c : cases) EXPECT_EQ(fileErrorFromErrno(c.dos), c.code) << c.dos;
}

TEST_F(FileLayer, ShortReadGivesEndOfFileWithTheCountRead) {
  std::string path = writeFile("data.bin", "0123456789");
  int16_t h = -1;
  ASSERT_EQ(openFile(path.c_str(), kFileAccessRead, kFileShareDenyWrite, &h), kFileOk);
  int32_t position = 0;
  // Origin 2 counts from the end: ten bytes and an offset of -2 give position 8, which leaves "89"
  // for a read of four.
  ASSERT_EQ(seekFile(h, 2, -2, &position), kFileOk);
  EXPECT_EQ(position, 8);
  char buffer[4] = {};
  uint16_t read = 0;
  EXPECT_EQ(readFileBytes(h, 4, &read, buffer), kFileEndOfFile);
  EXPECT_EQ(read, 2);
  EXPECT_EQ(std::string(buffer, 2), "89");
  // Origin 0 counts from the start. Having met the end of the file does not hinder a later read
  // once the position is moved back.
  ASSERT_EQ(seekFile(h, 0, 1, &position), kFileOk);
  EXPECT_EQ(readFileBytes(h, 4, &read, buffer), kFileOk);
  EXPECT_EQ(std::string(buffer, 4), "1234");
  EXPECT_EQ(closeFile(h), kFileOk);
  EXPECT_EQ(closeFile(h), kFileInvalidHandle);
  // On a closed handle a read gives a different error from a close or a seek.
  EXPECT_EQ(readFileBytes(h, 4, &read, buffer), kFileAccessDenied);
  EXPECT_EQ(seekFile(h, 0, 0, &position), kFileInvalidHandle);
}

TEST_F(FileLayer, OpenAndDeleteOfAMissingFileGiveFileNotFound) {
  // Starts at 7 so that the -1 below proves the failed open wrote to it.
  int16_t h = 7;
  EXPECT_EQ(openFile((root() + "/missing.rpt").c_str(), kFileAccessRead, 0, &h), kFileNotFound);
  EXPECT_EQ(h, -1);
  EXPECT_EQ(deleteFile((root() + "/missing.rpt").c_str()), kFileNotFound);
  EXPECT_EQ(fileExists((root() + "/missing.rpt").c_str()), 0);
  // Every failure of the open is "not found", a folder included.
  EXPECT_EQ(openFile(root().c_str(), kFileAccessRead, 0, &h), kFileNotFound);
}

TEST_F(FileLayer, OpenIgnoresCaseAndDosVersionIsChecked) {
  writeFile("Reports/Sales.Rpt", "RPT");
  // Both the backslashes and the upper case differ from how the file was written.
  std::string name = root() + "\\REPORTS\\SALES.RPT";
  EXPECT_EQ(fileExists(name.c_str()), 1);
  int16_t h = -1;
  ASSERT_EQ(openFile(name.c_str(), kFileAccessRead, kFileShareDenyWrite, &h), kFileOk);
  EXPECT_EQ(closeFile(h), kFileOk);

  plat::setDosVersion({2, 11});
  EXPECT_EQ(openFile(name.c_str(), kFileAccessRead, 0, &h), kFileInvalidDosVersion);
  // The refused create must not truncate: the file still holds "RPT" below.
  EXPECT_EQ(createFile(name.c_str(), kFileAccessWrite, kFileShareExclusive, &h), kFileInvalidDosVersion);
  EXPECT_EQ(readFile(root() + "/Reports/Sales.Rpt"), "RPT");
}

TEST_F(FileLayer, CreateTruncatesAndWrites) {
  std::string path = writeFile("out.txt", "previous contents");
  int16_t h = -1;
  // Without truncation the five new bytes would leave "freshous contents" behind.
  ASSERT_EQ(createFile(path.c_str(), kFileAccessReadWrite, kFileShareExclusive, &h), kFileOk);
  uint16_t written = 0;
  EXPECT_EQ(writeFileBytes(h, 5, &written, "fresh"), kFileOk);
  EXPECT_EQ(written, 5);
  EXPECT_EQ(commitFile(h), kFileOk);
  EXPECT_EQ(closeFile(h), kFileOk);
  EXPECT_EQ(readFile(path), "fresh");

  ASSERT_EQ(openFile(path.c_str(), kFileAccessRead, 0, &h), kFileOk);
  EXPECT_EQ(writeFileBytes(h, 1, &written, "x"), kFileAccessDenied);  // opened for reading
  EXPECT_EQ(closeFile(h), kFileOk);
  EXPECT_EQ(deleteFile(path.c_str()), kFileOk);
}

TEST_F(FileLayer, SystemTempNameIsANewFileWithTheEnginePrefix) {
  char* name = nullptr;
  ASSERT_EQ(makeTempFileName(nullptr, &name), kFileOk);
  std::string made = takeName(name);
  std::string dir = plat::tempDirectory() + "/";
  ASSERT_EQ(made.compare(0, dir.size(), dir), 0) << made;
  // Only the prefix is compared, as the rest of the name is not fixed by the test.
  EXPECT_EQ(made.compare(dir.size(), 4, "~qlw"), 0) << made;
  EXPECT_EQ(fileExists(made.c_str()), 1);
}

TEST_F(FileLayer, DirectoryTempNamesAreCreatedExclusivelyAndSkipTakenNames) {
  std::string dir = makeDir("work") + "/";
  setTempFilePrefix("tst");
  // Take every number of the run but one; that one is the answer, and the
  // files already there are left as they were.
  plat::setTickCount(0x1234);
  // The names run from 0x1234 to 0x1234 + 98 = 0x1296, so the hundredth, 0x1297, is the first free
  // one.
  for (int i = 0; i < 99; ++i) {
    char file[32];
    std::snprintf(file, sizeof file, "work/~tst%04x.tmp", 0x1234 + i);
    writeFile(file, "someone else's");
  }
  char* name = nullptr;
  // Only the directory of the path counts; "report.rpt" does not show up in the result.
  ASSERT_EQ(makeTempFileName((dir + "report.rpt").c_str(), &name), kFileOk);
  EXPECT_EQ(takeName(name), dir + "~tst1297.tmp");
  EXPECT_EQ(readFile(dir + "~tst1234.tmp"), "someone else's");
  EXPECT_EQ(fileExists((dir + "~tst1297.tmp").c_str()), 1);  // made, empty
  EXPECT_EQ(readFile(dir + "~tst1297.tmp"), "");

  // Now all 100 are taken.
  plat::setTickCount(0x1234);
  // Setting the tick count again restarts the run at 0x1234, and the file made above now fills its
  // last place. The name still holds the freed pointer, so the null below proves that a failure
  // clears it.
  EXPECT_EQ(makeTempFileName((dir + "report.rpt").c_str(), &name), kFileAlreadyExists);
  EXPECT_EQ(name, nullptr);
}

TEST_F(FileLayer, DirectoryTempNameFailuresAreReported) {
  char* name = nullptr;
  EXPECT_EQ(makeTempFileName((root() + "/missing/x.rpt").c_str(), &name), kFileNotFound);
  EXPECT_EQ(name, nullptr);

  std::string dir = makeDir("mem") + "/";
  // 0 makes the next allocation fail, and -1 turns the failure off again before the directory is
  // searched.
  plat::setAllocationFailure(0);
  EXPECT_EQ(makeTempFileName(dir.c_str(), &name), kFileNotEnoughMemory);
  plat::setAllocationFailure(-1);
  EXPECT_EQ(name, nullptr);
  plat::FindData find;
  EXPECT_EQ(plat::findFirstFile((dir + "*.*").c_str(), &find), plat::kDosNoMoreFiles);  // no file left behind
}

}  // namespace
