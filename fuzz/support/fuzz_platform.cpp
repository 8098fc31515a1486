#include "fuzz/support/fuzz_platform.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/kernel/dos_path.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/system.h"

namespace fs = std::filesystem;

namespace ovqfuzz {
namespace {

// Files are rewritten at every input: in the folder OVQ_FUZZ_SCRATCH names,
// else in memory (/dev/shm) when the system has it, since a disk file system
// flushes a truncated and rewritten file to the disk at each close, which
// slows a run a hundredfold.
fs::path scratchFolder() {
  if (const char* named = std::getenv("OVQ_FUZZ_SCRATCH"); named && *named) return named;
  std::error_code ec;
  if (fs::is_directory("/dev/shm", ec)) return "/dev/shm";
  return fs::temp_directory_path();
}

// Removes the root at process end. libFuzzer ends a run with exit(), which
// runs the destructors of statics.
struct Root {
  std::string path;
  Root() {
    std::string pattern = (scratchFolder() / "ovqfuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
      std::perror("mkdtemp");
      std::abort();
    }
    path = pattern;
    plat::resetSystemSettings();
    plat::resetDriveMappings();
    plat::setAllocationFailure(-1);
    plat::clearFreeSpaceSetting();
    plat::setPlatformRoot(path);
    fs::create_directories(fs::path(path) / "TEMP");
    plat::setTempDirectory((fs::path(path) / "TEMP").string());
    if (!plat::ensurePlatformDirectories()) {
      std::fprintf(stderr, "cannot make the platform directories under %s\n", path.c_str());
      std::abort();
    }
  }
  ~Root() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

}  // namespace

const std::string& platformRoot() {
  static Root root;
  return root.path;
}

void writeFile(const std::string& path, const uint8_t* data, size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  if (!out) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    std::abort();
  }
}

std::string writeRootFile(const std::string& relativePath, const uint8_t* data, size_t size) {
  fs::path p = fs::path(platformRoot()) / relativePath;
  writeFile(p.string(), data, size);
  return p.string();
}

bool tempDirectoryEmpty() {
  std::error_code ec;
  return fs::is_empty(fs::path(platformRoot()) / "TEMP", ec);
}

uint32_t touch(const void* data, size_t size) {
  const auto* bytes = static_cast<const volatile uint8_t*>(data);
  uint32_t sum = 0;
  for (size_t i = 0; i < size; ++i) sum = sum * 31 + bytes[i];
  return sum;
}

}  // namespace ovqfuzz
