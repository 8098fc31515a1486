/*
 * Loads a small test library through the module layer and follows it from first load to last free,
 * checking its function, string and dialog lookups on the way. Further tests cover load failures,
 * which answer small codes instead of handles, and built-in modules, which have no file. Handles
 * and failure codes share one return value, so a result counts as a module only above 32.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/kernel/dialog_resources.h"
#include "platform/kernel/modules.h"
#include "platform/kernel/resources.h"
#include "tests/support/temp_platform.h"

namespace {

class KernelModules : public ovqtest::TempPlatform {};

using AnswerFunction = int (*)(int);

TEST_F(KernelModules, LoadCountsUsesAndHoldsTheLibraryStrings) {
  // Loaded by path, named in another case than the file "TestMod.dll".
  plat::ModuleHandle module = plat::loadLibrary((ovqtest::runtimeDir() + "/testmod.DLL").c_str());
  ASSERT_GT(module, 32u);
  EXPECT_EQ(plat::moduleUseCount(module), 1);
  std::string file = plat::moduleFileName(module);
  // The last 12 characters are "/TestMod.dll", so the name reported is the one on disk, not the
  // spelling used to load it.
  EXPECT_EQ(file.substr(file.size() - 12), "/TestMod.dll") << file;

  auto answer = reinterpret_cast<AnswerFunction>(plat::getProcAddress(module, "testModuleAnswer"));
  ASSERT_NE(answer, nullptr);
  // The library's function doubles and adds one: 20 * 2 + 1 = 41.
  EXPECT_EQ(answer(20), 41);
  EXPECT_EQ(plat::getProcAddress(module, "noSuchFunction"), nullptr);
  ASSERT_NE(plat::findString(module, 100), nullptr);
  EXPECT_STREQ(plat::findString(module, 100), "Hello from TestMod");
  const plat::DialogTemplate* box = plat::findDialogResource(module, "testbox");
  ASSERT_NE(box, nullptr);
  EXPECT_STREQ(box->caption, "Test box");

  // A bare name is found in the program's directory; the same module again.
  EXPECT_EQ(plat::loadLibrary("TESTMOD.DLL"), module);
  // The extension may be left out. Together with the two loads before, this makes three uses of
  // one module.
  EXPECT_EQ(plat::loadLibrary("testmod"), module);
  EXPECT_EQ(plat::moduleUseCount(module), 3);
  plat::freeLibrary(module);
  plat::freeLibrary(module);
  EXPECT_EQ(plat::moduleUseCount(module), 1);
  // Two frees bring the count from 3 to 1, and the strings must stay reachable while one use is
  // left.
  EXPECT_NE(plat::findString(module, 100), nullptr);

  // The last use ends here. From now on the old handle has to give null or empty answers, and
  // neither answer nor box may be used.
  plat::freeLibrary(module);
  EXPECT_EQ(plat::moduleUseCount(module), 0);
  EXPECT_EQ(plat::findString(module, 100), nullptr);
  EXPECT_EQ(plat::findDialogResource(module, "TestBox"), nullptr);
  EXPECT_EQ(plat::getProcAddress(module, "testModuleAnswer"), nullptr);
  EXPECT_EQ(plat::moduleFileName(module), "");
}

TEST_F(KernelModules, FailuresAnswerSmallCodes) {
  std::string bad = writeFile("WINDOWS/SYSTEM/broken.dll", "not a shared library");
  EXPECT_EQ(plat::loadLibrary("nosuchlib.dll"), plat::kLoadFileNotFound);
  EXPECT_EQ(plat::loadLibrary((root() + "/nosuchlib.dll").c_str()), plat::kLoadFileNotFound);
  // A missing folder has a code of its own, apart from a missing file in an existing folder.
  EXPECT_EQ(plat::loadLibrary((root() + "/nodir/lib.dll").c_str()), plat::kLoadPathNotFound);
  // The file exists but holds plain text, so it is found and then fails to load.
  EXPECT_EQ(plat::loadLibrary(bad.c_str()), plat::kLoadInvalidFormat);
  EXPECT_EQ(plat::loadLibrary("BROKEN.DLL"), plat::kLoadInvalidFormat);  // found in the system directory
  EXPECT_EQ(plat::loadLibrary(""), plat::kLoadFileNotFound);
  EXPECT_EQ(plat::loadLibrary(nullptr), plat::kLoadFileNotFound);
}

TEST_F(KernelModules, BuiltinModulesAreKnownByName) {
  plat::ModuleHandle engine = plat::registerBuiltinModule("ovqtest-engine");
  ASSERT_GT(engine, 32u);
  EXPECT_EQ(plat::registerBuiltinModule("OVQTEST-ENGINE"), engine);
  EXPECT_EQ(plat::loadLibrary("ovqtest-engine"), engine);
  EXPECT_EQ(plat::moduleFileName(engine), "");
  plat::freeLibrary(engine);
  plat::freeLibrary(engine);
  // One load was followed by two frees, yet the count stays at 1.
  EXPECT_EQ(plat::moduleUseCount(engine), 1);  // never unloaded
}

}  // namespace
