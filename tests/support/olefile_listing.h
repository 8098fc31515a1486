#pragma once
// What olefile, an independent reader of compound files, lists of a file
// (tests/platform/ole/dump_compound_file.py): one line per element,
// "storage <path>" or "stream <path> <size> <hex bytes>". The system's
// python3 carries olefile (scripts/install-deps.sh installs it).
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace ovqtest {

// True when the system's python3 can import olefile.
inline bool olefileAvailable() {
  return std::system("/usr/bin/python3 -c 'import olefile' >/dev/null 2>&1") == 0;
}

// The listing; "<refused> ..." when olefile refuses the file.
inline std::string listWithOlefile(const std::string& path) {
  namespace fs = std::filesystem;
  fs::path script = fs::path(__FILE__).parent_path().parent_path() / "platform" / "ole" / "dump_compound_file.py";
  std::string command = "/usr/bin/python3 '" + script.string() + "' '" + path + "' 2>&1";
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return "<no python>";
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  int status = pclose(pipe);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) out = "<refused> " + out;
  return out;
}

}  // namespace ovqtest
