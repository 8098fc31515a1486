// ovqhost: prints a report file to a PDF file through the engine's exports
// (host_print.h); the command line is in host_command_line.h. The usage
// goes to the standard output for --help, to the standard error (exit
// status 2) for a wrong command line.
#include <cstdio>
#include <vector>

#include "host_command_line.h"
#include "host_print.h"

int main(int argc, char** argv) {
  HostCommandLine line = parseHostCommandLine(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
  if (line.kind == HostCommandLine::Kind::Help) {
    std::fputs(hostUsage().c_str(), stdout);
    return 0;
  }
  if (line.kind == HostCommandLine::Kind::Wrong) {
    std::fprintf(stderr, "ovqhost: %s\n%s", line.problem.c_str(), hostUsage().c_str());
    return 2;
  }
  return printWithEngine(line, stderr);
}
