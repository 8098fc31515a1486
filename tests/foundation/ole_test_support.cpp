/*
 * Prepares and clears the surroundings of an OLE test. SetUp gives the binder a loader that notes
 * each name in gLoads before loading, and TearDown unbinds, removes that loader and frees the
 * modules the test loaded itself. Exports fetched through ole2Export bypass the recorder, so they
 * do not disturb counts of the binder's loads.
 */
#include "tests/foundation/ole_test_support.h"

#include "engine/foundation/ole_binding.h"
#include "engine/foundation/ole_task_state.h"
#include "platform/user/message_box.h"
#include "tests/support/ole_stand_in.h"

namespace {

// Global because the loader is a plain function pointer and cannot carry the fixture with it.
std::vector<std::string> gLoads;

plat::ModuleHandle recordingLoad(const char* fileName) {
  gLoads.emplace_back(fileName);
  return loadOleLibraryDefault(fileName);
}

}  // namespace

void OleTest::SetUp() {
  TempPlatform::SetUp();
  gLoads.clear();
  resetTaskOleStates();
  setOleLibraryLoader(&recordingLoad, &plat::freeLibrary);
  plat::resetMessageBoxes();
  plat::setMessageBoxResponder([](const plat::MessageBoxCall&) { return plat::kIdOk; });
}

void OleTest::TearDown() {
  // Unbinding comes before the loader pair is replaced, while the matching free function is still
  // set.
  resetOleBindings();
  setOleLibraryLoader(nullptr, nullptr);
  resetTaskOleStates();
  for (plat::ModuleHandle module : ownLoads_) plat::freeLibrary(module);
  plat::resetMessageBoxes();
  TempPlatform::TearDown();
}

void OleTest::installOle(const std::vector<std::string>& names) {
  ASSERT_TRUE(names.empty() ? ovqtest::installOleLibraries() : ovqtest::installOleLibraries(names));
}

const std::vector<std::string>& OleTest::loadsAsked() { return gLoads; }

void* OleTest::ole2Export(const char* name) {
  plat::ModuleHandle module = plat::loadLibrary(kOle2Library);
  // Handles up to 32 are error codes by the 16-bit Windows convention.
  EXPECT_GT(module, 32u);
  if (module <= 32) return nullptr;
  ownLoads_.push_back(module);
  return plat::getProcAddress(module, name);
}

void OleTest::setOleBuildVersion(uint16_t major, uint16_t minor) {
  auto set = reinterpret_cast<plat::ole::OvqSetOleBuildVersionFn>(ole2Export("OvqSetOleBuildVersion"));
  ASSERT_NE(set, nullptr);
  set(plat::ole::oleBuildVersion(major, minor));
}

int32_t OleTest::hostOleInitialize() {
  auto init = reinterpret_cast<plat::ole::OleInitializeFn>(ole2Export("OleInitialize"));
  // A missing export gives -1, which differs from both S_OK and S_FALSE.
  return init ? init(nullptr) : -1;
}
