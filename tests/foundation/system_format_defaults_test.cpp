/*
 * Checks how the [intl] settings of win.ini become default formats for currency, number, date and
 * other field types. Tests that need settings write the file first and construct
 * SystemFormatDefaults afterwards, so that the object sees the new text. The resulting records are
 * compared field by field, and some are also run through formatFieldValue to check the printed
 * text. The last test merges the defaults into a field's own format and shows which choices
 * survive for each value type.
 */
#include "engine/foundation/system_format_defaults.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/foundation/day_number.h"
#include "engine/foundation/field_value_format.h"
#include "engine/foundation/field_value_type.h"
#include "engine/foundation/resource_module.h"
#include "tests/support/temp_platform.h"

namespace {

class SystemFormatDefaultsTest : public ovqtest::TempPlatform {
 protected:
  void SetUp() override {
    TempPlatform::SetUp();
    resetResourceModule();
  }
  // Takes complete key=value lines, each ended by CR LF, and puts the section header in front of
  // them. Call it before constructing the defaults under test.
  void writeIntl(const std::string& lines) { writeFile("WINDOWS/win.ini", "[intl]\r\n" + lines); }

  // The pointer must address storage that fits the type: a double for currency, an int32_t day
  // number for a date. The check is an EXPECT because gtest allows ASSERT only in functions that
  // return void.
  static std::string formatted(int16_t type, const void* value, const FieldFormatRecord& format) {
    char out[kFormattedValueSize];
    EXPECT_EQ(formatFieldValue(type, value, format, out, 1), 1);
    return out;
  }
};

TEST_F(SystemFormatDefaultsTest, WithoutWinIniTheBuiltInDefaults) {
  const SystemFormatDefaults defaults;
  const FieldFormatRecord& f = defaults.systemFormat();
  EXPECT_EQ(defaults.isA(), 5807);
  EXPECT_EQ(f.useSystemDefaults, 1);
  EXPECT_EQ(f.decimalPlaces, 2);
  // The code goes with the two decimals above. In these tests 2, 3 and 10 decimals give 9, 10 and
  // 17, the count plus 7.
  EXPECT_EQ(f.roundingType, 9);
  EXPECT_EQ(f.leadingZero, 1);
  EXPECT_EQ(f.thousandSeparator, 1);
  EXPECT_STREQ(f.symbol, "$");
  EXPECT_EQ(f.decimalSymbol, '.');
  EXPECT_EQ(f.thousandSymbol, ',');
  EXPECT_EQ(f.order, kOrderYMD);
  EXPECT_EQ(f.dayType, kDayLeading);
  EXPECT_EQ(f.monthType, kMonthLeading);
  EXPECT_EQ(f.yearType, kYearShort);
  EXPECT_STREQ(f.separator1, "-");
  EXPECT_EQ(f.twentyFourHourClock, 1);
  EXPECT_EQ(f.hourLeadingZero, 1);
  EXPECT_EQ(f.timeWord0, 0);
  EXPECT_EQ(f.timeWord2, 1);
  EXPECT_EQ(f.timeWord4, 1);
  EXPECT_EQ(f.showSeconds, 1);
  EXPECT_EQ(defaults.numberDigits(), 2);
  EXPECT_STREQ(defaults.getListSeparator(), ";");
}

// One iNegCurr value decides four things at once: the side of the currency symbol, the form of the
// negative, whether the symbol stands outside the sign, and whether it is fixed or floating.
struct NegCurrCase {
  int negCurr;
  uint16_t leftCurrency, negativeType, outside, symbolType;
  const char* text;  // -1234.50 in the currency default
};

TEST_F(SystemFormatDefaultsTest, NegativeCurrencyForms) {
  // Forms 2 and 6 are the ones with the symbol outside the sign, as in "$-1,234.50" against
  // "-$1,234.50" for form 1. Forms 0 to 7 float the symbol and the rest fix it. The negative
  // setting -3 gives the same result as 11.
  const NegCurrCase cases[] = {
      {0, 1, kNegativeBracketed, 0, kSymbolFloat, "($1,234.50)"},
      {1, 1, kNegativeLeading, 0, kSymbolFloat, "-$1,234.50"},
      {2, 1, kNegativeLeading, 1, kSymbolFloat, "$-1,234.50"},
      {3, 1, kNegativeTrailing, 0, kSymbolFloat, "$1,234.50-"},
      {4, 0, kNegativeBracketed, 0, kSymbolFloat, "(1,234.50$)"},
      {5, 0, kNegativeLeading, 0, kSymbolFloat, "-1,234.50$"},
      {6, 0, kNegativeTrailing, 1, kSymbolFloat, "1,234.50-$"},
      {7, 0, kNegativeTrailing, 0, kSymbolFloat, "1,234.50$-"},
      {8, 0, kNegativeLeading, 0, kSymbolFixed, "-1,234.50$"},
      {9, 1, kNegativeLeading, 0, kSymbolFixed, "-$1,234.50"},
      {10, 0, kNegativeTrailing, 0, kSymbolFixed, "1,234.50$-"},
      {11, 0, kNegativeBracketed, 0, kSymbolFixed, "(1,234.50$)"},
      {-3, 0, kNegativeBracketed, 0, kSymbolFixed, "(1,234.50$)"},
  };
  for (const NegCurrCase& c : cases) {
    writeIntl("iNegCurr=" + std::to_string(c.negCurr) + "\r\n");
    const SystemFormatDefaults defaults;
    FieldFormatRecord f;
    defaults.getDefaultFormat(kValueCurrency, f);
    EXPECT_EQ(f.leftCurrency, c.leftCurrency) << c.negCurr;
    EXPECT_EQ(f.negativeType, c.negativeType) << c.negCurr;
    EXPECT_EQ(f.currencyOutsideNegative, c.outside) << c.negCurr;
    EXPECT_EQ(f.symbolType, c.symbolType) << c.negCurr;
    // A currency value counts hundredths, so -123450.0 prints as 1,234.50 with its sign.
    const double value = -123450.0;
    EXPECT_EQ(formatted(kValueCurrency, &value, f), c.text) << c.negCurr;
  }
}

struct PictureCase {
  const char* picture;
  uint16_t order, dayType, monthType, yearType;
  const char* separator;
  const char* text;  // 1997-03-05
};

TEST_F(SystemFormatDefaultsTest, ShortDatePictures) {
  // The first part in the picture settles the order: day first gives DMY, month first MDY, year
  // first YMD. Doubled letters ask for a leading zero, and the year is long with four letters but
  // short with three. Surrounding quotes are ignored. A picture that lacks a part does not supply
  // the separator: "d.yy" prints with "-" and not with its dot.
  const PictureCase cases[] = {
      {"dd.MM.yyyy", kOrderDMY, kDayLeading, kMonthLeading, kYearLong, ".", "05.03.1997"},
      {"M/d/yy", kOrderMDY, kDayNumeric, kMonthNumeric, kYearShort, "/", "3/ 5/97"},
      {"yyyy-MM-dd", kOrderYMD, kDayLeading, kMonthLeading, kYearLong, "-", "1997-03-05"},
      {"\"d/M/yyy\"", kOrderDMY, kDayNumeric, kMonthNumeric, kYearShort, "/", " 5/3/97"},
      {"d.yy", kOrderDMY, kDayNumeric, kMonthNumeric, kYearShort, "-", " 5-3-97"},
      {"yy/MM", kOrderYMD, kDayNumeric, kMonthLeading, kYearShort, "-", "97-03- 5"},
      {"", kOrderYMD, kDayNumeric, kMonthNumeric, kYearShort, "-", "97-3- 5"},
  };
  const int32_t day = dayNumberFromDate(1997, 3, 5);
  for (const PictureCase& c : cases) {
    writeIntl(std::string("sShortDate=") + c.picture + "\r\n");
    const SystemFormatDefaults defaults;
    FieldFormatRecord f;
    defaults.getDefaultFormat(kValueDate, f);
    EXPECT_EQ(f.order, c.order) << c.picture;
    EXPECT_EQ(f.dayType, c.dayType) << c.picture;
    EXPECT_EQ(f.monthType, c.monthType) << c.picture;
    EXPECT_EQ(f.yearType, c.yearType) << c.picture;
    EXPECT_STREQ(f.separator1, c.separator) << c.picture;
    EXPECT_STREQ(f.separator2, c.separator) << c.picture;
    // A numeric day is padded with a blank to two places but a numeric month is not, so 5 March
    // comes out as "3/ 5/97" in month-first order.
    EXPECT_EQ(formatted(kValueDate, &day, f), c.text) << c.picture;
  }
}

TEST_F(SystemFormatDefaultsTest, SymbolsSeparatorsAndDigits) {
  // Values too long for their field are cut: the currency symbol keeps four characters and the
  // decimal symbol one. The 2 given for iTLZero does not turn the leading zero of the hour on.
  writeIntl("sCurrency=ABCDEF\r\nsThousand=\r\nsDecimal=,x\r\niCurrDigits=259\r\niLZero=0\r\n"
            "iTime=0\r\niTLZero=2\r\niDigits=3\r\nsList=" +
            std::string(100, 'L') + "\r\n");
  const SystemFormatDefaults defaults;
  const FieldFormatRecord& f = defaults.systemFormat();
  EXPECT_STREQ(f.symbol, "ABCD");
  EXPECT_EQ(f.thousandSymbol, 0);
  EXPECT_EQ(f.decimalSymbol, ',');
  EXPECT_EQ(f.decimalPlaces, 3);  // low 8 bits of 259
  // Here the rounding follows the reduced count of 3, unlike the number default, which looks at
  // the whole 16-bit count.
  EXPECT_EQ(f.roundingType, 10);
  EXPECT_EQ(f.leadingZero, 0);
  EXPECT_EQ(f.twentyFourHourClock, 0);
  EXPECT_EQ(f.hourLeadingZero, 0);
  EXPECT_STREQ(defaults.getListSeparator(), "");  // 100 characters: taken as empty

  // No thousands symbol: no grouping, even with the separator flag on.
  const double value = 12345678.9;
  // Read as hundredths the value is 123456.789, which three decimals show in full after the
  // decimal comma.
  EXPECT_EQ(formatted(kValueCurrency, &value, f), "ABCD123456,789");

  FieldFormatRecord number;
  defaults.getDefaultFormat(kValueNumber, number);
  EXPECT_EQ(number.decimalPlaces, 3);
  EXPECT_EQ(number.roundingType, 10);
  EXPECT_EQ(number.negativeType, kNegativeLeading);
  EXPECT_EQ(number.symbolType, kSymbolNone);
  FieldFormatRecord integer;
  defaults.getDefaultFormat(kValueInt32, integer);
  // Integers ignore the iDigits=3 that the number default has just taken.
  EXPECT_EQ(integer.decimalPlaces, 0);
  EXPECT_EQ(integer.roundingType, 0);
  EXPECT_EQ(integer.negativeType, kNegativeLeading);
  FieldFormatRecord boolean;
  defaults.getDefaultFormat(kValueBoolean, boolean);
  // A boolean receives the system format unchanged.
  EXPECT_EQ(boolean, f);
}

// The number default keeps the low byte of "iDigits" as its decimals, but
// takes its rounding from the whole 16-bit count.
TEST_F(SystemFormatDefaultsTest, NumberRoundingFollowsTheWholeDigitCount) {
  // 257 is 256 + 1: its low byte gives 1 decimal, but the whole count is too large for a rounding
  // code of its own and gets 2, as 11 does. 65537 is 65536 + 1, so its low 16 bits are 1 and it
  // behaves exactly like "1".
  struct Case {
    const char* digits;
    uint8_t decimals;
    uint16_t rounding;
  } cases[] = {
      {"1", 1, 1}, {"10", 10, 17}, {"257", 1, 2}, {"266", 10, 2}, {"11", 11, 2}, {"-2", 0xFE, 2}, {"65537", 1, 1},
  };
  for (const Case& c : cases) {
    writeIntl(std::string("iDigits=") + c.digits + "\r\n");
    const SystemFormatDefaults defaults;
    FieldFormatRecord number;
    defaults.getDefaultFormat(kValueNumber, number);
    EXPECT_EQ(number.decimalPlaces, c.decimals) << c.digits;
    EXPECT_EQ(number.roundingType, c.rounding) << c.digits;
  }
}

TEST_F(SystemFormatDefaultsTest, MergeKeepsTheFieldsOwnChoices) {
  writeIntl("iDigits=3\r\niNegCurr=1\r\n");
  const SystemFormatDefaults defaults;

  FieldFormatRecord own;
  own.alignment = kAlignCenter;
  own.suppressIfDuplicate = 1;
  own.duplicateFlagWord = 1;
  own.decimalPlaces = 2;
  own.roundingType = 9;  // the rounding of its decimals: follows the system
  own.thousandSeparator = 0;
  own.symbolType = kSymbolFixed;
  own.negativeType = kNegativeBracketed;
  own.outputType = kBoolYN;
  own.wordWrap = 2;
  own.maxNLines = 4;

  // mergeDefaults writes into the record it is given, so every case starts from a fresh copy of
  // the same field format.
  FieldFormatRecord number = own;
  defaults.mergeDefaults(kValueNumber, number);
  EXPECT_EQ(number.alignment, kAlignCenter);
  EXPECT_EQ(number.suppressIfDuplicate, 1);
  EXPECT_EQ(number.duplicateFlagWord, 1);
  // Decimals, rounding and the negative form come from the system, while alignment, duplicate
  // suppression, the separator flag and the symbol type stay the field's own. Boolean output and
  // word wrap mean nothing to a number and are reset.
  EXPECT_EQ(number.decimalPlaces, 3);
  EXPECT_EQ(number.roundingType, 10);
  EXPECT_EQ(number.thousandSeparator, 0);
  EXPECT_EQ(number.symbolType, kSymbolFixed);
  EXPECT_EQ(number.negativeType, kNegativeLeading);
  EXPECT_EQ(number.outputType, kBoolTrueFalse);
  EXPECT_EQ(number.wordWrap, 0);

  FieldFormatRecord ownRounding = own;
  // Code 5 is not the one that belongs to 2 decimals (9), so the field is taken to have chosen its
  // own rounding, and its decimals are kept along with it.
  ownRounding.roundingType = 5;
  defaults.mergeDefaults(kValueCurrency, ownRounding);
  EXPECT_EQ(ownRounding.roundingType, 5);
  EXPECT_EQ(ownRounding.decimalPlaces, 2);

  // More than 10 decimals never match a rounding code.
  FieldFormatRecord manyDecimals = own;
  manyDecimals.decimalPlaces = 11;
  // The number default pairs 11 digits with this same code, yet the merge still treats it as the
  // field's own choice and does not replace it with 10.
  manyDecimals.roundingType = 2;
  defaults.mergeDefaults(kValueNumber, manyDecimals);
  EXPECT_EQ(manyDecimals.roundingType, 2);

  FieldFormatRecord boolean = own;
  defaults.mergeDefaults(kValueBoolean, boolean);
  // A boolean keeps its output type, but its symbol type and separator flag now come from the
  // system, the reverse of the number case.
  EXPECT_EQ(boolean.outputType, kBoolYN);
  EXPECT_EQ(boolean.symbolType, kSymbolFloat);
  EXPECT_EQ(boolean.thousandSeparator, 1);

  // The three text types keep the wrap setting and the line limit, which other types lose, and
  // drop the boolean output type.
  for (int16_t type : {kValueString, kValueMemo, kValuePersistentMemo}) {
    FieldFormatRecord text = own;
    defaults.mergeDefaults(type, text);
    EXPECT_EQ(text.wordWrap, 2);
    EXPECT_EQ(text.maxNLines, 4);
    EXPECT_EQ(text.outputType, kBoolTrueFalse);
  }
  FieldFormatRecord date = own;
  defaults.mergeDefaults(kValueDate, date);
  EXPECT_EQ(date.wordWrap, 0);
  EXPECT_EQ(date.alignment, kAlignCenter);
}

}  // namespace
