// The C host against the engine library: the host's program runs in a
// process of its own on the job tests' sales report, with this test's
// platform root, and every check it makes passes.
#include <gtest/gtest.h>

#include <string>

#include "platform/kernel/profile.h"
#include "tests/api/sales_report_fixture.h"
#include "tests/support/command_output.h"
#include "tests/support/temp_platform.h"

namespace {

class CHostTest : public ovqtest::TempPlatform {};

TEST_F(CHostTest, ChangesAndReadsBackAReportThroughTheExports) {
  ASSERT_TRUE(plat::writeProfileString("windows", "device", "PDF Printer,PDF,report.pdf"));
  std::string report = writeFile("Reports/SALES.RPT", reportfile::asString(salesreport::file().bytes()));
  std::string command = "OVQ_PLATFORM_ROOT='" + root() + "' '" + ovqtest::runtimeDir() +
                        "/c_host_report_changes' '" + report + "' 2>&1; echo \"exit $?\"";
  std::string output = ovqtest::commandOutput(command);
  EXPECT_EQ(output.rfind("0 failures\n", 0), 0u) << output;
  EXPECT_NE(output.find("\nexit 0\n"), std::string::npos) << output;
}

}  // namespace
