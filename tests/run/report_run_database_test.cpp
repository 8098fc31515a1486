// The reading pass of a report over a dBASE table read through the database
// service and the dBASE driver: the records laid out, selected and stored
// in the sort manager in the report's sort order, handed back to the report
// as its saved records, and a second run printing from them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/report/field_definition.h"
#include "engine/report/report_definition.h"
#include "engine/report/sort_field.h"
#include "engine/run/sort_manager.h"
#include "tests/database/database_section_bytes.h"
#include "tests/run/report_file_run.h"
#include "tests/run/saved_records.h"
#include "tests/support/dbase_fixture.h"
#include "tests/support/report_file_fixture.h"

namespace {

using reportfile::Bytes;
using reportfile::operator+;

class DatabaseReadingTest : public runtest::ReportFileRunTest {
 protected:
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
    openReport(file, "CUSTOMER.RPT");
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
    openReport(file, "LINKED.RPT");
  }
  // The sort fields' values in each saved record, in store order, joined
  // by "|".
  std::vector<std::string> savedNames() {
    std::vector<std::string> rows;
    PointerArray sorts{8, 8};
    report_->copySortFields(sorts);
    for (const runtest::SavedRecord& record : runtest::savedRecords(report_)) {
      std::string row;
      for (int16_t i = 0; i < sorts.count(); ++i) {
        FieldDefinition* field = static_cast<SortField*>(sorts.at(i))->getField();
        row += (i ? "|" : "") + runtest::savedText(record, field, field->getValueSize());
      }
      rows.push_back(row);
    }
    sorts.destroyAll();
    return rows;
  }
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
