/*
 * Checks how drivers are searched for, bound, shared between callers and released, using recording
 * libraries and deliberately broken ones. Each test starts with an empty driver table, and the
 * fixture unloads whatever the test left loaded. Tests that check which calls reach a driver first
 * hold its module themselves, so that its log outlives the engine's release. They then load it
 * through the manager and take the log once to drop the calls made while binding, so later takes
 * show just the calls under test.
 */
#include "engine/database/driver_manager.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/database/phys_db.h"
#include "engine/foundation/block_string.h"
#include "tests/database/driver_fixture.h"

namespace {

namespace fs = std::filesystem;

class DriverManagerTest : public ovqtest::DriverFixture {
 protected:
  // The version a library reports does not follow its file name, so a copy under a new name still
  // tells by its minor version which file was loaded.
  void copyDriver(const std::string& built, const std::string& target) {
    fs::copy_file(driverDir() + "/" + built, target, fs::copy_options::overwrite_existing);
  }
  // Loads the driver as a side effect, so it stays in the driver table afterwards. 0xFFFF stands
  // for a failed load and equals no minor version expected here.
  static uint16_t minorOf(const std::string& name) {
    FoundDriver found;
    if (findOrLoadDatabaseDriver(name.c_str(), found, false) != 0) return 0xFFFF;
    return found.functions->minorVersion;
  }
};

// The setting goes in front of the engine directory, joined by a semicolon, and an empty setting
// adds no separator. A null engine directory is refused with 257.
TEST_F(DriverManagerTest, TheDriverPathIsTheSettingThenTheEngineDirectory) {
  ASSERT_EQ(setDriverPath("/opt/engine/", ""), 0);
  EXPECT_EQ(driverPath(), "/opt/engine/");
  ASSERT_EQ(setDriverPath("/opt/engine/", "C:\\DRV"), 0);
  EXPECT_EQ(driverPath(), "C:\\DRV;/opt/engine/");
  EXPECT_EQ(setDriverPath(nullptr, ""), 257);
}

TEST_F(DriverManagerTest, TheFileListNamesEachDriverOnceAndTheFirstDirectoryWins) {
  const std::string first = makeDir("FIRST");
  const std::string second = makeDir("SECOND");
  copyDriver("PDBR1_13.DLL", first + "/PDBONE.DLL");
  copyDriver("PDBR1_5.DLL", second + "/pdbone.dll");
  copyDriver("PDBR1_9.DLL", second + "/PDBTWO.DLL");
  copyDriver("PDBR1_9.DLL", second + "/OTHER.DLL");
  copyDriver("PDBR1_15.DLL", plat::systemDirectory() + "/PDBSYS.DLL");
  // FIRST is passed as the setting and SECOND as the engine directory, so FIRST is searched before
  // SECOND; the system directory comes last.
  ASSERT_EQ(setDriverPath((second + "/").c_str(), first.c_str()), 0);

  ASSERT_EQ(beginDriverSearch(), 0);
  const std::vector<DriverFile>& files = driverFiles();
  // Five copies give three entries: pdbone.dll repeats PDBONE.DLL in another letter case, and
  // OTHER.DLL does not match the driver name pattern.
  ASSERT_EQ(files.size(), 3u);
  EXPECT_EQ(files[0].name, "PDBONE.DLL");
  EXPECT_EQ(files[1].name, "PDBTWO.DLL");
  EXPECT_EQ(files[2].name, "PDBSYS.DLL");
  for (const DriverFile& file : files) EXPECT_EQ(file.tried, 0) << file.name;

  // One name in two letter cases: the first directory's library is loaded.
  EXPECT_EQ(minorOf("pdbone.dll"), 13);
  EXPECT_EQ(minorOf("PDBSYS.DLL"), 15);
  ASSERT_EQ(beginDriverSearch(), 0);
  // The reference taken above still shows the current list. Beginning another search keeps the
  // marks of the two files loaded since, while PDBTWO.DLL, never asked for, stays untried.
  EXPECT_EQ(files[0].tried, 1);
  EXPECT_EQ(files[1].tried, 0);
  EXPECT_EQ(files[2].tried, 1);

  // The list is built once: a file added later is not seen.
  copyDriver("PDBR1_9.DLL", second + "/PDBLATE.DLL");
  ASSERT_EQ(beginDriverSearch(), 0);
  EXPECT_EQ(driverFiles().size(), 3u);
}

struct BindCase {
  const char* name;
  int16_t status;
  uint16_t major;
  uint16_t minor;
};

TEST_F(DriverManagerTest, BindingKeepsToTheVersionLimitsAndNeedsEveryEntryAndASuccessfulInit) {
  const BindCase cases[] = {
      {"PDBR1_15.DLL", 0, 1, 15},  {"PDBR1_0.DLL", 0, 1, 0},
      {"PDBR0_5.DLL", 0, 0, 5},     // major 0: bound like the newest
      {"PDBNOVER.DLL", 0, 1, 0},    // no version entry: 1.0
      {"PDBFVER.DLL", 0, 1, 0},     // a version entry that fails: 1.0
      {"PDBR1_16.DLL", 264, 0, 0},  {"PDBR2_0.DLL", 264, 0, 0},
      {"PDBMISS.DLL", 264, 0, 0},   // no CloseDataFile
      {"PDBFINIT.DLL", 273, 0, 0},  // InitPhysicalDatabase answers 1
      {"PDBNONE.DLL", 264, 0, 0},   // no such library
      // Only bare names matching "PD*.DLL", from the searched directories.
      {"../testpdb/PDBR1_14.DLL", 264, 0, 0},
      {"XPDB.DLL", 264, 0, 0},
      {"PDBR1_14.so", 264, 0, 0},
  };
  // These copies put XPDB.DLL and PDBR1_14.so into a searched directory, so their refusal comes
  // from the name and not from a missing file. The "../testpdb/" case likewise leads to an
  // existing file.
  copyDriver("PDBR1_14.DLL", root() + "/XPDB.DLL");
  copyDriver("PDBR1_14.DLL", root() + "/PDBR1_14.so");
  ASSERT_EQ(setDriverPath((driverDir() + "/").c_str(), root().c_str()), 0);
  for (const BindCase& c : cases) {
    // The size before the call shows that a refused driver leaves no entry behind, even when its
    // library was found and only its version, entries or init failed.
    const size_t entries = driverTableSize();
    FoundDriver found;
    EXPECT_EQ(findOrLoadDatabaseDriver(c.name, found, false), c.status) << c.name;
    if (c.status != 0) {
      EXPECT_EQ(found.found, 0) << c.name;
      EXPECT_EQ(driverTableSize(), entries) << c.name;
      continue;
    }
    EXPECT_EQ(found.newlyLoaded, 1) << c.name;
    EXPECT_EQ(found.functions->majorVersion, c.major) << c.name;
    EXPECT_EQ(found.functions->minorVersion, c.minor) << c.name;
  }
}

TEST_F(DriverManagerTest, ALoadedDriverIsFoundByNameWithoutRegardToCase) {
  FoundDriver first;
  ASSERT_EQ(findOrLoadDatabaseDriver("PDBR1_15.DLL", first, false), 0);
  FoundDriver again;
  ASSERT_EQ(findOrLoadDatabaseDriver("pdbr1_15.dll", again, false), 0);
  EXPECT_EQ(again.found, 1);
  EXPECT_EQ(again.newlyLoaded, 0);
  // Both lookups answer the same function table and the same name block, so the second adds no
  // entry and makes no copy of the name.
  EXPECT_EQ(again.functions, first.functions);
  EXPECT_EQ(again.nameBlock, first.nameBlock);
  EXPECT_EQ(driverTableSize(), 1u);
  // A null name is an error even when the placeholder is asked for, unlike the names that cannot
  // be loaded in the next test.
  EXPECT_EQ(findOrLoadDatabaseDriver(nullptr, again, true), 264);
}

TEST_F(DriverManagerTest, ADriverThatCannotBeLoadedBecomesThePlaceholderThatAnswers258) {
  for (const char* name : {"PDBNONE.DLL", "PDBMISS.DLL", "PDBFINIT.DLL", "/tmp/PDBR1_15.DLL"}) {
    FoundDriver found;
    // The last argument asks for the placeholder in place of an error: PDBFINIT.DLL, which answers
    // 273 without it, succeeds here.
    ASSERT_EQ(findOrLoadDatabaseDriver(name, found, true), 0) << name;
    EXPECT_EQ(found.found, 1);
    EXPECT_EQ(found.functions, kPhysDbPlaceholder);
    char text[32] = {};
    getBlockString(found.nameBlock, text, sizeof text);
    EXPECT_STREQ(text, name);
    clearBlockString(found.nameBlock);  // the caller's own copy
  }
  // The placeholder is never entered in the driver table, so four failed names leave it empty.
  EXPECT_EQ(driverTableSize(), 0u);

  PhysDbFunctions* placeholder = kPhysDbPlaceholder;
  uint16_t flag = 7;
  uint16_t flags[3] = {};
  uint32_t handle = 0;
  uint16_t recognized = 0;
  PhysDbFileInfo* info = nullptr;
  PhysDbIndexInfo* indexInfo = nullptr;
  uint32_t session = 0;
  char* memo = nullptr;
  // Each wrapper is called with the placeholder as its driver. They must answer 258 without
  // needing a real file handle, and the info pointers checked below must stay null.
  const int16_t answers[] = {
      physDbCanFetchDataFileIndexInfo(placeholder, &flag),
      physDbSqlCompatible(placeholder, flags),
      physDbCanReadRangeOfValues(placeholder, &flag),
      physDbOpenSession(placeholder),
      physDbTermSession(placeholder),
      physDbTermPhysicalDatabase(placeholder),
      physDbLogOffServer(placeholder, &session),
      physDbOpenDataFile(placeholder, "T.DBF", PhysDbOpenValues{}, &recognized, &handle),
      physDbOpenDataAndIndexFile(placeholder, "T.DBF", "T.NDX", PhysDbOpenValues{}, &recognized, &handle),
      physDbOpenDataFileAndIndexChoice(placeholder, "T.DBF", nullptr, PhysDbOpenValues{}, &recognized, &handle),
      physDbCloseDataFile(placeholder, 1),
      physDbFetchDataFileInfo(placeholder, 1, 0, &info),
      physDbFetchDataFileIndexInfo(placeholder, 1, nullptr, &indexInfo, &flag),
      physDbInitDataFileForReading(placeholder, 1, nullptr, nullptr, nullptr, 0, &flag),
      physDbInitDataFileAndIndexForReading(placeholder, 1, nullptr, nullptr, 4, 0),
      physDbReadFlatRecord(placeholder, 1, PhysDbRecordParts{}),
      physDbNRecurringRecordsToRead(placeholder, 1, &session),
      physDbFetchPersistentMemoField(placeholder, 1, nullptr, &memo),
  };
  for (size_t i = 0; i < std::size(answers); ++i) EXPECT_EQ(answers[i], 258) << "wrapper " << i;
  EXPECT_FALSE(physDbHasVersion115(placeholder));
  EXPECT_EQ(info, nullptr);
  EXPECT_EQ(indexInfo, nullptr);
}

TEST_F(DriverManagerTest, EachTaskOpensItsSessionOnceAndEndsItAtItsLastClose) {
  plat::ModuleHandle withSessions = hold("PDBR1_9.DLL");
  plat::ModuleHandle withoutSessions = hold("PDBR1_8.DLL");
  FoundDriver nine;
  FoundDriver eight;
  ASSERT_EQ(findOrLoadDatabaseDriver("PDBR1_9.DLL", nine, false), 0);
  ASSERT_EQ(findOrLoadDatabaseDriver("PDBR1_8.DLL", eight, false), 0);
  takeLog(withSessions);
  takeLog(withoutSessions);
  BlockHandle name = kNullBlock;
  ASSERT_EQ(setBlockString("  PDBR1_9.DLL ", name), 0);  // outer blanks do not count

  plat::setCurrentTask(1);
  EXPECT_EQ(openDriverSessions(name), 0);
  EXPECT_EQ(openDriverSessions(name), 0);
  EXPECT_EQ(openDriverSessions(eight.nameBlock), 0);
  plat::setCurrentTask(2);
  EXPECT_EQ(openDriverSessions(name), 0);
  // Three opens by two tasks give two calls: task 1's second open finds its session already there,
  // while task 2 needs its own.
  EXPECT_EQ(takeLog(withSessions), "OpenSession\nOpenSession\n");

  plat::setCurrentTask(1);
  // One end closes task 1's session although it opened twice, so opens are not counted. Task 2's
  // session stays open, and a second end by task 1 finds nothing to do.
  EXPECT_EQ(endDriverSessions(), 0);
  EXPECT_EQ(takeLog(withSessions), "TermSession\n");
  EXPECT_EQ(endDriverSessions(), 0);
  EXPECT_EQ(takeLog(withSessions), "");
  // A task that closed comes back: a new session.
  EXPECT_EQ(openDriverSessions(name), 0);
  plat::setCurrentTask(2);
  EXPECT_EQ(endDriverSessions(), 0);
  // The first line is task 1 coming back, the second is task 2 ending its own session.
  EXPECT_EQ(takeLog(withSessions), "OpenSession\nTermSession\n");
  EXPECT_EQ(takeLog(withoutSessions), "");  // a 1.8 driver has no sessions

  // The name compares with regard to case.
  BlockHandle otherCase = kNullBlock;
  ASSERT_EQ(setBlockString("pdbr1_9.dll", otherCase), 0);
  // Task 2 has no session at this point, so a matching name would have logged an OpenSession. The
  // empty log therefore proves that the name did not match, though loading by name ignores case.
  EXPECT_EQ(openDriverSessions(otherCase), 0);
  EXPECT_EQ(takeLog(withSessions), "");
  clearBlockString(otherCase);
  clearBlockString(name);
}

TEST_F(DriverManagerTest, AFailingSessionIsAnsweredAndNotTriedAgainAndAFailingEndStillForgetsTheTask) {
  plat::ModuleHandle module = hold("PDBFSESS.DLL");
  FoundDriver driver;
  ASSERT_EQ(findOrLoadDatabaseDriver("PDBFSESS.DLL", driver, false), 0);
  takeLog(module);
  EXPECT_EQ(openDriverSessions(driver.nameBlock), 272);
  // The failed attempt is remembered for the task, so the second open answers 0 without calling
  // the driver.
  EXPECT_EQ(openDriverSessions(driver.nameBlock), 0);
  EXPECT_EQ(takeLog(module), "OpenSession\n");
  // The remembered task gets its TermSession even though its open failed. The task is forgotten
  // despite the error, so the next end answers 0 and makes no call.
  EXPECT_EQ(endDriverSessions(), 273);
  EXPECT_EQ(endDriverSessions(), 0);
  EXPECT_EQ(takeLog(module), "TermSession\n");
}

TEST_F(DriverManagerTest, TheEnginesCloseEndsAndReleasesEveryDriverEvenAfterOneFailsToEnd) {
  // The driver that fails to end stands in the middle, so whichever end the release starts from,
  // another driver still follows it.
  const char* names[] = {"PDBR1_15.DLL", "PDBFTERM.DLL", "PDBR1_9.DLL"};
  std::vector<plat::ModuleHandle> modules;
  for (const char* name : names) {
    modules.push_back(hold(name));
    ASSERT_NE(load(name), nullptr);
    // One use is the test's own hold, the other the engine's load.
    EXPECT_EQ(plat::moduleUseCount(modules.back()), 2) << name;
    takeLog(modules.back());
  }
  // PDBFTERM's ending answers 5 (file integrity).
  EXPECT_EQ(unloadAllDrivers(), 262);
  for (size_t i = 0; i < modules.size(); ++i) {
    EXPECT_EQ(takeLog(modules[i]), "TermPhysicalDatabase\n") << names[i];
    // Only the test's hold is left, which also keeps the log readable here.
    EXPECT_EQ(plat::moduleUseCount(modules[i]), 1) << names[i];
  }
  EXPECT_EQ(driverTableSize(), 0u);
  EXPECT_EQ(driverPath(), "");
}

}  // namespace
