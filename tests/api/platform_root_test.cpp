// A new machine's platform root: the engine's first open makes it and lists
// the PDF printer as its default printer, so a report's printer records
// resolve there; a root that already has a WIN.INI keeps it as it is.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/api/engine_entry.h"
#include "engine/api/print_job.h"
#include "engine/foundation/engine_module.h"
#include "engine/foundation/printer_setup.h"
#include "engine/foundation/resource_module.h"
#include "engine/report/report_definition.h"
#include "ovqlpe.h"
#include "platform/gdi/printer_list.h"
#include "platform/kernel/system.h"
#include "platform/user/window_manager.h"
#include "tests/support/report_file_fixture.h"
#include "tests/support/temp_platform.h"

namespace {

class PlatformRootTest : public ovqtest::TempPlatform {
 protected:
  void SetUp() override {
    TempPlatform::SetUp();
    resetEngineForTesting();
    resetResourceModule();
    plat::resetWindowManager();
    setEngineFileNameForTesting(ovqtest::runtimeDir() + "/libovqlpe.so");
    plat::setCurrentTask(1);
    // The root as a new machine has it: not made yet.
    fresh_ = root() + "/fresh";
    plat::setPlatformRoot(fresh_);
  }
  void TearDown() override {
    PECloseEngine();
    resetEngineForTesting();
    setEngineFileNameForTesting(std::nullopt);
    plat::resetWindowManager();
    TempPlatform::TearDown();
  }
  std::string winIni() const { return fresh_ + "/WINDOWS/WIN.INI"; }
  std::string fresh_;
};

TEST_F(PlatformRootTest, FirstOpenMakesTheRootWithThePdfPrinterAsDefault) {
  ASSERT_FALSE(std::filesystem::exists(fresh_));
  ASSERT_EQ(PEOpenEngine(), 1);
  EXPECT_TRUE(std::filesystem::is_directory(fresh_ + "/WINDOWS/SYSTEM"));
  std::optional<plat::PrinterNames> names = plat::defaultPrinterNames();
  ASSERT_TRUE(names.has_value());
  EXPECT_EQ(names->device, plat::kPdfPrinterDevice);
  EXPECT_EQ(names->driver, plat::kPdfPrinterDriver);
  EXPECT_EQ(names->port, plat::kPdfPrinterPort);
  EXPECT_EQ(plat::installedDriver(plat::kPdfPrinterDevice), std::optional<std::string>(plat::kPdfPrinterDriver));

  // A report whose printer this machine does not know prints on the default.
  reportfile::File file;
  file.title = "Orders";
  std::string path = writeFile("fresh/ORDERS.RPT", reportfile::asString(file.bytes()));
  int16_t job = PEOpenPrintJob(path.c_str());
  ASSERT_NE(job, 0) << PEGetErrorCode(0);
  PrinterSetup* printer = getPrintJob(job, false)->report()->getPrinter();
  ASSERT_NE(printer, nullptr);
  EXPECT_NE(printer->getInfoContext(), 0u);
  EXPECT_EQ(PEClosePrintJob(job), 1);
}

TEST_F(PlatformRootTest, AnExistingWinIniIsLeftAsItIs) {
  const std::string kept = "[intl]\r\nsList=;\r\n";
  writeFile("fresh/WINDOWS/WIN.INI", kept);
  ASSERT_EQ(PEOpenEngine(), 1);
  EXPECT_EQ(readFile(winIni()), kept);
  EXPECT_FALSE(plat::defaultPrinterNames().has_value());
}

}  // namespace
