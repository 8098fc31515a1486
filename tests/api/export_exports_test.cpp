// The export exports: the export options record checked before the job is
// called, and the answers of a job while no export library exists.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>

#include "engine/api/engine_entry.h"
#include "engine/foundation/engine_module.h"
#include "engine/foundation/resource_module.h"
#include "ovqlpe.h"
#include "platform/kernel/system.h"
#include "platform/user/window_manager.h"
#include "tests/support/temp_platform.h"

namespace {

// Opens the engine and one print job for each test, then passes the job a record naming a text
// format and a disk destination. The tests read the outcome in two places: the error code kept for
// the job, and the destination held by the job object itself. Order matters in the setup, since
// the stub loader and the engine must be in place before the job can open.
class ExportExportsTest : public ovqtest::TempPlatform {
 protected:
  void SetUp() override {
    TempPlatform::SetUp();
    resetEngineForTesting();
    resetResourceModule();
    plat::resetWindowManager();
    setEngineFileNameForTesting(makeDir("ENGINE") + "/libovqlpe.so");
    plat::setCurrentTask(1);
    // The stub answers loaded for any path, so orders.rpt never has to exist on disk.
    PrintJob::setReportLoaderForTesting([](const char*) -> uint16_t { return kReportLoaded; });
    ASSERT_EQ(PEOpenEngine(), 1);
    job_ = PEOpenPrintJob("orders.rpt");
    ASSERT_NE(job_, 0);
    std::strcpy(record_.formatDLLName, "uxftext.dll");
    std::strcpy(record_.destinationDLLName, "uxddisk.dll");
    record_.StructSize = PE_SIZEOF_EXPORT_OPTIONS;
  }
  // The loader and the engine file name outlive the fixture object, so they are put back here or
  // the next test would inherit them.
  void TearDown() override {
    PrintJob::setReportLoaderForTesting(nullptr);
    resetEngineForTesting();
    setEngineFileNameForTesting(std::nullopt);
    plat::resetWindowManager();
    TempPlatform::TearDown();
  }
  OutputDestination destination() const { return getPrintJob(job_, false)->destination(); }

  int16_t job_ = 0;
  PEExportOptions record_{};
};

TEST_F(ExportExportsTest, TheRecordIsCheckedBeforeTheJobIsCalled) {
  using RecordCall = int16_t (*)(int16_t, PEExportOptions*);
  for (RecordCall call : {RecordCall{&PEGetExportOptions}, RecordCall{&PEExportTo},
                          RecordCall{&PEDecodeExportOptions}}) {
    record_.StructSize = static_cast<uint16_t>(PE_SIZEOF_EXPORT_OPTIONS - 1);
    EXPECT_EQ(call(job_, &record_), 0);
    EXPECT_EQ(PEGetErrorCode(job_), PE_ERROR_INVALID_STRUCTURE_SIZE);
    EXPECT_EQ(call(job_, nullptr), 0);
    EXPECT_EQ(PEGetErrorCode(job_), PE_ERROR_INVALID_STRUCTURE_SIZE);

    // A size 50 bytes too large passes the size check, and the call writes the real size back even
    // though it then fails on the name.
    record_.StructSize = static_cast<uint16_t>(PE_SIZEOF_EXPORT_OPTIONS + 50);
    // Filling the whole array leaves no terminating zero, so the name has no end inside its field.
    std::memset(record_.formatDLLName, 'u', sizeof record_.formatDLLName);
    EXPECT_EQ(call(job_, &record_), 0);
    EXPECT_EQ(PEGetErrorCode(job_), PE_ERROR_BUFFER_TOO_SMALL);
    EXPECT_EQ(record_.StructSize, PE_SIZEOF_EXPORT_OPTIONS);
    std::strcpy(record_.formatDLLName, "uxftext.dll");
  }
}

TEST_F(ExportExportsTest, WithoutExportLibrariesEveryChoiceIs540AndLeavesNoExportDestination) {
  // Starting from the printer shows that the failed export itself clears the destination to none.
  getPrintJob(job_, false)->setDestination(kDestinationPrinter);
  int16_t format = 7;
  record_.formatOptions = &format;
  EXPECT_EQ(PEExportTo(job_, &record_), 0);
  EXPECT_EQ(PEGetErrorCode(job_), PE_ERROR_EXPORT_DLL_MISSING);
  EXPECT_EQ(destination(), kDestinationNone);

  EXPECT_EQ(PEGetExportOptions(job_, &record_), 0);
  EXPECT_EQ(PEGetErrorCode(job_), PE_ERROR_EXPORT_DLL_MISSING);
  EXPECT_STREQ(record_.formatDLLName, "uxftext.dll");
  EXPECT_EQ(format, 7);  // the host's block is never touched

  EXPECT_EQ(PEOutputToFile(job_, "orders.txt", 2, 0), 0);
  EXPECT_EQ(PEGetErrorCode(job_), PE_ERROR_EXPORT_DLL_MISSING);
  EXPECT_EQ(destination(), kDestinationNone);
}

TEST_F(ExportExportsTest, AnEmptyPathAndADecodeWithoutExportFail) {
  // Here the printer must survive: a bad path is refused before the old destination is dropped,
  // unlike a missing library.
  getPrintJob(job_, false)->setDestination(kDestinationPrinter);
  EXPECT_EQ(PEOutputToFile(job_, "", 2, 0), 0);
  EXPECT_EQ(PEGetErrorCode(job_), PE_ERROR_INVALID_FILE_NAME);
  EXPECT_EQ(PEOutputToFile(job_, nullptr, 2, 0), 0);
  EXPECT_EQ(destination(), kDestinationPrinter);

  EXPECT_EQ(PEDecodeExportOptions(job_, &record_), 0);
  EXPECT_EQ(PEGetErrorCode(job_), PE_ERROR_NOT_EXPORT_DESTINATION);
}

TEST_F(ExportExportsTest, StartingAnExportWithoutExportLibrariesFailsWith540) {
  // Set directly on the job, because PEExportTo cannot leave an export destination without the
  // libraries.
  getPrintJob(job_, false)->setDestination(kDestinationExport);
  EXPECT_EQ(PEStartPrintJob(job_, 1), 0);
  EXPECT_EQ(PEGetErrorCode(job_), PE_ERROR_EXPORT_DLL_MISSING);
  EXPECT_EQ(PEGetJobStatus(job_, nullptr), kJobFailed);
}

}  // namespace
