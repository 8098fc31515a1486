#pragma once
// Reports over dBASE tables printed to the PDF printer by the page run: a
// platform whose default printer writes PDF to a file, the database layer
// with the dBASE driver, the page run registered for the printer, a report
// folder for the tables and the report file, and the PDF's text read back
// with pdftotext. Shared by the print tests.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/database/database_layer.h"
#include "engine/output/page_output_makers.h"
#include "engine/report/file/report_reader.h"
#include "engine/report/report_definition.h"
#include "engine/run/job_run.h"
#include "engine/run/page_format_run.h"
#include "engine/run/page_output_maker.h"
#include "platform/kernel/profile.h"
#include "platform/user/message_box.h"
#include "tests/run/recorded_job.h"
#include "tests/support/command_output.h"
#include "tests/support/dbase_fixture.h"
#include "tests/support/report_file_fixture.h"
#include "tests/support/temp_platform.h"

namespace printtest {

using reportfile::Bytes;

// A word of a printed page with its box in points.
struct Word {
  std::string text;
  double left, right, top;
  int page;
};

class DbasePrintTest : public ovqtest::TempPlatform {
 protected:
  // Skips the test without pdftotext (IsSkipped then holds).
  void SetUp() override {
    TempPlatform::SetUp();
    if (std::system("command -v pdftotext >/dev/null 2>&1") != 0) GTEST_SKIP() << "pdftotext is missing";
    dir_ = makeDir("Reports") + "/";
    pdf_ = root() + "/out.pdf";
    ASSERT_TRUE(plat::writeProfileString("windows", "device", ("PDF Printer,PDF," + pdf_).c_str()));
    plat::resetMessageBoxes();
    plat::setMessageBoxResponder([](const plat::MessageBoxCall&) { return plat::kIdOk; });
    ASSERT_EQ(initDatabaseLayer((ovqtest::runtimeDir() + "/").c_str()), 0);
    registerPageOutputs();
    previous_ = registerPageRunMaker(nullptr);
    registerPageFormatRun();
  }
  void TearDown() override {
    delete report_;
    report_ = nullptr;
    registerPageRunMaker(previous_);
    setPageOutputMaker(nullptr);
    termDatabaseLayer();
    plat::resetMessageBoxes();
    TempPlatform::TearDown();
  }

  // Writes the report into the report folder and opens it.
  void openFile(const reportfile::File& file, const std::string& name) {
    const std::string path = writeFile("Reports/" + name, reportfile::asString(file.bytes()));
    delete report_;
    ReportLoadError code = kReportLoaded;
    report_ = openReportFile(path.c_str(), "C:\\REPORTS\\", 1, code);
    ASSERT_EQ(code, kReportLoaded);
    ASSERT_NE(report_, nullptr);
  }

  // Prints the report with the options; the job's error code (0 when
  // printed).
  uint16_t print(const PrintJobOptions& options = {}) {
    job = runtest::RecordedJob();
    job.options = options;
    JobRun* run = makeRun(job, report_, kRunToPrinter, job.options);
    if (!run) return job.errorCode ? job.errorCode : 0xFFFF;
    run->run();
    return job.errorCode;
  }

  // The PDF's text, each line's runs of blanks made one blank, without
  // empty lines; pages end with "|".
  std::vector<std::string> pdfLines() {
    const std::string text = ovqtest::commandOutput("pdftotext -layout '" + pdf_ + "' -");
    std::vector<std::string> lines;
    std::string line;
    auto flush = [&] {
      while (!line.empty() && line.back() == ' ') line.pop_back();
      if (!line.empty()) lines.push_back(line);
      line.clear();
    };
    for (char c : text) {
      if (c == '\n') {
        flush();
      } else if (c == '\f') {
        flush();
        lines.push_back("|");
      } else if (c != ' ' || (!line.empty() && line.back() != ' ')) {
        line += c;
      }
    }
    flush();
    return lines;
  }

  // The PDF's words with their boxes, page by page (from 1), top to bottom.
  std::vector<Word> pdfWords() {
    const std::string text = ovqtest::commandOutput("pdftotext -bbox '" + pdf_ + "' -");
    std::vector<Word> words;
    int page = 0;
    for (size_t at = 0; (at = text.find('<', at)) != std::string::npos; ++at) {
      if (text.compare(at, 5, "<page") == 0) ++page;
      if (text.compare(at, 6, "<word ") != 0) continue;
      Word w;
      w.page = page;
      auto number = [&](const char* name) { return std::atof(text.c_str() + text.find(name, at) + std::strlen(name)); };
      w.left = number("xMin=\"");
      w.right = number("xMax=\"");
      w.top = number("yMin=\"");
      const size_t start = text.find('>', at) + 1;
      w.text = text.substr(start, text.find('<', start) - start);
      words.push_back(w);
    }
    return words;
  }

  std::string dir_;
  std::string pdf_;
  ReportDefinition* report_ = nullptr;
  runtest::RecordedJob job;
  PageRunMaker previous_ = nullptr;
};

}  // namespace printtest
