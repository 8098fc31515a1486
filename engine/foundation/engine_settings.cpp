#include "engine/foundation/engine_settings.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/foundation/engine_strings.h"
#include "engine/foundation/field_value_type.h"
#include "engine/foundation/message_box.h"
#include "engine/foundation/string_helpers.h"
#include "engine/foundation/system_format_defaults.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/profile.h"

namespace {

// A text value arrives through a read buffer of this size, so at most 79
// characters of it count.
constexpr size_t kIniReadRoom = 80;
// Room of the product strings that name the INI file and its section.
constexpr int kProductStringRoom = 128;

using ChoiceList = std::span<const char* const>;

constexpr const char* kAlignmentChoices[] = {"Default", "Left", "Center", "Right", "Decimal"};
constexpr const char* kNegativeTypeChoices[] = {"None", "Leading", "Trailing", "Bracketed"};
constexpr const char* kRoundingTypeChoices[] = {"None", ".1",      "1",      "10",      "100",
                                                "1000", "10000",   "100000", "1000000", "0.01",
                                                "0.001", "0.0001", "0.00001"};
constexpr const char* kSymbolTypeChoices[] = {"None", "Fixed", "Float"};
constexpr const char* kOutputTypeChoices[] = {"TrueFalse", "TF", "YesNo", "YN", "10"};
constexpr const char* kOrderChoices[] = {"YMD", "DMY", "MDY"};
constexpr const char* kDayTypeChoices[] = {"Numeric", "Leading", "None"};
constexpr const char* kMonthTypeChoices[] = {"Numeric", "Leading", "Short", "Long", "None"};
constexpr const char* kYearTypeChoices[] = {"Short", "Long", "None"};
constexpr const char* kWordWrapChoices[] = {"Default", "Off", "On"};

// The limits of the texts inside the format record and the font record.
constexpr size_t kSymbolLimit = kFormatSymbolSize - 1;
constexpr size_t kSeparatorLimit = kFormatSeparatorSize - 1;
constexpr size_t kFaceNameLimit = kFontFaceNameSize - 1;

// The readers of the value forms, over one INI file and section. A key is
// the group prefix written directly before the key name.
class IniSettingsReader {
 public:
  IniSettingsReader(std::string file, std::string section) : file_(std::move(file)), section_(std::move(section)) {}

  // Lets the profile layer drop what it may hold of the file.
  void flush() const {
    if (!file_.empty()) plat::writePrivateProfileString(nullptr, nullptr, nullptr, file_.c_str());
  }

  // Only exactly "No" reads as No; any other value present reads as Yes.
  void readIniYesNo(std::string_view prefix, std::string_view name, uint16_t& setting) const {
    const std::optional<std::string> value = find(prefix, name);
    if (value) setting = *value == "No" ? 0 : 1;
  }

  // A missing key or a value without digits keeps the setting; the number is
  // kept in the setting's own width.
  template <typename T>
  void readIniInt(std::string_view prefix, std::string_view name, T& setting) const {
    if (file_.empty()) return;
    const std::optional<int32_t> value = plat::findProfileInt(file_, section_, key(prefix, name));
    if (value) setting = static_cast<T>(*value);
  }

  // `setting` holds limit + 1 bytes. The value (or, when the key is missing,
  // the current text) is cut to readRoom - 1 characters, then to the limit;
  // a result of two characters or more enclosed in double quotes loses them.
  void readIniString(std::string_view prefix, std::string_view name, char* setting, size_t limit,
                     size_t readRoom = kIniReadRoom) const {
    std::string text = find(prefix, name).value_or(std::string(setting));
    text = cutQuoted(std::move(text), std::min(limit, readRoom - 1));
    std::memcpy(setting, text.data(), text.size());
    setting[text.size()] = '\0';
  }

  // The first character of the value read as a text; an empty value gives 0.
  // A missing key keeps the character as it is (also 0, which cannot be put
  // between quotes as a default text).
  void readIniChar(std::string_view prefix, std::string_view name, char& setting) const {
    const std::optional<std::string> value = find(prefix, name);
    if (!value) return;
    const std::string text = cutQuoted(*value, kIniReadRoom - 1);
    setting = text.empty() ? '\0' : text.front();
  }

  // The index of the first choice equal to the value (case counts); a
  // missing key or an unknown name keeps the setting.
  void readIniChoice(std::string_view prefix, std::string_view name, ChoiceList choices, uint16_t& setting) const {
    const std::optional<std::string> value = find(prefix, name);
    if (!value) return;
    for (size_t i = 0; i < choices.size(); ++i) {
      if (*value == choices[i]) {
        setting = static_cast<uint16_t>(i);
        return;
      }
    }
  }

 private:
  static std::string key(std::string_view prefix, std::string_view name) {
    std::string k(prefix);
    k += name;
    return k;
  }

  // Without a file name there is nothing to read (an empty name would stand
  // for WIN.INI).
  std::optional<std::string> find(std::string_view prefix, std::string_view name) const {
    if (file_.empty()) return std::nullopt;
    return plat::findProfileValue(file_, section_, key(prefix, name));
  }

  static std::string cutQuoted(std::string text, size_t limit) {
    if (text.size() > limit) text.resize(limit);
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
    return text;
  }

  std::string file_;
  std::string section_;
};

std::string productString(uint16_t id) {
  char buffer[kProductStringRoom];
  if (!loadResourceString(id, buffer, kProductStringRoom)) return {};
  return buffer;
}

IniSettingsReader engineIniReader() {
  return IniSettingsReader(productString(kStringIniFileName), productString(kStringIniSectionName));
}

// The areas with default fonts, in SectionCode order.
enum FontArea : size_t {
  kAreaTitlePage,
  kAreaPageHeader,
  kAreaGroupHeader,
  kAreaDetails,
  kAreaGroupFooter,
  kAreaGrandTotal,
  kAreaPageFooter,
  kAreaSummaryPage,
  kAreaCount,
};

struct AreaFonts {
  FontSettingsRecord field;
  FontSettingsRecord text;
};

struct KeyedArea {
  FontArea area;
  const char* fieldPrefix;
  const char* textPrefix;
};

constexpr KeyedArea kKeyedAreas[] = {
    {kAreaPageHeader, "PageHeaderFieldFont", "PageHeaderTextFont"},
    {kAreaGroupHeader, "GroupStart1FieldFont", "GroupStart1TextFont"},
    {kAreaDetails, "DetailFieldFont", "DetailTextFont"},
    {kAreaGroupFooter, "GroupEnd1FieldFont", "GroupEnd1TextFont"},
    {kAreaGrandTotal, "GrandTotalFieldFont", "GrandTotalTextFont"},
    {kAreaPageFooter, "PageFooterFieldFont", "PageFooterTextFont"},
};

// The settings and fonts as the library starts with them: empty faces,
// family 0, 10 points, weight 400.
EngineSettings g_settings;
std::array<AreaFonts, kAreaCount> g_fonts;

std::optional<FontArea> areaOfSection(int16_t sectionCode) {
  if (sectionCode >= 3000 && sectionCode <= 3999) return kAreaGroupHeader;
  if (sectionCode >= 5000 && sectionCode <= 5999) return kAreaGroupFooter;
  switch (sectionCode) {
    case 1000: return kAreaTitlePage;
    case 2000: return kAreaPageHeader;
    case 4000: return kAreaDetails;
    case 6000: return kAreaGrandTotal;
    case 7000: return kAreaPageFooter;
    case 8000: return kAreaSummaryPage;
    default: return std::nullopt;
  }
}

void readStyleFlag(const IniSettingsReader& ini, std::string_view prefix, std::string_view name, uint8_t flag,
                   uint8_t& flags) {
  uint16_t on = (flags & flag) ? 1 : 0;
  ini.readIniYesNo(prefix, name, on);
  flags = static_cast<uint8_t>(on ? (flags | flag) : (flags & ~flag));
}

void readFont(const IniSettingsReader& ini, std::string_view prefix, FontSettingsRecord& font) {
  font = FontSettingsRecord{};
  font.family = 16;
  ini.readIniString(prefix, "Face", font.faceName, kFaceNameLimit);
  ini.readIniInt(prefix, "Family", font.family);
  ini.readIniInt(prefix, "Pitch", font.pitch);
  ini.readIniInt(prefix, "CharSet", font.charSet);
  ini.readIniInt(prefix, "PointSize", font.pointSize);
  readStyleFlag(ini, prefix, "Italic", kFontItalic, font.styleFlags);
  readStyleFlag(ini, prefix, "Underlined", kFontUnderlined, font.styleFlags);
  readStyleFlag(ini, prefix, "StruckOut", kFontStruckOut, font.styleFlags);
  ini.readIniInt(prefix, "Weight", font.weight);
}

void readCommonKeys(const IniSettingsReader& ini, std::string_view group, FieldFormatRecord& f) {
  ini.readIniYesNo(group, "SuppressIfDuplicate", f.suppressIfDuplicate);
  ini.readIniChoice(group, "Alignment", kAlignmentChoices, f.alignment);
  ini.readIniYesNo(group, "UseSystemDefaults", f.useSystemDefaults);
}

void readNumberKeys(const IniSettingsReader& ini, std::string_view group, FieldFormatRecord& f) {
  ini.readIniYesNo(group, "SuppressIfZero", f.suppressIfZero);
  ini.readIniChoice(group, "NegativeType", kNegativeTypeChoices, f.negativeType);
  ini.readIniYesNo(group, "ThousandSeparator", f.thousandSeparator);
  ini.readIniYesNo(group, "LeadingZero", f.leadingZero);
  ini.readIniInt(group, "DecimalPlaces", f.decimalPlaces);
  ini.readIniChoice(group, "RoundingType", kRoundingTypeChoices, f.roundingType);
  ini.readIniChoice(group, "SymbolType", kSymbolTypeChoices, f.symbolType);
  ini.readIniYesNo(group, "FillFromSymbol", f.fillFromSymbol);
  ini.readIniYesNo(group, "OneSymbolPerPage", f.oneSymbolPerPage);
  ini.readIniYesNo(group, "LeftCurrency", f.leftCurrency);
  ini.readIniYesNo(group, "CurrencyOutsideNegative", f.currencyOutsideNegative);
  ini.readIniChar(group, "ThousandSymbol", f.thousandSymbol);
  ini.readIniChar(group, "DecimalSymbol", f.decimalSymbol);
  ini.readIniString(group, "Symbol", f.symbol, kSymbolLimit);
}

void readFormatGroups(const IniSettingsReader& ini, EngineSettings& s) {
  readCommonKeys(ini, "Numeric", s.numericFormat);
  readNumberKeys(ini, "Numeric", s.numericFormat);

  readCommonKeys(ini, "Currency", s.currencyFormat);
  readNumberKeys(ini, "Currency", s.currencyFormat);

  readCommonKeys(ini, "Boolean", s.booleanFormat);
  ini.readIniChoice("Boolean", "OutputType", kOutputTypeChoices, s.booleanFormat.outputType);

  FieldFormatRecord& d = s.dateFormat;
  readCommonKeys(ini, "Date", d);
  ini.readIniChoice("Date", "Order", kOrderChoices, d.order);
  ini.readIniChoice("Date", "DayType", kDayTypeChoices, d.dayType);
  ini.readIniChoice("Date", "MonthType", kMonthTypeChoices, d.monthType);
  ini.readIniChoice("Date", "YearType", kYearTypeChoices, d.yearType);
  ini.readIniString("Date", "Separator1", d.separator1, kSeparatorLimit);
  ini.readIniString("Date", "Separator2", d.separator2, kSeparatorLimit);

  readCommonKeys(ini, "Text", s.textFormat);
  ini.readIniChoice("Text", "WordWrap", kWordWrapChoices, s.textFormat.wordWrap);
  ini.readIniInt("Text", "MaxNLines", s.textFormat.maxNLines);
}

void startFormats(const SystemFormatDefaults& defaults, EngineSettings& s) {
  defaults.getDefaultFormat(kValueNumber, s.numericFormat);
  defaults.getDefaultFormat(kValueCurrency, s.currencyFormat);
  defaults.getDefaultFormat(kValueBoolean, s.booleanFormat);
  defaults.getDefaultFormat(kValueDate, s.dateFormat);
  defaults.getDefaultFormat(kValueTime, s.timeFormat);
  defaults.getDefaultFormat(kValueString, s.textFormat);
  s.booleanFormat.useSystemDefaults = 0;
  s.textFormat.useSystemDefaults = 0;
}

void mergeIfFollowingSystem(const SystemFormatDefaults& defaults, int16_t valueType, FieldFormatRecord& f) {
  if (f.useSystemDefaults) defaults.mergeDefaults(valueType, f);
}

// The path is kept whole: it is a directory in memory, not a field of a
// stored record.
std::string currentDirectory() {
  std::error_code error;
  const std::filesystem::path path = std::filesystem::current_path(error);
  return error ? std::string() : path.string();
}

void readServerLogOn(const IniSettingsReader& ini, ServerLogOnSettings& logOn) {
  constexpr size_t limit = kServerLogOnFieldSize - 1;
  ini.readIniString("", "ServerType", logOn.serverType, limit);
  ini.readIniString("", "ServerName", logOn.serverName, limit);
  ini.readIniString("", "DatabaseName", logOn.databaseName, limit);
  ini.readIniString("", "UserID", logOn.userID, limit);
  ini.readIniString("", "DictFile", logOn.dictFile, limit);
  ini.readIniString("", "DataFile", logOn.dataFile, limit);
}

bool copyLogOnValue(const char* value, char* buffer, size_t size) {
  if (buffer && size > 0) copyStringN(buffer, value, static_cast<int>(std::min<size_t>(size, INT32_MAX)));
  return value[0] != '\0';
}

}  // namespace

const EngineSettings& engineSettings() { return g_settings; }

void loadFontSettings() {
  const IniSettingsReader ini = engineIniReader();
  for (const KeyedArea& keyed : kKeyedAreas) {
    readFont(ini, keyed.fieldPrefix, g_fonts[keyed.area].field);
    readFont(ini, keyed.textPrefix, g_fonts[keyed.area].text);
  }
}

void loadEngineSettings(const SystemFormatDefaults& defaults, bool fontsOnly) {
  const IniSettingsReader ini = engineIniReader();
  ini.flush();
  if (fontsOnly) {
    loadFontSettings();
    return;
  }
  EngineSettings& s = g_settings;
  s.dataDirectory = currentDirectory();
  startFormats(defaults, s);

  s.indexSpeed = 1;
  s.saveDataWithReport = 1;
  // A second load reuses nothing of the first: the old buffer is let go.
  plat::heapFree(s.databaseDllPath);
  s.databaseDllPath = static_cast<char*>(plat::heapAlloc(kDatabaseDllPathSize));
  if (s.databaseDllPath) s.databaseDllPath[0] = '\0';
  s.mailDestDll[0] = '\0';

  ini.readIniYesNo("", "IndexSpeed", s.indexSpeed);
  ini.readIniYesNo("", "SaveDataWithReport", s.saveDataWithReport);
  // The directory list is read through a buffer of its own size, so that a
  // long list is not cut to the 79 characters of the other texts.
  if (s.databaseDllPath) {
    ini.readIniString("", "DatabaseDLLPath", s.databaseDllPath, kDatabaseDllPathSize - 1, kDatabaseDllPathSize);
  }

  readFormatGroups(ini, s);
  mergeIfFollowingSystem(defaults, kValueNumber, s.numericFormat);
  mergeIfFollowingSystem(defaults, kValueCurrency, s.currencyFormat);
  mergeIfFollowingSystem(defaults, kValueDate, s.dateFormat);

  ini.readIniYesNo("", "SkipServerTypeDialog", s.skipServerTypeDialog);
  readServerLogOn(ini, s.serverLogOn);
  ini.readIniString("", "MailDestDll", s.mailDestDll, kMailDestDllSize - 1);
  ini.readIniInt("", "MailDestType", s.mailDestType);
}

void freeEngineSettings() {
  plat::heapFree(g_settings.databaseDllPath);
  g_settings.databaseDllPath = nullptr;
}

void resetEngineSettings() {
  freeEngineSettings();
  g_settings = EngineSettings{};
  g_fonts = {};
}

FieldFormatRecord& getDefaultFieldFormat(int16_t valueType, FieldFormatRecord& out) {
  const EngineSettings& s = g_settings;
  if (isIntegerValueType(valueType)) {
    out = s.numericFormat;
    out.decimalPlaces = 0;
    out.roundingType = 0;
    return out;
  }
  switch (valueType) {
    case kValueNumber: out = s.numericFormat; break;
    case kValueCurrency: out = s.currencyFormat; break;
    case kValueBoolean: out = s.booleanFormat; break;
    case kValueDate: out = s.dateFormat; break;
    case kValueTime: out = s.timeFormat; break;
    case kValueMemo:
    case kValuePersistentMemo:
      out = s.textFormat;
      out.wordWrap = 0;
      out.maxNLines = 0;
      break;
    default: out = s.textFormat; break;
  }
  return out;
}

const FontSettingsRecord* defaultFieldFontSettings(int16_t sectionCode) {
  const std::optional<FontArea> area = areaOfSection(sectionCode);
  return area ? &g_fonts[*area].field : nullptr;
}

const FontSettingsRecord* defaultTextFontSettings(int16_t sectionCode) {
  const std::optional<FontArea> area = areaOfSection(sectionCode);
  return area ? &g_fonts[*area].text : nullptr;
}

void getServerLogOnSettings(ServerLogOnSettings& out) { out = g_settings.serverLogOn; }

bool getServerType(char* buffer, size_t size) {
  copyLogOnValue(g_settings.serverLogOn.serverType, buffer, size);
  return true;
}
bool getServerName(char* buffer, size_t size) { return copyLogOnValue(g_settings.serverLogOn.serverName, buffer, size); }
bool getDatabaseName(char* buffer, size_t size) {
  return copyLogOnValue(g_settings.serverLogOn.databaseName, buffer, size);
}
bool getUserID(char* buffer, size_t size) {
  copyLogOnValue(g_settings.serverLogOn.userID, buffer, size);
  return true;
}
bool getDictFile(char* buffer, size_t size) { return copyLogOnValue(g_settings.serverLogOn.dictFile, buffer, size); }
bool getDataFile(char* buffer, size_t size) { return copyLogOnValue(g_settings.serverLogOn.dataFile, buffer, size); }
