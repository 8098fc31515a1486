#pragma once
// A grouped report over one dBASE table, SALES.DBF (region, name, amount),
// for the tests that print and the fuzz target that prints what it reads:
// the table written byte by byte, and the report file built from the byte
// layouts. Bands in print order: 0 page header, 1 group header (the region),
// 2 details (name and amount, sorted on the name ascending), 3 group footer
// (the sum and the count of the amounts), 4 grand total (their sum), 5 page
// footer (the page number).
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

}  // namespace salesreport
