/*
 * Copies OLE libraries by name from the runtime directory's "ole" folder into the platform's
 * system directory.
 */
#include "tests/support/ole_stand_in.h"

#include <filesystem>

#include "platform/kernel/system.h"
#include "tests/support/temp_platform.h"

namespace fs = std::filesystem;

namespace ovqtest {

const std::vector<std::string>& oleLibraryNames() {
  static const std::vector<std::string> names = {"CompObj.dll", "Storage.dll", "Ole2.dll", "ZEVaz2EZ.dll"};
  return names;
}

bool installOleLibraries(const std::vector<std::string>& names) {
  fs::path from = fs::path(runtimeDir()) / "ole";
  fs::path to = plat::systemDirectory();
  for (const std::string& name : names) {
    std::error_code ec;
    // Passing ec turns a missing source into a false return, not an exception; overwriting lets a
    // repeated install succeed.
    fs::copy_file(from / name, to / name, fs::copy_options::overwrite_existing, ec);
    // Libraries copied before the failure stay in place.
    if (ec) return false;
  }
  return true;
}

}  // namespace ovqtest
