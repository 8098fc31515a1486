// The table of the exports' ordinals against the built engine library:
// every name it lists is exported, and no ordinal is given twice.
#include "engine/api/export_ordinals.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tests/support/temp_platform.h"

namespace {

TEST(ExportOrdinalsTest, EveryNameIsExportedAndNoOrdinalRepeats) {
  std::string path = ovqtest::runtimeDir() + "/libovqlpe.so";
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  std::set<uint16_t> ordinals;
  std::set<std::string> names;
  for (const ExportOrdinal& entry : exportOrdinals()) {
    SCOPED_TRACE(entry.name);
    EXPECT_NE(dlsym(library, entry.name), nullptr);
    EXPECT_TRUE(ordinals.insert(entry.ordinal).second) << entry.ordinal;
    EXPECT_TRUE(names.insert(entry.name).second);
    EXPECT_GT(entry.ordinal, 0);
  }
  EXPECT_GE(exportOrdinals().size(), 51u);
  dlclose(library);
}

}  // namespace
