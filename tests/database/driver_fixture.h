#pragma once
// A temporary platform whose driver path is the folder of the recording and
// broken drivers, with the driver manager emptied before and after each
// test. The recording drivers log every call they receive (RecordingDriverLog).
#include <string>
#include <vector>

#include "engine/database/driver_manager.h"
#include "engine/database/phys_db.h"
#include "platform/kernel/modules.h"
#include "platform/kernel/system.h"
#include "tests/support/temp_platform.h"

namespace ovqtest {

// The calls a recording driver loaded as that module logged since the last
// take, each line ending in "\n".
inline std::string takeRecordingDriverLog(plat::ModuleHandle module) {
  using LogProc = const char* (*)();
  using ClearProc = void (*)();
  auto log = reinterpret_cast<LogProc>(plat::getProcAddress(module, "RecordingDriverLog"));
  auto clear = reinterpret_cast<ClearProc>(plat::getProcAddress(module, "RecordingDriverClearLog"));
  if (!log || !clear) return "(no log)";
  std::string text = log();
  clear();
  return text;
}

class DriverFixture : public TempPlatform {
 protected:
  void SetUp() override {
    TempPlatform::SetUp();
    plat::setCurrentTask(1);
    ASSERT_EQ(setDriverPath((driverDir() + "/").c_str(), ""), 0);
  }
  void TearDown() override {
    unloadAllDrivers();
    for (plat::ModuleHandle held : held_) plat::freeLibrary(held);
    plat::setCurrentTask(1);
    TempPlatform::TearDown();
  }

  static std::string driverDir() { return runtimeDir() + "/testpdb"; }

  // Loads the driver of that name; fails the test when it does not load.
  PhysDbFunctions* load(const std::string& name) {
    FoundDriver found;
    EXPECT_EQ(findOrLoadDatabaseDriver(name.c_str(), found, false), 0) << name;
    return found.functions;
  }

  // Opens a data file through the engine's wrapper with log-on buffers of
  // the sizes an open passes; answers the driver's file handle.
  static uint32_t openDataFile(PhysDbFunctions* driver, const std::string& path, int16_t expected = 0,
                               uint16_t expectedRecognized = 1) {
    std::vector<char> c(128), d(128), e(128), f(128), g(1024);
    PhysDbOpenValues values;
    values.optionB = 1;
    values.c = c.data();
    values.d = d.data();
    values.e = e.data();
    values.f = f.data();
    values.g = g.data();
    uint16_t recognized = 0;
    uint32_t handle = 0;
    EXPECT_EQ(physDbOpenDataFile(driver, path.c_str(), values, &recognized, &handle), expected);
    EXPECT_EQ(recognized, expectedRecognized);
    return handle;
  }

  // Keeps the recording driver's file loaded beyond the engine's release, so
  // that its log can still be read after the engine unloaded it; answers the
  // module, whose use count tells whether the engine still holds it.
  plat::ModuleHandle hold(const std::string& name) {
    plat::ModuleHandle module = plat::loadLibrary((driverDir() + "/" + name).c_str());
    EXPECT_GT(module, plat::kLastLoadFailure) << name;
    held_.push_back(module);
    return module;
  }

  static std::string takeLog(plat::ModuleHandle module) { return takeRecordingDriverLog(module); }

 private:
  std::vector<plat::ModuleHandle> held_;
};

}  // namespace ovqtest
