// Saving a job's report: a complete file replaces the one at the path, a
// failed write leaves that file as it was and no temporary file behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/api/engine_entry.h"
#include "engine/foundation/engine_module.h"
#include "engine/foundation/resource_module.h"
#include "engine/report/report_definition.h"
#include "ovqlpe.h"
#include "platform/kernel/files.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/system.h"
#include "platform/user/cursor.h"
#include "platform/user/window_manager.h"
#include "tests/support/report_file_fixture.h"
#include "tests/support/temp_platform.h"

namespace {

class PrintJobSaveTest : public ovqtest::TempPlatform {
 protected:
  void SetUp() override {
    TempPlatform::SetUp();
    resetEngineForTesting();
    resetResourceModule();
    plat::resetWindowManager();
    setEngineFileNameForTesting(makeDir("ENGINE") + "/libovqlpe.so");
    plat::setCurrentTask(1);
    PrintJob::setReportLoaderForTesting([](const char*) -> uint16_t { return kReportLoaded; });
    ASSERT_EQ(PEOpenEngine(), 1);
    int16_t number = PEOpenPrintJob("orders.rpt");
    ASSERT_NE(number, 0);
    job_ = getPrintJob(number, false);
    job_->setReportForTesting(new ReportDefinition);
    job_->report()->clearSaveData();
    directory_ = makeDir("REPORTS");
    target_ = writeFile("REPORTS/ORDERS.RPT", kPrevious);
  }
  void TearDown() override {
    PrintJob::setReportWriterForTesting(nullptr);
    PrintJob::setReportLoaderForTesting(nullptr);
    resetEngineForTesting();
    setEngineFileNameForTesting(std::nullopt);
    plat::resetWindowManager();
    TempPlatform::TearDown();
  }
  // The names in the report directory.
  std::vector<std::string> directoryNames() const {
    // The directory is listed in no fixed order, so a comparison with a vector holds only while a
    // single name is expected.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory_)) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }
  // A writer that writes these bytes at its path and answers the code.
  static void writerWriting(std::string bytes, int16_t code, bool* sawSaveData = nullptr) {
    // The bytes, the code and the flag's address are copied into the writer, so a flag passed in
    // must outlive every save that uses it.
    PrintJob::setReportWriterForTesting([=](ReportDefinition& report, const char* path) -> int16_t {
      // Taken at the moment of writing: the save must have turned save data on and be showing the
      // wait cursor by then.
      if (sawSaveData) *sawSaveData = report.getSaveData() && plat::currentCursor() == plat::kCursorWait;
      plat::FileHandle file = 0;
      if (plat::createFile(path, false, &file) != 0) return 530;
      size_t done = 0;
      plat::writeFile(file, bytes.data(), bytes.size(), &done);
      plat::closeFile(file);
      return code;
    });
  }

  static constexpr const char* kPrevious = "the report file as it was before the save";
  PrintJob* job_ = nullptr;
  std::string directory_;
  std::string target_;
};

TEST_F(PrintJobSaveTest, AWriteErrorHalfWayLeavesThePreviousFileByteForByte) {
  // The writer has written part of the file when the disk fills.
  writerWriting(std::string(300, 'x'), PE_ERROR_DISK_FULL);
  EXPECT_EQ(job_->saveReportAs(target_.c_str()), 0);
  EXPECT_EQ(job_->getErrorCode(), PE_ERROR_DISK_FULL);
  // Had the writer been given the target's own path, the file would now hold 300 x's.
  EXPECT_EQ(readFile(target_), kPrevious);
  EXPECT_EQ(directoryNames(), std::vector<std::string>{"ORDERS.RPT"});
  EXPECT_FALSE(job_->report()->getSaveData());
}

TEST_F(PrintJobSaveTest, ACompleteFileTakesTheTargetsNameWithTheSavedData) {
  bool sawSaveData = false;
  writerWriting("the new report file", 0, &sawSaveData);
  EXPECT_EQ(job_->saveReportAs(target_.c_str()), 1);
  EXPECT_EQ(job_->getErrorCode(), 0);
  EXPECT_TRUE(sawSaveData);
  EXPECT_EQ(readFile(target_), "the new report file");
  EXPECT_EQ(directoryNames(), std::vector<std::string>{"ORDERS.RPT"});
  // The report's own choice is back after the save.
  EXPECT_FALSE(job_->report()->getSaveData());
  // The first save had to restore a cleared choice. This one starts with it set, so a save that
  // simply cleared it afterwards would fail here. NEW.RPT also has no earlier file to replace.
  job_->report()->setSaveData();
  EXPECT_EQ(job_->saveReportAs((directory_ + "/NEW.RPT").c_str()), 1);
  EXPECT_TRUE(job_->report()->getSaveData());
  EXPECT_EQ(readFile(directory_ + "/NEW.RPT"), "the new report file");
}

TEST_F(PrintJobSaveTest, ATargetInAMissingDirectoryOrNoneFails) {
  writerWriting("the new report file", 0);
  EXPECT_EQ(job_->saveReportAs((root() + "/MISSING/ORDERS.RPT").c_str()), 0);
  // Any error will do for the missing directory; the empty name below has a code of its own.
  EXPECT_NE(job_->getErrorCode(), 0);
  EXPECT_EQ(job_->saveReportAs(""), 0);
  EXPECT_EQ(job_->getErrorCode(), PE_ERROR_INVALID_FILE_NAME);
  EXPECT_EQ(readFile(target_), kPrevious);
}

TEST_F(PrintJobSaveTest, ASavedReportOpensAgainAsTheSameReportWithItsSavedData) {
  ASSERT_TRUE(plat::writeProfileString("windows", "device", "PDF Printer,PDF,report.pdf"));
  PrintJob::setReportLoaderForTesting(nullptr);
  std::string original = writeFile("REPORTS/SALES.RPT", reportfile::asString(reportfile::fullReport().bytes()));
  int16_t first = PEOpenPrintJob(original.c_str());
  ASSERT_NE(first, 0);
  PrintJob* job = getPrintJob(first, false);
  job->report()->clearSaveData();
  EXPECT_EQ(job->saveReportAs(target_.c_str()), 1);
  EXPECT_EQ(job->getErrorCode(), 0);
  EXPECT_NE(readFile(target_), kPrevious);
  EXPECT_FALSE(job->report()->getSaveData());

  int16_t second = PEOpenPrintJob(target_.c_str());
  ASSERT_NE(second, 0);
  // This pointer belongs to the second job, so it is used only before that job is closed.
  ReportDefinition* reread = getPrintJob(second, false)->report();
  EXPECT_STREQ(reread->getReportTitle(), "Sales");
  EXPECT_EQ(reread->getNSections(), job->report()->getNSections());
  EXPECT_NE(reread->getSavedRecordsFileName(), nullptr);
  // Written again, the reread report gives the same file.
  const std::string again = directory_ + "/AGAIN.RPT";
  EXPECT_EQ(getPrintJob(second, false)->saveReportAs(again.c_str()), 1);
  // The comparison is between the first and the second save, not with the original, so it asks
  // that writing, reading and writing again settle on the same bytes.
  EXPECT_EQ(readFile(again), readFile(target_));
  EXPECT_EQ(PEClosePrintJob(second), 1);
  EXPECT_EQ(PEClosePrintJob(first), 1);
}

}  // namespace
