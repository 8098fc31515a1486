#pragma once
// What a shell command writes on its standard output (the PDF and PNG
// tools the printing tests read their files back with).
#include <cstdio>
#include <string>

namespace ovqtest {

inline std::string commandOutput(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  char buffer[256];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
  pclose(pipe);
  return out;
}

}  // namespace ovqtest
