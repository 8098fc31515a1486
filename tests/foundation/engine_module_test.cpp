/*
 * Checks the engine module's whole life: construction with its status, the services it offers
 * while open, and what its destructor puts back. Most tests build an EngineModule in an inner
 * block, so that leaving the block runs the destructor and the lines after it can look at library
 * use counts, the engine pointer or the exit callbacks. The module reaches its surroundings
 * through process-wide state (hooks, resource module, window manager, engine file name), which the
 * fixture sets and clears around each test. Small recorders with static storage note callbacks and
 * window messages, and are cleared before use.
 */
#include "engine/foundation/engine_module.h"
#include "platform/user/cursor.h"
#include "platform/user/help.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/foundation/engine_strings.h"
#include "engine/foundation/resource_module.h"
#include "platform/kernel/modules.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/resources.h"
#include "platform/user/message_ids.h"
#include "platform/user/message_queue.h"
#include "platform/user/window_classes.h"
#include "platform/user/window_manager.h"
#include "tests/support/temp_platform.h"

namespace {

class EngineModuleTest : public ovqtest::TempPlatform {
 protected:
  // The base class comes first because it prepares the platform the rest relies on. The hooks are
  // replaced by an empty set, so a test that needs a failing step has to install it itself.
  void SetUp() override {
    TempPlatform::SetUp();
    resetResourceModule();
    setEngineModuleHooks(EngineModuleHooks{});
    plat::resetWindowManager();
    // The engine library sits beside the plug-ins, as in a build.
    setEngineFileNameForTesting(ovqtest::runtimeDir() + "/libovqlpe.so");
  }
  // Undoes SetUp with the base class last, so the module state is cleared while the temporary
  // platform still stands. Passing nullopt takes back the engine file name set for the test.
  void TearDown() override {
    setEngineFileNameForTesting(std::nullopt);
    setEngineModuleHooks(EngineModuleHooks{});
    plat::resetWindowManager();
    resetResourceModule();
    TempPlatform::TearDown();
  }
  static std::string libraryPath(const char* name) { return ovqtest::runtimeDir() + "/" + name; }
};

TEST_F(EngineModuleTest, BuildsWithTheProductStringsAndSetsTheEnginePointer) {
  {
    // The inner block makes the destructor run before the last check, which expects the engine
    // pointer to be null again.
    EngineModule module(kEngineModuleName);
    EXPECT_EQ(module.status(), 0);
    EXPECT_EQ(engineModule(), &module);
    EXPECT_STREQ(module.productString(ProductString::Name), "Orvanta Reports");
    EXPECT_STREQ(module.productString(ProductString::ShortNameUpper), "QLW");
    EXPECT_STREQ(module.productString(ProductString::ShortNameLower), "qlw");
    EXPECT_STREQ(module.productString(ProductString::IniFileName), "qlw.ini");
    EXPECT_STREQ(module.productString(ProductString::IniSectionName), "Orvanta Reports");
    EXPECT_NE(module.getSystemFormatDefaults(), nullptr);
    // The help path is the directory of the engine file set in SetUp, followed by the lower-case
    // short name and ".hlp".
    EXPECT_EQ(module.getHelpFilePath(), ovqtest::runtimeDir() + "/qlw.hlp");
  }
  EXPECT_EQ(engineModule(), nullptr);
}

// Stand in for steps that the module reaches through its hooks. One returns a code that must come
// through as the status unchanged, the other a plain false that the module turns into a status of
// its own.
int16_t failingDatabaseLayer(const char*) { return 264; }
bool missingConditionNames() { return false; }

TEST_F(EngineModuleTest, AFailedStepOfAHigherLayerBecomesTheStatus) {
  EngineModuleHooks hooks;
  hooks.initDatabaseLayer = &failingDatabaseLayer;
  setEngineModuleHooks(hooks);
  // The temporary module is gone at the end of this statement, so the next one is built with no
  // other engine open.
  EXPECT_EQ(EngineModule(kEngineModuleName).status(), 264);

  // Starting again from an empty set drops the failing database step; otherwise 264 could hide the
  // condition name failure.
  hooks = EngineModuleHooks{};
  hooks.loadConditionNames = &missingConditionNames;
  setEngineModuleHooks(hooks);
  EXPECT_EQ(EngineModule(kEngineModuleName).status(), kModuleNoConditionNames);
}

// The directory ends just after the last separator, either slash or backslash. A name with no
// separator comes back whole, as "QLPEDLL.DLL" does.
TEST_F(EngineModuleTest, EngineDirectoryKeepsItsSeparatorAndIsNeverCut) {
  struct Case {
    std::string file, directory;
  } cases[] = {
      {"/opt/ovq/libovqlpe.so", "/opt/ovq/"},
      {"C:\\QLW\\QLPEDLL.DLL", "C:\\QLW\\"},
      {"QLPEDLL.DLL", "QLPEDLL.DLL"},
  };
  for (const Case& c : cases) EXPECT_EQ(engineDirectoryOf(c.file), c.directory) << c.file;

  // A single 90-character component makes the path long enough to show a short fixed buffer. The
  // directory is not created, as only the text of the path matters here.
  std::string deep = root() + "/" + std::string(90, 'd') + "/engine";
  setEngineFileNameForTesting(deep + "/libovqlpe.so");
  EngineModule module(kEngineModuleName);
  EXPECT_EQ(std::string(module.getEngineDirectory()), deep + "/");
}

// Which language library the engine takes for WIN.INI [intl] sLanguage.
TEST_F(EngineModuleTest, LanguageLibraryFollowsTheWindowsLanguage) {
  struct Case {
    const char* language;  // null: no key
    const char* library;   // null: the engine's own texts
  } cases[] = {
      {nullptr, nullptr},
      {"", nullptr},             // even though qlwres.dll is there
      {"enu", "qlwres.dll"},     // "qlwenu.dll" is missing
      {"bad", nullptr},          // "qlwbad.dll" answers version 3.0 low word 1
      {"e1", "qlwres.dll"},      // not letters: not a language
      {"..\\", "qlwres.dll"},
  };
  // A language whose library is missing falls back to "qlwres.dll", but one whose library is found
  // with the wrong version gives no language library at all. An empty value also gives none.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language ? c.language : "(none)");
    plat::writeProfileString("intl", "sLanguage", c.language);
    // Declared outside the block so that the handle can still be asked for its use count after the
    // module has closed.
    plat::ModuleHandle library = 0;
    {
      EngineModule module(kEngineModuleName);
      ASSERT_EQ(module.status(), 0);
      const ResourceModule* language = module.languageLibrary();
      if (!c.library) {
        EXPECT_EQ(language, nullptr);
        EXPECT_EQ(resourceModule(), engineBuiltinModule());
        // Leaves the block too, so the module is destroyed here. The checks after the block are
        // skipped, as there is no library handle to ask about.
        continue;
      }
      ASSERT_NE(language, nullptr);
      EXPECT_EQ(language->moduleName(), c.library);
      library = language->instance();
      EXPECT_EQ(resourceModule(), library);
      EXPECT_STREQ(plat::findString(library, kStringProductName), "Orvanta Reports");
    }
    // Closing the engine must release the library and also point the resource lookup back at the
    // built-in texts, or later lookups would use a handle that is no longer loaded.
    EXPECT_EQ(plat::moduleUseCount(library), 0);
    EXPECT_EQ(resourceModule(), engineBuiltinModule());
  }
}

// Three successful requests for one library, by full path and by bare name, share one registry
// entry and one platform use count. The engine gives that single use back when it closes.
TEST_F(EngineModuleTest, RegistryKeepsEachLibraryOnceUntilTheEngineCloses) {
  plat::ModuleHandle library = 0;
  {
    EngineModule module(kEngineModuleName);
    std::string path = libraryPath("qlwres.dll");
    library = module.loadLibrary(path.c_str());
    // Handles up to 32 are error codes in the Windows convention, so only a greater value means a
    // loaded library.
    ASSERT_GT(library, 32u);
    EXPECT_EQ(module.loadLibrary(path.c_str()), library);
    int16_t alreadyLoaded = 0;
    EXPECT_EQ(module.loadLibraryAlongPath("qlwres.dll", nullptr, false, &alreadyLoaded), library);
    EXPECT_EQ(alreadyLoaded, 1);
    EXPECT_EQ(plat::moduleUseCount(library), 1);
    EXPECT_EQ(module.libraryCount(), 1u);
    EXPECT_LE(module.loadLibraryAlongPath("missing.dll", nullptr, true, &alreadyLoaded), 32u);
    // The flag was 1 from the call before, so this shows that a failed load writes it too. Failed
    // loads add nothing to the registry, whose count stays at 1.
    EXPECT_EQ(alreadyLoaded, 0);
    EXPECT_LE(module.loadLibrary("missing.dll"), 32u);
    EXPECT_EQ(module.libraryCount(), 1u);
  }
  EXPECT_EQ(plat::moduleUseCount(library), 0);
}

std::vector<int>& callOrder() {
  static std::vector<int> order;
  return order;
}
// An exit callback takes no argument that could tell one from another, so each number gets a
// function of its own.
template <int N>
void recordCall() {
  callOrder().push_back(N);
}

TEST_F(EngineModuleTest, TenExitCallbacksRunInOrderWhenTheEngineCloses) {
  // The list is static and outlives a test, so a repeated run would otherwise start with old
  // entries.
  callOrder().clear();
  ExitCallback callbacks[] = {recordCall<0>, recordCall<1>, recordCall<2>, recordCall<3>, recordCall<4>,
                              recordCall<5>, recordCall<6>, recordCall<7>, recordCall<8>, recordCall<9>};
  {
    EngineModule module(kEngineModuleName);
    for (ExitCallback callback : callbacks) EXPECT_EQ(module.addExitCallback(callback), 1);
    // Ten callbacks fill the table. The eleventh is refused with 0, and its number 10 must not
    // appear in the order checked at the end.
    EXPECT_EQ(module.addExitCallback(recordCall<10>), 0);
    EXPECT_TRUE(callOrder().empty());
  }
  EXPECT_EQ(callOrder(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

std::vector<uint32_t>& dispatched() {
  static std::vector<uint32_t> messages;
  return messages;
}

// Notes only messages from kWmUser up, which keeps those sent while the window is created out of
// the list. Everything still goes on to the default procedure.
plat::LResult recordingProc(plat::WindowHandle window, uint32_t message, plat::WParam wParam, plat::LParam lParam) {
  if (message >= plat::kWmUser) dispatched().push_back(message);
  return plat::defWindowProc(window, message, wParam, lParam);
}

TEST_F(EngineModuleTest, PumpDispatchesTheTasksMessagesAndLeavesTheQuitToTheHost) {
  dispatched().clear();
  ASSERT_TRUE(plat::registerWindowClass({"PumpTarget", recordingProc, 0, 0, 0}));
  plat::CreateRecord spec;
  spec.className = "PumpTarget";
  plat::WindowHandle window = plat::createWindow(spec);
  ASSERT_NE(window, 0u);
  EngineModule module(kEngineModuleName);

  // Starts at a value the pump does not report, so the 0 expected below proves that the pump wrote
  // it.
  int16_t had = -1;
  EXPECT_EQ(module.pumpMessages(&had), 1);
  EXPECT_EQ(had, 0);

  plat::postMessage(window, plat::kWmUser + 1, 0, 0);
  plat::postMessage(window, plat::kWmUser + 2, 0, 0);
  EXPECT_EQ(module.pumpMessages(&had), 1);
  EXPECT_EQ(had, 1);
  // The two posted messages are checked only after this second call, so the test does not fix how
  // many one call dispatches, only that both arrive once and in order.
  EXPECT_EQ(module.pumpMessages(&had), 1);
  EXPECT_EQ(dispatched(), (std::vector<uint32_t>{plat::kWmUser + 1, plat::kWmUser + 2}));

  plat::postQuitMessage(3);
  // A result of 0 tells the caller to stop, while the flag still says that a message was there.
  // The quit must remain for the host with its exit code, 3, in wParam.
  EXPECT_EQ(module.pumpMessages(&had), 0);
  EXPECT_EQ(had, 1);
  // The host's own loop still finds the quit.
  plat::Message message;
  ASSERT_TRUE(plat::peekMessage(message, 0, 0, 0, plat::kPmRemove));
  EXPECT_EQ(message.message, plat::kWmQuit);
  EXPECT_EQ(message.wParam, 3u);
}

}  // namespace

namespace {

// Each of the four calls must pass on the window, the engine's help file and its own command, with
// zero as data. The window number is just a value to recognise, as no window is created.
TEST_F(EngineModuleTest, HelpOpensTheEnginesHelpFileWithEachCommand) {
  plat::clearHelpCalls();
  EngineModule module(kEngineModuleName);
  const plat::WindowHandle window = 77;
  module.showHelpIndex(window);
  module.showHelpPartialKey(window);
  module.showHelpOnHelp(window);
  module.quitHelp(window);
  const std::string file = ovqtest::runtimeDir() + "/qlw.hlp";
  const uint16_t expected[] = {plat::kHelpIndex, plat::kHelpPartialKey, plat::kHelpHelpOnHelp, plat::kHelpQuit};
  // Stops the test on a wrong count, since the loop below indexes the recorded calls by position.
  ASSERT_EQ(plat::helpCalls().size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    const plat::HelpCall& call = plat::helpCalls()[i];
    EXPECT_EQ(call.window, window);
    EXPECT_EQ(call.helpFile, file);
    EXPECT_EQ(call.command, expected[i]);
    EXPECT_EQ(call.data, 0u);
  }
  plat::clearHelpCalls();
}

TEST_F(EngineModuleTest, LoadingALibraryRestoresTheCursor) {
  EngineModule module(kEngineModuleName);
  // Sets a known cursor before a load that fails, so the failure path must put it back as well.
  plat::setCursor(plat::kCursorArrow);
  EXPECT_LE(module.loadLibrary("missing.dll"), 32u);
  EXPECT_EQ(plat::currentCursor(), plat::kCursorArrow);
}

}  // namespace

namespace {

TEST(EngineFileVersion, IsThreePointZeroWithNoLetter) {
  // One byte longer than the record. The 0xEE in the last place must survive, which shows that the
  // writer stays within its five bytes.
  uint8_t record[kFileVersionSize + 1];
  std::fill(std::begin(record), std::end(record), 0xEE);
  setCurrentFileVersion(record);
  const uint8_t expected[] = {3, 0, 0, 0, 0, 0xEE};
  EXPECT_TRUE(std::equal(std::begin(record), std::end(record), std::begin(expected)));
}

}  // namespace
