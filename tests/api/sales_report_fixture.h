#pragma once
// A report file for the job tests, built from the report file's layouts:
// title "Sales", both selection texts, five formulas of the value types the
// sort and group checks tell apart, one sort entry, the title page, page
// header (with one text line), details, grand total, page footer and
// summary page, and one group on {@city}. Shared by the tests and the fuzz
// seeds.
#include <string>

#include "tests/report/band_record_layout.h"
#include "tests/report/font_record_bytes.h"
#include "tests/report/section_line_layout.h"
#include "tests/support/report_file_fixture.h"

namespace salesreport {

using reportfile::Bytes;
using reportfile::operator+;
using reportfile::record;

inline Bytes fieldHeader() { return record(0x1007, bandlayout::words({0, 0, 0})); }

// A formula in the field manager's list: 0x1007, the header 0x100c (value
// type, size, needsRecords, needsPrintTime, needsPrintState, no operands),
// the name 0x100d and the text 0x100e.
inline Bytes formula(const std::string& name, const std::string& text, int type, int size) {
  return fieldHeader() + record(0x100c, bandlayout::words({type, size, 1, 0, 0, 0})) +
         record(0x100d, reportfile::text(name)) + record(0x100e, reportfile::text(text));
}

// A formula named where a field definition stands: 0x1007 and 0x100d.
inline Bytes formulaReference(const std::string& name) { return fieldHeader() + record(0x100d, reportfile::text(name)); }

inline Bytes font() { return record(0x100a, fonttest::fontRecordBytes("Arial", 0x20, 2, 0, 10, 0, 400)); }

// A band without lines, or with one line of text.
inline Bytes band(int code) {
  return record(0x1002, bandlayout::bandHeaderBody(20, 0, code, {1, 0, 0, 0, 0, 0, 0}));
}
inline Bytes bandWithLine(int code, const std::string& text) {
  return record(0x1002, bandlayout::bandHeaderBody(20, 1, code, {1, 0, 0, 0, 0, 0, 0})) +
         linetest::lineHeader(2, 0) + linetest::runGroup(text, font()) + linetest::lineEndGroup(font());
}

inline reportfile::File file() {
  reportfile::File f;
  f.title = "Sales";
  f.recordSelection = "{@amount} > 10";
  f.groupSelection = "{@flag}";
  f.header.bands = 6;
  f.header.groups = 1;
  f.header.sortFields = 1;
  Bytes formulas = record(0x100b, bandlayout::words({5})) + formula("amount", "100", 6, 8) +
                   formula("city", "\"Oslo\"", 11, 255) + formula("when", "Date(1995, 2, 1)", 9, 4) +
                   formula("memo", "\"long\"", 12, 4) + formula("flag", "true", 8, 2);
  // Ascending (the stored word 1) on {@city}.
  Bytes sorts = record(0x1011, bandlayout::words({1})) + formulaReference("city");
  Bytes bands = band(1000) + bandWithLine(2000, "Sales by city") + band(4000) + band(6000) + band(7000) + band(8000);
  Bytes group = record(0x1012, bandlayout::groupSpecBody(0, 0)) + formulaReference("city") + band(3000) + band(5000);
  f.rest = formulas + sorts + bands + group;
  return f;
}

}  // namespace salesreport
