#include "engine/foundation/ole_binding.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/foundation/compound_file.h"
#include "engine/foundation/ole_task_state.h"
#include "platform/kernel/system.h"
#include "platform/user/message_box.h"
#include "tests/foundation/ole_test_support.h"

namespace {

using namespace plat::ole;

// The list holds std::string, so the search compares the text of the name and not its address.
bool asked(const char* library) {
  const auto& loads = OleTest::loadsAsked();
  return std::find(loads.begin(), loads.end(), library) != loads.end();
}

using OleBindingTest = OleTest;

struct VersionCase {
  uint16_t major;
  uint16_t minor;
  bool accepted;
};

class OleVersionTest : public OleTest, public ::testing::WithParamInterface<VersionCase> {};

// The major number must be exactly 23 and the minor at least 639: 24.639 is refused although it is
// newer, and 22.900 although its minor is higher.
TEST_P(OleVersionTest, OnlyBuild23From639IsUsed) {
  installOle();
  setOleBuildVersion(GetParam().major, GetParam().minor);
  EXPECT_EQ(ensureOleInitialized(), GetParam().accepted ? 1 : 0);
  EXPECT_EQ(getTaskOleState(), GetParam().accepted ? 3 : 0);
  Storage* storage = nullptr;
  FileErrorCode result = createTempStorage(storage);
  EXPECT_EQ(result, GetParam().accepted ? kFileOk : kFileOle2NotLoaded);
  // The storage library is asked for only once the version has passed, so a refused build leaves
  // no trace of it in the list.
  EXPECT_EQ(asked(kStorageLibrary), GetParam().accepted);
  releaseStorage(storage);
  // A refusal is silent.
  EXPECT_TRUE(plat::shownMessageBoxes().empty());
}

INSTANTIATE_TEST_SUITE_P(Versions, OleVersionTest,
                         ::testing::Values(VersionCase{23, 638, false}, VersionCase{23, 639, true},
                                           VersionCase{23, 700, true}, VersionCase{24, 639, false},
                                           VersionCase{22, 900, false}));

// A refused version is not remembered, unlike a failed initialisation, which stays until
// endTaskOle.
TEST_F(OleBindingTest, RefusedVersionIsTriedAgainLater) {
  installOle();
  setOleBuildVersion(23, 638);
  EXPECT_EQ(ensureOleInitialized(), 0);
  setOleBuildVersion(23, 639);
  EXPECT_EQ(ensureOleInitialized(), 1);
}

TEST_F(OleBindingTest, WithoutOle2EveryCompoundFileOperationGives590) {
  // Ole2.dll is the one left out, so the version check has nothing to ask.
  installOle({"CompObj.dll", "Storage.dll", "ZEVaz2EZ.dll"});
  std::string plain = writeFile("old.rpt", "plain");
  // Starting from a non-null pointer lets the null check below prove that the failing call cleared
  // it.
  Storage* storage = reinterpret_cast<Storage*>(&plain);  // any non-null value
  EXPECT_EQ(StgCreateDocfile(nullptr, kReportTempMode, 0, &storage), kOleNotBound);
  EXPECT_EQ(storage, nullptr);
  EXPECT_EQ(createStorageFile(writeFile("new.rpt", "").c_str(), storage), kFileOle2NotLoaded);
  EXPECT_EQ(createTempStorage(storage), kFileOle2NotLoaded);
  EXPECT_EQ(openStorageFile(plain.c_str(), storage), kFileOle2NotLoaded);
  EXPECT_EQ(storage, nullptr);
  EXPECT_FALSE(asked(kStorageLibrary));
  EXPECT_TRUE(asked(kOle2Library));
  // The failed open must leave the existing file's contents as they were.
  EXPECT_EQ(TempPlatform::readFile(plain), "plain");
}

// No library is installed here, so these calls reach the stubs that stand in until binding
// succeeds.
TEST_F(OleBindingTest, UnboundStubsAnswerTheirFailureValues) {
  // The pointer holds its own address, which makes it non-null, so OleLoad has something to clear.
  void* object = &object;
  Moniker* moniker = reinterpret_cast<Moniker*>(&object);
  EXPECT_EQ(OleBuildVersion(), 0u);
  EXPECT_EQ(OleInitialize(nullptr), kOleNotBound);
  OleUninitialize();
  EXPECT_EQ(OleLoad(nullptr, nullptr, nullptr, &object), kOleNotBound);
  EXPECT_EQ(object, nullptr);
  EXPECT_EQ(OleSave(nullptr, nullptr, 1), kOleNotBound);
  EXPECT_EQ(CreateFileMoniker("x", &moniker), kOleNotBound);
  EXPECT_EQ(moniker, nullptr);
  OleUIDrawShading(nullptr, 0, 0, 1);
  EXPECT_EQ(OleStdSetupAdvises(reinterpret_cast<OleObject*>(&object), 1, "a", "Report", nullptr, 1), 0);
  OleStdFree(nullptr);
  EXPECT_EQ(fileErrorFromHResult(kOleNotBound), kFileOle2NotLoaded);
}

// The host initialises first, so the engine's own call is not the first one and endTaskOle must
// not undo it.
TEST_F(OleBindingTest, HostInitialisedOleIsLeftInitialised) {
  installOle();
  ASSERT_EQ(hostOleInitialize(), kOk);
  EXPECT_EQ(ensureOleInitialized(), 1);
  EXPECT_EQ(getTaskOleState(), kOleTaskInitialized);
  endTaskOle();
  EXPECT_EQ(getTaskOleState(), 0);
  // Still initialised: the host's own call answers S_FALSE.
  EXPECT_EQ(hostOleInitialize(), kFalse);
}

TEST_F(OleBindingTest, EngineUndoesItsOwnInitialisationAtTheTasksEnd) {
  installOle();
  EXPECT_EQ(ensureOleInitialized(), 1);
  endTaskOle();
  EXPECT_EQ(getTaskOleState(), 0);
  // S_OK means a first initialisation, so the engine's own one was undone; S_FALSE here would mean
  // it was left behind.
  EXPECT_EQ(hostOleInitialize(), kOk);
}

TEST_F(OleBindingTest, TwoTasksInitialiseForThemselvesAndShareTheBindings) {
  installOle();
  plat::setCurrentTask(1);
  EXPECT_EQ(ensureOleInitialized(), 1);
  EXPECT_EQ(getTaskOleState(), 3);
  plat::setCurrentTask(2);
  EXPECT_EQ(getTaskOleState(), 0);
  EXPECT_EQ(ensureOleInitialized(), 1);
  // The stand-in answered 0 for task 2 too: its own first initialisation.
  EXPECT_EQ(getTaskOleState(), 3);
  Storage* storage = nullptr;
  EXPECT_EQ(createTempStorage(storage), kFileOk);
  releaseStorage(storage);
  plat::setCurrentTask(1);
  EXPECT_EQ(createTempStorage(storage), kFileOk);
  releaseStorage(storage);
  // Two tasks initialised and both created storages, yet each library was asked for once, because
  // the second task reuses the bindings.
  EXPECT_EQ(std::count(loadsAsked().begin(), loadsAsked().end(), kOle2Library), 1);
  EXPECT_EQ(std::count(loadsAsked().begin(), loadsAsked().end(), kStorageLibrary), 1);
}

TEST_F(OleBindingTest, FailedInitialisationWarnsOncePerTask) {
  installOle();
  auto fail = reinterpret_cast<OvqFailOleInitializeFn>(ole2Export("OvqFailOleInitialize"));
  ASSERT_NE(fail, nullptr);
  fail(hresult(0x8004000E));
  EXPECT_EQ(ensureOleInitialized(), 0);
  Storage* storage = nullptr;
  EXPECT_EQ(createTempStorage(storage), kFileOle2NotLoaded);
  EXPECT_EQ(ensureOleInitialized(), 0);
  // Three attempts failed but only the first showed a box, since the task remembers its failure.
  ASSERT_EQ(plat::shownMessageBoxes().size(), 1u);
  EXPECT_EQ(plat::shownMessageBoxes()[0].text, "Cannot initialize Ole - error code 0x8004000e");
  // The task's end forgets the failure; a later use tries again.
  fail(kOk);
  endTaskOle();
  EXPECT_EQ(ensureOleInitialized(), 1);
}

TEST_F(OleBindingTest, ResetUnbindsEveryLibrary) {
  installOle();
  EXPECT_EQ(ensureOleInitialized(), 1);
  // The reset drops the bindings and endTaskOle the task's state, so the next call starts afresh
  // and asks for Ole2 a second time.
  resetOleBindings();
  endTaskOle();
  EXPECT_EQ(ensureOleInitialized(), 1);
  EXPECT_EQ(std::count(loadsAsked().begin(), loadsAsked().end(), kOle2Library), 2);
}

}  // namespace
