#include "engine/foundation/field_format_record.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace {

uint16_t word(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b[at] | (b[at + 1] << 8)); }

// Every field holds a value of its own, so a field written at another
// field's offset, or two fields swapped, shows in the bytes.
FieldFormatRecord distinctRecord() {
  FieldFormatRecord f;
  f.suppressIfDuplicate = 0xA001;
  f.duplicateFlagWord = 0xA002;
  f.alignment = 0xA003;
  f.useSystemDefaults = 0xA004;
  f.suppressIfZero = 0xA005;
  f.negativeType = 0xA006;
  f.thousandSeparator = 0xA007;
  f.leadingZero = 0xA008;
  f.decimalPlaces = 0x09;
  f.roundingType = 0xA00A;
  f.symbolType = 0xA00B;
  f.fillFromSymbol = 0xA00C;
  f.oneSymbolPerPage = 0xA00D;
  f.leftCurrency = 0xA00E;
  f.currencyOutsideNegative = 0xA00F;
  f.thousandSymbol = '\'';
  f.decimalSymbol = ',';
  std::memcpy(f.symbol, "SFr.", 5);
  f.outputType = 0xA013;
  f.order = 0xA014;
  f.dayType = 0xA015;
  f.monthType = 0xA016;
  f.yearType = 0xA017;
  std::memcpy(f.separator1, "abcde", 6);
  std::memcpy(f.separator2, "fghij", 6);
  f.dateFlagWord = 0xA018;
  f.timeWord0 = 0xA019;
  f.twentyFourHourClock = 0xA01A;
  f.timeWord2 = 0xA01B;
  f.hourLeadingZero = 0xA01C;
  f.timeWord4 = 0xA01D;
  f.showSeconds = 0xA01E;
  f.wordWrap = 0xA01F;
  f.maxNLines = 0xA020;
  return f;
}

// The same record in its 76 bytes, written out offset by offset.
const uint8_t kDistinctRecordBytes[kFieldFormatSize] = {
    0x01, 0xA0,                    // 0 SuppressIfDuplicate
    0x02, 0xA0,                    // 2 flag word
    0x03, 0xA0,                    // 4 Alignment
    0x04, 0xA0,                    // 6 UseSystemDefaults
    0x05, 0xA0,                    // 8 SuppressIfZero
    0x06, 0xA0,                    // 10 NegativeType
    0x07, 0xA0,                    // 12 ThousandSeparator
    0x08, 0xA0,                    // 14 LeadingZero
    0x09,                          // 16 DecimalPlaces
    0x0A, 0xA0,                    // 17 RoundingType
    0x0B, 0xA0,                    // 19 SymbolType
    0x0C, 0xA0,                    // 21 FillFromSymbol
    0x0D, 0xA0,                    // 23 OneSymbolPerPage
    0x0E, 0xA0,                    // 25 LeftCurrency
    0x0F, 0xA0,                    // 27 CurrencyOutsideNegative
    '\'',                          // 29 ThousandSymbol
    ',',                           // 30 DecimalSymbol
    'S', 'F', 'r', '.', 0,         // 31 Symbol
    0x13, 0xA0,                    // 36 OutputType
    0x14, 0xA0,                    // 38 Order
    0x15, 0xA0,                    // 40 DayType
    0x16, 0xA0,                    // 42 MonthType
    0x17, 0xA0,                    // 44 YearType
    'a', 'b', 'c', 'd', 'e', 0,    // 46 Separator1
    'f', 'g', 'h', 'i', 'j', 0,    // 52 Separator2
    0x18, 0xA0,                    // 58 date word
    0x19, 0xA0,                    // 60 time word
    0x1A, 0xA0,                    // 62 24-hour clock
    0x1B, 0xA0,                    // 64 time word
    0x1C, 0xA0,                    // 66 hour leading zero
    0x1D, 0xA0,                    // 68 time word
    0x1E, 0xA0,                    // 70 show seconds
    0x1F, 0xA0,                    // 72 WordWrap
    0x20, 0xA0,                    // 74 MaxNLines
};

std::string hexOf(const uint8_t* bytes, size_t count) {
  std::string text;
  char digits[4];
  for (size_t i = 0; i < count; ++i) {
    std::snprintf(digits, sizeof digits, "%02X ", bytes[i]);
    text += digits;
  }
  return text;
}

TEST(FieldFormatRecord, FieldsSitAtTheirOffsets) {
  const FieldFormatRecord f = distinctRecord();
  std::vector<uint8_t> b(kFieldFormatSize, 0xEE);
  writeFieldFormat(f, b.data());
  for (size_t at = 0; at < kFieldFormatSize; ++at) EXPECT_EQ(b[at], kDistinctRecordBytes[at]) << "offset " << at;
  EXPECT_EQ(readFieldFormat(kDistinctRecordBytes), f);

  // In record 0x1006 the format follows the field's offset and width.
  std::vector<uint8_t> body(kPlacedFieldFormatSize, 0xEE);
  writePlacedFieldFormat(0x0102, 0x0304, f, body.data());
  EXPECT_EQ(word(body, 0), 0x0102);
  EXPECT_EQ(word(body, 2), 0x0304);
  EXPECT_EQ(std::memcmp(body.data() + 4, kDistinctRecordBytes, kFieldFormatSize), 0);
}

TEST(FieldFormatRecord, PlacedFieldRecordLengths) {
  FieldFormatRecord f;
  f.wordWrap = 2;
  f.maxNLines = 4;
  std::vector<uint8_t> body(kPlacedFieldFormatSize);
  writePlacedFieldFormat(-30, 1440, f, body.data());
  EXPECT_EQ(word(body, 0), 0xFFE2);
  EXPECT_EQ(word(body, 2), 1440);
  EXPECT_EQ(word(body, 4 + 72), 2);

  int16_t offset = 0, width = 0;
  FieldFormatRecord read;
  ASSERT_TRUE(readPlacedFieldFormat(body, offset, width, read));
  EXPECT_EQ(offset, -30);
  EXPECT_EQ(width, 1440);
  EXPECT_EQ(read, f);

  // A word wrap outside 0..2 takes the line limit with it.
  body[4 + 72] = 3;
  ASSERT_TRUE(readPlacedFieldFormat(body, offset, width, read));
  EXPECT_EQ(read.wordWrap, 0);
  EXPECT_EQ(read.maxNLines, 0);

  for (size_t length : {0u, 63u, 65u, 76u, 79u, 81u}) {
    std::vector<uint8_t> wrong(length, 0);
    EXPECT_FALSE(readPlacedFieldFormat(wrong, offset, width, read)) << length;
  }
}

// The older 60-byte form, every field with a value of its own, offset by
// offset: one-character symbol and separators, the time words at 44.
std::vector<uint8_t> distinctOlderBytes() {
  const uint8_t bytes[kOlderFieldFormatSize] = {
      0x01, 0xB0,              // 0 SuppressIfDuplicate
      0x02, 0xB0,              // 2 flag word
      0x03, 0xB0,              // 4 Alignment
      0x04, 0xB0,              // 6 UseSystemDefaults
      0x05, 0xB0,              // 8 SuppressIfZero
      0x06, 0xB0,              // 10 NegativeType
      0x07, 0xB0,              // 12 ThousandSeparator
      0x08, 0xB0,              // 14 LeadingZero
      0x03,                    // 16 DecimalPlaces
      0x0A, 0xB0,              // 17 RoundingType
      0x0B, 0x00,              // 19 SymbolType
      0x0C, 0xB0,              // 21 FillFromSymbol
      0x0D, 0xB0,              // 23 OneSymbolPerPage
      0x0E, 0xB0,              // 25 LeftCurrency
      0x0F, 0xB0,              // 27 CurrencyOutsideNegative
      '\'',                    // 29 ThousandSymbol
      ',',                     // 30 DecimalSymbol
      'F',                     // 31 Symbol
      0x13, 0xB0,              // 32 OutputType
      0x14, 0xB0,              // 34 Order
      0x15, 0xB0,              // 36 DayType
      kMonthLong, 0x00,        // 38 MonthType
      0x17, 0xB0,              // 40 YearType
      '.',                     // 42 Separator1
      '/',                     // 43 Separator2
      0x19, 0xB0,              // 44 time word
      0x1A, 0xB0,              // 46 24-hour clock
      0x1B, 0xB0,              // 48 time word
      0x1C, 0xB0,              // 50 hour leading zero
      0x1D, 0xB0,              // 52 time word
      0x1E, 0xB0,              // 54 show seconds
      0x55, 0x55, 0x55, 0x55,  // 56 past the last field: not read
  };
  return std::vector<uint8_t>(std::begin(bytes), std::end(bytes));
}

// What distinctOlderBytes converts to, field by field.
FieldFormatRecord convertedDistinctRecord() {
  FieldFormatRecord f;
  f.suppressIfDuplicate = 0xB001;
  f.duplicateFlagWord = 0xB002;
  f.alignment = 0xB003;
  f.useSystemDefaults = 0xB004;
  f.suppressIfZero = 0xB005;
  f.negativeType = 0xB006;
  f.thousandSeparator = 0xB007;
  f.leadingZero = 0xB008;
  f.decimalPlaces = 3;
  f.roundingType = 0xB00A;
  f.symbolType = 0x000B | kOlderSymbolTypeBit;
  f.fillFromSymbol = 0xB00C;
  f.oneSymbolPerPage = 0xB00D;
  f.leftCurrency = 0xB00E;
  f.currencyOutsideNegative = 0xB00F;
  f.thousandSymbol = '\'';
  f.decimalSymbol = ',';
  std::memcpy(f.symbol, "F\0\0\0", 5);
  f.outputType = 0xB013;
  f.order = 0xB014;
  f.dayType = 0xB015;
  f.monthType = kMonthLong;
  f.yearType = 0xB017;
  std::memcpy(f.separator1, ".\0\0\0\0", 6);
  std::memcpy(f.separator2, "/\0\0\0\0", 6);
  f.dateFlagWord = 0;  // the month is a name
  f.timeWord0 = 0xB019;
  f.twentyFourHourClock = 0xB01A;
  f.timeWord2 = 0xB01B;
  f.hourLeadingZero = 0xB01C;
  f.timeWord4 = 0xB01D;
  f.showSeconds = 0xB01E;
  f.wordWrap = 0;
  f.maxNLines = 0;
  return f;
}

void expectSameRecord(const FieldFormatRecord& actual, const FieldFormatRecord& expected) {
  uint8_t a[kFieldFormatSize], e[kFieldFormatSize];
  writeFieldFormat(actual, a);
  writeFieldFormat(expected, e);
  EXPECT_EQ(actual, expected) << "actual   " << hexOf(a, kFieldFormatSize) << "\nexpected " << hexOf(e, kFieldFormatSize);
}

TEST(FieldFormatRecord, OlderFormConverts) {
  const std::vector<uint8_t> older = distinctOlderBytes();
  expectSameRecord(convertOlderFieldFormat(older.data()), convertedDistinctRecord());

  // The same through record 0x1006 at 64 bytes.
  std::vector<uint8_t> body = {0xFE, 0xFF, 0xA0, 0x05};
  body.insert(body.end(), older.begin(), older.end());
  ASSERT_EQ(body.size(), kOlderPlacedFieldFormatSize);
  int16_t offset = 0, width = 0;
  FieldFormatRecord read;
  ASSERT_TRUE(readPlacedFieldFormat(body, offset, width, read));
  EXPECT_EQ(offset, -2);
  EXPECT_EQ(width, 0x05A0);
  expectSameRecord(read, convertedDistinctRecord());

  // Rounding 0 takes the code of the decimals; a numeric month sets the date word.
  std::vector<uint8_t> changed = older;
  changed[17] = 0;
  changed[18] = 0;
  changed[38] = kMonthLeading;
  FieldFormatRecord expected = convertedDistinctRecord();
  expected.roundingType = 10;
  expected.monthType = kMonthLeading;
  expected.dateFlagWord = 1;
  expectSameRecord(convertOlderFieldFormat(changed.data()), expected);
  changed[38] = kMonthShort;
  expected.monthType = kMonthShort;
  expected.dateFlagWord = 0;
  expectSameRecord(convertOlderFieldFormat(changed.data()), expected);
}

TEST(FieldFormatRecord, RoundingCodeOfDecimals) {
  const uint16_t expected[] = {2, 1, 9, 10, 11, 12, 13, 14, 15, 16, 17, 2, 2};
  for (unsigned decimals = 0; decimals < std::size(expected); ++decimals) {
    EXPECT_EQ(formatCodeOfKind(decimals), expected[decimals]) << decimals;
  }
}

}  // namespace
