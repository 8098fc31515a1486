// The host program as a user runs it: a process of its own with this test's
// platform root, on report files built from the file's layouts; what it
// writes on its standard output and error, its exit status and the PDF file.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "tests/database/database_section_bytes.h"
#include "tests/support/command_output.h"
#include "tests/support/dbase_fixture.h"
#include "tests/support/report_file_fixture.h"
#include "tests/support/temp_platform.h"

namespace {

namespace fs = std::filesystem;

struct HostRun {
  std::string out;
  std::string err;
  int status = -1;
};

std::string shellQuoted(const std::string& text) {
  std::string q = "'";
  for (char c : text) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

class OvqhostTest : public ovqtest::TempPlatform {
 protected:
  // The host from `directory` (none: the test's own).
  HostRun run(const std::vector<std::string>& arguments, const std::string& directory = "") {
    std::string outFile = root() + "/host.out", errFile = root() + "/host.err";
    // A sanitizer build's leak checker keeps its note on fontconfig to
    // itself, so the standard error holds only what the host tells.
    std::string command = directory.empty() ? "" : "cd " + shellQuoted(directory) + " && ";
    command += "LSAN_OPTIONS=print_suppressions=0 OVQ_PLATFORM_ROOT=" + shellQuoted(root()) + " " +
                          shellQuoted(ovqtest::runtimeDir() + "/ovqhost");
    for (const std::string& argument : arguments) command += " " + shellQuoted(argument);
    command += " >" + shellQuoted(outFile) + " 2>" + shellQuoted(errFile) + "; echo $?";
    HostRun result;
    result.status = std::stoi(ovqtest::commandOutput(command));
    result.out = readFile(outFile);
    result.err = readFile(errFile);
    return result;
  }

  std::string sampleReport() {
    return writeFile("Reports/SAMPLE.RPT", reportfile::asString(reportfile::plainReport().bytes()));
  }

  // A report over CUSTOMER.DBF with `count` customers named N001 up: the
  // page header "Customer list", each customer's name in the details, the
  // page footer "Page" and the page number.
  std::string customerReport(int count) {
    const std::string dir = makeDir("Reports") + "/";
    ovqtest::DbaseFixture customers({{"CODE", 'C', 4}, {"NAME", 'C', 8}});
    for (int i = 1; i <= count; ++i) {
      std::string number = std::to_string(1000 + i).substr(1);
      customers.record({"C" + number, "N" + number});
    }
    customers.write(dir + "CUSTOMER");
    ovqtest::SectionSample sample;
    sample.tables = {ovqtest::dbaseCustomerTable(dir)};
    using namespace reportfile;
    File file;
    file.header.bands = 3;
    file.database = databaseSection(ovqtest::sectionBytes(sample, 'S'));
    const Bytes name = definitionHeader() + record(0x1008, text("CUSTOMER.NAME"));
    const Bytes plain = placedtest::plainFormat();
    file.rest = formulaList({}) + band(kPageHeader, {textLine("Customer list")}) +
                band(kDetails, {textLine("", {placedField(1440, 1440, name, plain)})}) +
                band(kPageFooter, {textLine("Page", {placedField(1000, 600, specialField(5), plain)})});
    return writeFile("Reports/CUSTOMER.RPT", reportfile::asString(file.bytes()));
  }
};

TEST_F(OvqhostTest, HelpShowsTheUsageOnTheStandardOutput) {
  for (const char* option : {"--help", "-h"}) {
    HostRun help = run({"report.rpt", option, "--first-page", "x"});
    EXPECT_EQ(help.status, 0) << option;
    EXPECT_EQ(help.out.rfind("usage: ovqhost [--first-page N] [--last-page N] REPORT OUTPUT.pdf\n", 0), 0u)
        << help.out;
    EXPECT_NE(help.out.find("--last-page N"), std::string::npos);
    EXPECT_EQ(help.err, "");
  }
}

// Each wrong command line is told with its problem and the usage on the
// standard error, exit status 2, and the engine is never asked.
TEST_F(OvqhostTest, WrongCommandLinesShowTheProblemAndTheUsage) {
  struct Case {
    std::vector<std::string> arguments;
    std::string problem;
  };
  const std::vector<Case> cases = {
      {{}, "give a report file and an output file"},
      {{"report.rpt"}, "give a report file and an output file"},
      {{"a.rpt", "b.pdf", "c.pdf"}, "give a report file and an output file"},
      {{"a.rpt", ""}, "a file name is empty"},
      {{"--pages", "2", "a.rpt", "b.pdf"}, "unknown option --pages"},
      {{"--first-pages=2", "a.rpt", "b.pdf"}, "unknown option --first-pages=2"},
      {{"a.rpt", "b.pdf", "--last-page"}, "--last-page needs a page number"},
      {{"--first-page", "0", "a.rpt", "b.pdf"}, "--first-page takes a page number from 1 to 65535, not \"0\""},
      {{"--first-page=65536", "a.rpt", "b.pdf"},
       "--first-page takes a page number from 1 to 65535, not \"65536\""},
      {{"--last-page=-1", "a.rpt", "b.pdf"}, "--last-page takes a page number from 1 to 65535, not \"-1\""},
      {{"--last-page", "2x", "a.rpt", "b.pdf"}, "--last-page takes a page number from 1 to 65535, not \"2x\""},
      {{"--first-page", "3", "--last-page=2", "a.rpt", "b.pdf"}, "the first page comes after the last page"},
  };
  for (const Case& c : cases) {
    HostRun wrong = run(c.arguments);
    std::string shown = c.arguments.empty() ? "(none)" : c.arguments[0];
    EXPECT_EQ(wrong.status, 2) << shown;
    EXPECT_EQ(wrong.err.rfind("ovqhost: " + c.problem + "\nusage: ovqhost ", 0), 0u) << wrong.err;
    EXPECT_EQ(wrong.out, "") << shown;
  }
  EXPECT_FALSE(fs::exists(root() + "/b.pdf"));
}

// The printer would write over the report it reads: the host refuses, and
// the report stays as it was.
TEST_F(OvqhostTest, AnOutputFileThatIsTheReportIsRefused) {
  const std::string report = sampleReport();
  const std::string before = readFile(report);
  HostRun refused = run({report, root() + "/Reports/../Reports/SAMPLE.RPT"});
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.err.rfind("ovqhost: the output file is the report file\nusage: ovqhost ", 0), 0u) << refused.err;
  EXPECT_EQ(readFile(report), before);
}

TEST_F(OvqhostTest, AMissingReportFailsWithTheEnginesErrorText) {
  std::string output = root() + "/out.pdf";
  HostRun missing = run({root() + "/NOSUCH.RPT", output});
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("ovqhost: cannot open " + root() + "/NOSUCH.RPT: error 504, Report not found.\n"),
            std::string::npos)
      << missing.err;
  EXPECT_EQ(missing.out, "");
  EXPECT_FALSE(fs::exists(output));
}

// A start that fails tells the engine's code and text after the run's
// counts and writes no file: the printer cannot make a file in a folder
// that does not exist.
TEST_F(OvqhostTest, AStartThatFailsShowsTheEnginesErrorAndWritesNoFile) {
  std::string output = root() + "/no folder/out.pdf";
  HostRun failed = run({"--first-page", "2", sampleReport(), output});
  EXPECT_EQ(failed.status, 1);
  EXPECT_NE(failed.err.find("ovqhost: printing pages 2 to the last on \"Orvanta PDF\" into " + output + "\n"),
            std::string::npos)
      << failed.err;
  std::smatch match;
  std::regex told("\novqhost: records read [0-9]+, selected [0-9]+, printed [0-9]+\n"
                  "ovqhost: printing .*SAMPLE.RPT failed: error ([0-9]+), ([^\n]+)\n$");
  ASSERT_TRUE(std::regex_search(failed.err, match, told)) << failed.err;
  EXPECT_NE(match[1], "0");
  EXPECT_NE(match[2], "(no text)");
  EXPECT_EQ(failed.out, "");
  EXPECT_FALSE(fs::exists(output));
}

bool havePdftotext() { return !ovqtest::commandOutput("command -v pdftotext").empty(); }

// The text of a PDF file as pdftotext lays it out.
std::string pdfText(const std::string& path) {
  return ovqtest::commandOutput("pdftotext -layout " + shellQuoted(path) + " -");
}

int pdfPages(const std::string& path) {
  std::string info = ovqtest::commandOutput("pdfinfo " + shellQuoted(path) + " 2>/dev/null");
  std::smatch match;
  if (!std::regex_search(info, match, std::regex("Pages: +([0-9]+)"))) return -1;
  return std::stoi(match[1]);
}

TEST_F(OvqhostTest, PrintsAReportOverADbaseTableIntoThePdfFile) {
  std::string output = root() + "/customers.pdf";
  HostRun printed = run({customerReport(3), output});
  EXPECT_EQ(printed.status, 0) << printed.err;
  EXPECT_EQ(printed.out, "");
  EXPECT_NE(printed.err.find("ovqhost: records read 3, selected 3, printed 3\novqhost: wrote " + output + " ("),
            std::string::npos)
      << printed.err;
  ASSERT_TRUE(fs::exists(output));
  if (!havePdftotext()) GTEST_SKIP() << "pdftotext is not installed";
  EXPECT_EQ(pdfPages(output), 1);
  const std::string text = pdfText(output);
  EXPECT_TRUE(std::regex_search(text, std::regex("Customer list[^]*N001[^]*N002[^]*N003[^]*Page +1"))) << text;
}

// Only the pages of the range reach the file; the pages before it are laid
// out (their numbers count) but not printed.
TEST_F(OvqhostTest, PrintsOnlyThePagesOfTheRange) {
  if (!havePdftotext()) GTEST_SKIP() << "pdftotext is not installed";
  std::string report = customerReport(200);
  std::string all = root() + "/all.pdf", range = root() + "/range.pdf";
  ASSERT_EQ(run({report, all}).status, 0);
  int pages = pdfPages(all);
  ASSERT_GE(pages, 3) << pdfText(all);
  // A last page above 32767 is a page number like any other: the range
  // runs to the report's last page.
  struct Case {
    std::vector<std::string> options;
    std::string told;
    int pages;
    std::string last;
  };
  const std::vector<Case> cases = {
      {{"--first-page=2", "--last-page", "3"}, "pages 2 to 3", 2, "3"},
      {{"--first-page=2", "--last-page=40000"}, "pages 2 to 40000", pages - 1, std::to_string(pages)},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments = c.options;
    arguments.insert(arguments.end(), {report, range});
    HostRun printed = run(arguments);
    EXPECT_EQ(printed.status, 0) << printed.err;
    EXPECT_NE(printed.err.find("printing " + c.told + " on"), std::string::npos) << printed.err;
    EXPECT_EQ(pdfPages(range), c.pages) << c.told;
    const std::string text = pdfText(range);
    std::regex pages("^Customer list[^]*Page +2[^]*Customer list[^]*Page +" + c.last + "\\s*$");
    EXPECT_TRUE(std::regex_search(text, pages)) << c.told << "\n" << text;
    EXPECT_FALSE(std::regex_search(text, std::regex("Page +1\\b"))) << text;
    EXPECT_EQ(text.find("N001"), std::string::npos) << text;
  }
}

// The README's main job: the bundled sample report, whatever it holds,
// prints from the source tree into a PDF file.
TEST_F(OvqhostTest, PrintsTheBundledSampleReport) {
  const std::string output = root() + "/sample.pdf";
  HostRun printed = run({"samples/sample.rpt", output}, OVQ_SOURCE_DIR);
  EXPECT_EQ(printed.status, 0) << printed.err;
  EXPECT_NE(printed.err.find("ovqhost: wrote " + output + " ("), std::string::npos) << printed.err;
  if (!havePdftotext()) GTEST_SKIP() << "pdftotext is not installed";
  EXPECT_GE(pdfPages(output), 1);
}

}  // namespace
