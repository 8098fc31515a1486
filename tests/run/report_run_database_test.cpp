// The reading pass of a report over a dBASE table read through the database
// service and the dBASE driver: the records laid out, selected and stored
// in the sort manager in the report's sort order, handed back to the report
// as its saved records, and a second run printing from them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/database/database_layer.h"
#include "engine/report/file/report_reader.h"
#include "engine/report/field_definition.h"
#include "engine/report/report_definition.h"
#include "engine/report/sort_field.h"
#include "engine/run/report_run.h"
#include "engine/run/sort_manager.h"
#include "platform/kernel/profile.h"
#include "platform/user/message_box.h"
#include "tests/database/database_section_bytes.h"
#include "tests/run/recorded_job.h"
#include "tests/support/dbase_fixture.h"
#include "tests/support/report_file_fixture.h"
#include "tests/support/temp_platform.h"

namespace {

using reportfile::Bytes;
using reportfile::operator+;

class CountingRun : public ReportRun {
 public:
  CountingRun(PrintJobServices* job, ReportDefinition* report) : ReportRun(job, report, kRunToNoDevice, nullptr) {}
  void startFormatting() override {}
  void endFormatting() override {}
};

class DatabaseReadingTest : public ovqtest::TempPlatform {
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

  // A report over CUSTOMER.DBF sorted on its NAME, ascending.
  void openSortedReport() {
    ovqtest::DbaseFixture customers({{"CODE", 'C', 4}, {"NAME", 'C', 8}});
    customers.record({"C1", "Clark"}).record({"C2", "Adams"}).record({"C3", "Baker"});
    customers.write(root() + "/Reports/CUSTOMER");
    ovqtest::SectionSample sample;
    sample.verifyFlag = 1;
    sample.tables = {ovqtest::dbaseCustomerTable(root() + "/Reports/")};
    reportfile::File file;
    file.database = reportfile::databaseSection(ovqtest::sectionBytes(sample, 'S'));
    file.header.sortFields = 1;
    file.rest = file.rest + reportfile::sortEntry(1, reportfile::definitionHeader() +
                                                         reportfile::record(0x1008, reportfile::text("CUSTOMER.NAME")));
    const std::string path = writeFile("Reports/CUSTOMER.RPT", reportfile::asString(file.bytes()));
    ReportLoadError code = kReportLoaded;
    report_ = openReportFile(path.c_str(), "C:\\REPORTS\\", 1, code);
    ASSERT_EQ(code, kReportLoaded);
    ASSERT_NE(report_, nullptr);
  }
  uint16_t runReport() {
    job = runtest::RecordedJob();
    auto* run = new CountingRun(&job, report_);
    if (PrintError opened = run->open()) {
      delete run;
      return static_cast<uint16_t>(0x8000 | opened);
    }
    run->run();
    return job.errorCode;
  }
  // The sort field's value in each saved record, in store order.
  std::vector<std::string> savedNames() {
    std::vector<std::string> names;
    auto* store = static_cast<SortManager*>(report_->getSavedRecords());
    PointerArray sorts{8, 8};
    report_->copySortFields(sorts);
    FieldDefinition* name = sorts.count() ? static_cast<SortField*>(sorts.at(0))->getField() : nullptr;
    if (!store || !name || store->startReading() != kSortOk) {
      sorts.destroyAll();
      return names;
    }
    uint16_t offset = 0;
    name->getRecordPosition(offset);
    std::vector<char> bytes(store->recordSize());
    for (;;) {
      void* buffer = bytes.data();
      int16_t got = 0;
      if (store->readNextRecord(&buffer, &got, store->recordSize()) != kSortOk || !got) break;
      names.emplace_back(bytes.data() + offset, strnlen(bytes.data() + offset, name->getValueSize()));
    }
    sorts.destroyAll();
    return names;
  }

  ReportDefinition* report_ = nullptr;
  runtest::RecordedJob job;
};

TEST_F(DatabaseReadingTest, RecordsAreReadSortedAndSavedAndASecondRunPrintsFromThem) {
  openSortedReport();
  ASSERT_EQ(runReport(), 0);
  EXPECT_EQ(job.read, 3u);
  EXPECT_EQ(job.selected, 3u);
  EXPECT_TRUE(report_->hasSavedData());
  EXPECT_TRUE(report_->hasSortedData());
  EXPECT_EQ(report_->getSavedRecordCount(), 3);
  EXPECT_EQ(savedNames(), (std::vector<std::string>{"Adams", "Baker", "Clark"}));

  // The second run reads the saved records, not the table: with the table
  // gone it still gets every record.
  std::remove((root() + "/Reports/CUSTOMER.DBF").c_str());
  auto* saved = report_->getSavedRecords();
  ASSERT_EQ(runReport(), 0);
  EXPECT_EQ(job.read, 3u);
  EXPECT_EQ(job.selected, 3u);
  EXPECT_EQ(report_->getSavedRecords(), saved);
}

}  // namespace
