#pragma once
// A grouped report over one dBASE table, SALES.DBF (region, name, amount),
// for the tests that print and the fuzz target that prints what it reads:
// the table written byte by byte, and the report file built from the byte
// layouts. Bands in print order: 0 page header, 1 group header (the region),
// 2 details (name and amount, sorted on the name ascending), 3 group footer
// (the sum and the count of the amounts), 4 grand total (their sum), 5 page
// footer (the page number). Beside it, a cross-tab report over the same table.
#include <cstdint>
#include <string>
#include <vector>

#include "tests/database/database_section_bytes.h"
#include "tests/support/dbase_fixture.h"
#include "tests/support/report_file_fixture.h"

namespace salesreport {

namespace rf = reportfile;
using rf::Bytes;
using rf::operator+;

constexpr int kNumber = 6, kNumberSize = 8, kString = 11, kStringSize = 21;

struct Sale {
  std::string region, name, amount;
};

inline const std::vector<Sale>& sales() {
  static const std::vector<Sale> rows = {
      {"North", "Adams", "10"}, {"South", "Baker", "5"}, {"North", "Clark", "7"},
      {"East", "Dixon", "0"},   {"South", "Evans", "8"}, {"North", "Fox", "3"},
  };
  return rows;
}

// Writes <directory>SALES.dbf and its index declarations.
inline void writeTable(const std::string& directory) {
  ovqtest::DbaseFixture table({{"REGION", 'C', 6}, {"NAME", 'C', 8}, {"AMOUNT", 'N', 6}});
  for (const Sale& s : sales()) table.record({s.region, s.name, s.amount});
  table.write(directory + "SALES");
  ovqtest::DbaseFixture::save(directory + "SALES.pdi", std::string("BYREGION = REGION\n"));
}

inline Bytes field(const std::string& name) { return rf::databaseField(name); }

// What a report varies.
struct Options {
  std::string recordSelection;
  std::string groupSelection;
  // The details show Previous and Next of the name as well.
  bool neighbours = false;
  // Each group footer ends its page.
  bool pagePerGroup = false;
  bool saveData = false;
  // The details show the region too (its format suppresses duplicates).
  bool regionInDetails = false;
};

// A band's format word (0 visible, 1 new page before, 2 new page after, ...):
// the band record's data starts with the line count and the code.
constexpr int kNewPageAfter = 2;
inline void setFormatWord(Bytes& band, int word, int value) {
  const size_t at = 4 + 4 + 2 * static_cast<size_t>(word);
  band[at] = static_cast<uint8_t>(value & 0xFF);
  band[at + 1] = static_cast<uint8_t>(value >> 8);
}

// The table in `directory` (empty: the report's default directory).
inline Bytes databaseSection(const std::string& directory) {
  return rf::databaseSection(ovqtest::dbaseTableSection(directory, "SALES.DBF", "SALES",
                                                        {{"REGION", {11, 7, 1, 0, 0, 1, 0, 7, 0}},
                                                         {"NAME", {11, 9, 1, 0, 0, 1, 1, 9, 0}},
                                                         {"AMOUNT", {kNumber, kNumberSize, 1, 0, 0, 1, 2, kNumberSize, 0}}}));
}

inline rf::File report(const Options& options, const std::string& tableDirectory) {
  rf::File file;
  file.title = "Sales";
  file.recordSelection = options.recordSelection;
  file.groupSelection = options.groupSelection;
  file.database = databaseSection(tableDirectory);
  file.header.bands = 4;
  file.header.groups = 1;
  file.header.sortFields = 1;
  file.header.saveData = options.saveData ? 1 : 0;
  const Bytes amount = field("SALES.AMOUNT");
  std::vector<Bytes> formulas;
  std::vector<Bytes> detailFields = {rf::placedField(720, 1440, field("SALES.NAME")),
                                     rf::placedField(2880, 1440, amount)};
  if (options.regionInDetails) detailFields.push_back(rf::placedField(5000, 1440, field("SALES.REGION")));
  if (options.neighbours) {
    formulas = {rf::formula("Before", "Previous({SALES.NAME})", kString, kStringSize),
                rf::formula("After", "Next({SALES.NAME})", kString, kStringSize)};
    detailFields.push_back(rf::placedField(5000, 1440, rf::formulaReference("Before")));
    detailFields.push_back(rf::placedField(7000, 1440, rf::formulaReference("After")));
  }
  Bytes footer = rf::band(
      rf::kGroupFooter,
      {rf::textLine("Subtotal", {rf::placedField(2880, 1440, rf::summary(0, 0, kNumber, kNumberSize, 3, amount)),
                                 rf::placedField(5000, 1000, rf::summary(6, 0, kNumber, kNumberSize, 3, amount))})});
  if (options.pagePerGroup) setFormatWord(footer, kNewPageAfter, 1);
  // A stored direction word of 1 sorts ascending.
  file.rest =
      rf::formulaList(formulas) + rf::sortEntry(1, field("SALES.NAME")) +
      rf::band(rf::kPageHeader, {rf::textLine("Sales report")}) +
      rf::band(rf::kDetails, {rf::textLine("", detailFields)}) +
      rf::band(rf::kGrandTotal, {rf::textLine("Grand total", {rf::placedField(
                                                                 2880, 1440,
                                                                 rf::summary(0, 1, kNumber, kNumberSize, 4, amount))})}) +
      rf::band(rf::kPageFooter, {rf::textLine("Page", {rf::placedField(1000, 600, rf::specialField(5))})}) +
      rf::group(0, 0, field("SALES.REGION"),
                rf::band(rf::kGroupHeader, {rf::textLine("Region", {rf::placedField(1440, 1440, field("SALES.REGION"))})}),
                footer);
  return file;
}

// A cross-tab report over the sales, everything from the file's bytes: a
// page header, the cross-tab as the details band and a page footer (the page
// number). The cross-tab sums the amounts by region across and by name down,
// with totals both ways: record 0x102d (one column group, one row group),
// four empty lines, the 4 x 4 matrix and the two groups with their fields.
// Matrix rows: the region labels, the data row, the names' ellipsis row,
// their total row; columns: the name labels, the data column, the regions'
// ellipsis column, their total column. The cells' widths come from their
// stored widths when the band lays itself out.
inline Bytes crossTabBand() {
  namespace ct = crosstabtest;
  const Bytes plain = placedtest::plainFormat();
  // A sum tied to no band (index -1), as the cross-tab's cells are.
  const Bytes sum = rf::summary(0, 0, kNumber, kNumberSize, -1, field("SALES.AMOUNT"));
  auto label = [&](const char* name) { return ct::cellOf(ct::kGroupLabel, 1200, 0, 1200, field(name), plain); };
  auto total = [&] { return ct::cellOf(ct::kTotalLabel, 720, 0, 720, rf::stringConstant("Total"), plain); };
  auto dots = [&] { return ct::cellOf(ct::kPlaceholder, 600, 0, 600, rf::stringConstant("..."), plain); };
  auto summed = [&] { return ct::cellOf(ct::kSummaryCell, 1000, 0, 1000, sum, plain); };
  Bytes b = ct::crossTabRecord(1, 1, 360) + ct::bandHeader(4);
  for (int i = 0; i < 4; ++i) b = b + ct::emptyLine();
  return b + ct::matrixRecord(4, 4) +                                           //
         ct::emptyCell() + label("SALES.REGION") + dots() + total() +          // region labels
         label("SALES.NAME") + summed() + dots() + summed() +                  // data row
         dots() + dots() + dots() + dots() +                                   // names' ellipsis
         total() + summed() + dots() + summed() +                              // names' totals
         ct::groupRecord(0, 0, 0, 1, 1) + field("SALES.REGION") +              // across, with totals
         ct::groupRecord(0, 0, 0, 0, 1) + field("SALES.NAME");                 // down, with totals
}

inline rf::File crossTabReport(const std::string& tableDirectory) {
  rf::File file;
  file.title = "Sales by region";
  file.database = databaseSection(tableDirectory);
  file.header.bands = 3;
  file.rest = rf::formulaList({}) + rf::band(rf::kPageHeader, {rf::textLine("Sales by region")}) + crossTabBand() +
              rf::band(rf::kPageFooter, {rf::textLine("Page", {rf::placedField(1000, 600, rf::specialField(5))})});
  return file;
}

}  // namespace salesreport
