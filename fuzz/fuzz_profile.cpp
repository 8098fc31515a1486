// Profile files from outside: the input is the content of WIN.INI and of a
// private "qlw.ini". Sections and keys are listed and read through the
// buffer calls (with buffers small and large) and the plain forms; then a
// key is written into the private file and must read back.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/support/fuzz_platform.h"
#include "platform/kernel/profile.h"

namespace {

constexpr char kPrivateName[] = "qlw.ini";
// Every call reads and parses the whole file, so a few sections and keys of
// each are read: enough to reach every line kind without making the work
// quadratic in the input.
constexpr size_t kMostNames = 2;

// A buffer call with an exactly sized heap buffer: the copy must stay inside
// and end with its terminator.
void bufferCall(const char* section, const char* key, const char* file, size_t size) {
  std::vector<char> buffer(size, '\x7f');
  size_t n = file ? plat::getPrivateProfileString(section, key, "default", buffer.data(), size, file)
                  : plat::getProfileString(section, key, "default", buffer.data(), size);
  if (size == 0) return;
  if (n >= size) __builtin_trap();
  if (buffer[n] != '\0') __builtin_trap();
}

// Lists, cuts and reads the private file; `cut` is the size of the small
// buffers, taken from the input so that every cut is tried.
void readPrivateFile(size_t cut) {
  bufferCall(nullptr, nullptr, kPrivateName, cut);
  std::vector<std::string> sections = plat::profileSections(kPrivateName);
  if (sections.size() > kMostNames) sections.resize(kMostNames);
  for (const std::string& section : sections) {
    bufferCall(section.c_str(), nullptr, kPrivateName, cut);
    std::vector<std::string> keys = plat::profileKeys(kPrivateName, section);
    if (keys.size() > kMostNames) keys.resize(kMostNames);
    for (const std::string& key : keys) {
      bufferCall(section.c_str(), key.c_str(), kPrivateName, cut);
      plat::getPrivateProfileInt(section.c_str(), key.c_str(), -7, kPrivateName);
      auto value = plat::findProfileValue(kPrivateName, section, key);
      if (!value) __builtin_trap();  // a listed key is found
    }
  }
}

// WIN.INI goes through the same reading as a private file; the calls without
// a file name are tried on it.
void readWinIni() {
  bufferCall(nullptr, nullptr, nullptr, 4096);
  std::vector<std::string> sections = plat::profileSections("");
  if (sections.empty()) return;
  std::vector<std::string> keys = plat::profileKeys("", sections.front());
  if (keys.empty()) return;
  plat::getProfileInt(sections.front().c_str(), keys.front().c_str(), -7);
}

// A key written into the file as it stands must read back.
void writeBack(const uint8_t* data, size_t size) {
  // A section named by the input's first byte, so that writes meet the
  // names of the file.
  std::string section = "fuzz";
  if (size >= 2 && data[0] != '\0') section.assign(1, static_cast<char>(data[0]));
  if (!plat::writePrivateProfileString(section.c_str(), "key", "written", kPrivateName)) return;
  auto value = plat::findProfileValue(kPrivateName, section, "key");
  if (!value || *value != "written") __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ovqfuzz::platformRoot();
  static const std::string winIni = plat::profilePath("");
  static const std::string privateFile = plat::profilePath(kPrivateName);
  ovqfuzz::writeFile(winIni, data, size);
  ovqfuzz::writeFile(privateFile, data, size);
  readWinIni();
  readPrivateFile(1 + size % 13);
  writeBack(data, size);
  plat::parseProfileInt(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
