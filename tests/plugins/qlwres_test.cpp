/*
 * Loads qlwres.dll from the runtime directory, checks that its version entry answers
 * kResDllVersion, then looks up each row of the engine's string table in the module by id and
 * compares the texts.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/foundation/engine_strings.h"
#include "engine/foundation/resource_module.h"
#include "platform/kernel/modules.h"
#include "platform/kernel/resources.h"
#include "tests/support/temp_platform.h"

namespace {

using QlwresTest = ovqtest::TempPlatform;

TEST_F(QlwresTest, AnswersTheEnginesVersionAndCarriesEveryEngineText) {
  std::string path = ovqtest::runtimeDir() + "/qlwres.dll";
  plat::ModuleHandle library = plat::loadLibrary(path.c_str());
  // Fatal, because the lookups below need a loaded module; 32 or less counts as a failed load.
  ASSERT_GT(library, 32u);
  using VersionEntry = uint32_t (*)();
  auto version = reinterpret_cast<VersionEntry>(plat::getProcAddress(library, kResDllVersionEntry));
  ASSERT_NE(version, nullptr);
  EXPECT_EQ(version(), kResDllVersion);
  for (const plat::StringResource& row : engineStringTable()) {
    EXPECT_STREQ(plat::findString(library, row.id), row.text) << row.id;
  }
  plat::freeLibrary(library);
}

}  // namespace
