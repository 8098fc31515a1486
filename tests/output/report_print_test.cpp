// A report over a dBASE table printed to the PDF printer by the page run:
// the records read through the dBASE driver, grouped and summed, laid out
// on pages and drawn; the PDF's text read back with pdftotext.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/report/file/report_writer.h"
#include "tests/output/dbase_print_fixture.h"
#include "tests/support/sales_report_fixture.h"

namespace {

namespace rf = reportfile;
using reportfile::operator+;

using salesreport::Options;

class ReportPrintTest : public printtest::DbasePrintTest {
 protected:
  void SetUp() override {
    DbasePrintTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    salesreport::writeTable(dir_);
  }

  void openReport() { openReport(Options()); }
  void openReport(const Options& options) { openFile(salesreport::report(options, dir_), "SALES.RPT"); }
  // Deletes the sales table, so that only saved records can serve a print.
  bool removeTable() {
    return std::remove((dir_ + "SALES.dbf").c_str()) == 0 || std::remove((dir_ + "SALES.DBF").c_str()) == 0;
  }
};

using Lines = std::vector<std::string>;

// Groups in the order of their region, each with its records sorted on the
// name and its footer with the sum and the count; a zero amount prints
// nothing (the fields' format suppresses zeros); the page footer at the
// bottom of the page.
TEST_F(ReportPrintTest, GroupsPrintWithTheirRecordsAndTotals) {
  openReport();
  ASSERT_EQ(print(), 0);
  EXPECT_EQ(job.log.front(), "finished 1");
  EXPECT_EQ(job.read, salesreport::sales().size());
  EXPECT_EQ(job.printed, salesreport::sales().size());
  EXPECT_EQ(pdfLines(), (Lines{"Sales report", "Region East", "Dixon", "Subtotal 1,00EUR", "Region North",
                               "Adams 10,00EUR", "Clark 7,00EUR", "Fox 3,00EUR", "Subtotal 20,00EUR 3,00EUR",
                               "Region South", "Baker 5,00EUR", "Evans 8,00EUR", "Subtotal 13,00EUR 2,00EUR",
                               "Grand total 33,00EUR", "Page 1,00EUR", "|"}));
}

// The record selection drops records before they are grouped (East has no
// record left); the group selection drops a group's last record after the
// totals are made: its group still ends after the record before it.
TEST_F(ReportPrintTest, RecordAndGroupSelectionDropRecords) {
  Options options;
  options.recordSelection = "{SALES.AMOUNT} > 4";
  options.groupSelection = "{SALES.NAME} <> \"Clark\" and {SALES.NAME} <> \"Evans\"";
  openReport(options);
  ASSERT_EQ(print(), 0);
  EXPECT_EQ(job.read, salesreport::sales().size());
  EXPECT_EQ(job.selected, 2u);
  EXPECT_EQ(job.printed, 2u);
  EXPECT_EQ(pdfLines(), (Lines{"Sales report", "Region North", "Adams 10,00EUR", "Subtotal 17,00EUR 2,00EUR",
                               "Region South", "Baker 5,00EUR", "Subtotal 13,00EUR 2,00EUR", "Grand total 30,00EUR",
                               "Page 1,00EUR", "|"}));
}

// Previous and Next read the records around the current one: none before
// the first record, none after the last, and across group edges the
// neighbours in print order.
TEST_F(ReportPrintTest, PreviousAndNextValuesAtTheEdges) {
  Options options;
  options.neighbours = true;
  openReport(options);
  ASSERT_EQ(print(), 0);
  const Lines lines = pdfLines();
  const Lines details(lines.begin() + 2, lines.begin() + 3);
  EXPECT_EQ(details, (Lines{"Dixon Adams"}));
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Adams 10,00EUR Dixon Clark"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Fox 3,00EUR Clark Baker"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Evans 8,00EUR Baker"), lines.end());
}

// The region in the details suppresses its duplicates: it prints on the
// first record of each group only (a new group starts every field again).
TEST_F(ReportPrintTest, SuppressedDuplicatesPrintAgainInANewGroup) {
  Options options;
  options.regionInDetails = true;
  openReport(options);
  ASSERT_EQ(print(), 0);
  EXPECT_EQ(pdfLines(), (Lines{"Sales report", "Region East", "Dixon East", "Subtotal 1,00EUR", "Region North",
                               "Adams 10,00EUR North", "Clark 7,00EUR", "Fox 3,00EUR", "Subtotal 20,00EUR 3,00EUR",
                               "Region South", "Baker 5,00EUR South", "Evans 8,00EUR", "Subtotal 13,00EUR 2,00EUR",
                               "Grand total 33,00EUR", "Page 1,00EUR", "|"}));
}

// A group footer that ends its page puts each group on a page of its own
// (the grand total after the last footer gets a page too); the page range prints only the pages asked for, numbered as in the whole
// report.
TEST_F(ReportPrintTest, PageRangesPrintOnlyTheirPages) {
  Options options;
  options.pagePerGroup = true;
  openReport(options);
  struct Case {
    int16_t first, last;
    Lines regions;
    Lines pages;
  } cases[] = {
      {1, -1, {"Region East", "Region North", "Region South"},
       {"Page 1,00EUR", "Page 2,00EUR", "Page 3,00EUR", "Page 4,00EUR"}},
      {2, 2, {"Region North"}, {"Page 2,00EUR"}},
      {3, -1, {"Region South"}, {"Page 3,00EUR", "Page 4,00EUR"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first);
    PrintJobOptions range;
    range.firstPage = c.first;
    range.lastPage = c.last;
    ASSERT_EQ(print(range), 0);
    Lines regions, pages;
    for (const std::string& line : pdfLines()) {
      if (line.rfind("Region", 0) == 0) regions.push_back(line);
      if (line.rfind("Page", 0) == 0) pages.push_back(line);
    }
    EXPECT_EQ(regions, c.regions);
    EXPECT_EQ(pages, c.pages);
  }
}

// A report that saves its data prints the second time from its saved
// records: the same pages with the table gone.
TEST_F(ReportPrintTest, ASecondPrintFromSavedRecordsGivesTheSamePages) {
  Options options;
  options.saveData = true;
  options.recordSelection = "{SALES.AMOUNT} > 4";
  openReport(options);
  ASSERT_EQ(print(), 0);
  const Lines first = pdfLines();
  ASSERT_GT(first.size(), 3u);
  ASSERT_NE(report_->getSavedRecords(), nullptr);
  ASSERT_TRUE(removeTable());
  std::remove(pdf_.c_str());
  ASSERT_EQ(print(), 0);
  EXPECT_EQ(pdfLines(), first);
  EXPECT_EQ(job.printed, 4u);
}

// A report read from a file with its saved records prints from them, and
// again from them the next time: its files stay the report's, and go with
// it. (The first print once handed the report files its store did not have,
// so the report lost its own, open and on disk, and the next print had no
// records.)
TEST_F(ReportPrintTest, AReportReadWithItsSavedRecordsPrintsFromThemTwiceAndLeavesNoFile) {
  Options options;
  options.saveData = true;
  openReport(options);
  ASSERT_EQ(print(), 0);
  const Lines first = pdfLines();
  ASSERT_GT(first.size(), 3u);
  const std::string saved = dir_ + "SAVED.RPT";
  ASSERT_EQ(writeReportFile(*report_, saved.c_str()), 0);
  delete report_;
  report_ = nullptr;
  ASSERT_TRUE(removeTable());
  const std::filesystem::path temp = std::filesystem::path(root()) / "TEMP";
  ASSERT_TRUE(std::filesystem::is_empty(temp));
  ReportLoadError code = kReportLoaded;
  report_ = openReportFile(saved.c_str(), "C:\\REPORTS\\", 1, code);
  ASSERT_NE(report_, nullptr);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    std::remove(pdf_.c_str());
    ASSERT_EQ(print(), 0);
    EXPECT_EQ(job.printed, salesreport::sales().size());
    EXPECT_EQ(pdfLines(), first);
  }
  delete report_;
  report_ = nullptr;
  EXPECT_TRUE(std::filesystem::is_empty(temp));
}

}  // namespace

namespace {

// A report over SALES.DBF with NOTES.DBF beside it, outside the link tree:
// the notes' fields in the page header, the sales names in the details.
rf::File salesWithNotes(const std::string& dir, const ovqtest::SampleTable& notes, const std::vector<rf::Bytes>& header) {
  ovqtest::SampleTable sales = ovqtest::dbaseCustomerTable(dir);
  sales.name = "SALES.DBF";
  sales.alias = "SALES";
  sales.fields = {{"REGION", {11, 7, 1, 0, 0, 1, 0, 7, 0}},
                  {"NAME", {11, 9, 1, 0, 0, 1, 1, 9, 0}},
                  {"AMOUNT", {salesreport::kNumber, salesreport::kNumberSize, 1, 0, 0, 1, 2, salesreport::kNumberSize, 0}}};
  sales.indexes[0].keyFields = {0};
  sales.indexes[0].kind = 0;
  ovqtest::SectionSample sample;
  sample.verifyFlag = 1;
  sample.tables = {sales, notes};
  rf::File file;
  file.database = rf::databaseSection(ovqtest::sectionBytes(sample, 'S'));
  file.header.bands = 2;
  file.rest = rf::formulaList({}) + rf::band(rf::kPageHeader, {rf::textLine("", header)}) +
              rf::band(rf::kDetails, {rf::textLine("", {rf::placedField(720, 1440, salesreport::field("SALES.NAME"))})});
  return file;
}

// The notes table's description, its fields as given.
ovqtest::SampleTable notesTable(const std::string& dir, std::vector<ovqtest::SampleField> fields) {
  ovqtest::SampleTable table = ovqtest::dbaseCustomerTable(dir);
  table.name = "NOTES.DBF";
  table.alias = "NOTES";
  table.fields = std::move(fields);
  table.indexes.clear();
  return table;
}

// A memo of a table outside the link tree, in the page header: its first 80
// characters print (its line breaks as blanks), and the field after it in
// the table prints whole.
TEST_F(ReportPrintTest, AMemoPrintsItsFirst80CharactersAndTheFieldAfterItWhole) {
  ovqtest::DbaseFixture notes({{"TEXT", 'M', 10}, {"TITLE", 'C', 8}});
  const std::string memo = notes.memo("Quarterly\r\nfigures " + std::string(90, 'z'));
  notes.record({memo, "Memo"});
  notes.write(dir_ + "NOTES");
  const rf::File file =
      salesWithNotes(dir_, notesTable(dir_, {{"TEXT", {12, 8, 1, 0, 0, 1, 0, 8, 0}}, {"TITLE", {11, 9, 1, 0, 0, 1, 1, 9, 0}}}),
                     {rf::placedField(0, 9000, salesreport::field("NOTES.TEXT")),
                      rf::placedField(9000, 1000, salesreport::field("NOTES.TITLE"))});
  openFile(file, "NOTES.RPT");
  ASSERT_EQ(print(), 0);
  const std::vector<std::string> lines = pdfLines();
  ASSERT_GE(lines.size(), 2u);
  // 80 characters: "Quarterly", the line break as two blanks, "figures ", 61 z.
  EXPECT_EQ(lines[0], "Quarterly figures " + std::string(61, 'z') + " Memo");
  EXPECT_EQ(lines[1], "Adams");
}

// A persistent memo of a table read once for the run (its fields constant),
// in the page header: it prints whole, line after line, and the report
// keeps no saved records (they hold no memo texts of the constant part), so
// the second print reads it again.
TEST_F(ReportPrintTest, APersistentMemoConstantForTheRunPrintsInThePageHeader) {
  ovqtest::DbaseFixture notes({{"TEXT", 'M', 10}});
  notes.record({notes.memo("Quarterly\r\nfigures")});
  notes.write(dir_ + "NOTES");
  ovqtest::SampleTable table = notesTable(dir_, {{"TEXT", {13, 8, 0, 0, 0, 1, 0, 8, 0}}});
  // Table kind 0: read once, its values constant for the run.
  table.fileKind = 0;
  rf::File file = salesWithNotes(dir_, table, {rf::placedField(0, 9000, salesreport::field("NOTES.TEXT"))});
  file.header.saveData = 1;
  openFile(file, "NOTES.RPT");
  for (int print = 0; print < 2; ++print) {
    SCOPED_TRACE(print);
    ASSERT_EQ(this->print(), 0);
    const std::vector<std::string> lines = pdfLines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Quarterly");
    EXPECT_EQ(lines[1], "figures");
    EXPECT_EQ(lines[2], "Adams");
    EXPECT_EQ(report_->getSavedRecords(), nullptr);
  }
}

}  // namespace
