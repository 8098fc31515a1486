#pragma once
// The host program's command line:
//
//   ovqhost [--first-page N] [--last-page N] REPORT OUTPUT.pdf
//   ovqhost --help
//
// Page numbers run from 1 to 65535 and may also be written --first-page=N;
// "--" ends the options, so that a file name may start with "-".
#include <cstdint>
#include <string>
#include <vector>

struct HostCommandLine {
  enum class Kind { Print, Help, Wrong };
  Kind kind = Kind::Wrong;
  // Why a wrong command line is wrong, for the usage message.
  std::string problem;
  std::string report;
  std::string output;
  // 0: not given (the job keeps its first page 1 and runs to the last page).
  uint16_t firstPage = 0;
  uint16_t lastPage = 0;
};

// The arguments after the program name.
HostCommandLine parseHostCommandLine(const std::vector<std::string>& arguments);

// The usage text --help shows, and a wrong command line after its problem.
std::string hostUsage();
