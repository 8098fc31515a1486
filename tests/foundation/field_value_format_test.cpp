/*
 * Checks how a stored field value becomes text, both as separate parts and as one joined string.
 * Table rows pair raw bytes with a function that builds a format record, either a changed copy of
 * a base format or an older 64-byte record converted on reading. The table's test formats a row
 * twice, comparing the parts through a one-line rendering and then the whole text. Further tests
 * cover null and rejected input, cutting at the end of the buffers, and the date and time
 * formatters called directly. The caller supplies the body buffer, so parts.body has to be set
 * before a call.
 */
#include "engine/foundation/field_value_format.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/foundation/day_number.h"
#include "engine/foundation/field_format_record.h"
#include "engine/foundation/field_value_type.h"
#include "engine/foundation/resource_module.h"

namespace {

// Copies exactly sizeof(T) bytes, so T has to match the row's type code: two bytes for
// kValueInt16, a double for kValueNumber and kValueCurrency.
template <typename T>
std::vector<uint8_t> raw(T value) {
  std::vector<uint8_t> bytes(sizeof value);
  std::memcpy(bytes.data(), &value, sizeof value);
  return bytes;
}

// The range runs one past size() to take in the terminating zero, which the formatter needs
// because it is given no length.
std::vector<uint8_t> text(const std::string& s) { return std::vector<uint8_t>(s.c_str(), s.c_str() + s.size() + 1); }
// A date is stored as a 32-bit day number. The "no date" row stores -1 instead, which formats to
// an empty body.
std::vector<uint8_t> date(int y, int m, int d) { return raw<int32_t>(dayNumberFromDate(y, m, d)); }

// The format the rows start from: two decimals cut (rounding 0), no sign,
// no symbol, day/month/year numeric with "/", seconds shown.
FieldFormatRecord baseFormat() {
  // Members not set here keep the record's own defaults, and rows rely on them: a point as decimal
  // symbol, no thousand symbol, and an order that puts the year first.
  FieldFormatRecord f;
  f.decimalPlaces = 2;
  f.leadingZero = 1;
  std::strcpy(f.separator1, "/");
  std::strcpy(f.separator2, "/");
  f.showSeconds = 1;
  return f;
}

using Change = std::function<void(FieldFormatRecord&)>;
// Returns a function instead of a record, so the format is built while the test runs and each call
// starts from a fresh base. The change is captured by value because the returned function outlives
// the argument.
std::function<FieldFormatRecord()> with(Change change) {
  return [change] {
    FieldFormatRecord f = baseFormat();
    change(f);
    return f;
  };
}

// Stores the low byte first. Writing single bytes also lets a word start at an odd offset, as the
// rounding word does at 17.
void put16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}

// A 0x1006 body in the older 64-byte form: offset and width, then the 60-byte
// format, laid out byte by byte.
struct OlderFormat {
  // Rows name these members with designated initializers, which must follow declaration order, so
  // moving a member can stop rows from compiling.
  uint16_t negativeType = 0, thousandSeparator = 0, leadingZero = 1;
  uint8_t decimals = 2;
  // Rounding 0 does not mean a cut here: conversion replaces it with the code that fits the
  // decimals, 9 for two of them. So 123.9 hundredths shows as 1.24, where the base format gives
  // 1.23.
  uint16_t rounding = 0, symbolType = 0, leftCurrency = 1;
  char thousandSymbol = ',', decimalSymbol = '.', symbol = '$';
  uint16_t order = 0, dayType = 0, monthType = 0, yearType = 0;
  char separator1 = '-', separator2 = '-';
  uint16_t showSeconds = 1;
};

std::vector<uint8_t> olderRecord(const OlderFormat& o) {
  // Starts from zeros, so words not written below, such as the alignment and the output type, read
  // as 0.
  std::vector<uint8_t> b(kOlderPlacedFieldFormatSize, 0);
  put16(b, 0, 120);  // offset
  put16(b, 2, 900);  // width
  // The format begins after the offset and width words, so its order word at 34 is byte 38 of the
  // body.
  const size_t f = 4;
  put16(b, f + 10, o.negativeType);
  put16(b, f + 12, o.thousandSeparator);
  put16(b, f + 14, o.leadingZero);
  b[f + 16] = o.decimals;
  put16(b, f + 17, o.rounding);
  put16(b, f + 19, o.symbolType);
  put16(b, f + 25, o.leftCurrency);
  b[f + 29] = static_cast<uint8_t>(o.thousandSymbol);
  b[f + 30] = static_cast<uint8_t>(o.decimalSymbol);
  b[f + 31] = static_cast<uint8_t>(o.symbol);
  put16(b, f + 34, o.order);
  put16(b, f + 36, o.dayType);
  put16(b, f + 38, o.monthType);
  put16(b, f + 40, o.yearType);
  b[f + 42] = static_cast<uint8_t>(o.separator1);
  b[f + 43] = static_cast<uint8_t>(o.separator2);
  put16(b, f + 54, o.showSeconds);
  return b;
}

// The older record as the field loader takes it for a currency field.
std::function<FieldFormatRecord()> older(OlderFormat o, bool currencyField = false) {
  return [o, currencyField] {
    int16_t offset = 0, width = 0;
    FieldFormatRecord f;
    // EXPECT and not ASSERT, because ASSERT returns without a value and this lambda has to return
    // a record.
    EXPECT_TRUE(readPlacedFieldFormat(olderRecord(o), offset, width, f));
    // Conversion adds kOlderSymbolTypeBit to the symbol type. For a currency field the bit is
    // taken off again, which leaves the stored type; for another field the type becomes 0 and no
    // symbol is shown.
    f.symbolType = currencyField ? (f.symbolType & ~kOlderSymbolTypeBit) : 0;
    return f;
  };
}

// The parts in one line: each side part that holds something as
// NAME(reserve|print) with a 0 after the name for a fixed flag of 0, the
// body in brackets, then @alignment.
std::string render(const FormattedValueParts& p) {
  // For example, FL0(-$|)[12.50]@3 is a fixed left part with flag 0 that reserves room for -$ but
  // prints nothing, then the body, then right alignment.
  std::string out;
  const auto part = [&](const char* name, const char* reserve, const char* print, int16_t flag) {
    // A part with nothing to reserve or print is left out, whatever its flag holds.
    if (!*reserve && !*print) return;
    out += name;
    if (flag == 0) out += "0";
    out += "(" + std::string(reserve) + "|" + print + ")";
  };
  part("FL", p.fixedLeftReserve, p.fixedLeftPrint, p.fixedLeftFlag);
  // Floating parts are passed a constant 1, so they are rendered without the 0 mark.
  part("fl", p.floatLeftReserve, p.floatLeftPrint, 1);
  out += "[" + std::string(p.body) + "]";
  part("fr", p.floatRightReserve, p.floatRightPrint, 1);
  part("FR", p.fixedRightReserve, p.fixedRightPrint, p.fixedRightFlag);
  return out + "@" + std::to_string(p.alignment);
}

// The member parts is the expected output of render, and whole is the expected joined text, which
// holds what is printed but not room that is only reserved. Rows that leave out symbolWanted ask
// for the symbol.
struct FormatCase {
  const char* name;
  int16_t type;
  std::vector<uint8_t> value;
  std::function<FieldFormatRecord()> format;
  const char* parts;
  const char* whole;
  int16_t symbolWanted = 1;
};

const FieldFormatRecord kPlain = baseFormat();
// Currency rows call this first and then change single members. Being at namespace scope, it can
// be used in their lambdas without a capture.
const auto kDollarFloat = [](FieldFormatRecord& f) {
  std::strcpy(f.symbol, "$");
  f.symbolType = kSymbolFloat;
  f.leftCurrency = 1;
  f.negativeType = kNegativeLeading;
};

// Numbers and currency are stored in hundredths, so raw(1250.0) shows as 12.50, while integers
// show at full value. If the format leaves the alignment alone, numeric values come out as 3,
// right, and booleans, dates, times and texts as 1, left. Times are seconds and the hours do not
// wrap at a day: 90061 = 25 * 3600 + 60 + 1 gives 25:01:01.
const FormatCase kCases[] = {
    // Integers.
    {"grouped integer with swapped separators", kValueInt32, raw<int32_t>(1234567), with([](auto& f) {
       // Grouping takes both this switch and a thousand symbol; the next row sets the switch alone
       // and gets ungrouped digits.
       f.thousandSeparator = 1;
       f.thousandSymbol = '.';
       f.decimalSymbol = ',';
     }),
     "[1.234.567,00]@3", "1.234.567,00"},
    {"grouping needs a symbol", kValueInt32, raw<int32_t>(1234567), with([](auto& f) { f.thousandSeparator = 1; }),
     "[1234567.00]@3", "1234567.00"},
    {"integer zero keeps its zero", kValueInt16, raw<int16_t>(0), with([](auto& f) { f.leadingZero = 0; }),
     "[0.00]@3", "0.00"},
    {"word rounded to tens", kValueInt16, raw<int16_t>(1234), with([](auto& f) {
       f.decimalPlaces = 0;
       f.roundingType = 3;
     }),
     "[1230]@3", "1230"},
    {"negative word rounded to tens", kValueInt16, raw<int16_t>(-1235), with([](auto& f) {
       // -1235 lies halfway between two tens and goes away from zero, to -1240.
       f.decimalPlaces = 0;
       f.roundingType = 3;
       f.negativeType = kNegativeLeading;
     }),
     "[-1240]@3", "-1240"},
    {"long rounded past 32 bits", kValueInt32, raw<int32_t>(2147483647), with([](auto& f) {
       // 2147483647 is the largest signed 32-bit value, so the rounded 2147483650 has to be held
       // in a wider type.
       f.decimalPlaces = 0;
       f.roundingType = 3;
     }),
     "[2147483650]@3", "2147483650"},
    {"unsigned byte shown as stored with no sign", kValueUInt8, raw<uint8_t>(200), with([](auto& f) {
       // A bracket style is set, yet 200 gets no bracket and no room reserved for one, because an
       // unsigned value cannot be negative.
       f.decimalPlaces = 0;
       f.negativeType = kNegativeBracketed;
     }),
     "[200]@3", "200"},
    {"unsigned word keeps its value under a rounding code", kValueUInt16, raw<uint16_t>(1234), with([](auto& f) {
       // The same code turns the signed word 1234 into 1230; for the unsigned word it has no
       // effect.
       f.decimalPlaces = 0;
       f.roundingType = 3;
     }),
     "[1234]@3", "1234"},
    {"signed byte", kValueInt8, raw<uint8_t>(200), with([](auto& f) {
       // Byte 200 read as signed is 200 - 256 = -56. The trailing minus goes into the floating
       // right part, not into the body.
       f.decimalPlaces = 0;
       f.negativeType = kNegativeTrailing;
     }),
     "[56]fr(-|-)@3", "56-"},
    // Numbers: rounding codes and cutting.
    {"leading zero dropped", kValueNumber, raw(50.0), with([](auto& f) { f.leadingZero = 0; }), "[.50]@3", ".50"},
    {"no rounding cuts", kValueNumber, raw(123.9), with([](auto&) {}), "[1.23]@3", "1.23"},
    {"rounding to hundredths", kValueNumber, raw(123.9), with([](auto& f) { f.roundingType = 9; }), "[1.24]@3",
     "1.24"},
    {"half away from zero", kValueNumber, raw(-250.0), with([](auto& f) {
       // -250 hundredths is -2.5. Code 2 rounds to whole units, and the half goes away from zero,
       // to -3.
       f.decimalPlaces = 0;
       f.roundingType = 2;
       f.negativeType = kNegativeLeading;
     }),
     "[-3]@3", "-3"},
    {"half up", kValueNumber, raw(250.0), with([](auto& f) {
       // 2.5 becomes 3, which rules out rounding halves to the even neighbour, as that would give
       // 2.
       f.decimalPlaces = 0;
       f.roundingType = 2;
     }),
     "[3]@3", "3"},
    {"rounding to tens shows two decimals", kValueNumber, raw(1234.5), with([](auto& f) { f.roundingType = 3; }),
     "[10.00]@3", "10.00"},
    {"rounding to tenths then cut to none", kValueNumber, raw(1296.0), with([](auto& f) {
       // 1296 hundredths is 12.96, which code 1 rounds to 13.0 before the decimals are dropped.
       // Cutting alone would give 12.
       f.decimalPlaces = 0;
       f.roundingType = 1;
     }),
     "[13]@3", "13"},
    {"rounding to thousandths with three decimals", kValueNumber, raw(123.4567), with([](auto& f) {
       // 123.4567 hundredths is 1.234567, which code 10 rounds to 1.235.
       f.decimalPlaces = 3;
       f.roundingType = 10;
     }),
     "[1.235]@3", "1.235"},
    {"code 18 does not round", kValueNumber, raw(129.9), with([](auto& f) {
       // 129.9 hundredths is 1.299 and shows as 1.3, where a cut to one decimal would give 1.2.
       // The cut made under code 0 therefore does not happen under this code.
       f.decimalPlaces = 1;
       f.roundingType = 18;
     }),
     "[1.3]@3", "1.3"},
    {"grouped number", kValueNumber, raw(123456789.0), with([](auto& f) {
       f.thousandSeparator = 1;
       f.thousandSymbol = ',';
     }),
     "[1,234,567.89]@3", "1,234,567.89"},
    // A digit count that is a multiple of three takes no leading separator.
    {"grouped six digits", kValueInt32, raw<int32_t>(123456), with([](auto& f) {
       f.thousandSeparator = 1;
       f.thousandSymbol = ',';
     }),
     "[123,456.00]@3", "123,456.00"},
    {"grouped nine digits", kValueNumber, raw(12345678900.0), with([](auto& f) {
       f.thousandSeparator = 1;
       f.thousandSymbol = ',';
     }),
     "[123,456,789.00]@3", "123,456,789.00"},
    {"decimal symbol", kValueNumber, raw(150.0), with([](auto& f) { f.decimalSymbol = ','; }), "[1,50]@3", "1,50"},
    {"NaN is shown, not read past", kValueNumber, raw(std::numeric_limits<double>::quiet_NaN()),
     with([](auto&) {}), "[nan]@3", "nan"},
    // Currency symbol and sign placement.
    {"sign before floating symbol", kValueCurrency, raw(-1250.0), with(kDollarFloat), "[-$12.50]@3", "-$12.50"},
    {"symbol outside the sign", kValueCurrency, raw(-1250.0), with([](auto& f) {
       // This switch puts the symbol before the sign, $- where the row above has -$.
       kDollarFloat(f);
       f.currencyOutsideNegative = 1;
     }),
     "[$-12.50]@3", "$-12.50"},
    {"bracketed", kValueCurrency, raw(-1250.0), with([](auto& f) {
       // Under right alignment the opening bracket and the symbol are merged into the body, while
       // the closing bracket stays in a part of its own.
       kDollarFloat(f);
       f.negativeType = kNegativeBracketed;
     }),
     "[($12.50]fr()|))@3", "($12.50)"},
    {"bracketed positive reserves its room", kValueCurrency, raw(1250.0), with([](auto& f) {
       // A positive amount reserves the width of the closing bracket without printing it, so its
       // last digit can stand in the same column as that of a bracketed amount.
       kDollarFloat(f);
       f.negativeType = kNegativeBracketed;
     }),
     "[$12.50]fr()|)@3", "$12.50"},
    {"trailing sign after right symbol", kValueCurrency, raw(-1250.0), with([](auto& f) {
       // Symbol and trailing minus share the floating right part, with the sign outermost;
       // currencyOutsideNegative in the next row swaps the two.
       kDollarFloat(f);
       f.leftCurrency = 0;
       f.negativeType = kNegativeTrailing;
     }),
     "[12.50]fr($-|$-)@3", "12.50$-"},
    {"trailing sign inside right symbol", kValueCurrency, raw(-1250.0), with([](auto& f) {
       kDollarFloat(f);
       f.leftCurrency = 0;
       f.negativeType = kNegativeTrailing;
       f.currencyOutsideNegative = 1;
     }),
     "[12.50]fr(-$|-$)@3", "12.50-$"},
    {"left alignment merges the right part", kValueCurrency, raw(-1250.0), with([](auto& f) {
       // Left alignment merges the right part into the body, the mirror of what right alignment
       // does with the left part.
       kDollarFloat(f);
       f.leftCurrency = 0;
       f.negativeType = kNegativeTrailing;
       f.alignment = kAlignLeft;
     }),
     "[12.50$-]@1", "12.50$-"},
    {"centre keeps floating parts apart", kValueCurrency, raw(-1250.0), with([](auto& f) {
       // Centring leaves -$ in the floating left part instead of merging it, yet the joined text
       // is the same as under right alignment.
       kDollarFloat(f);
       f.alignment = kAlignCenter;
     }),
     "fl(-$|-$)[12.50]@2", "-$12.50"},
    {"fixed symbol takes the sign inside", kValueCurrency, raw(-1250.0), with([](auto& f) {
       // A fixed symbol gets the fixed left part even under right alignment. The leading minus
       // goes with it, which leaves the body unsigned.
       kDollarFloat(f);
       f.symbolType = kSymbolFixed;
     }),
     "FL0(-$|-$)[12.50]@3", "-$12.50"},
    {"fixed symbol outside the sign", kValueCurrency, raw(-1250.0), with([](auto& f) {
       // With the symbol outside the sign, only $ is fixed. The minus moves into the body beside
       // the digits, and the part's flag is no longer 0.
       kDollarFloat(f);
       f.symbolType = kSymbolFixed;
       f.currencyOutsideNegative = 1;
     }),
     "FL($|$)[-12.50]@3", "$-12.50"},
    {"fixed right symbol, leading minus", kValueCurrency, raw(-1250.0), with([](auto& f) {
       // Symbol and sign are on opposite sides here, so the minus stays in the body with the
       // digits.
       kDollarFloat(f);
       f.symbolType = kSymbolFixed;
       f.leftCurrency = 0;
     }),
     "[-12.50]FR0($|$)@3", "-12.50$"},
    {"one symbol per page reserves its room", kValueCurrency, raw(1250.0), with([](auto& f) {
       // This row passes symbolWanted as 0: the part still reserves -$ but prints nothing, so the
       // amount can keep its place. The minus is reserved although the amount is positive.
       kDollarFloat(f);
       f.symbolType = kSymbolFixed;
       f.oneSymbolPerPage = 1;
     }),
     "FL0(-$|)[12.50]@3", "12.50", 0},
    {"one symbol per page, symbol wanted", kValueCurrency, raw(1250.0), with([](auto& f) {
       kDollarFloat(f);
       f.oneSymbolPerPage = 1;
     }),
     "[$12.50]@3", "$12.50", 1},
    {"symbol without terminator is cut to four", kValueCurrency, raw(100.0), with([](auto& f) {
       // Five bytes fill the symbol and leave no terminator. Only the first four are used, so the
       // formatter must not read the member as an ordinary C string.
       kDollarFloat(f);
       std::memcpy(f.symbol, "EURXY", 5);
     }),
     "[EURX1.00]@3", "EURX1.00"},
    // Booleans.
    {"true", kValueBoolean, raw<int16_t>(1), with([](auto&) {}), "[True]@1", "True"},
    {"no", kValueBoolean, raw<int16_t>(0), with([](auto& f) { f.outputType = kBoolYesNo; }), "[No]@1", "No"},
    {"one", kValueBoolean, raw<int16_t>(-1), with([](auto& f) { f.outputType = kBoolOneZero; }), "[1]@1", "1"},
    {"unknown output type", kValueBoolean, raw<int16_t>(0), with([](auto& f) { f.outputType = 5; }), "[????]@1",
     "????"},
    // Dates and times.
    {"day month long year with points", kValueDate, date(1997, 3, 5), with([](auto& f) {
       f.order = kOrderDMY;
       f.dayType = kDayLeading;
       f.monthType = kMonthLeading;
       f.yearType = kYearLong;
       std::strcpy(f.separator1, ".");
       std::strcpy(f.separator2, ".");
     }),
     "[05.03.1997]@1", "05.03.1997"},
    {"numeric day is blank padded", kValueDate, date(1997, 3, 5), with([](auto& f) { f.order = kOrderMDY; }),
     "[3/ 5/97]@1", "3/ 5/97"},
    {"no year: month then separator 2", kValueDate, date(1997, 3, 5), with([](auto& f) {
       // Leaving out the year drops separator 1 with it; separator 2 still stands between month
       // and day.
       f.yearType = kYearNone;
       std::strcpy(f.separator2, "-");
     }),
     "[3- 5]@1", "3- 5"},
    {"year alone", kValueDate, date(2004, 11, 5), with([](auto& f) {
       // With only the year left, neither separator is written.
       f.dayType = kDayNone;
       f.monthType = kMonthNone;
     }),
     "[04]@1", "04"},
    {"month names", kValueDate, date(1997, 12, 25), with([](auto& f) {
       f.order = kOrderMDY;
       f.monthType = kMonthLong;
       f.yearType = kYearLong;
       std::strcpy(f.separator1, " ");
       std::strcpy(f.separator2, ", ");
     }),
     "[December 25, 1997]@1", "December 25, 1997"},
    {"short month name", kValueDate, date(1997, 1, 25), with([](auto& f) {
       f.order = kOrderDMY;
       f.monthType = kMonthShort;
       std::strcpy(f.separator1, "-");
       std::strcpy(f.separator2, "-");
     }),
     "[25-Jan-97]@1", "25-Jan-97"},
    {"no date", kValueDate, raw<int32_t>(-1), with([](auto&) {}), "[]@1", ""},
    {"separator without terminator is cut to five", kValueDate, date(1997, 3, 5), with([](auto& f) {
       // Fills all six bytes without a terminator, of which five are used. The order is the base
       // format's: year, separator 1, month, separator 2, then the blank-padded day.
       std::memcpy(f.separator1, "<<<<<<", 6);
     }),
     "[97<<<<<3/ 5]@1", "97<<<<<3/ 5"},
    {"hours past a day", kValueTime, raw<int32_t>(90061), with([](auto&) {}), "[25:01:01]@1", "25:01:01"},
    {"without seconds", kValueTime, raw<int32_t>(90061), with([](auto& f) { f.showSeconds = 0; }), "[25:01]@1",
     "25:01"},
    // Texts.
    {"string to its first line", kValueString, text("ab\rcd"), with([](auto&) {}), "[ab]@1", "ab"},
    {"string to line feed", kValueString, text("ab\ncd"), with([](auto& f) { f.alignment = kAlignRight; }),
     "[ab]@3", "ab"},
    {"memo keeps its lines", kValueMemo, text("ab\rcd"), with([](auto&) {}), "[ab\rcd]@1", "ab\rcd"},
    // The older 64-byte record converted.
    {"older record rounds to its decimals", kValueNumber, raw(123.9), older({}), "[1.24]@3", "1.24"},
    {"older record with cut", kValueNumber, raw(123.9), older({.rounding = 2}), "[1.00]@3", "1.00"},
    {"older record symbol and grouping", kValueCurrency, raw(-123456.0), older({.negativeType = kNegativeLeading,
                                                                                 .thousandSeparator = 1,
                                                                                 .symbolType = kSymbolFloat,
                                                                                 .thousandSymbol = '.',
                                                                                 .decimalSymbol = ','},
                                                                                true),
     "[-$1.234,56]@3", "-$1.234,56"},
    {"older record's symbol only for currency", kValueNumber, raw(100.0), older({.symbolType = kSymbolFloat}),
     "[1.00]@3", "1.00"},
    {"older record date", kValueDate, date(1997, 3, 5), older({.order = kOrderDMY,
                                                                .dayType = kDayLeading,
                                                                .monthType = kMonthLeading,
                                                                .yearType = kYearLong,
                                                                .separator1 = '.',
                                                                .separator2 = '/'}),
     "[05.03/1997]@1", "05.03/1997"},
    {"older record time", kValueTime, raw<int32_t>(3723), older({.showSeconds = 0}), "[01:02]@1", "01:02"},
};

class FormatTable : public ::testing::TestWithParam<FormatCase> {
 protected:
  // Runs before each row, so that state left in the resource module by an earlier test does not
  // carry over into this row's text.
  void SetUp() override { resetResourceModule(); }
};

TEST_P(FormatTable, FormatsTheValue) {
  const FormatCase& c = GetParam();
  const FieldFormatRecord format = c.format();
  char body[kValueBodySize];
  FormattedValueParts parts;
  // The parts hold only a pointer to the body, so this buffer has to stay alive until render has
  // read it.
  parts.body = body;
  ASSERT_EQ(formatFieldValueParts(c.type, c.value.data(), format, parts, c.symbolWanted), 1);
  EXPECT_EQ(render(parts), c.parts);

  char whole[kFormattedValueSize];
  ASSERT_EQ(formatFieldValue(c.type, c.value.data(), format, whole, c.symbolWanted), 1);
  EXPECT_STREQ(whole, c.whole);
}

INSTANTIATE_TEST_SUITE_P(Values, FormatTable, ::testing::ValuesIn(kCases), [](const auto& info) {
  std::string name = info.param.name;
  for (char& ch : name) {
    // GoogleTest allows only letters, digits and underscores here, and names must still differ
    // after the replacement. The cast matters because isalnum is undefined for negative char
    // values other than EOF.
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  }
  return name;
});

TEST(FormatFieldValueParts, NullValueBadTypeAndMissingBody) {
  char body[kValueBodySize] = "old";
  FormattedValueParts parts;
  // Leftovers in a side part and in the body show that a null value clears them. Null counts as
  // success: the result is 1, with an empty body and alignment 0.
  std::strcpy(parts.fixedLeftPrint, "x");
  parts.fixedLeftFlag = 0;
  parts.body = body;
  EXPECT_EQ(formatFieldValueParts(kValueCurrency, nullptr, kPlain, parts, 1), 1);
  EXPECT_EQ(render(parts), "[]@0");

  const int16_t value = 1;
  // Unlike a null value, a type code of 14 or -1 makes the call return 0, and so does a missing
  // body.
  EXPECT_EQ(formatFieldValueParts(14, &value, kPlain, parts, 1), 0);
  EXPECT_EQ(formatFieldValueParts(-1, &value, kPlain, parts, 1), 0);
  parts.body = nullptr;
  EXPECT_EQ(formatFieldValueParts(kValueInt16, &value, kPlain, parts, 1), 0);
  char whole[kFormattedValueSize];
  EXPECT_EQ(formatFieldValue(14, &value, kPlain, whole, 1), 0);
}

// Texts that would not fit are cut at the body's 255 characters, however
// large the number, its grouping, or its decimals.
TEST(FormatFieldValueParts, HugeValuesAreCutToTheBody) {
  struct Huge {
    int16_t type;
    double value;
    uint8_t decimals;
  };
  // These overflow in different ways: 1e300 hundredths has 299 digits before grouping, while 1.0
  // is 0.01, which with 255 decimals takes 257 characters.
  for (const Huge& h : {Huge{kValueNumber, 1e300, 2}, Huge{kValueNumber, -1e306, 255}, Huge{kValueNumber, 1.0, 255},
                        Huge{kValueCurrency, 1e308, 0}}) {
    FieldFormatRecord format = baseFormat();
    format.decimalPlaces = h.decimals;
    format.roundingType = 9;
    format.thousandSeparator = 1;
    format.thousandSymbol = '\'';
    format.negativeType = kNegativeBracketed;
    // Left alignment makes the negative value's closing bracket merge into a body that is already
    // full.
    format.alignment = kAlignLeft;
    // The eight extra bytes are filled with # to catch a write past the end; index kValueBodySize
    // is the first byte beyond the size the formatter may use.
    char body[kValueBodySize + 8];
    std::memset(body, '#', sizeof body);
    FormattedValueParts parts;
    parts.body = body;
    ASSERT_EQ(formatFieldValueParts(h.type, &h.value, format, parts, 1), 1);
    EXPECT_EQ(std::strlen(body), kValueBodySize - 1) << h.value;
    EXPECT_EQ(body[kValueBodySize], '#');
    char whole[kFormattedValueSize + 8];
    std::memset(whole, '#', sizeof whole);
    ASSERT_EQ(formatFieldValue(h.type, &h.value, format, whole, 1), 1);
    // The joined text is held only to an upper limit, while the body above must be filled exactly.
    EXPECT_LE(std::strlen(whole), kFormattedValueSize - 1);
    EXPECT_EQ(whole[kFormattedValueSize], '#');
  }
}

TEST(FormatFieldValueParts, LongTextsStopAt254) {
  const std::string line(300, 'a');
  char body[kValueBodySize];
  FormattedValueParts parts;
  parts.body = body;
  // Texts stop one character earlier than numbers do, at 254 and not 255, for strings and memos
  // alike.
  for (int16_t type : {kValueString, kValueMemo}) {
    ASSERT_EQ(formatFieldValueParts(type, line.c_str(), kPlain, parts, 1), 1);
    EXPECT_EQ(std::strlen(body), 254u);
  }
  // 254 characters is the longest memo that comes through uncut.
  const std::string memo(254, 'b');
  ASSERT_EQ(formatFieldValueParts(kValueMemo, memo.c_str(), kPlain, parts, 1), 1);
  EXPECT_EQ(std::string(body), memo);
}

TEST(FormatDateAndTimeValue, WriteTheBodyOnly) {
  // A plain TEST does not run FormatTable's SetUp, so the reset is repeated here, ahead of the
  // month name expected below.
  resetResourceModule();
  char body[kValueBodySize];
  FormattedValueParts parts;
  parts.body = body;
  // Marks a side part to show that the date formatter leaves it alone, whereas
  // formatFieldValueParts clears the side parts for a null value.
  std::strcpy(parts.floatLeftPrint, "kept");
  FieldFormatRecord format = baseFormat();
  format.yearType = kYearNone;
  format.monthType = kMonthShort;
  std::strcpy(format.separator2, " ");
  // Short month name, separator 2, then the day padded to two places: that is why two blanks
  // precede the 5.
  EXPECT_EQ(formatDateValue(dayNumberFromDate(1997, 3, 5), format, parts), 1);
  EXPECT_STREQ(body, "Mar  5");
  EXPECT_STREQ(parts.floatLeftPrint, "kept");
  EXPECT_EQ(formatTimeValue(59, format, parts), 1);
  EXPECT_STREQ(body, "00:00:59");
  // Called directly, the date formatter also returns 0 when there is no body to write to.
  parts.body = nullptr;
  EXPECT_EQ(formatDateValue(0, format, parts), 0);
}

}  // namespace
