/*
 * Turns the [intl] settings of WIN.INI into one shared FieldFormatRecord, a digit count and a list
 * separator, and derives the format of each value type from them. The constructor runs load, whose
 * steps each fill their own part of that state. getDefaultFormat then copies the record and
 * adjusts the copy for integers and numbers. mergeDefaults starts from such a copy and puts the
 * field's own choices back over it. Both work from the stored values and do not read the settings
 * again.
 */
#include "engine/foundation/system_format_defaults.h"

#include <cstring>
#include <string_view>

#include "engine/foundation/field_value_type.h"
#include "engine/foundation/string_helpers.h"
#include "platform/kernel/profile.h"

namespace {

constexpr const char* kIntl = "intl";
// Values are read into a buffer of this size; one that does not fit is
// taken as empty.
constexpr size_t kIntlValueRoom = 100;

// The size is tested before the quotes are removed, so they count towards the limit: 99 characters
// are kept and 100 give an empty text, not the default. One enclosing pair of quotes is dropped,
// which lets a setting keep outer blanks.
std::string intlString(const char* key, const char* defaultValue) {
  std::string value = plat::profileString("", kIntl, key, defaultValue);
  if (value.size() >= kIntlValueRoom) return {};
  // The test for two characters keeps a lone quote from passing as both the opening and the
  // closing one.
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
  return value;
}

int32_t intlInt(const char* key, int32_t defaultValue) { return plat::getProfileInt(kIntl, key, defaultValue); }

// One row sets all four record fields together, so sign and symbol placement always match. In the
// row for $-1 the sign leads the number and the 1 in currencyOutsideNegative puts the symbol
// outside it.
struct NegativeCurrencyForm {
  uint16_t leftCurrency, negativeType, currencyOutsideNegative, symbolType;
};

// "iNegCurr" 0 to 10; any other value takes the last row.
constexpr NegativeCurrencyForm kNegativeCurrencyForms[] = {
    {1, kNegativeBracketed, 0, kSymbolFloat},  // ($1)
    {1, kNegativeLeading, 0, kSymbolFloat},    // -$1
    {1, kNegativeLeading, 1, kSymbolFloat},    // $-1
    {1, kNegativeTrailing, 0, kSymbolFloat},   // $1-
    {0, kNegativeBracketed, 0, kSymbolFloat},  // (1$)
    {0, kNegativeLeading, 0, kSymbolFloat},    // -1$
    {0, kNegativeTrailing, 1, kSymbolFloat},   // 1-$
    {0, kNegativeTrailing, 0, kSymbolFloat},   // 1$-
    {0, kNegativeLeading, 0, kSymbolFixed},    // -1 $
    {1, kNegativeLeading, 0, kSymbolFixed},    // $ -1
    {0, kNegativeTrailing, 0, kSymbolFixed},   // 1 $-
    {0, kNegativeBracketed, 0, kSymbolFixed},
};

// Whether a rounding code is just the one that goes with the decimals (and
// so follows the system's choice rather than the field's own).
bool isRoundingOfDecimals(uint16_t rounding, unsigned decimals) {
  // Above 10 decimals the answer is false whatever the code, so mergeDefaults then keeps the
  // field's rounding.
  return decimals <= 10 && rounding == formatCodeOfKind(decimals);
}

// Whether the first c of the picture is followed by `count` more of it.
bool repeatedAtFirst(std::string_view picture, char c, size_t count) {
  // With 'd' and a count of 1, "dd/MM/yy" compares "d" with "d" and is true, while "d/M/yy"
  // compares "/" with "d" and is false. A picture that ends too early gives a shorter piece, which
  // is unequal as well.
  const size_t first = picture.find(c);
  if (first == std::string_view::npos) return false;
  return picture.substr(first + 1, count) == std::string(count, c);
}

// The field must have room for two characters, the second being the terminator.
void setOneCharacter(char* field, char c) {
  field[0] = c;
  field[1] = '\0';
}

}  // namespace

// Called from a constructor, load and its steps run as defined in this class; an override in a
// derived class is not reached here.
SystemFormatDefaults::SystemFormatDefaults() { load(); }

void SystemFormatDefaults::load() {
  systemFormat_.suppressIfDuplicate = 0;
  systemFormat_.duplicateFlagWord = 0;
  systemFormat_.alignment = kAlignDefault;
  systemFormat_.useSystemDefaults = 1;
  loadNumberDefaults();
  loadBooleanDefaults();
  loadDateDefaults();
  loadTimeDefaults();
  loadTextDefaults();
  loadDigits();
  loadListSeparator();
}

void SystemFormatDefaults::loadNumberDefaults() {
  FieldFormatRecord& f = systemFormat_;
  f.suppressIfZero = 0;
  f.thousandSeparator = 1;
  f.fillFromSymbol = 0;
  f.oneSymbolPerPage = 0;

  // Only the low byte is stored, so a setting of 258 becomes 2. The rounding on the next line is
  // taken from the stored byte and so has to come after it.
  f.decimalPlaces = static_cast<uint8_t>(intlInt("iCurrDigits", 2) & 0xFF);
  f.roundingType = formatCodeOfKind(f.decimalPlaces);
  f.leadingZero = intlInt("iLZero", 1) == 1 ? 1 : 0;

  const int32_t negCurr = intlInt("iNegCurr", 0);
  const size_t last = std::size(kNegativeCurrencyForms) - 1;
  // Settings 0 to 10 pick their own row; -1, 11 and anything beyond pick row 11, the last, so the
  // index stays inside the table.
  const NegativeCurrencyForm& form =
      kNegativeCurrencyForms[(negCurr >= 0 && static_cast<size_t>(negCurr) < last) ? negCurr : last];
  f.leftCurrency = form.leftCurrency;
  f.negativeType = form.negativeType;
  f.currencyOutsideNegative = form.currencyOutsideNegative;
  f.symbolType = form.symbolType;

  copyStringN(f.symbol, intlString("sCurrency", "$").c_str(), static_cast<int>(kFormatSymbolSize));
  // Only the first character counts. An empty setting gives the terminating zero as the symbol,
  // since c_str always has one.
  f.decimalSymbol = intlString("sDecimal", ".").c_str()[0];
  f.thousandSymbol = intlString("sThousand", ",").c_str()[0];
}

void SystemFormatDefaults::loadBooleanDefaults() { systemFormat_.outputType = kBoolTrueFalse; }

void SystemFormatDefaults::loadDateDefaults() {
  FieldFormatRecord& f = systemFormat_;
  // For "dd/MM/yyyy" the order is day first, day and month get leading zeros, the year is long and
  // the separator is '/'.
  const std::string picture = intlString("sShortDate", "yy-MM-dd");
  const std::string_view p = picture;
  // The first letter alone decides, and case matters. A picture that starts with anything else, or
  // is empty, counts as year first.
  f.order = p.starts_with('d') ? kOrderDMY : p.starts_with('M') ? kOrderMDY : kOrderYMD;
  f.dayType = repeatedAtFirst(p, 'd', 1) ? kDayLeading : kDayNumeric;
  f.monthType = repeatedAtFirst(p, 'M', 1) ? kMonthLeading : kMonthNumeric;
  f.yearType = repeatedAtFirst(p, 'y', 3) ? kYearLong : kYearShort;

  // The character after the last 'M' serves as both separators: "dd.MM.yy" gives '.'. A picture
  // without an 'M', or with nothing after it, gives '-'.
  const size_t lastMonth = p.rfind('M');
  const char separator = (lastMonth == std::string_view::npos || lastMonth + 1 >= p.size()) ? '-' : p[lastMonth + 1];
  setOneCharacter(f.separator1, separator);
  setOneCharacter(f.separator2, separator);
}

void SystemFormatDefaults::loadTimeDefaults() {
  FieldFormatRecord& f = systemFormat_;
  f.timeWord0 = 0;
  f.twentyFourHourClock = intlInt("iTime", 1) == 1 ? 1 : 0;
  f.timeWord2 = 1;
  f.hourLeadingZero = intlInt("iTLZero", 1) == 1 ? 1 : 0;
  f.timeWord4 = 1;
  f.showSeconds = 1;
}

void SystemFormatDefaults::loadTextDefaults() {
  systemFormat_.wordWrap = 0;
  systemFormat_.maxNLines = 0;
}

void SystemFormatDefaults::loadDigits() { numberDigits_ = static_cast<int16_t>(intlInt("iDigits", 2)); }

void SystemFormatDefaults::loadListSeparator() { listSeparator_ = intlString("sList", ";"); }

// The pointer refers to the member's own text, so it holds only until the separator is loaded
// again or the object goes.
const char* SystemFormatDefaults::getListSeparator() const { return listSeparator_.c_str(); }

FieldFormatRecord& SystemFormatDefaults::getDefaultFormat(int16_t valueType, FieldFormatRecord& out) const {
  out = systemFormat_;
  // Types outside the range leave here with the symbol and negative form that loadNumberDefaults
  // stored.
  if (valueType < kValueInt8 || valueType > kValueNumber) return out;
  out.negativeType = kNegativeLeading;
  out.symbolType = kSymbolNone;
  if (valueType == kValueNumber) {
    // The record keeps the low byte of the digits; the rounding follows the
    // whole 16-bit count (a count outside 1..10 rounds to units).
    out.decimalPlaces = static_cast<uint8_t>(numberDigits_ & 0xFF);
    // A negative count is replaced by 0 before it is used as unsigned, where -1 would turn into a
    // huge number.
    out.roundingType = formatCodeOfKind(numberDigits_ > 0 ? static_cast<unsigned>(numberDigits_) : 0);
  } else {
    out.decimalPlaces = 0;
    out.roundingType = 0;
  }
  return out;
}

// What is not copied back from the record, such as the decimal places or the currency symbol, ends
// up as the default. The record is read throughout and therefore overwritten only at the end.
void SystemFormatDefaults::mergeDefaults(int16_t valueType, FieldFormatRecord& record) const {
  FieldFormatRecord merged;
  getDefaultFormat(valueType, merged);
  merged.suppressIfDuplicate = record.suppressIfDuplicate;
  merged.duplicateFlagWord = record.duplicateFlagWord;
  merged.alignment = record.alignment;
  if (isNumericValueType(valueType)) {
    merged.suppressIfZero = record.suppressIfZero;
    merged.thousandSeparator = record.thousandSeparator;
    merged.symbolType = record.symbolType;
    merged.fillFromSymbol = record.fillFromSymbol;
    merged.oneSymbolPerPage = record.oneSymbolPerPage;
    // The decimals come from the defaults, so a rounding that merely matched the field's old
    // decimals must follow them. A field with 2 decimals and the rounding for 2 takes the default
    // rounding; one with 2 decimals and another rounding keeps it.
    if (!isRoundingOfDecimals(record.roundingType, record.decimalPlaces)) merged.roundingType = record.roundingType;
  } else if (valueType == kValueBoolean) {
    merged.outputType = record.outputType;
  } else if (isTextValueType(valueType)) {
    merged.wordWrap = record.wordWrap;
    merged.maxNLines = record.maxNLines;
  }
  record = merged;
}
