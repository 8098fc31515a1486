/*
 * Creates an empty file under an unused name and hands that name to the caller. Without a
 * directory the system chooses the name; with one, numbered candidates are created until one
 * succeeds. Both ways end in giveName, which converts the name and removes the file if that fails.
 * The prefix is one value shared by all calls.
 */
#include "engine/foundation/temp_file.h"

#include <cstdio>
#include <string>

#include "engine/foundation/string_helpers.h"
#include "platform/keyboard/code_pages.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/system.h"

namespace {

constexpr int kTempNameTries = 100;

std::string& prefix() {
  static std::string p = "qlw";
  return p;
}

// Hands the OEM name to the caller as an ANSI heap text. When the copy
// cannot be had, the file just made is removed again.
FileErrorCode giveName(const std::string& oemName, char** name) {
  char* copy = duplicateString(plat::oemToAnsi(oemName).c_str());
  if (!copy) {
    plat::deleteFile(oemName.c_str());
    return kFileNotEnoughMemory;
  }
  *name = copy;
  return kFileOk;
}

FileErrorCode systemTempName(char** name) {
  std::string made;
  int error = plat::getTempFileName(prefix().c_str(), 0, &made);
  if (error) return fileErrorFromErrno(error);
  return giveName(made, name);
}

// Number 10 with the prefix "qlw" gives "~qlw000a.tmp" after the directory.
std::string candidateName(const std::string& where, uint16_t number) {
  char file[64];
  std::snprintf(file, sizeof file, "~%s%04x.tmp", prefix().c_str(), number);
  return where + file;
}

}  // namespace

void setTempFilePrefix(const char* text) { prefix() = (text && *text) ? text : "qlw"; }

const char* tempFilePrefix() { return prefix().c_str(); }

FileErrorCode makeTempFileName(const char* directory, char** name) {
  if (!name) return kFileDosError;
  *name = nullptr;
  if (!directory || !*directory) return systemTempName(name);

  std::string drive, dir;
  splitPath(plat::ansiToOem(std::string(directory)).c_str(), &drive, &dir, nullptr, nullptr);
  std::string where = drive + dir;
  // Any start works, since each name is created exclusively before use.
  uint16_t number = static_cast<uint16_t>(plat::tickCount());
  // The number is 16 bits wide and goes from 65535 on to 0, so a high start still gets all its
  // tries.
  for (int i = 0; i < kTempNameTries; ++i, ++number) {
    std::string candidate = candidateName(where, number);
    plat::FileHandle handle = plat::kNoFile;
    int error = plat::createFile(candidate.c_str(), true, &handle);
    // Only a taken name is worth another number; any other error ends the search at once.
    if (error == plat::kDosFileExists) continue;
    if (error) return fileErrorFromErrno(error);
    // The file stays on disk and keeps the name reserved until the caller opens it.
    plat::closeFile(handle);
    return giveName(candidate, name);
  }
  return kFileAlreadyExists;
}
