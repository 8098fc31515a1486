#pragma once
// Runs of a report read from a report file built byte by byte: a temporary
// platform with the PDF printer in WIN.INI, every message box answered OK
// and the database layer started over the engine directory's drivers; the
// run formats nothing and tells a RecordedJob its end and counts.
#include <gtest/gtest.h>

#include <string>

#include "engine/database/database_layer.h"
#include "engine/report/file/report_reader.h"
#include "engine/report/report_definition.h"
#include "engine/run/report_run.h"
#include "platform/kernel/profile.h"
#include "platform/user/message_box.h"
#include "tests/run/recorded_job.h"
#include "tests/support/report_file_fixture.h"
#include "tests/support/temp_platform.h"

namespace runtest {

class CountingRun : public ReportRun {
 public:
  CountingRun(PrintJobServices* job, ReportDefinition* report) : ReportRun(job, report, kRunToNoDevice, nullptr) {}
  void startFormatting() override {}
  void endFormatting() override {}
};

class ReportFileRunTest : public ovqtest::TempPlatform {
 protected:
  void SetUp() override {
    TempPlatform::SetUp();
    makeDir("Reports");
    ASSERT_TRUE(plat::writeProfileString("windows", "device", "PDF Printer,PDF,report.pdf"));
    plat::resetMessageBoxes();
    plat::setMessageBoxResponder([](const plat::MessageBoxCall&) { return plat::kIdOk; });
    ASSERT_EQ(initDatabaseLayer((ovqtest::runtimeDir() + "/").c_str()), 0);
  }
  void TearDown() override {
    delete report_;
    report_ = nullptr;
    termDatabaseLayer();
    plat::resetMessageBoxes();
    TempPlatform::TearDown();
  }

  // Writes the file as Reports/<name> and opens it as the report (a report
  // opened before is deleted).
  void openReport(const reportfile::File& file, const std::string& name = "REPORT.RPT") {
    const std::string path = writeFile("Reports/" + name, reportfile::asString(file.bytes()));
    delete report_;
    ReportLoadError code = kReportLoaded;
    report_ = openReportFile(path.c_str(), "C:\\REPORTS\\", 1, code);
    ASSERT_EQ(code, kReportLoaded);
    ASSERT_NE(report_, nullptr);
  }

  // The job's error code after a whole run (0 when done); a failed open as
  // 0x8000 with its print error.
  uint16_t runReport() {
    job = RecordedJob();
    auto* run = new CountingRun(&job, report_);
    if (PrintError opened = run->open()) {
      delete run;
      return static_cast<uint16_t>(0x8000 | opened);
    }
    run->run();
    return job.errorCode;
  }

  ReportDefinition* report_ = nullptr;
  RecordedJob job;
};

}  // namespace runtest
