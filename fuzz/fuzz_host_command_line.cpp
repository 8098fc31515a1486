// The host program's command line from outside: the input is the argument
// list, each argument ended by a zero byte. Whatever the arguments, the
// parse is one of print, help or wrong: a print names two non-empty files
// and pages from 1 to 65535 (0 when not given), the first not after the
// last; a wrong command line says why.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/ovqhost/host_command_line.h"

namespace {

std::vector<std::string> argumentsOf(const uint8_t* data, size_t size) {
  std::vector<std::string> arguments;
  std::string current;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      arguments.push_back(current);
      current.clear();
    } else {
      current.push_back(static_cast<char>(data[i]));
    }
  }
  if (!current.empty()) arguments.push_back(current);
  return arguments;
}

void checkPrint(const HostCommandLine& line) {
  if (line.report.empty() || line.output.empty()) __builtin_trap();
  if (line.firstPage != 0 && line.lastPage != 0 && line.firstPage > line.lastPage) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const HostCommandLine line = parseHostCommandLine(argumentsOf(data, size));
  switch (line.kind) {
    case HostCommandLine::Kind::Print: checkPrint(line); break;
    case HostCommandLine::Kind::Wrong:
      if (line.problem.empty()) __builtin_trap();
      break;
    case HostCommandLine::Kind::Help: break;
  }
  return 0;
}
