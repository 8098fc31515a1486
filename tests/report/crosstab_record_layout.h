#pragma once
// Record bytes of a cross-tab band written from the report file's layouts,
// not with the engine's writer: record 0x102d in its 6- and 18-byte forms,
// the band header and an empty section line, the matrix record 0x1030 and
// its entries, and the group record 0x1031. Cell fields and group fields are
// string constants, whose definition is the header 0x1007 and the text
// record 0x1018. Shared by the cross-tab tests and the fuzz seeds.
#include <cstdint>
#include <initializer_list>

#include "tests/report/font_record_bytes.h"
#include "tests/report/placed_field_fixture.h"

namespace crosstabtest {

using placedtest::Bytes;
using placedtest::operator+;

inline Bytes words(std::initializer_list<int> values) {
  Bytes b(values.size() * 2);
  size_t at = 0;
  for (int v : values) {
    placedtest::put16(b, at, static_cast<uint16_t>(v));
    at += 2;
  }
  return b;
}

inline Bytes record(uint16_t tag, const Bytes& body = {}) { return placedtest::record(tag, body); }

inline Bytes fontBody() { return fonttest::fontRecordBytes("Arial", 0x20, 2, 0, 10, 0, 400); }

// 6 bytes: column groups, row groups, left x.
inline Bytes crossTabRecord(int columnGroups, int rowGroups, int leftX) {
  return record(0x102d, words({columnGroups, rowGroups, leftX}));
}

// 18 bytes: column groups, row groups, the seven band format words.
inline Bytes olderCrossTabRecord(int columnGroups, int rowGroups, std::initializer_list<int> format) {
  Bytes body = words({columnGroups, rowGroups});
  return record(0x102d, body + words(format));
}

// Band header 0x1002 of the details area: lines, code, the seven format
// words (visible, and suppress blank lines when asked), graphics.
inline Bytes bandHeader(int lines, int suppressBlankLines = 0) {
  return record(0x1002, words({lines, 4000, 1, 0, 0, 0, suppressBlankLines, 0, 0, 0}));
}

// A section line of its line end alone: 0x1003 (one component, no fields),
// the line end's group.
inline Bytes emptyLine() { return record(0x1003, words({1, 0})) + record(0x1009) + record(0x100a, fontBody()); }

inline Bytes stringConstant(const char* text) {
  Bytes t(text, text + std::char_traits<char>::length(text) + 1);
  return record(0x1007, words({0, 0, 0})) + record(0x1018, t);
}

inline Bytes matrixRecord(int rows, int columns) { return record(0x1030, words({rows, columns})); }

inline Bytes emptyCell() { return record(0x1032, words({0})) + record(0x1033); }

// The kind records of a matrix entry.
constexpr uint16_t kGroupLabel = 0x1034, kTotalLabel = 0x1035, kSummaryCell = 0x1036, kPlaceholder = 0x1037;

// An entry of the kind (0x1034-0x1037): stored width, the placed field at x
// with its width and format, its font, its field definition.
inline Bytes cellOf(uint16_t kind, int storedWidth, int x, int width, const Bytes& definition,
                    const Bytes& format = placedtest::sampleFormat()) {
  return record(0x1032, words({storedWidth})) + record(kind) +
         record(0x1006, placedtest::placedFormatBody(static_cast<int16_t>(x), static_cast<int16_t>(width), format)) +
         record(0x100a, fontBody()) + definition;
}

// The same with the sample format and a string constant.
inline Bytes cell(uint16_t kind, int storedWidth, int x, int width, const char* text) {
  return cellOf(kind, storedWidth, x, width, stringConstant(text));
}

// 14 bytes: field place 0, condition, direction, option word, across,
// hasTotal.
inline Bytes groupRecord(int condition, int direction, int optionWord, int across, int hasTotal) {
  return record(0x1031, words({0, 0, condition, direction, optionWord, across, hasTotal}));
}

// One column group (across, with totals) grouping by a string constant:
// two lines, a 2 x 3 matrix of label, "...", "Total" over empty, "...",
// empty.
inline Bytes oneColumnGroup(int leftX) {
  return crossTabRecord(1, 0, leftX) + bandHeader(2) + emptyLine() + emptyLine() + matrixRecord(2, 3) +
         cell(0x1034, 1200, 0, 1200, "North") + cell(0x1037, 600, 0, 600, "...") +
         cell(0x1035, 720, 0, 720, "Total") + emptyCell() + cell(0x1037, 600, 0, 600, "...") + emptyCell() +
         groupRecord(0, 1, 5, 1, 1) + stringConstant("North");
}

}  // namespace crosstabtest
