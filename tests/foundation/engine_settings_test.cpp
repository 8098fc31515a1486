/*
 * Checks how the engine settings are read from the INI file and merged with the system formats of
 * WIN.INI. A test writes its INI lines, loads, and then inspects the one shared settings object
 * through engineSettings() or the lookup functions for formats, fonts and log-on values. Because
 * that object outlives a test, the fixture resets it before and after each one. The last test
 * needs none of this: it converts a font record to and from its stored bytes.
 */
#include "engine/foundation/engine_settings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "engine/foundation/field_value_type.h"
#include "engine/foundation/resource_module.h"
#include "engine/foundation/system_format_defaults.h"
#include "platform/kernel/memory.h"
#include "tests/support/temp_platform.h"

namespace {

// WIN.INI [intl] for every test: three currency digits, four number digits
// and the German separators, so that system values stand out from INI ones.
constexpr const char* kIntl =
    "[intl]\r\niCurrDigits=3\r\niDigits=4\r\nsCurrency=DM\r\nsDecimal=,\r\nsThousand=.\r\n"
    "sShortDate=dd.MM.yyyy\r\niNegCurr=8\r\n";

class EngineSettingsTest : public ovqtest::TempPlatform {
 protected:
  // The WIN.INI is written after the base class has set up the temporary directories, and before a
  // test builds any system defaults from it.
  void SetUp() override {
    TempPlatform::SetUp();
    resetResourceModule();
    resetEngineSettings();
    writeFile("WINDOWS/win.ini", kIntl);
  }
  void TearDown() override {
    resetEngineSettings();
    TempPlatform::TearDown();
  }

  // The engine's INI file with its one section holding the given lines.
  void writeIni(const std::string& lines) { writeFile("WINDOWS/qlw.ini", "[Orvanta Reports]\r\n" + lines); }

  // As the engine module reads the settings.
  static void load() {
    // The system defaults are built anew for each load, so a test that rewrites win.ini first gets
    // the new values. The false asks for all settings, not the fonts alone.
    const SystemFormatDefaults defaults;
    loadFontSettings();
    loadEngineSettings(defaults, false);
  }

  // Writes the lines as the INI file and reads all settings from it.
  const EngineSettings& loadIni(const std::string& lines) {
    // Returns the shared settings object, so a reference kept from one call shows the values of
    // the next load, not the earlier ones.
    writeIni(lines);
    load();
    return engineSettings();
  }

  // Gives the format a value type takes from the WIN.INI in force now, for comparison with what
  // the loader stored.
  static FieldFormatRecord systemDefault(int16_t type) {
    const SystemFormatDefaults defaults;
    FieldFormatRecord f;
    defaults.getDefaultFormat(type, f);
    return f;
  }
};

TEST_F(EngineSettingsTest, WithoutIniFileTheDefaults) {
  load();
  const EngineSettings& s = engineSettings();
  EXPECT_EQ(s.indexSpeed, 1);
  EXPECT_EQ(s.saveDataWithReport, 1);
  EXPECT_EQ(s.skipServerTypeDialog, 0);
  // With the key missing the driver list is an empty text in a real buffer. A null pointer is what
  // a failed allocation leaves instead.
  ASSERT_NE(s.databaseDllPath, nullptr);
  EXPECT_STREQ(s.driverDirectoryList(), "");
  EXPECT_STREQ(s.mailDestDll, "");
  EXPECT_EQ(s.mailDestType, 0);
  EXPECT_STREQ(s.serverLogOn.serverName, "");

  // Numeric, currency and date follow the system and so equal its defaults;
  // booleans and texts do not follow it.
  EXPECT_EQ(s.numericFormat, systemDefault(kValueNumber));
  EXPECT_EQ(s.currencyFormat, systemDefault(kValueCurrency));
  EXPECT_EQ(s.dateFormat, systemDefault(kValueDate));
  EXPECT_EQ(s.timeFormat, systemDefault(kValueTime));
  FieldFormatRecord text = systemDefault(kValueString);
  // The text format has the system's values but does not follow the system, so only this flag is
  // changed before comparing.
  text.useSystemDefaults = 0;
  EXPECT_EQ(s.textFormat, text);
  EXPECT_EQ(s.booleanFormat.useSystemDefaults, 0);

  // Section code 2000 has a default font family of 16, while 1000 and 8000 below have 0, so the
  // family default depends on the area.
  const FontSettingsRecord* keyed = defaultFieldFontSettings(2000);
  ASSERT_NE(keyed, nullptr);
  EXPECT_STREQ(keyed->faceName, "");
  EXPECT_EQ(keyed->family, 16);
  EXPECT_EQ(keyed->pointSize, 10);
  EXPECT_EQ(keyed->weight, 400);
  EXPECT_EQ(defaultFieldFontSettings(1000)->family, 0);
  EXPECT_EQ(defaultTextFontSettings(8000)->family, 0);
}

// One file with a bit of everything the readers meet.
TEST_F(EngineSettingsTest, ReadsTheFixture) {
  // The list is 141 characters long (15 + 120 + 6), more than the 80-byte buffer that the other
  // texts pass through, so it must be read by its own route.
  const std::string path = "C:\\DRIVERS\\SQL;" + std::string(120, 'x') + ";D:\\PD";
  writeIni(
      "IndexSpeed=No\r\n"
      "SaveDataWithReport=no\r\n"
      "SkipServerTypeDialog=YES\r\n"
      "DatabaseDLLPath=" + path + "\r\n"
      "MailDestDll=\"uxdmail.dll\"\r\n"
      "MailDestType=7 items\r\n"
      "ServerType=PDSODBC.DLL\r\n"
      "ServerName=\"Accounts\"\r\n"
      "UserID=clerk\r\n"
      "ReportDirectory=C:\\REPORTS\r\n"
      "RefreshOnEveryPrint=Yes\r\n"
      "NumericUseSystemDefaults=No\r\n"
      "NumericAlignment=Right\r\n"
      "NumericNegativeType=Bracketed\r\n"
      "NumericDecimalPlaces=259\r\n"
      "NumericRoundingType=100\r\n"
      "NumericSymbolType=Sliding\r\n"
      "NumericSymbol=\"EURO$\"\r\n"
      "NumericThousandSymbol=\"'\"\r\n"
      "NumericSuppressIfZero=yes\r\n"
      "BooleanOutputType=YN\r\n"
      "BooleanUseSystemDefaults=Yes\r\n"
      "DateOrder=mdy\r\n"
      "DateUseSystemDefaults=No\r\n"
      "DateSeparator1=/\r\n"
      "TextWordWrap=On\r\n"
      "TextMaxNLines=abc\r\n"
      "DetailFieldFontFace=\"Courier New\"\r\n"
      "DetailFieldFontPointSize=12\r\n"
      "DetailFieldFontItalic=Yes\r\n"
      "DetailFieldFontStruckOut=yes\r\n"
      "DetailFieldFontUnderlined=No\r\n"
      "DetailFieldFontWeight=700\r\n"
      "DetailFieldFontFamily=48\r\n"
      "GroupEnd1TextFontFace=Times New Roman\r\n"
      "GroupEnd1TextFontCharSet=2\r\n");
  load();
  const EngineSettings& s = engineSettings();
  EXPECT_EQ(s.indexSpeed, 0);
  EXPECT_EQ(s.saveDataWithReport, 1);  // only "No" reads as No
  EXPECT_EQ(s.skipServerTypeDialog, 1);
  EXPECT_EQ(std::string(s.driverDirectoryList()), path);
  EXPECT_STREQ(s.mailDestDll, "uxdmail.dll");
  // The number is read from the leading digits and stops at the space, so "7 items" gives 7.
  EXPECT_EQ(s.mailDestType, 7);

  const FieldFormatRecord& n = s.numericFormat;
  EXPECT_EQ(n.useSystemDefaults, 0);
  EXPECT_EQ(n.alignment, kAlignRight);
  EXPECT_EQ(n.negativeType, kNegativeBracketed);
  EXPECT_EQ(n.decimalPlaces, 3);  // 259, low 8 bits
  // Rounding to 100 has code 4, just as 10 has code 3 and 1000000 has code 8: the power of ten
  // plus two.
  EXPECT_EQ(n.roundingType, 4);
  EXPECT_EQ(n.symbolType, kSymbolNone);  // unknown name: the system's choice
  // The quotes go first, then the symbol is cut to four characters, so "EURO$" loses its last one.
  EXPECT_STREQ(n.symbol, "EURO");
  EXPECT_EQ(n.thousandSymbol, '\'');
  // No key in the file names a decimal symbol, so the comma comes from WIN.INI even though this
  // format does not follow the system.
  EXPECT_EQ(n.decimalSymbol, ',');
  EXPECT_EQ(n.suppressIfZero, 1);

  EXPECT_EQ(s.booleanFormat.outputType, kBoolYN);
  EXPECT_EQ(s.booleanFormat.useSystemDefaults, 1);
  EXPECT_EQ(s.dateFormat.order, kOrderDMY);  // choices are case-sensitive
  EXPECT_STREQ(s.dateFormat.separator1, "/");
  // Only the first separator has a key. The second keeps the dot found in the short date pattern
  // dd.MM.yyyy.
  EXPECT_STREQ(s.dateFormat.separator2, ".");
  EXPECT_EQ(s.textFormat.wordWrap, 2);
  // A value with no leading digits reads as 0.
  EXPECT_EQ(s.textFormat.maxNLines, 0);

  char buffer[kServerLogOnFieldSize];
  EXPECT_TRUE(getServerType(buffer, sizeof buffer));
  EXPECT_STREQ(buffer, "PDSODBC.DLL");
  EXPECT_TRUE(getServerName(buffer, sizeof buffer));
  EXPECT_STREQ(buffer, "Accounts");
  // A missing key gives false and an empty text, so the buffer holds a valid string on either
  // result.
  EXPECT_FALSE(getDatabaseName(buffer, sizeof buffer));
  EXPECT_STREQ(buffer, "");
  // With room for four bytes "clerk" becomes three characters and a terminator. The cut does not
  // count as a failure.
  EXPECT_TRUE(getUserID(buffer, 4));
  EXPECT_STREQ(buffer, "cle");
  EXPECT_FALSE(getDictFile(buffer, sizeof buffer));
  EXPECT_FALSE(getDataFile(buffer, sizeof buffer));
  ServerLogOnSettings copy;
  getServerLogOnSettings(copy);
  EXPECT_STREQ(copy.userID, "clerk");

  const FontSettingsRecord& detail = *defaultFieldFontSettings(4000);
  EXPECT_STREQ(detail.faceName, "Courier New");
  EXPECT_EQ(detail.pointSize, 12);
  // The flags combine the Yes keys: "yes" in lower case counts for StruckOut, and the No for
  // Underlined leaves that bit clear.
  EXPECT_EQ(detail.styleFlags, kFontItalic | kFontStruckOut);
  EXPECT_EQ(detail.weight, 700);
  EXPECT_EQ(detail.family, 48);
  // Field and text fonts of one area are kept apart. Detail set only the field font, so its text
  // font has no face; the first group end below is the reverse.
  EXPECT_STREQ(defaultTextFontSettings(4000)->faceName, "");
  EXPECT_STREQ(defaultTextFontSettings(5003)->faceName, "Times New Roman");
  EXPECT_EQ(defaultTextFontSettings(5003)->charSet, 2);
  EXPECT_EQ(defaultFieldFontSettings(5003)->charSet, 0);
}

// Only the exact word "No", after blanks and quotes are removed, turns a setting off. Other values
// count as Yes, even an empty one. A missing key keeps the setting's own default, which is why the
// first case gives 1 for one key and 0 for the other.
TEST_F(EngineSettingsTest, YesNoSpellings) {
  struct Case {
    const char* line;  // empty: the key is missing
    uint16_t indexSpeed, skipDialog;
  };
  const Case cases[] = {
      {"", 1, 0},       {"=Yes", 1, 1}, {"=No", 0, 0},  {"=no", 1, 1},
      {"=NO", 1, 1},    {"=yes", 1, 1}, {"=", 1, 1},    {"=\"No\"", 0, 0},
      {"= No ", 0, 0},  {"=Nope", 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const std::string value = c.line;
    writeIni(value.empty() ? "" : "IndexSpeed" + value + "\r\nSkipServerTypeDialog" + value + "\r\n");
    // Goes back to the defaults so that no value from the case before can pass for the result of
    // this one.
    resetEngineSettings();
    load();
    EXPECT_EQ(engineSettings().indexSpeed, c.indexSpeed);
    EXPECT_EQ(engineSettings().skipServerTypeDialog, c.skipDialog);
  }
}

TEST_F(EngineSettingsTest, CurrencyFollowsTheSystemOnlyWhenAsked) {
  const std::string keys =
      "CurrencyDecimalPlaces=1\r\nCurrencyRoundingType=10\r\nCurrencySymbol=EUR\r\n"
      "CurrencySymbolType=Fixed\r\nCurrencyThousandSeparator=No\r\nCurrencyAlignment=Center\r\n";

  writeIni(keys + "CurrencyUseSystemDefaults=No\r\n");
  load();
  // Refers to the shared settings, so it must be checked before the next load changes them.
  const FieldFormatRecord& own = engineSettings().currencyFormat;
  EXPECT_EQ(own.decimalPlaces, 1);
  EXPECT_EQ(own.roundingType, 3);
  EXPECT_STREQ(own.symbol, "EUR");

  // Merged: the system's digits and symbol come back; the field's own
  // grouping, symbol type, alignment and a rounding of its own stay.
  writeIni(keys + "CurrencyUseSystemDefaults=Yes\r\n");
  load();
  const FieldFormatRecord& merged = engineSettings().currencyFormat;
  // The three digits come from iCurrDigits in WIN.INI and replace the 1 of the file. The rounding
  // stays at code 3, because rounding to 10 is not what one decimal place would give by itself.
  EXPECT_EQ(merged.decimalPlaces, 3);
  EXPECT_EQ(merged.roundingType, 3);
  EXPECT_STREQ(merged.symbol, "DM");
  EXPECT_EQ(merged.symbolType, kSymbolFixed);
  EXPECT_EQ(merged.thousandSeparator, 0);
  EXPECT_EQ(merged.alignment, kAlignCenter);

  // A rounding that only matches the decimals follows the system's.
  writeIni("CurrencyDecimalPlaces=1\r\nCurrencyRoundingType=.1\r\n");
  load();
  // One decimal place and a rounding of .1 agree, so the rounding is not taken as a choice of its
  // own. With the system's three decimals it becomes code 10. No key asks for the system defaults
  // here, so following them is what a missing key means.
  EXPECT_EQ(engineSettings().currencyFormat.roundingType, 10);
}

TEST_F(EngineSettingsTest, RoundingNames) {
  struct Case {
    const char* value;
    uint16_t rounding;
  };
  // The Numeric system default has four decimals: rounding code 11.
  const Case cases[] = {{"None", 0}, {".1", 1}, {"1000000", 8}, {"0.00001", 12}, {"0.1", 11}, {"none", 11}};
  // Names must match exactly. "0.1" and "none" are not known spellings, although ".1" and "None"
  // are, so both fall back to the system's code 11.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    const std::string line = std::string("NumericRoundingType=") + c.value;
    EXPECT_EQ(loadIni("NumericUseSystemDefaults=No\r\n" + line + "\r\n").numericFormat.roundingType, c.rounding);
  }
}

TEST_F(EngineSettingsTest, TextValuesAndTheirQuotes) {
  struct Case {
    const char* value;
    const char* separator;
  };
  // Quotes are removed in pairs, even two pairs deep, and an empty pair gives an empty text. The
  // unquoted "/ab/cd/" shows the limit of five characters for a separator.
  const Case cases[] = {
      {".", "."}, {"\".\"", "."}, {"\"\"", ""}, {"\"\"-\"\"", "-"}, {"/ab/cd/", "/ab/c"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    const std::string line = std::string("DateSeparator1=") + c.value;
    EXPECT_STREQ(loadIni("DateUseSystemDefaults=No\r\n" + line + "\r\n").dateFormat.separator1, c.separator);
  }
}

// Every text but the driver list arrives through an 80-byte buffer; the list
// keeps its own 399 characters.
TEST_F(EngineSettingsTest, LongTextsAreCut) {
  // Longer than each of the limits below, so every text must be cut. One place in each buffer goes
  // to the terminator: 399, 79, and 31 for the face name, which is cut again to fit its 32-byte
  // field.
  const std::string longValue(450, 'p');
  writeIni("DatabaseDLLPath=" + longValue + "\r\nServerName=" + longValue + "\r\nMailDestDll=" + longValue +
           "\r\nDetailTextFontFace=" + longValue + "\r\n");
  load();
  const EngineSettings& s = engineSettings();
  EXPECT_EQ(std::string(s.driverDirectoryList()), longValue.substr(0, 399));
  EXPECT_EQ(std::string(s.serverLogOn.serverName), longValue.substr(0, 79));
  EXPECT_EQ(std::string(s.mailDestDll), longValue.substr(0, 79));
  EXPECT_EQ(std::string(defaultTextFontSettings(4000)->faceName), longValue.substr(0, 31));
}

TEST_F(EngineSettingsTest, Characters) {
  struct Case {
    const char* line;  // empty: the key is missing
    char thousand;
  };
  // The WIN.INI of this test has no thousands character.
  writeFile("WINDOWS/win.ini", "[intl]\r\nsThousand=\r\n");
  // The first character left after removing quotes counts, so "ab" gives 'a'. Quotes are needed to
  // keep a blank. A lone quote has no partner and stands for itself, and an empty pair means no
  // character.
  const Case cases[] = {
      {"", '\0'}, {"=\"'\"", '\''}, {"=\" \"", ' '}, {"=\"\"", '\0'}, {"=\"", '"'}, {"=ab", 'a'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const std::string line = c.line;
    const std::string key = line.empty() ? "" : "NumericThousandSymbol" + line + "\r\n";
    EXPECT_EQ(loadIni("NumericUseSystemDefaults=No\r\n" + key).numericFormat.thousandSymbol, c.thousand);
  }
}

TEST_F(EngineSettingsTest, DefaultFieldFormatByValueType) {
  writeIni(
      "NumericUseSystemDefaults=No\r\nNumericDecimalPlaces=2\r\nNumericRoundingType=0.01\r\n"
      "TextWordWrap=Off\r\nTextMaxNLines=3\r\nBooleanOutputType=YesNo\r\n");
  load();
  const EngineSettings& s = engineSettings();
  FieldFormatRecord f;

  getDefaultFieldFormat(kValueUInt16, f);
  // Whole numbers have no format of their own: they take the numeric one with decimals and
  // rounding set to zero, here instead of the 2 places in the file.
  FieldFormatRecord integer = s.numericFormat;
  integer.decimalPlaces = 0;
  integer.roundingType = 0;
  EXPECT_EQ(f, integer);
  // The call both fills the record passed in and returns the format, so the next line can check
  // the same result through f.
  EXPECT_EQ(getDefaultFieldFormat(kValueNumber, f), s.numericFormat);
  EXPECT_EQ(f.decimalPlaces, 2);
  EXPECT_EQ(getDefaultFieldFormat(kValueCurrency, f), s.currencyFormat);
  EXPECT_EQ(getDefaultFieldFormat(kValueBoolean, f).outputType, kBoolYesNo);
  EXPECT_EQ(getDefaultFieldFormat(kValueDate, f), s.dateFormat);
  EXPECT_EQ(getDefaultFieldFormat(kValueTime, f), s.timeFormat);
  EXPECT_EQ(getDefaultFieldFormat(kValueString, f), s.textFormat);
  EXPECT_EQ(f.maxNLines, 3);

  getDefaultFieldFormat(kValuePersistentMemo, f);
  // Memos use the text format but without word wrap and without a line limit, so the Off and the 3
  // lines of the file do not reach them.
  FieldFormatRecord memo = s.textFormat;
  memo.wordWrap = 0;
  memo.maxNLines = 0;
  EXPECT_EQ(f, memo);
  // A value type the function does not know gets the text format.
  EXPECT_EQ(getDefaultFieldFormat(42, f), s.textFormat);
}

TEST_F(EngineSettingsTest, FontsOnlyLeavesTheRestAlone) {
  writeIni("IndexSpeed=No\r\nPageFooterTextFontPointSize=8\r\n");
  load();
  writeIni("IndexSpeed=Yes\r\nPageFooterTextFontPointSize=14\r\nMailDestDll=x\r\n");
  const SystemFormatDefaults defaults;
  // With true only the fonts are read again. The INI file now differs in three keys, but just the
  // point size of the page footer may change; the other two settings keep what the first load gave
  // them.
  loadEngineSettings(defaults, true);
  EXPECT_EQ(engineSettings().indexSpeed, 0);
  EXPECT_STREQ(engineSettings().mailDestDll, "");
  EXPECT_EQ(defaultTextFontSettings(7000)->pointSize, 14);
}

TEST_F(EngineSettingsTest, AreasOfSectionCodes) {
  writeIni("GroupStart1FieldFontPointSize=9\r\nGrandTotalFieldFontPointSize=11\r\n");
  load();
  // Group areas take a whole range of codes, so 3000, 3001 and 3999 share the first group's font.
  // Other areas match their exact code only: 4000 is known but 4001 gives null, as 999 and -1 do.
  for (const int16_t code : {3000, 3001, 3999}) EXPECT_EQ(defaultFieldFontSettings(code)->pointSize, 9) << code;
  EXPECT_EQ(defaultFieldFontSettings(6000)->pointSize, 11);
  for (const int16_t code : {0, 999, 2001, 4001, 6500, 8001, -1}) {
    EXPECT_EQ(defaultFieldFontSettings(code), nullptr) << code;
    EXPECT_EQ(defaultTextFontSettings(code), nullptr) << code;
  }
}

TEST_F(EngineSettingsTest, NoMemoryForTheDriverListLeavesItEmpty) {
  writeIni("DatabaseDLLPath=C:\\PD\r\nMailDestDll=uxdmail.dll\r\n");
  const SystemFormatDefaults defaults;
  // The number is how many allocations still succeed, so 0 fails the very first one. The -1 below
  // turns this off again before the checks and later tests.
  plat::setAllocationFailure(0);
  loadEngineSettings(defaults, false);
  plat::setAllocationFailure(-1);
  EXPECT_EQ(engineSettings().databaseDllPath, nullptr);
  // The accessor turns the null pointer into an empty text, so callers need not test for it. The
  // mail setting shows that the load goes on after the failed allocation.
  EXPECT_STREQ(engineSettings().driverDirectoryList(), "");
  EXPECT_STREQ(engineSettings().mailDestDll, "uxdmail.dll");
}

TEST_F(EngineSettingsTest, FreeingAndReloadingKeepNoStaleBuffer) {
  writeIni("DatabaseDLLPath=C:\\PD\r\n");
  load();
  load();  // the first buffer is let go, not leaked
  EXPECT_STREQ(engineSettings().driverDirectoryList(), "C:\\PD");
  freeEngineSettings();
  // Freeing must also clear the pointer, because the fixture resets the settings again after the
  // test and the accessor still has to give an empty text.
  EXPECT_EQ(engineSettings().databaseDllPath, nullptr);
  EXPECT_STREQ(engineSettings().driverDirectoryList(), "");
}

// The current directory is kept whole, however long it is.
TEST_F(EngineSettingsTest, DataDirectoryIsTheCurrentDirectory) {
  const std::string dir = makeDir("DATA/" + std::string(90, 'd'));
  // The current directory belongs to the whole process, so it is remembered here and restored
  // before the result is compared.
  const std::filesystem::path before = std::filesystem::current_path();
  ASSERT_EQ(chdir(dir.c_str()), 0);
  load();
  const std::string kept = engineSettings().dataDirectory;
  std::filesystem::current_path(before);
  // The system reports the current directory with symbolic links resolved, so the expected path is
  // made canonical as well.
  EXPECT_EQ(std::filesystem::path(kept), std::filesystem::canonical(dir));
}

// The record is packed: a 32-byte face name, then fields two bytes apart from offset 32, one byte
// of style flags at 40 and the weight right after it at 41. Low bytes come first, so 0xBC and 0x02
// give 0x02BC, which is 700.
TEST(FontSettingsRecordTest, BytesFieldByField) {
  uint8_t bytes[kFontSettingsSize] = {};
  std::memcpy(bytes, "Arial", 5);
  bytes[32] = 0x20;  // family
  bytes[34] = 0x02;  // pitch
  bytes[36] = 0xA1;  // character set 161
  bytes[38] = 0x0C;  // 12 points
  bytes[40] = kFontItalic | kFontUnderlined;
  bytes[41] = 0xBC;  // weight 700
  bytes[42] = 0x02;

  const FontSettingsRecord font = readFontSettings(bytes);
  EXPECT_STREQ(font.faceName, "Arial");
  EXPECT_EQ(font.family, 0x20);
  EXPECT_EQ(font.pitch, 2);
  EXPECT_EQ(font.charSet, 161);
  EXPECT_EQ(font.pointSize, 12);
  EXPECT_EQ(font.styleFlags, kFontItalic | kFontUnderlined);
  EXPECT_EQ(font.weight, 700);

  uint8_t written[kFontSettingsSize];
  // Filled with a value other than zero, so that a byte the writer left out, padding included,
  // would differ from the input.
  std::memset(written, 0xEE, sizeof written);
  writeFontSettings(font, written);
  EXPECT_EQ(std::memcmp(written, bytes, kFontSettingsSize), 0);

  std::memset(bytes, 'F', kFontFaceNameSize);  // a face without terminator
  // When all 32 places hold letters the reader keeps 31 and ends the text itself, so a face name
  // in memory is always terminated.
  EXPECT_EQ(std::strlen(readFontSettings(bytes).faceName), kFontFaceNameSize - 1);
}

}  // namespace
