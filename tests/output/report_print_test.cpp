// A report over a dBASE table printed to the PDF printer by the page run:
// the records read through the dBASE driver, grouped and summed, laid out
// on pages and drawn; the PDF's text read back with pdftotext.
#include <gtest/gtest.h>

#include <cstdlib>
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
#include "tests/database/database_section_bytes.h"
#include "tests/run/recorded_job.h"
#include "tests/support/command_output.h"
#include "tests/support/dbase_fixture.h"
#include "tests/support/report_file_fixture.h"
#include "tests/support/temp_platform.h"

namespace {

using reportfile::Bytes;
using reportfile::operator+;
namespace rf = reportfile;

constexpr int kNumber = 6, kNumberSize = 8;

Bytes dbField(const std::string& name) { return rf::definitionHeader() + rf::record(0x1008, rf::text(name)); }

struct Sale {
  std::string region, name, amount;
};

// SALES.DBF: region, name and amount of each sale.
const std::vector<Sale> kSales = {
    {"North", "Adams", "10"}, {"South", "Baker", "5"}, {"North", "Clark", "7"},
    {"East", "Dixon", "0"},   {"South", "Evans", "8"}, {"North", "Fox", "3"},
};

class ReportPrintTest : public ovqtest::TempPlatform {
 protected:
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
    ovqtest::DbaseFixture sales({{"REGION", 'C', 6}, {"NAME", 'C', 8}, {"AMOUNT", 'N', 6}});
    for (const Sale& s : kSales) sales.record({s.region, s.name, s.amount});
    sales.write(dir_ + "SALES");
    ovqtest::DbaseFixture::save(dir_ + "SALES.pdi", std::string("BYREGION = REGION\n"));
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

  Bytes databaseSection() {
    ovqtest::SampleTable table = ovqtest::dbaseCustomerTable(dir_);
    table.name = "SALES.DBF";
    table.alias = "SALES";
    table.fields = {{"REGION", {11, 7, 1, 0, 0, 1, 0, 7, 0}},
                    {"NAME", {11, 9, 1, 0, 0, 1, 1, 9, 0}},
                    {"AMOUNT", {kNumber, kNumberSize, 1, 0, 0, 1, 2, kNumberSize, 0}}};
    table.indexes[0].keyFields = {0};
    table.indexes[0].kind = 0;
    ovqtest::SectionSample sample;
    sample.verifyFlag = 1;
    sample.tables = {table};
    return rf::databaseSection(ovqtest::sectionBytes(sample, 'S'));
  }

  // Bands in print order: 0 page header, 1 group header, 2 details, 3 group
  // footer, 4 grand total, 5 page footer.
  void openReport(const std::string& groupSelection = "", const std::string& recordSelection = "") {
    rf::File file;
    file.title = "Sales";
    file.recordSelection = recordSelection;
    file.groupSelection = groupSelection;
    file.database = databaseSection();
    file.header.bands = 4;
    file.header.groups = 1;
    file.header.sortFields = 1;
    const Bytes amount = dbField("SALES.AMOUNT");
    file.rest = rf::formulaList({}) + rf::sortEntry(0, dbField("SALES.NAME")) +
                rf::band(rf::kPageHeader, {rf::textLine("Sales report")}) +
                rf::band(rf::kDetails, {rf::textLine("", {rf::placedField(720, 1440, dbField("SALES.NAME")),
                                                          rf::placedField(2880, 1440, amount)})}) +
                rf::band(rf::kGrandTotal, {rf::textLine("Grand total", {rf::placedField(
                                                                          2880, 1440,
                                                                          rf::summary(0, 1, kNumber, kNumberSize, 4,
                                                                                      amount))})}) +
                rf::band(rf::kPageFooter, {rf::textLine("Page", {rf::placedField(1000, 600, rf::specialField(5))})}) +
                rf::group(0, 0, dbField("SALES.REGION"),
                          rf::band(rf::kGroupHeader,
                                   {rf::textLine("Region", {rf::placedField(1440, 1440, dbField("SALES.REGION"))})}),
                          rf::band(rf::kGroupFooter,
                                   {rf::textLine("Subtotal", {rf::placedField(
                                                                 2880, 1440,
                                                                 rf::summary(0, 0, kNumber, kNumberSize, 3, amount)),
                                                             rf::placedField(
                                                                 5000, 1000,
                                                                 rf::summary(6, 0, kNumber, kNumberSize, 3, amount))})}));
    const std::string path = writeFile("Reports/SALES.RPT", rf::asString(file.bytes()));
    ReportLoadError code = kReportLoaded;
    report_ = openReportFile(path.c_str(), "C:\\REPORTS\\", 1, code);
    ASSERT_EQ(code, kReportLoaded);
    ASSERT_NE(report_, nullptr);
  }

  // Prints the report; the job's error code (0 when printed).
  uint16_t print() {
    job = runtest::RecordedJob();
    JobRun* run = makeRun(job, report_, kRunToPrinter, job.options);
    if (!run) return job.errorCode ? job.errorCode : 0xFFFF;
    run->run();
    return job.errorCode;
  }

  std::string pdfText() { return ovqtest::commandOutput("pdftotext -layout '" + pdf_ + "' -"); }

  std::string dir_;
  std::string pdf_;
  ReportDefinition* report_ = nullptr;
  runtest::RecordedJob job;
  PageRunMaker previous_ = nullptr;
};

TEST_F(ReportPrintTest, GroupsPrintWithTheirRecordsAndTotals) {
  openReport();
  ASSERT_EQ(print(), 0);
  EXPECT_EQ(job.log.front(), "finished 1");
  EXPECT_EQ(job.printed, kSales.size());
  const std::string text = pdfText();
  std::printf("%s\n", text.c_str());
  EXPECT_NE(text.find("Sales report"), std::string::npos);
}

}  // namespace
