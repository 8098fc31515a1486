/*
 * Exercises the DOS-style file layer against real files in a temporary folder: names in any case
 * and with either separator, drive letters, 16-bit handles, wildcard searches and temporary names.
 * Most tests create a file through the fixture, reach it through the platform calls under another
 * spelling, and compare contents or DOS error numbers. Drive mappings and the handle limit are
 * shared by the whole process, so the fixture puts them back after each test.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <set>
#include <string>

#include "platform/kernel/dos_path.h"
#include "platform/kernel/files.h"
#include "platform/kernel/system.h"
#include "tests/support/temp_platform.h"

namespace {

class KernelFiles : public ovqtest::TempPlatform {
 protected:
  // Restores the settings a test may have changed and checks that it closed every file it opened.
  // The base teardown runs last, after the open-file check.
  void TearDown() override {
    plat::resetDriveMappings();
    plat::setHandleCount(255);
    EXPECT_EQ(plat::openFileCount(), 0);
    TempPlatform::TearDown();
  }

  // Reads through the platform layer, so the spelling of the name is part of what is tested. A
  // failed open gives a marker text that shows up in the comparison. One read of at most 256 bytes
  // is made, so it suits short files.
  std::string readAll(const std::string& name) {
    plat::FileHandle h = plat::kNoFile;
    if (plat::openFile(name.c_str(), plat::kOpenRead, &h) != 0) return "<not opened>";
    char buffer[256];
    size_t n = 0;
    plat::readFile(h, buffer, sizeof buffer, &n);
    plat::closeFile(h);
    return std::string(buffer, n);
  }
};

TEST_F(KernelFiles, ErrnoMapsBySymbolToDosNumbers) {
  struct Case {
    int error;
    int dos;
  } cases[] = {
      {0, 0}, {ENOENT, 2}, {EMFILE, 4}, {ENFILE, 4}, {EACCES, 5}, {EPERM, 5}, {EBADF, 6}, {EEXIST, 35},
  };
  for (const Case& c : cases) EXPECT_EQ(plat::dosErrorFromErrno(c.error), c.dos) << c.error;
  // Other errors keep numbers of their own, apart from the ones above.
  std::set<int> known = {0, 2, 4, 5, 6, 35};
  int io = plat::dosErrorFromErrno(EIO);
  int space = plat::dosErrorFromErrno(ENOSPC);
  EXPECT_EQ(known.count(io), 0u);
  EXPECT_EQ(known.count(space), 0u);
  EXPECT_NE(io, space);
}

TEST_F(KernelFiles, NamesResolveCaseInsensitivelyWithEitherSeparator) {
  writeFile("Reports/Sales.RPT", "sales");
  EXPECT_EQ(readAll(root() + "/Reports/Sales.RPT"), "sales");
  EXPECT_EQ(readAll(root() + "\\REPORTS\\sales.rpt"), "sales");
  EXPECT_EQ(readAll(root() + "/reports\\SALES.rpt"), "sales");
  EXPECT_TRUE(plat::fileExists((root() + "\\reports\\SALES.RPT").c_str()));
  EXPECT_FALSE(plat::fileExists((root() + "\\reports\\other.rpt").c_str()));

  plat::FileHandle h = plat::kNoFile;
  // A missing folder counts as file not found when opening, while findFirstFile answers path not
  // found for the same situation.
  EXPECT_EQ(plat::openFile((root() + "/nowhere/x.rpt").c_str(), plat::kOpenRead, &h), plat::kDosFileNotFound);
  EXPECT_EQ(h, plat::kNoFile);
}

TEST_F(KernelFiles, DriveLettersMapThroughTheDriveTable) {
  writeFile("Data/A.TXT", "drive");
  // Mapped in lower case and used as "Q:", so the letter is case-blind too. "Q:\DATA\a.txt"
  // becomes DATA/a.txt under the root folder, which then matches Data/A.TXT.
  plat::mapDrive('q', root());
  EXPECT_EQ(readAll("Q:\\DATA\\a.txt"), "drive");
  EXPECT_EQ(plat::hostPath("C:\\x\\y.dll"), "/x/y.dll");  // unmapped drives are the root
  plat::resetDriveMappings();
  EXPECT_EQ(plat::hostPath("Q:\\DATA"), "/DATA");
}

TEST_F(KernelFiles, CreateTruncatesOrRefusesAnExistingFile) {
  std::string path = writeFile("old.txt", "old contents");
  plat::FileHandle h = plat::kNoFile;
  // With true the call insists on a new file: OLD.TXT matches old.txt, so it is refused and the
  // contents stay.
  EXPECT_EQ(plat::createFile((root() + "/OLD.TXT").c_str(), true, &h), plat::kDosFileExists);
  EXPECT_EQ(readFile(path), "old contents");

  ASSERT_EQ(plat::createFile((root() + "/OLD.TXT").c_str(), false, &h), 0);
  size_t n = 0;
  EXPECT_EQ(plat::writeFile(h, "new", 3, &n), 0);
  EXPECT_EQ(n, 3u);
  int32_t position = -1;
  // The 2 is the origin, the end of the file, and the 0 is the offset. Three bytes were written,
  // so the position is 3; with the two swapped it would be 2.
  EXPECT_EQ(plat::seekFile(h, 2, 0, &position), 0);
  EXPECT_EQ(position, 3);
  EXPECT_EQ(plat::commitFile(h), 0);
  EXPECT_EQ(plat::closeFile(h), 0);
  EXPECT_EQ(plat::closeFile(h), plat::kDosInvalidHandle);
  EXPECT_EQ(readFile(path), "new");  // the existing file, matched without case

  EXPECT_EQ(plat::deleteFile((root() + "\\old.TXT").c_str()), 0);
  EXPECT_EQ(plat::deleteFile((root() + "\\old.TXT").c_str()), plat::kDosFileNotFound);
}

TEST_F(KernelFiles, HandlesAreSixteenBitAndLimitedByTheHandleCount) {
  std::string path = writeFile("a.txt", "a");
  plat::setHandleCount(1);
  plat::FileHandle first = plat::kNoFile, second = plat::kNoFile;
  ASSERT_EQ(plat::openFile(path.c_str(), plat::kOpenRead | plat::kShareDenyWrite, &first), 0);
  // DOS keeps handles 0 to 4 for the standard devices, so files start at 5.
  EXPECT_GE(first, 5);
  // Both opens only read, so the deny-write share mode is no obstacle; the limit of one open file
  // is what refuses the second.
  EXPECT_EQ(plat::openFile(path.c_str(), plat::kOpenRead, &second), plat::kDosTooManyOpenFiles);
  EXPECT_EQ(second, plat::kNoFile);
  plat::closeFile(first);
}

TEST_F(KernelFiles, PatternsMatchWithoutCase) {
  // The pattern has to cover the whole name, so "*.dll" does not match "x.dll.bak". As in DOS,
  // ".*" also matches a name without a dot, so "*.*" and "readme.*" both accept "readme".
  struct Case {
    const char* name;
    const char* pattern;
    bool match;
  } cases[] = {
      {"PDBDBF.DLL", "pd*.dll", true},  {"pdbdbf.dll", "PD*.DLL", true}, {"uxfcsv.dll", "uxf*.dll", true},
      {"uxdfile.dll", "uxf*.dll", false}, {"a.b", "?.b", true},          {"ab.b", "?.b", false},
      {"readme", "*.*", true},          {"readme", "readme.*", true},   {"x.dll.bak", "*.dll", false},
      {"file", "", false},
  };
  for (const Case& c : cases) EXPECT_EQ(plat::matchesFilePattern(c.name, c.pattern), c.match) << c.name << " ~ " << c.pattern;
}

TEST_F(KernelFiles, FindListsNormalMatchingFilesOnly) {
  writeFile("Libs/PDbOne.dll", "1");
  writeFile("Libs/pdbtwo.DLL", "22");
  writeFile("Libs/other.dll", "3");
  // The folder's name fits the pattern, so its absence from the result shows that folders are
  // skipped.
  makeDir("Libs/PDdir.dll");
  plat::FindData find;
  ASSERT_EQ(plat::findFirstFile((root() + "\\LIBS\\pd*.dll").c_str(), &find), 0);
  // Collected in a set because the order in which a folder lists its files is not fixed. The names
  // come back as spelled on disk.
  std::set<std::string> names = {find.name};
  while (plat::findNextFile(&find) == 0) names.insert(find.name);
  EXPECT_EQ(names, (std::set<std::string>{"PDbOne.dll", "pdbtwo.DLL"}));
  EXPECT_EQ(plat::findFirstFile((root() + "/Libs/*.none").c_str(), &find), plat::kDosNoMoreFiles);
  EXPECT_EQ(plat::findFirstFile((root() + "/Missing/*.*").c_str(), &find), plat::kDosPathNotFound);
}

TEST_F(KernelFiles, SystemTempNamesAreNewFilesInTheTempDirectory) {
  std::string one, two;
  // Number 0 asks for a unique name and creates an empty file under it, so the second call cannot
  // get the same one.
  ASSERT_EQ(plat::getTempFileName("qlwres", 0, &one), 0);
  ASSERT_EQ(plat::getTempFileName("qlwres", 0, &two), 0);
  EXPECT_NE(one, two);
  std::string dir = plat::tempDirectory() + "/";
  ASSERT_EQ(one.compare(0, dir.size(), dir), 0) << one;
  std::string file = one.substr(dir.size());
  // The prefix is cut to three letters: "qlwres" gives "~qlw".
  EXPECT_EQ(file.compare(0, 4, "~qlw"), 0) << file;
  EXPECT_EQ(file.substr(file.size() - 4), ".tmp");
  EXPECT_TRUE(plat::fileExists(one.c_str()));
  EXPECT_EQ(readFile(one), "");

  std::string fixed;
  ASSERT_EQ(plat::getTempFileName("ab", 0x1f, &fixed), 0);
  // A shorter prefix is not padded, but the number is written as four hex digits: 0x1f becomes
  // "001f".
  EXPECT_EQ(fixed, dir + "~ab001f.tmp");
  EXPECT_FALSE(plat::fileExists(fixed.c_str()));  // a given number only makes the name
}

}  // namespace
