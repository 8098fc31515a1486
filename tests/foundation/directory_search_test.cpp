#include "engine/foundation/directory_search.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/kernel/memory.h"
#include "platform/kernel/system.h"
#include "tests/support/temp_platform.h"

namespace {

class DirectorySearchTest : public ovqtest::TempPlatform {
 protected:
  // Every name a search gives, then the code that ended it.
  std::vector<std::string> allNames(DirectorySearch* search, FileErrorCode* end) {
    std::vector<std::string> names;
    char* name = nullptr;
    FileErrorCode code;
    while ((code = nextDirectorySearchFile(search, &name)) == kFileOk) {
      names.push_back(name);
      plat::heapFree(name);
    }
    *end = code;
    return names;
  }
};

TEST_F(DirectorySearchTest, SearchesEachDirectoryInOrder) {
  std::string one = makeDir("one");
  std::string two = makeDir("two");
  writeFile("one/PDone.dll", "1");
  writeFile("one/readme.txt", "x");
  writeFile("two/pdtwo.DLL", "2");
  std::string list = one + ";" + two + "\\";
  DirectorySearch* search = nullptr;
  ASSERT_EQ(startDirectorySearch("PD*.DLL", list.c_str(), 0, &search), kFileOk);
  FileErrorCode end = kFileOk;
  EXPECT_EQ(allNames(search, &end), (std::vector<std::string>{"PDone.dll", "pdtwo.DLL"}));
  EXPECT_EQ(end, kFileNoMoreFiles);
  char* name = nullptr;
  EXPECT_EQ(nextDirectorySearchFile(search, &name), kFileNoMoreFiles);
  EXPECT_EQ(endDirectorySearch(search), kFileOk);
}

// An empty entry, if it were searched, would give "/" and the pattern. The
// pattern here carries the test root's path below "/", so that search would
// find the file placed in the root; each real entry holds the same path
// below it.
TEST_F(DirectorySearchTest, SystemDirectoryComesLastAndMissingOrEmptyEntriesAreSkipped) {
  ASSERT_EQ(root().front(), '/');
  const std::string below = root().substr(1);
  std::string one = makeDir("one");
  writeFile("one/" + below + "/ufla.dll", "1");
  writeFile("WINDOWS/SYSTEM/" + below + "/uflsys.dll", "s");
  writeFile("uflroot.dll", "r");  // reached only by an empty entry
  const std::string pattern = below + "/ufl*.dll";
  for (const std::string& list : {root() + "/missing;;" + one + "/;", ";" + one, one + ";;;"}) {
    SCOPED_TRACE(list);
    DirectorySearch* search = nullptr;
    ASSERT_EQ(startDirectorySearch(pattern.c_str(), list.c_str(), 1, &search), kFileOk);
    FileErrorCode end = kFileOk;
    EXPECT_EQ(allNames(search, &end), (std::vector<std::string>{"ufla.dll", "uflsys.dll"}));
    EXPECT_EQ(end, kFileNoMoreFiles);
    endDirectorySearch(search);
  }
}

TEST_F(DirectorySearchTest, InterleavedSearchesKeepTheirOwnPlaces) {
  std::string one = makeDir("one");
  writeFile("one/a1.x", "");
  writeFile("one/a2.x", "");
  DirectorySearch* first = nullptr;
  DirectorySearch* second = nullptr;
  ASSERT_EQ(startDirectorySearch("*.x", one.c_str(), 0, &first), kFileOk);
  ASSERT_EQ(startDirectorySearch("*.x", one.c_str(), 0, &second), kFileOk);
  char* name = nullptr;
  ASSERT_EQ(nextDirectorySearchFile(first, &name), kFileOk);
  EXPECT_STREQ(name, "a1.x");
  plat::heapFree(name);
  ASSERT_EQ(nextDirectorySearchFile(second, &name), kFileOk);
  EXPECT_STREQ(name, "a1.x");
  plat::heapFree(name);
  ASSERT_EQ(nextDirectorySearchFile(first, &name), kFileOk);
  EXPECT_STREQ(name, "a2.x");
  plat::heapFree(name);
  endDirectorySearch(first);
  endDirectorySearch(second);
}

TEST_F(DirectorySearchTest, StartFailsWithoutMemory) {
  for (long successes = 0; successes < 2; ++successes) {
    plat::setAllocationFailure(successes);
    DirectorySearch* search = reinterpret_cast<DirectorySearch*>(1);
    EXPECT_EQ(startDirectorySearch("*.dll", "/tmp", 0, &search), kFileNotEnoughMemory) << successes;
    EXPECT_EQ(search, nullptr);
  }
}

// The error mode at each library load, noted by the loader hook.
std::vector<uint16_t>& modesAtLoad() {
  static std::vector<uint16_t> modes;
  return modes;
}
void noteErrorMode(const char*) { modesAtLoad().push_back(plat::errorMode()); }

TEST_F(DirectorySearchTest, LoadLibraryFromDirsLoadsWithTheErrorBoxesOffAndRestoresTheMode) {
  modesAtLoad().clear();
  const plat::LibraryLoadHook previousHook = plat::setLibraryLoadHook(noteErrorMode);
  plat::setErrorMode(0x0002);
  std::string list = root() + ";" + makeDir("empty");
  EXPECT_EQ(loadLibraryFromDirs("nosuch.dll", list.c_str(), 1), 32u);
  EXPECT_EQ(plat::errorMode(), 0x0002);
  // Both directories and the system directory were tried, each with the boxes off.
  EXPECT_EQ(modesAtLoad(), (std::vector<uint16_t>{0x8001, 0x8001, 0x8001}));

  modesAtLoad().clear();
  std::string runtime = ovqtest::runtimeDir();
  std::string found = root() + ";" + runtime + "/";
  plat::ModuleHandle module = loadLibraryFromDirs("testmod.dll", found.c_str(), 0);
  plat::setLibraryLoadHook(previousHook);
  ASSERT_GT(module, 32u);
  EXPECT_EQ(modesAtLoad(), (std::vector<uint16_t>{0x8001, 0x8001}));
  EXPECT_EQ(plat::moduleFileName(module), runtime + "/TestMod.dll");
  EXPECT_EQ(plat::errorMode(), 0x0002);
  plat::freeLibrary(module);
  // A name that carries a directory is refused, whatever it points at.
  EXPECT_EQ(loadLibraryFromDirs((runtime + "/TestMod.dll").c_str(), root().c_str(), 0), 32u);
  EXPECT_EQ(loadLibraryFromDirs("..\\TestMod.dll", runtime.c_str(), 0), 32u);
}

}  // namespace
