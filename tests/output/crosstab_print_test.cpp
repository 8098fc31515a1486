// A cross-tab report over a dBASE table printed to the PDF printer: the
// amounts of the orders by country and city down and by year across, with
// each country's subtotal, each year's total and the grand total, read back
// from the PDF with pdftotext.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/report/crosstab/crosstab_cell_field.h"
#include "engine/report/crosstab/crosstab_section.h"
#include "engine/report/field_manager.h"
#include "engine/report/formula_field_definition.h"
#include "engine/report/report_section.h"
#include "tests/database/database_section_bytes.h"
#include "tests/output/dbase_print_fixture.h"
#include "tests/support/sales_report_fixture.h"
#include "tests/report/crosstab_record_layout.h"

namespace {

using reportfile::Bytes;
using reportfile::operator+;
namespace rf = reportfile;
using printtest::Word;

struct Order {
  std::string country, city, year, amount;
};

// ORDERS.DBF.
const std::vector<Order> kOrders = {
    {"France", "Lyon", "2001", "7"},  {"France", "Paris", "2000", "10"}, {"Spain", "Madrid", "2000", "4"},
    {"France", "Paris", "2001", "5"}, {"Spain", "Madrid", "2001", "6"},  {"France", "Lyon", "2001", "2"},
};

class CrossTabPrintTest : public printtest::DbasePrintTest {
 protected:
  // The report file holds the cross-tab band without groups (record 0x102d,
  // one empty line, a 1 x 1 matrix with an empty entry); the groups and the
  // summarized field are given to the band as the designer gives them.
  // What a test changes in the report.
  struct Options {
    // A report group on the country around the cross-tab, its header with
    // the country, its footer a line of text.
    bool grouped = false;
    // The cross-tab's format suppresses blank lines.
    bool suppressBlankRows = false;
    // The cities in descending order.
    bool citiesDown = false;
    // The summary cells print nothing for zero.
    bool zerosBlank = false;
    bool saveData = false;
  };
  void openReport(const std::vector<Order>& rows = kOrders) { openReport(rows, Options()); }
  void openReport(const std::vector<Order>& rows, const Options& options) {
    const bool grouped = options.grouped;
    namespace ct = crosstabtest;
    ovqtest::DbaseFixture orders({{"COUNTRY", 'C', 6}, {"CITY", 'C', 6}, {"YEAR", 'C', 4}, {"AMOUNT", 'N', 6}});
    for (const Order& o : rows) orders.record({o.country, o.city, o.year, o.amount});
    orders.write(dir_ + "ORDERS");
    ovqtest::DbaseFixture::save(dir_ + "ORDERS.pdi", std::string("BYCOUNTRY = COUNTRY\n"));
    rf::File file;
    file.title = "Orders";
    file.database = rf::databaseSection(ovqtest::dbaseTableSection(dir_, "ORDERS.DBF", "ORDERS",
                                                                   {{"COUNTRY", {11, 7, 1, 0, 0, 1, 0, 7, 0}},
                                                                    {"CITY", {11, 7, 1, 0, 0, 1, 1, 7, 0}},
                                                                    {"YEAR", {11, 5, 1, 0, 0, 1, 2, 5, 0}},
                                                                    {"AMOUNT", {6, 8, 1, 0, 0, 1, 3, 8, 0}}}));
    file.header.bands = 3;
    file.header.groups = grouped ? 1 : 0;
    file.header.saveData = options.saveData ? 1 : 0;
    const Bytes crossTab =
        ct::crossTabRecord(0, 0, 360) + ct::bandHeader(1, options.suppressBlankRows ? 1 : 0) + ct::emptyLine() + ct::matrixRecord(1, 1) + ct::emptyCell();
    file.rest = rf::formulaList({}) + rf::band(rf::kPageHeader, {rf::textLine("Orders by year")}) + crossTab +
                rf::band(rf::kPageFooter, {rf::textLine("Page", {rf::placedField(1000, 600, rf::specialField(5))})});
    const Bytes byCountry = salesreport::field("ORDERS.COUNTRY");
    if (grouped) {
      file.rest = file.rest +
                  rf::group(0, 0, byCountry,
                            rf::band(rf::kGroupHeader, {rf::textLine("Country", {rf::placedField(1440, 1440, byCountry)})}),
                            rf::band(rf::kGroupFooter, {rf::textLine("End of country")}));
    }
    openFile(file, "ORDERS.RPT");
    if (HasFatalFailure()) return;
    ASSERT_EQ(report_->getReportKind(), kCrossTabReport);
    auto* band = dynamic_cast<CrossTabSection*>(report_->getSectionByCode(kDetailsArea, 0));
    ASSERT_NE(band, nullptr);
    FieldManager* manager = report_->getFieldManager();
    FieldDefinition* country = manager->findField("ORDERS.COUNTRY");
    FieldDefinition* city = manager->findField("ORDERS.CITY");
    FieldDefinition* year = manager->findField("ORDERS.YEAR");
    FieldDefinition* amount = manager->findField("ORDERS.AMOUNT");
    ASSERT_TRUE(country && city && year && amount);
    ASSERT_EQ(band->setSummarizedField(amount), 1);
    ASSERT_EQ(band->addColumnGroup(GroupSpec{year, 0, 0}, 0, 0), 1);
    ASSERT_EQ(band->addRowGroup(GroupSpec{country, 0, 0}, 0, 0), 1);
    ASSERT_EQ(band->addRowGroup(GroupSpec{city, 0, static_cast<int16_t>(options.citiesDown ? 1 : 0)}, 0, 1), 1);
    for (int16_t r = 0; options.zerosBlank && r < band->getNMatrixRows(); ++r) {
      for (int16_t c = 0; c < band->getNMatrixColumns(); ++c) {
        CrossTabCellField* cell = band->getCell(r, c);
        if (!cell || !cell->isSummaryCell()) continue;
        FieldFormatRecord format;
        cell->getFormat(format);
        format.suppressIfZero = 1;
        cell->setFormat(format);
      }
    }
  }

  // The words of the page between the page header (its first line) and
  // the page footer's line ("Page ..."), as lines of the grid, each from
  // left to right.
  static std::vector<std::vector<Word>> gridRows(std::vector<Word> words, int page) {
    double footer = 1e9, header = 1e9;
    for (const Word& w : words) {
      if (w.page == page && w.text == "Page") footer = w.top;
      if (w.page == page) header = std::min(header, w.top);
    }
    std::erase_if(words, [&](const Word& w) { return w.page != page || w.top > footer - 4 || w.top < header + 4; });
    std::sort(words.begin(), words.end(), [](const Word& a, const Word& b) { return a.top < b.top; });
    std::vector<std::vector<Word>> rows;
    for (const Word& w : words) {
      if (rows.empty() || w.top - rows.back().front().top > 4) rows.emplace_back();
      rows.back().push_back(w);
    }
    for (auto& row : rows) std::sort(row.begin(), row.end(), [](const Word& a, const Word& b) { return a.left < b.left; });
    return rows;
  }

};

using Grid = std::vector<std::vector<std::string>>;
using Lines = std::vector<std::string>;

// The printed grid holds the words expected, line by line ("" where a
// column prints nothing), and each column keeps its place on every line:
// labels start at their column's left, numbers end at its right (the first
// line's are the column labels). The first `labelColumns` columns hold the
// row labels; the columns stand side by side from the left.
void expectGridInPlace(const std::vector<std::vector<Word>>& rows, const Grid& expected, size_t labelColumns) {
  ASSERT_EQ(rows.size(), expected.size());
  const size_t columns = expected.front().size();
  // Per column: where its labels start, where its numbers end.
  std::vector<double> starts(columns, -1), ends(columns, -1);
  for (size_t r = 0; r < rows.size(); ++r) {
    SCOPED_TRACE(r);
    size_t w = 0;
    for (size_t c = 0; c < expected[r].size(); ++c) {
      if (expected[r][c].empty()) continue;
      ASSERT_LT(w, rows[r].size());
      const Word& word = rows[r][w++];
      EXPECT_EQ(word.text, expected[r][c]);
      const bool number = std::isdigit(static_cast<unsigned char>(word.text[0])) && r > 0;
      double& edge = number ? ends[c] : starts[c];
      const double at = number ? word.right : word.left;
      if (edge < 0) edge = at;
      EXPECT_NEAR(at, edge, 0.1) << word.text;
    }
    EXPECT_EQ(w, rows[r].size());
  }
  for (size_t c = 1; c < labelColumns; ++c) EXPECT_LT(starts[c - 1], starts[c]) << c;
  for (size_t c = labelColumns; c < columns; ++c) {
    EXPECT_LT(starts[c], ends[c]) << c;
    EXPECT_GT(starts[c], c == labelColumns ? starts[c - 1] : ends[c - 1]) << c;
  }
}

// The printed grid: the column group's values and its total across the
// top, the row labels down the left (the country once, its cities beside
// it), a cell per city and year, each country's subtotal line, each year's
// total and the grand total.
TEST_F(CrossTabPrintTest, PrintsLabelsCellsSubtotalsAndTotalsInPlace) {
  openReport();
  ASSERT_EQ(print(), 0);
  const Grid expected = {
      {"", "", "2000", "2001", "Total"},   {"France", "Lyon", "", "9", "9"}, {"", "Paris", "10", "5", "15"},
      {"", "Total", "10", "14", "24"},     {"Spain", "Madrid", "4", "6", "10"}, {"", "Total", "4", "6", "10"},
      {"Total", "", "14", "20", "34"},
  };
  expectGridInPlace(gridRows(pdfWords(), 1), expected, 2);
}

// A cross-tab whose groups, cells and summarized field all come from the
// report file's bytes, with nothing set through the report model: the
// sales summed by name down and region across prints its grid of labels,
// cells and totals as the table gives them.
TEST_F(CrossTabPrintTest, ACrossTabReadFromItsFileAlonePrintsItsGrid) {
  salesreport::writeTable(dir_);
  openFile(salesreport::crossTabReport(dir_), "SALES.RPT");
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_EQ(print(), 0);
  const Grid expected = {
      {"", "East", "North", "South", "Total"}, {"Adams", "", "10", "", "10"}, {"Baker", "", "", "5", "5"},
      {"Clark", "", "7", "", "7"},             {"Dixon", "0", "", "", "0"},  {"Evans", "", "", "8", "8"},
      {"Fox", "", "3", "", "3"},               {"Total", "0", "20", "13", "33"},
  };
  expectGridInPlace(gridRows(pdfWords(), 1), expected, 1);
}

// A cross-tab taller than the page goes on over the next page: each row
// whole on one page, below the page header, above the page footer, none
// lost or printed twice.
TEST_F(CrossTabPrintTest, RowsThatDoNotFitGoOnTheNextPage) {
  std::vector<Order> orders;
  Lines rows = {"2000 Total"};
  for (int i = 1; i <= 60; ++i) {
    const std::string city = (i < 10 ? "C0" : "C") + std::to_string(i);
    orders.push_back({"France", city, "2000", "1"});
    rows.push_back((i == 1 ? "France " : "") + city + " 1 1");
  }
  rows.insert(rows.end(), {"Total 60 60", "Total 60 60"});
  openReport(orders);
  ASSERT_EQ(print(), 0);
  Lines printed;
  std::vector<size_t> perPage = {0};
  int page = 1;
  bool atTop = true;
  for (const std::string& line : pdfLines()) {
    SCOPED_TRACE(line);
    if (atTop) {
      EXPECT_EQ(line, "Orders by year");
    }
    atTop = line == "|";
    if (line == "|") {
      perPage.push_back(0);
      ++page;
    } else if (line.rfind("Page", 0) == 0) {
      EXPECT_EQ(line, "Page " + std::to_string(page) + ",00EUR");
    } else if (line != "Orders by year") {
      printed.push_back(line);
      ++perPage.back();
    }
  }
  EXPECT_EQ(printed, rows);
  ASSERT_EQ(perPage.size(), 3u);
  EXPECT_GT(perPage[0], 10u);
  EXPECT_GT(perPage[1], 10u);
}

// With a report group around it, each group prints its own cross-tab of
// its records after the group's header and before its footer. The grid
// rides on the group's last record: when the group selection drops that
// record (France's Lyon 2, Spain's Madrid 6), it prints after the record
// before it, the same.
TEST_F(CrossTabPrintTest, EachGroupPrintsItsOwnCrossTab) {
  for (const char* groupSelection : {"", "{ORDERS.AMOUNT} <> 2 and {ORDERS.AMOUNT} <> 6"}) {
    SCOPED_TRACE(groupSelection);
    Options options;
    options.grouped = true;
    openReport(kOrders, options);
    ASSERT_TRUE(report_->getGroupSelectionFormula()->setText(groupSelection));
    ASSERT_EQ(print(), 0);
    EXPECT_EQ(pdfLines(), (Lines{"Orders by year", "Country France", "2000 2001 Total", "France Lyon 9 9",
                                 "Paris 10 5 15", "Total 10 14 24", "Total 10 14 24", "End of country",
                                 "Country Spain", "2000 2001 Total", "Spain Madrid 4 6 10", "Total 4 6 10",
                                 "Total 4 6 10", "End of country", "Page 1,00EUR", "|"}));
  }
}

// A row whose cells all print nothing (a blank city whose zero amounts
// are not shown) takes no room when the cross-tab suppresses blank lines:
// the row after it moves up into its place.
TEST_F(CrossTabPrintTest, BlankRowsTakeNoRoomWhenSuppressed) {
  std::vector<Order> orders = kOrders;
  orders.push_back({"France", "", "2000", "0"});
  for (bool suppress : {false, true}) {
    SCOPED_TRACE(suppress);
    Options options;
    options.citiesDown = true;
    options.zerosBlank = true;
    options.suppressBlankRows = suppress;
    openReport(orders, options);
    ASSERT_EQ(print(), 0);
    const auto rows = gridRows(pdfWords(), 1);
    ASSERT_EQ(rows.size(), 7u);
    // Paris, Lyon, then France's total: one row apart, or two with the
    // blank row between them.
    ASSERT_EQ(rows[2].front().text, "Lyon");
    ASSERT_EQ(rows[3].size(), 4u);
    const double pitch = rows[2].front().top - rows[1][1].top;
    EXPECT_NEAR(rows[3].front().top - rows[2].front().top, suppress ? pitch : 2 * pitch, 2);
  }
}

// A report that saves its data prints the same cross-tab the second time,
// from its saved records with the table gone.
TEST_F(CrossTabPrintTest, ASecondPrintFromSavedRecordsGivesTheSameCrossTab) {
  for (bool grouped : {false, true}) {
    SCOPED_TRACE(grouped);
    Options options;
    options.saveData = true;
    options.grouped = grouped;
    openReport(kOrders, options);
    ASSERT_EQ(print(), 0);
    const Lines first = pdfLines();
    ASSERT_GT(first.size(), 8u);
    ASSERT_NE(report_->getSavedRecords(), nullptr);
    ASSERT_EQ(std::remove((dir_ + "ORDERS.dbf").c_str()) == 0 || std::remove((dir_ + "ORDERS.DBF").c_str()) == 0, true);
    std::remove(pdf_.c_str());
    ASSERT_EQ(print(), 0);
    EXPECT_EQ(pdfLines(), first);
  }
}

}  // namespace
