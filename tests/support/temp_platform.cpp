/*
 * Gives each test its own directory tree and puts the process-wide platform settings back to a
 * known state both before and after the test, so nothing a test changes carries over to the next.
 */
#include "tests/support/temp_platform.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/kernel/dos_path.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/system.h"

namespace fs = std::filesystem;

namespace ovqtest {

void TempPlatform::SetUp() {
  std::string pattern = (fs::temp_directory_path() / "ovqtest-XXXXXX").string();
  // mkdtemp fills in the X's inside the string itself, so the pattern must be writable.
  char* made = mkdtemp(pattern.data());
  ASSERT_NE(made, nullptr);
  root_ = made;
  plat::resetSystemSettings();
  plat::resetDriveMappings();
  plat::setAllocationFailure(-1);
  plat::clearFreeSpaceSetting();
  plat::setPlatformRoot(root_);
  // makeDir builds on root_, so this has to follow its assignment.
  plat::setTempDirectory(makeDir("TEMP"));
  ASSERT_TRUE(plat::ensurePlatformDirectories());
}

void TempPlatform::TearDown() {
  plat::setAllocationFailure(-1);
  plat::resetSystemSettings();
  plat::resetDriveMappings();
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing; the result is ignored.
  fs::remove_all(root_, ec);
}

std::string TempPlatform::writeFile(const std::string& relativePath, const std::string& bytes) {
  // The path must be relative: joining an absolute one would discard the root.
  fs::path p = fs::path(root_) / relativePath;
  fs::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return p.string();
}

std::string TempPlatform::makeDir(const std::string& relativePath) {
  fs::path p = fs::path(root_) / relativePath;
  fs::create_directories(p);
  return p.string();
}

std::string TempPlatform::readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string runtimeDir() {
  const char* dir = std::getenv("OVQ_RUNTIME_DIR");
  // An unset variable means the current directory.
  return dir ? dir : ".";
}

}  // namespace ovqtest
