#pragma once
// One run-time value of the formula evaluator. Numbers and currency hold the
// value times 100; long integers are the unscaled integer constants of the
// code (indexes, counts, decimals, day offsets, bounds of integer ranges). A
// string owns a 255-byte text buffer and carries a declared width: the text
// length plus one, or for a string read from a database field the field's
// value size (at most 255); subscripts measure against the width. Ranges own
// their two bound cells, arrays their element cells.
//
// Cells and text buffers are recycled by the value stack; a free cell has
// kind 0 and keeps the free-list link in its payload.
#include <cstddef>
#include <cstdint>
#include <string_view>

class FormulaVariable;

// The kinds of cells (CellKind).
constexpr int16_t kCellFree = 0;
constexpr int16_t kCellNumber = 1;
constexpr int16_t kCellCurrency = 2;
constexpr int16_t kCellLong = 3;
constexpr int16_t kCellBoolean = 4;
constexpr int16_t kCellDate = 5;
constexpr int16_t kCellString = 6;
constexpr int16_t kCellRange = 7;
constexpr int16_t kCellArray = 8;
constexpr int16_t kCellReference = 9;

constexpr bool isValidCellKind(int16_t kind) { return kind >= kCellNumber && kind <= kCellReference; }
constexpr bool isNumericCellKind(int16_t kind) { return kind == kCellNumber || kind == kCellCurrency; }

// Bytes of a text buffer: 254 characters and the terminator.
constexpr size_t kCellTextSize = 255;
constexpr size_t kMaxCellTextLength = kCellTextSize - 1;
// The most elements an array literal of the code holds.
constexpr int kMaxArrayLiteral = 24;

struct ValueCell {
  struct Text {
    uint16_t width;
    char* buffer;
  };
  struct Range {
    int16_t boundKind;
    ValueCell* low;
    ValueCell* high;
  };
  struct Array {
    int16_t elementKind;
    uint8_t count;
    ValueCell** elements;
  };

  int16_t kind = kCellFree;
  union {
    double number;  // number and currency, times 100
    int32_t longValue;
    int16_t boolean;  // 0 false, any other value true
    int32_t date;     // day number, -1 no date
    Text text;
    Range range;
    Array array;
    FormulaVariable* reference;
    ValueCell* nextFree;
  };

  ValueCell() : number(0) {}

  bool isTrue() const { return boolean != 0; }
  // Length of the text of a string cell.
  size_t textLength() const;
};

// The relations of compareCells: a relation b.
constexpr int16_t kRelationEqual = 9;
constexpr int16_t kRelationLess = 10;
constexpr int16_t kRelationGreater = 11;

// A whole number out of a cell: a long cell, or a number or currency whose
// value / 100 has no fraction and fits 32 bits. False otherwise.
bool cellToLong(const ValueCell& cell, int32_t& value);

// Two texts compared by compareTextCells' rule, without changing either:
// their trailing blanks do not count. False for a relation other than
// equal, less or greater.
bool compareTexts(std::string_view a, int16_t relation, std::string_view b, bool& truth);
// Compares two string cells after removing their trailing blanks in place,
// by the system's case-sensitive collation. False when either is no string.
bool compareTextCells(ValueCell& a, int16_t relation, ValueCell& b, bool& truth);
// Numbers and currency with each other as doubles, longs with longs and
// dates with dates as 32-bit integers, booleans with booleans for equality
// only (by their truth, so that any non-zero value is true), strings by
// compareTextCells. False when the pair cannot be ordered that way.
bool compareCells(ValueCell& a, int16_t relation, ValueCell& b, bool& truth);

// The FieldValueType of a scalar cell's kind: number 6, currency 7,
// boolean 8, date 9, string 11; -1 for the other kinds.
int16_t fieldValueTypeOfCell(int16_t kind);

// Removes the trailing blanks of a string cell's text in place.
void trimTrailingBlanks(ValueCell& cell);
// The same, answering the text that is left (empty for no string).
std::string_view trimmedText(ValueCell& cell);
