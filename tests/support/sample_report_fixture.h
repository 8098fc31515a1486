#pragma once
// The bundled sample report (samples/sample.rpt) and its dBASE tables
// (samples/customer.dbf, orders.dbf and their index declarations), built
// from the byte layouts: orders by customer, over CUSTOMER linked one to
// many to ORDERS on the customer code. A group on the customer's name whose
// header starts a new page and shows the group's order count and a picture;
// details sorted on the order date, newest first, with the formula @Amount
// (quantity times price); group footers and the grand total with the sum of
// @Amount and the count of orders; the record selection {ORDERS.QTY} >= 2;
// a page header with the title, the print date, the column headings and a
// line under them, a box around each group and a page footer "Page" with
// the page number.
//
// The tables name no directory, so the engine looks for them beside the
// report: the report finds its data wherever the two are copied together,
// and from the repository root as samples/sample.rpt.
//
// The data is kept as rows here so that a test can compute what the report
// must print without the engine. Its own header rather than a part of
// report_file_fixture.h, which the database section builder itself uses.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tests/database/database_section_bytes.h"
#include "tests/support/dbase_fixture.h"
#include "tests/support/report_file_fixture.h"

namespace samplereport {

using reportfile::Bytes;
using reportfile::operator+;

struct Customer {
  std::string code, name, city;
};
struct Order {
  std::string number, customer, date;  // date as YYYYMMDD
  int quantity;
  int priceCents;
};

// Cobalt Works orders only single items, so the selection drops it whole.
inline const std::vector<Customer>& customers() {
  static const std::vector<Customer> rows = {{"C01", "Northwind Traders", "Seattle"},
                                             {"C02", "Blue Harbor Foods", "Boston"},
                                             {"C03", "Alpine Supply", "Denver"},
                                             {"C04", "Cobalt Works", "Austin"}};
  return rows;
}

// Neither in order number nor in date order, customers interleaved.
inline const std::vector<Order>& orders() {
  static const std::vector<Order> rows = {
      {"10001", "C01", "20260114", 3, 1250}, {"10002", "C03", "20260302", 2, 4999},
      {"10003", "C02", "20260120", 5, 899},  {"10004", "C01", "20260507", 1, 2500},
      {"10005", "C04", "20260211", 1, 15000}, {"10006", "C03", "20260109", 4, 1575},
      {"10007", "C02", "20260618", 2, 12000}, {"10008", "C01", "20260225", 6, 350},
      {"10009", "C03", "20260811", 1, 9900},  {"10010", "C02", "20260305", 3, 2450},
      {"10011", "C01", "20261002", 2, 7800},  {"10012", "C04", "20260415", 1, 4200},
      {"10013", "C03", "20260527", 8, 625},   {"10014", "C02", "20260909", 1, 3300},
      {"10015", "C01", "20260719", 4, 1999},  {"10016", "C03", "20261103", 3, 2875},
      {"10017", "C02", "20260428", 7, 1100},  {"10018", "C01", "20260330", 2, 5400},
      {"10019", "C03", "20260716", 1, 18000}, {"10020", "C02", "20261121", 4, 3675},
      {"10021", "C01", "20260812", 1, 990},   {"10022", "C04", "20260923", 1, 2750},
      {"10023", "C03", "20260203", 5, 1420},  {"10024", "C02", "20260814", 2, 8650},
      {"10025", "C01", "20261115", 10, 245},  {"10026", "C03", "20261208", 2, 6130},
      {"10027", "C02", "20261201", 3, 1999},  {"10028", "C01", "20261211", 3, 4125}};
  return rows;
}

// What the record selection keeps.
inline bool selected(const Order& order) { return order.quantity >= 2; }

// The tables' fields; the stored table descriptions follow them.
inline std::vector<ovqtest::DbaseFixture::Field> customerFields() {
  return {{"CODE", 'C', 3}, {"NAME", 'C', 20}, {"CITY", 'C', 12}};
}
inline std::vector<ovqtest::DbaseFixture::Field> orderFields() {
  return {{"ORDNO", 'C', 5}, {"CUST", 'C', 3}, {"ORDERED", 'D', 8}, {"QTY", 'N', 4}, {"PRICE", 'N', 8, 2}};
}

inline ovqtest::DbaseFixture customerTable() {
  ovqtest::DbaseFixture table(customerFields());
  for (const Customer& c : customers()) table.record({c.code, c.name, c.city});
  return table;
}

inline std::string priceText(int cents) {
  return std::to_string(cents / 100) + "." + std::to_string(cents % 100 / 10) + std::to_string(cents % 10);
}

inline ovqtest::DbaseFixture orderTable() {
  ovqtest::DbaseFixture table(orderFields());
  for (const Order& o : orders()) {
    table.record({o.number, o.customer, o.date, std::to_string(o.quantity), priceText(o.priceCents)});
  }
  return table;
}

// The index declarations beside the tables: orders are found by customer.
inline std::string customerIndexes() { return "BYCODE = CODE UNIQUE\n"; }
inline std::string orderIndexes() { return "BYCUST = CUST\n"; }

// Every bundled data file by its name in samples/.
inline std::map<std::string, Bytes> dataFiles() {
  auto bytesOf = [](const std::string& s) { return Bytes(s.begin(), s.end()); };
  return {{"customer.dbf", customerTable().dbf()},
          {"customer.pdi", bytesOf(customerIndexes())},
          {"orders.dbf", orderTable().dbf()},
          {"orders.pdi", bytesOf(orderIndexes())}};
}

// A table's stored description as the dBASE driver describes its fields:
// value type and length, table kind 1, the dBASE type letter and decimals,
// the field's offset in the record, its number, the key size (the value's)
// and its width. One index on the field numbered.
inline ovqtest::SampleTable storedTable(const std::string& alias,
                                        const std::vector<ovqtest::DbaseFixture::Field>& fields, uint16_t keyField,
                                        uint16_t indexKind) {
  ovqtest::SampleTable table;
  table.driver = "PDBDBF.DLL";
  table.name = alias + ".DBF";
  table.alias = alias;
  uint16_t offset = 1;
  for (size_t i = 0; i < fields.size(); ++i) {
    const auto& f = fields[i];
    const uint16_t type = f.type == 'N' ? 6 : f.type == 'D' ? 9 : 11;
    const uint16_t length = f.type == 'N' ? 8 : f.type == 'D' ? 4 : static_cast<uint16_t>(f.width + 1);
    table.fields.push_back({f.name,
                            {type, length, 1, static_cast<uint16_t>(f.type), f.decimals, offset,
                             static_cast<uint16_t>(i), length, f.width}});
    offset = static_cast<uint16_t>(offset + f.width);
  }
  ovqtest::SampleIndex index;
  index.kind = indexKind;
  index.keyFields = {keyField};
  table.indexes = {index};
  return table;
}

inline ovqtest::SectionSample databaseSample() {
  ovqtest::SectionSample sample;
  sample.verifyFlag = 1;
  sample.tables = {storedTable("CUSTOMER", customerFields(), 0, 1), storedTable("ORDERS", orderFields(), 1, 0)};
  ovqtest::SampleLink toOrders;
  toOrders.from = "CUSTOMER";
  toOrders.fields = {"CODE"};
  toOrders.to = "ORDERS";
  sample.links = {toOrders};
  return sample;
}

// A placed field's 76-byte format (offsets of the format record): the
// alignment (1 left, 3 right), thousands grouped with ",", the decimals
// with their rounding code and ".", dates as year-month-day with leading
// zeros.
inline Bytes fieldFormat(int alignment, int decimals = 0) {
  Bytes f(76, 0);
  placedtest::put16(f, 4, static_cast<uint16_t>(alignment));
  placedtest::put16(f, 10, 1);  // NegativeType: leading
  placedtest::put16(f, 12, 1);  // ThousandSeparator
  placedtest::put16(f, 14, 1);  // LeadingZero
  f[16] = static_cast<uint8_t>(decimals);
  placedtest::put16(f, 17, static_cast<uint16_t>(decimals == 0 ? 2 : decimals == 1 ? 1 : 7 + decimals));
  f[29] = ',';
  f[30] = '.';
  placedtest::put16(f, 40, 1);  // DayType: leading
  placedtest::put16(f, 42, 1);  // MonthType: leading
  placedtest::put16(f, 44, 1);  // YearType: long
  placedtest::putText(f, 46, "-");
  placedtest::putText(f, 52, "-");
  return f;
}
inline Bytes textFormat() { return fieldFormat(1); }
inline Bytes countFormat() { return fieldFormat(3); }
inline Bytes moneyFormat() { return fieldFormat(3, 2); }

using reportfile::databaseField;

// Band indexes in print order: 0 page header, 1 group header, 2 details,
// 3 group footer, 4 grand total, 5 page footer.
constexpr int kGroupFooterIndex = 3, kGrandTotalIndex = 4;

inline Bytes label(int x, const std::string& text) {
  return reportfile::placedField(x, 120 * static_cast<int>(text.size()), reportfile::stringConstant(text), textFormat());
}

// Positions (twips). A placed field prints in a box as wide as its sample
// value (a count's "55,555", a number's "-5,555.56", a text of its length);
// numbers stand at the box's right edge, so a column's values, its heading
// and its totals are placed to end where the column ends: quantities at
// 3929, prices at 5437, amounts at 7037 (widths measured on the PDF
// printer with Arial 10). The texts that follow a count start after its box.
constexpr int kOrderX = 360, kDateX = 1440, kQuantityX = 2880, kPriceX = 4100, kAmountX = 5700;
constexpr int kCountX = 2717, kQuantityEnd = 3929, kPriceEnd = 5437, kAmountEnd = 7037;

inline reportfile::File file() {
  using namespace reportfile;
  File file;
  file.title = "Orders by customer";
  file.recordSelection = "{ORDERS.QTY} >= 2";
  file.database = databaseSection(ovqtest::sectionBytes(databaseSample(), 'S'));
  Header& h = file.header;
  h.bands = 4;
  h.groups = 1;
  h.sortFields = 2;
  h.lines = 1;
  h.boxes = 1;
  const Bytes quantity = databaseField("ORDERS.QTY");
  const Bytes price = databaseField("ORDERS.PRICE");
  const Bytes amount = formulaReference("Amount");
  const Bytes orderNumber = databaseField("ORDERS.ORDNO");
  auto sum = [&](int scope, int bandIndex) { return summary(0, scope, kNumberType, kNumberSize, bandIndex, amount); };
  auto count = [&](int scope, int bandIndex) { return summary(6, scope, 4, 4, bandIndex, orderNumber); };
  auto totals = [&](const std::string& text, int scope, int bandIndex) {
    return textLine(text, {placedField(kCountX, 1212, count(scope, bandIndex), countFormat()), label(kPriceX, "orders"),
                           placedField(kAmountX, 1337, sum(scope, bandIndex), moneyFormat())});
  };
  // New page before the group header; the other words those of a new band.
  const std::vector<int> groupHeaderFormat = {1, 1, 0, 0, 0, 0, 0};
  file.rest =
      record(0x1022, words({720, 720, 1440, 1440})) +
      formulaList({formula("Amount", "{ORDERS.QTY} * {ORDERS.PRICE}", kNumberType, kNumberSize, {quantity, price}, 1)}) +
      sortEntry(1, databaseField("CUSTOMER.NAME")) + sortEntry(0, databaseField("ORDERS.ORDERED")) +
      band(kPageHeader,
           {textLine("Orders by customer", {placedField(kAmountEnd - 1116, 1116, specialField(0), fieldFormat(3))}),
            textLine("", {label(kOrderX, "Order"), label(kDateX, "Date"), label(kQuantityEnd - 382, "Qty"),
                          label(kPriceEnd - 535, "Price"), label(kAmountEnd - 775, "Amount")}),
            textLine("")}) +
      band(kDetails, {textLine("", {placedField(kOrderX, 756, orderNumber, textFormat()),
                                    placedField(kDateX, 1116, databaseField("ORDERS.ORDERED"), textFormat()),
                                    placedField(kQuantityX, 1049, quantity, countFormat()),
                                    placedField(kPriceX, 1337, price, moneyFormat()),
                                    placedField(kAmountX, 1337, amount, moneyFormat())})}) +
      band(kGrandTotal, {textLine(""), totals("Grand total", 1, kGrandTotalIndex)}) +
      band(kPageFooter, {textLine(""), textLine("Page", {placedField(720, 694, specialField(5), fieldFormat(1))})}) +
      group(0, 0, databaseField("CUSTOMER.NAME"),
            band(kGroupHeader,
                 {textLine("Customer", {placedField(1200, 2844, databaseField("CUSTOMER.NAME"), textFormat()),
                                        placedField(4200, 1730, databaseField("CUSTOMER.CITY"), textFormat()),
                                        placedField(6000, 1212, count(0, kGroupFooterIndex), countFormat()),
                                        label(7300, "orders")})},
                 {picture(8100, 0, "LOGO.BMP", 480)}, groupHeaderFormat),
            band(kGroupFooter, {totals("Total", 0, kGroupFooterIndex), textLine("")})) +
      // A line under the page header's headings, a box from each group's
      // header to its footer.
      reportLine(anchor(0, 2, 0, 0), anchor(0, 2, 8700, 0), 1) +
      reportBox(anchor(1, 0, 0, 0), anchor(3, 0, 8700, 240), 1);
  return file;
}

// Writes the report and its tables into the directory (ending with "/").
inline void writeSample(const std::string& directory) {
  ovqtest::DbaseFixture::save(directory + "sample.rpt", file().bytes());
  for (const auto& [name, bytes] : dataFiles()) ovqtest::DbaseFixture::save(directory + name, bytes);
}

}  // namespace samplereport
