// The stand-in OLE 2 libraries as the engine finds and calls them: by name
// through the system's search order, entry points by name.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/kernel/modules.h"
#include "platform/kernel/system.h"
#include "platform/ole/ole_entry_points.h"
#include "tests/support/ole_stand_in.h"
#include "tests/support/temp_platform.h"

namespace {

using namespace plat::ole;
namespace fs = std::filesystem;

// Installs the libraries for each test and keeps the handles that entry loads, so that TearDown
// can free them. Function pointers from entry must not be used after that.
class OleLibrariesTest : public ovqtest::TempPlatform {
 protected:
  // The base class sets up the platform first. If the installation fails, the fatal assertion
  // keeps the test body from running.
  void SetUp() override {
    TempPlatform::SetUp();
    ASSERT_TRUE(ovqtest::installOleLibraries());
  }
  // Undoes SetUp in reverse: the modules are freed while the platform they were loaded through
  // still stands.
  void TearDown() override {
    for (plat::ModuleHandle module : loaded_) plat::freeLibrary(module);
    TempPlatform::TearDown();
  }

  template <typename Fn>
  Fn entry(const char* library, const char* name) {
    // Values up to 32 are error codes and not handles, so they are neither stored nor freed.
    plat::ModuleHandle module = plat::loadLibrary(library);
    EXPECT_GT(module, 32u) << library;
    if (module <= 32) return nullptr;
    // A library is loaded again for each entry point and its handle stored each time, which keeps
    // loads and frees in balance.
    loaded_.push_back(module);
    // The cast is unchecked, so Fn has to match the real signature of the named function.
    auto fn = reinterpret_cast<Fn>(plat::getProcAddress(module, name));
    EXPECT_NE(fn, nullptr) << name;
    return fn;
  }

 private:
  std::vector<plat::ModuleHandle> loaded_;
};

TEST(OleLibrariesPlacement, NotOnTheSearchOrderUntilInstalled) {
  // The tests run in the folder of the built libraries; the stand-ins sit in
  // a folder of their own below it.
  EXPECT_LE(plat::loadLibrary("Ole2.dll"), 32u);
  // Shows that the load above fails because of the search order and not because the file is
  // absent.
  EXPECT_TRUE(fs::exists(fs::path(ovqtest::runtimeDir()) / "ole" / "Ole2.dll"));
}

// The first call in a task gives kOk and a repeated one kFalse. Uninitialising task 2 lets it
// start afresh, while task 1 still counts as initialised.
TEST_F(OleLibrariesTest, InitialisationIsPerTaskOfTheHost) {
  auto initialize = entry<OleInitializeFn>("Ole2.dll", "OleInitialize");
  auto uninitialize = entry<OleUninitializeFn>("Ole2.dll", "OleUninitialize");
  ASSERT_TRUE(initialize && uninitialize);
  plat::setCurrentTask(1);
  EXPECT_EQ(initialize(nullptr), kOk);
  EXPECT_EQ(initialize(nullptr), kFalse);
  plat::setCurrentTask(2);
  EXPECT_EQ(initialize(nullptr), kOk);
  uninitialize();
  EXPECT_EQ(initialize(nullptr), kOk);
  plat::setCurrentTask(1);
  EXPECT_EQ(initialize(nullptr), kFalse);
}

TEST_F(OleLibrariesTest, BuildVersionDefaultsTo23_639AndTestsMaySetIt) {
  auto version = entry<OleBuildVersionFn>("Ole2.dll", "OleBuildVersion");
  auto setVersion = entry<OvqSetOleBuildVersionFn>("Ole2.dll", "OvqSetOleBuildVersion");
  ASSERT_TRUE(version && setVersion);
  EXPECT_EQ(version(), oleBuildVersion(23, 639));
  setVersion(oleBuildVersion(24, 1));
  // Major version in the high word, minor in the low: 24 is 0x18.
  EXPECT_EQ(version(), 0x00180001u);
}

TEST_F(OleLibrariesTest, FileMonikerHoldsTheName) {
  auto create = entry<CreateFileMonikerFn>("Ole2.dll", "CreateFileMoniker");
  ASSERT_TRUE(create);
  Moniker* moniker = nullptr;
  ASSERT_EQ(create("/reports/sales.rpt", &moniker), kOk);
  std::string name;
  EXPECT_EQ(moniker->getDisplayName(&name), kOk);
  EXPECT_EQ(name, "/reports/sales.rpt");
  // A result of 0 means the last reference is gone, so the moniker must not be used afterwards.
  EXPECT_EQ(moniker->release(), 0u);
  EXPECT_EQ(create("", &moniker), kStgInvalidName);
  // The pointer still held the released moniker, so this shows that a failed call clears it.
  EXPECT_EQ(moniker, nullptr);
}

TEST_F(OleLibrariesTest, TemporaryDocfileGoesToTheHostsTemporaryDirectory) {
  auto create = entry<StgCreateDocfileFn>("Storage.dll", "StgCreateDocfile");
  ASSERT_TRUE(create);
  Storage* storage = nullptr;
  ASSERT_EQ(create(nullptr, kStgmTransacted | kStgmReadWrite | kStgmShareExclusive | kStgmDeleteOnRelease, 0,
                   &storage),
            kOk);
  // The name is fetched before the release because the check that the file is gone needs it
  // afterwards.
  StatInfo info;
  ASSERT_EQ(storage->stat(&info, kStatFlagDefault), kOk);
  EXPECT_EQ(fs::path(info.name).parent_path(), fs::path(plat::tempDirectory()));
  storage->release();
  EXPECT_FALSE(fs::exists(info.name));
}

TEST_F(OleLibrariesTest, EmbeddedObjectCallsRefuseMissingObjects) {
  auto load = entry<OleLoadFn>("Ole2.dll", "OleLoad");
  auto save = entry<OleSaveFn>("Ole2.dll", "OleSave");
  auto advise = entry<OleStdSetupAdvisesFn>("ZEVaz2EZ.dll", "OleStdSetupAdvises");
  ASSERT_TRUE(load && save && advise);
  // Starts as a non-null value, so that the null found below must come from the call.
  void* object = &object;
  EXPECT_EQ(load(nullptr, nullptr, nullptr, &object), kStgInvalidPointer);
  EXPECT_EQ(object, nullptr);
  EXPECT_EQ(save(nullptr, nullptr, 1), kStgInvalidPointer);
  EXPECT_EQ(advise(nullptr, 1, "app", "Report", nullptr, 1), 0);
}

TEST_F(OleLibrariesTest, TaskAllocatorBlocksAreFreedByOleStdFree) {
  auto alloc = entry<CoTaskMemAllocFn>("CompObj.dll", "CoTaskMemAlloc");
  auto stdFree = entry<OleStdFreeFn>("ZEVaz2EZ.dll", "OleStdFree");
  ASSERT_TRUE(alloc && stdFree);
  // Allocation and release come from two different libraries, which therefore have to agree on one
  // allocator.
  void* block = alloc(40);
  ASSERT_NE(block, nullptr);
  stdFree(block);  // the sanitizer reports a mismatch or a leak
}

}  // namespace
