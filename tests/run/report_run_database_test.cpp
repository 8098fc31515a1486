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
  // CUSTOMER -> ORDERS one-to-many on the customer code, ORDERS -> ITEMS a
  // lookup on the item code; sorted on CUSTOMER.NAME descending, then
  // ORDERS.ORDNO. Customer C2 has no order, order O3 names no item.
  void openLinkedReport() {
    const std::string dir = root() + "/Reports/";
    ovqtest::DbaseFixture customers({{"CODE", 'C', 4}, {"NAME", 'C', 8}});
    customers.record({"C1", "Adams"}).record({"C2", "Baker"}).record({"C3", "Clark"});
    customers.write(dir + "CUSTOMER");
    ovqtest::DbaseFixture::save(dir + "CUSTOMER.pdi", std::string("BYCODE = CODE UNIQUE\n"));
    ovqtest::DbaseFixture orders({{"ORDNO", 'C', 4}, {"CUST", 'C', 4}, {"ITEM", 'C', 4}});
    orders.record({"O1", "C1", "I1"}).record({"O2", "C1", "I2"}).record({"O3", "C1", "I9"}).record({"O4", "C3", "I1"});
    orders.write(dir + "ORDERS");
    ovqtest::DbaseFixture::save(dir + "ORDERS.pdi", std::string("BYCUST = CUST\n"));
    ovqtest::DbaseFixture items({{"ITEM", 'C', 4}, {"DESC", 'C', 8}});
    items.record({"I1", "Bolt"}).record({"I2", "Nut"});
    items.write(dir + "ITEMS");
    ovqtest::DbaseFixture::save(dir + "ITEMS.pdi", std::string("BYITEM = ITEM UNIQUE\n"));

    ovqtest::SampleTable orderTable = ovqtest::dbaseCustomerTable(dir);
    orderTable.name = "ORDERS.DBF";
    orderTable.alias = "ORDERS";
    orderTable.fields = {{"ORDNO", {11, 5, 1, 0, 0, 1, 0, 5, 0}},
                         {"CUST", {11, 5, 1, 0, 0, 1, 1, 5, 0}},
                         {"ITEM", {11, 5, 1, 0, 0, 1, 2, 5, 0}}};
    orderTable.indexes[0].keyFields = {1};
    orderTable.indexes[0].kind = 0;  // not unique: a customer's orders all read
    ovqtest::SampleTable itemTable = ovqtest::dbaseCustomerTable(dir);
    itemTable.name = "ITEMS.DBF";
    itemTable.alias = "ITEMS";
    itemTable.fields = {{"ITEM", {11, 5, 1, 0, 0, 1, 0, 5, 0}}, {"DESC", {11, 9, 1, 0, 0, 1, 1, 9, 0}}};
    ovqtest::SectionSample sample;
    sample.verifyFlag = 1;
    sample.tables = {ovqtest::dbaseCustomerTable(dir), orderTable, itemTable};
    ovqtest::SampleLink toOrders;
    toOrders.from = "CUSTOMER";
    toOrders.fields = {"CODE"};
    toOrders.to = "ORDERS";
    ovqtest::SampleLink toItems;
    toItems.from = "ORDERS";
    toItems.fields = {"ITEM"};
    toItems.to = "ITEMS";
    sample.links = {toOrders, toItems};
    reportfile::File file;
    file.database = reportfile::databaseSection(ovqtest::sectionBytes(sample, 'S'));
    file.header.sortFields = 2;
    file.rest = file.rest +
                reportfile::sortEntry(0, reportfile::definitionHeader() +
                                             reportfile::record(0x1008, reportfile::text("CUSTOMER.NAME"))) +
                reportfile::sortEntry(1, reportfile::definitionHeader() +
                                             reportfile::record(0x1008, reportfile::text("ORDERS.ORDNO")));
    const std::string path = writeFile("Reports/LINKED.RPT", reportfile::asString(file.bytes()));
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
  // The sort fields' values in each saved record, in store order, joined
  // by "|".
  std::vector<std::string> savedNames() {
    std::vector<std::string> rows;
    auto* store = static_cast<SortManager*>(report_->getSavedRecords());
    PointerArray sorts{8, 8};
    report_->copySortFields(sorts);
    if (!store || !sorts.count() || store->startReading() != kSortOk) {
      sorts.destroyAll();
      return rows;
    }
    std::vector<char> bytes(store->recordSize());
    for (;;) {
      void* buffer = bytes.data();
      int16_t got = 0;
      if (store->readNextRecord(&buffer, &got, store->recordSize()) != kSortOk || !got) break;
      std::string row;
      for (int16_t i = 0; i < sorts.count(); ++i) {
        FieldDefinition* field = static_cast<SortField*>(sorts.at(i))->getField();
        uint16_t offset = 0;
        field->getRecordPosition(offset);
        row += (i ? "|" : "") + std::string(bytes.data() + offset, strnlen(bytes.data() + offset, field->getValueSize()));
      }
      rows.push_back(row);
    }
    sorts.destroyAll();
    return rows;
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

TEST_F(DatabaseReadingTest, LinkedTablesAreReadAsCombinedRecordsAndSortedInTheStore) {
  openLinkedReport();
  ASSERT_EQ(runReport(), 0);
  EXPECT_EQ(job.read, 5u);
  EXPECT_EQ(job.selected, 5u);
  EXPECT_EQ(report_->getSavedRecordCount(), 5);
  // Baker has no order: the null ORDNO holds no bytes of the order read
  // before it.
  std::vector<std::string> rows = savedNames();
  EXPECT_EQ(rows, (std::vector<std::string>{"Clark|O4", "Baker|", "Adams|O1", "Adams|O2", "Adams|O3"}));
}

}  // namespace
