#include "engine/foundation/field_format_record.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

uint16_t word(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b[at] | (b[at + 1] << 8)); }

TEST(FieldFormatRecord, FieldsSitAtTheirOffsets) {
  FieldFormatRecord f;
  f.alignment = 0x0304;
  f.decimalPlaces = 7;
  f.roundingType = 0xA1B2;
  f.symbolType = 0x0102;
  f.thousandSymbol = '\'';
  f.decimalSymbol = ',';
  std::strcpy(f.symbol, "DM");
  f.outputType = 3;
  std::strcpy(f.separator1, ". ");
  std::strcpy(f.separator2, "--");
  f.dateFlagWord = 0x5858;
  f.showSeconds = 0x7070;
  f.maxNLines = 0x7474;
  std::vector<uint8_t> b(kFieldFormatSize, 0xEE);
  writeFieldFormat(f, b.data());

  EXPECT_EQ(word(b, 4), 0x0304);
  EXPECT_EQ(b[16], 7);
  EXPECT_EQ(word(b, 17), 0xA1B2);  // at an odd offset
  EXPECT_EQ(word(b, 19), 0x0102);
  EXPECT_EQ(b[29], '\'');
  EXPECT_EQ(b[30], ',');
  EXPECT_EQ(std::memcmp(&b[31], "DM\0\0\0", 5), 0);
  EXPECT_EQ(word(b, 36), 3);
  EXPECT_EQ(std::memcmp(&b[46], ". \0\0\0\0--\0\0\0\0", 12), 0);
  EXPECT_EQ(word(b, 58), 0x5858);
  EXPECT_EQ(word(b, 70), 0x7070);
  EXPECT_EQ(word(b, 74), 0x7474);
  EXPECT_EQ(readFieldFormat(b.data()), f);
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

// The older form carries one-character symbol and separators and the time
// words at 44; the date word follows the month type.
TEST(FieldFormatRecord, OlderFormConverts) {
  std::vector<uint8_t> older(kOlderFieldFormatSize, 0);
  older[2] = 1;                     // flag word
  older[16] = 3;                    // decimals, rounding 0
  older[19] = 2;                    // float symbol
  older[31] = 'F';
  older[38] = kMonthLong;           // month type
  older[42] = '.';
  older[43] = ' ';
  for (size_t i = 0; i < 6; ++i) older[44 + 2 * i] = static_cast<uint8_t>(i + 1);
  older[56] = 0x55;                 // past the last field: not read

  FieldFormatRecord f = convertOlderFieldFormat(older.data());
  EXPECT_EQ(f.duplicateFlagWord, 1);
  EXPECT_EQ(f.roundingType, 10);
  EXPECT_EQ(f.symbolType, 2 | kOlderSymbolTypeBit);
  EXPECT_STREQ(f.symbol, "F");
  EXPECT_STREQ(f.separator1, ".");
  EXPECT_STREQ(f.separator2, " ");
  EXPECT_EQ(f.dateFlagWord, 0);
  EXPECT_EQ(f.timeWord0, 1);
  EXPECT_EQ(f.twentyFourHourClock, 2);
  EXPECT_EQ(f.hourLeadingZero, 4);
  EXPECT_EQ(f.showSeconds, 6);
  EXPECT_EQ(f.wordWrap, 0);

  older[38] = kMonthLeading;
  older[17] = 5;
  f = convertOlderFieldFormat(older.data());
  EXPECT_EQ(f.dateFlagWord, 1);
  EXPECT_EQ(f.roundingType, 5);
}

TEST(FieldFormatRecord, RoundingCodeOfDecimals) {
  const uint16_t expected[] = {2, 1, 9, 10, 11, 12, 13, 14, 15, 16, 17, 2, 2};
  for (unsigned decimals = 0; decimals < std::size(expected); ++decimals) {
    EXPECT_EQ(formatCodeOfKind(decimals), expected[decimals]) << decimals;
  }
}

}  // namespace
