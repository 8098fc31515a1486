// The table of exports and ordinals names what the engine library exports,
// each ordinal once.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/api/export_ordinals.h"
#include "tests/support/temp_platform.h"

namespace {

TEST(ExportOrdinalsTest, EveryNameIsExportedByTheLibraryAndNoOrdinalRepeats) {
  void* library = dlopen((ovqtest::runtimeDir() + "/libovqlpe.so").c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  std::set<uint16_t> ordinals;
  for (const ExportOrdinal& row : exportOrdinals()) {
    SCOPED_TRACE(row.name);
    EXPECT_NE(dlsym(library, row.name), nullptr);
    EXPECT_TRUE(ordinals.insert(row.ordinal).second);
  }
  dlclose(library);
}

}  // namespace
