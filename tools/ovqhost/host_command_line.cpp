/*
 * Turns the program's arguments into one HostCommandLine, whose kind tells the caller whether to
 * print, show the usage or report a problem. A single pass sorts the arguments into file names and
 * page options, and the first bad option ends it through wrong(). The checks that need the whole
 * line, two file names and the order of the pages, come after the pass. Nothing here touches the
 * file system.
 */
#include "host_command_line.h"

#include <string_view>

namespace {

constexpr std::string_view kFirstPage = "--first-page";
constexpr std::string_view kLastPage = "--last-page";

HostCommandLine wrong(std::string problem) {
  HostCommandLine line;
  line.kind = HostCommandLine::Kind::Wrong;
  line.problem = std::move(problem);
  return line;
}

// A page number: decimal digits only, from 1 to 65535; 0 when it is none.
uint16_t pageNumber(std::string_view text) {
  // Five characters hold at most 99999, so the sum below can't overflow. Leading zeros count too:
  // "00007" is 7, "000007" is refused.
  if (text.empty() || text.size() > 5) return 0;
  uint32_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return 0;
    value = value * 10 + static_cast<uint32_t>(c - '0');
  }
  // "65535" passes, while "70000" fits the five digits but gives 0.
  return value <= 0xFFFF ? static_cast<uint16_t>(value) : 0;
}

// The option an argument names ("--first-page" or "--first-page=N"), and
// the value written after its "=".
bool namesOption(std::string_view argument, std::string_view option, std::string_view* inlineValue,
                 bool* hasInlineValue) {
  if (argument.substr(0, option.size()) != option) return false;
  std::string_view rest = argument.substr(option.size());
  if (rest.empty()) {
    *hasInlineValue = false;
    return true;
  }
  // A longer name with the same beginning, such as "--first-pages", is not this option.
  if (rest[0] != '=') return false;
  *inlineValue = rest.substr(1);
  *hasInlineValue = true;
  return true;
}

}  // namespace

HostCommandLine parseHostCommandLine(const std::vector<std::string>& arguments) {
  HostCommandLine line;
  std::vector<std::string> files;
  bool optionsEnded = false;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // A lone "-" is a file name, and an empty argument is kept as one so that the check after the
    // loop can report it.
    if (optionsEnded || argument.empty() || argument[0] != '-' || argument == "-") {
      files.push_back(argument);
      continue;
    }
    if (argument == "--") {
      optionsEnded = true;
      continue;
    }
    // Help wins over whatever follows it, but a bad option before it has already returned.
    if (argument == "--help" || argument == "-h") {
      HostCommandLine help;
      help.kind = HostCommandLine::Kind::Help;
      return help;
    }
    std::string_view value;
    bool hasInlineValue = false;
    uint16_t* page = nullptr;
    std::string_view option;
    if (namesOption(argument, kFirstPage, &value, &hasInlineValue)) {
      page = &line.firstPage;
      option = kFirstPage;
    } else if (namesOption(argument, kLastPage, &value, &hasInlineValue)) {
      page = &line.lastPage;
      option = kLastPage;
    } else {
      return wrong("unknown option " + argument);
    }
    if (!hasInlineValue) {
      if (i + 1 == arguments.size()) return wrong(std::string(option) + " needs a page number");
      // The next argument is taken even if it looks like an option: "--first-page --last-page"
      // fails as a bad page number. The increment keeps the loop from reading it again.
      value = arguments[++i];
    }
    *page = pageNumber(value);
    if (*page == 0) return wrong(std::string(option) + " takes a page number from 1 to 65535, not \"" +
                                 std::string(value) + "\"");
  }
  if (files.size() != 2) return wrong("give a report file and an output file");
  if (files[0].empty() || files[1].empty()) return wrong("a file name is empty");
  // A 0 means not given, so "--last-page 3" alone passes; 5 with 3 is refused, 4 with 4 is one
  // page.
  if (line.firstPage != 0 && line.lastPage != 0 && line.firstPage > line.lastPage) {
    return wrong("the first page comes after the last page");
  }
  line.kind = HostCommandLine::Kind::Print;
  line.report = files[0];
  line.output = files[1];
  return line;
}

std::string hostUsage() {
  return "usage: ovqhost [--first-page N] [--last-page N] REPORT OUTPUT.pdf\n"
         "       ovqhost --help\n"
         "\n"
         "Prints the report file REPORT on the PDF printer \"Orvanta PDF\" into\n"
         "the file OUTPUT.pdf, and tells its progress on the standard error.\n"
         "\n"
         "  --first-page N  the first page to print (from 1; default 1)\n"
         "  --last-page N   the last page to print (default: the report's last)\n"
         "  --help, -h      show this text\n"
         "  --              the arguments after it are file names\n"
         "\n"
         "Exit status: 0 printed, 1 the engine failed (its error code and text\n"
         "are shown), 2 a wrong command line.\n";
}
