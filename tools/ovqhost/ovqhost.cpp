// ovqhost: prints a report file to a PDF file through the engine's exports
// (host_print.h); the command line is in host_command_line.h. The usage
// goes to the standard output for --help, to the standard error (exit
// status 2) for a wrong command line, an output file that is the report
// file among them.
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include "host_command_line.h"
#include "host_print.h"

namespace {

// The printer would write its PDF over the report it reads.
bool outputIsTheReport(const HostCommandLine& line) {
  std::error_code error;
  return std::filesystem::equivalent(line.report, line.output, error);
}

}  // namespace

int main(int argc, char** argv) {
  HostCommandLine line = parseHostCommandLine(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
  if (line.kind == HostCommandLine::Kind::Print && outputIsTheReport(line)) {
    line.kind = HostCommandLine::Kind::Wrong;
    line.problem = "the output file is the report file";
  }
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
