// The engine's open and close drive the data-file driver sessions: a task's
// last close ends its sessions, the engine's last close ends and releases
// every driver.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/api/engine_entry.h"
#include "engine/database/driver_manager.h"
#include "engine/foundation/block_string.h"
#include "engine/foundation/engine_module.h"
#include "engine/foundation/resource_module.h"
#include "ovqlpe.h"
#include "platform/kernel/modules.h"
#include "platform/kernel/system.h"
#include "platform/user/window_manager.h"
#include "tests/support/temp_platform.h"

namespace {

// Fixture with two simulated tasks, 1 and 2, sharing one engine. It keeps its own reference on the
// recording driver, so the driver's log stays readable after the engine has let go of the library.
class EngineDriverSessionsTest : public ovqtest::TempPlatform {
 protected:
  void SetUp() override {
    TempPlatform::SetUp();
    resetEngineForTesting();
    resetResourceModule();
    plat::resetWindowManager();
    // The engine sits beside the recording drivers: its directory is the
    // driver path.
    setEngineFileNameForTesting(driverDir() + "/libovqlpe.so");
    plat::setCurrentTask(1);
  }
  // The engine is reset before the test's own reference is freed, so the engine's references go
  // first. The handle check skips both 0 (nothing loaded) and the load failure codes, which are
  // not modules.
  void TearDown() override {
    resetEngineForTesting();
    setEngineFileNameForTesting(std::nullopt);
    plat::resetWindowManager();
    if (held_ > plat::kLastLoadFailure) plat::freeLibrary(held_);
    plat::setCurrentTask(1);
    TempPlatform::TearDown();
  }
  static std::string driverDir() { return ovqtest::runtimeDir() + "/testpdb"; }
  // Copies the log into a string and then clears it, so the next check sees just the calls made
  // since this one. It goes through held_ and therefore needs the library to be loaded.
  std::string takeLog() {
    auto log = reinterpret_cast<const char* (*)()>(plat::getProcAddress(held_, "RecordingDriverLog"));
    auto clear = reinterpret_cast<void (*)()>(plat::getProcAddress(held_, "RecordingDriverClearLog"));
    std::string text = log();
    clear();
    return text;
  }

  plat::ModuleHandle held_ = 0;
};

TEST_F(EngineDriverSessionsTest, ATasksLastCloseEndsItsSessionsAndTheEnginesLastCloseReleasesTheDrivers) {
  ASSERT_EQ(PEOpenEngine(), 1);
  plat::setCurrentTask(2);
  ASSERT_EQ(PEOpenEngine(), 1);
  held_ = plat::loadLibrary((driverDir() + "/PDBR1_9.DLL").c_str());
  ASSERT_GT(held_, plat::kLastLoadFailure);
  FoundDriver driver;
  ASSERT_EQ(findOrLoadDatabaseDriver("PDBR1_9.DLL", driver, false), 0);
  BlockHandle name = kNullBlock;
  // The test opens the sessions with its own copy of the driver's name and clears that copy at the
  // end, after the driver table has been emptied.
  ASSERT_EQ(copyBlockString(driver.nameBlock, name), 0);
  for (plat::TaskId task : {1, 2}) {
    plat::setCurrentTask(task);
    ASSERT_EQ(openDriverSessions(name), 0);
  }
  // The driver is initialised once for both tasks, while each of the two tasks gets a session of
  // its own.
  EXPECT_EQ(takeLog(), "InitPhysicalDatabase\nOpenSession\nOpenSession\n");

  plat::setCurrentTask(1);
  ASSERT_EQ(PEOpenEngine(), 1);  // a second open of task 1
  // Task 1 has two opens by now, so this close merely takes one back and the driver hears nothing.
  // The next close is the task's last and ends its session.
  EXPECT_NE(PECloseEngine(), 0);
  EXPECT_EQ(takeLog(), "");
  EXPECT_NE(PECloseEngine(), 0);
  EXPECT_EQ(takeLog(), "TermSession\n");
  // One use is the test's and one the engine's: task 2 still needs the driver after task 1 has
  // gone.
  EXPECT_EQ(plat::moduleUseCount(held_), 2);

  plat::setCurrentTask(2);
  EXPECT_NE(PECloseEngine(), 0);
  EXPECT_EQ(takeLog(), "TermSession\nTermPhysicalDatabase\n");
  // The engine's use has been given back, which leaves the test's own. The count would still be 2
  // if the driver were ended but not released.
  EXPECT_EQ(plat::moduleUseCount(held_), 1);
  EXPECT_EQ(driverTableSize(), 0u);
  clearBlockString(name);
}

}  // namespace
