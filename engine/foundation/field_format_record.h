#pragma once
// The format of a placed value: 76 bytes with no gaps, stored as they stand
// in the engine settings' default formats and, after the placed field's
// offset and width, in record 0x1006 of the report file. In memory it is a
// plain struct; readFieldFormat and writeFieldFormat move it to and from its
// byte layout field by field.
#include <cstddef>
#include <cstdint>
#include <span>

constexpr size_t kFieldFormatSize = 76;
// Record 0x1006: offset and width of the placed field, then the format; the
// older form carries a 60-byte format instead.
constexpr size_t kPlacedFieldFormatSize = 80;
constexpr size_t kOlderPlacedFieldFormatSize = 64;
constexpr size_t kOlderFieldFormatSize = 60;

enum FormatAlignment : uint16_t {
  kAlignDefault = 0,
  kAlignLeft = 1,
  kAlignCenter = 2,
  kAlignRight = 3,
  kAlignDecimal = 4,
};
enum NegativeType : uint16_t { kNegativeNone = 0, kNegativeLeading = 1, kNegativeTrailing = 2, kNegativeBracketed = 3 };
enum SymbolType : uint16_t { kSymbolNone = 0, kSymbolFixed = 1, kSymbolFloat = 2 };
// Set in SymbolType by the conversion of the older form; the field loader
// keeps the type (bit cleared) only for currency fields.
constexpr uint16_t kOlderSymbolTypeBit = 0x8000;
enum DateOrder : uint16_t { kOrderYMD = 0, kOrderDMY = 1, kOrderMDY = 2 };
enum DayType : uint16_t { kDayNumeric = 0, kDayLeading = 1, kDayNone = 2 };
enum MonthType : uint16_t { kMonthNumeric = 0, kMonthLeading = 1, kMonthShort = 2, kMonthLong = 3, kMonthNone = 4 };
enum YearType : uint16_t { kYearShort = 0, kYearLong = 1, kYearNone = 2 };
enum BooleanOutputType : uint16_t { kBoolTrueFalse = 0, kBoolTF = 1, kBoolYesNo = 2, kBoolYN = 3, kBoolOneZero = 4 };

// Room of the texts inside the record, terminator included.
constexpr size_t kFormatSymbolSize = 5;
constexpr size_t kFormatSeparatorSize = 6;

struct FieldFormatRecord {
  uint16_t suppressIfDuplicate = 0;      // 0
  uint16_t duplicateFlagWord = 0;        // 2, kept with suppressIfDuplicate
  uint16_t alignment = 0;                // 4, FormatAlignment
  uint16_t useSystemDefaults = 0;        // 6
  uint16_t suppressIfZero = 0;           // 8
  uint16_t negativeType = 0;             // 10
  uint16_t thousandSeparator = 0;        // 12
  uint16_t leadingZero = 0;              // 14
  uint8_t decimalPlaces = 0;             // 16
  uint16_t roundingType = 0;             // 17
  uint16_t symbolType = 0;               // 19
  uint16_t fillFromSymbol = 0;           // 21
  uint16_t oneSymbolPerPage = 0;         // 23
  uint16_t leftCurrency = 0;             // 25
  uint16_t currencyOutsideNegative = 0;  // 27
  char thousandSymbol = 0;               // 29, 0 = no grouping
  char decimalSymbol = 0;                // 30, 0 = "."
  char symbol[kFormatSymbolSize] = {};   // 31
  uint16_t outputType = 0;               // 36
  uint16_t order = 0;                    // 38
  uint16_t dayType = 0;                  // 40
  uint16_t monthType = 0;                // 42
  uint16_t yearType = 0;                 // 44
  char separator1[kFormatSeparatorSize] = {};  // 46
  char separator2[kFormatSeparatorSize] = {};  // 52
  uint16_t dateFlagWord = 0;             // 58
  uint16_t timeWord0 = 0;                // 60
  uint16_t twentyFourHourClock = 0;      // 62
  uint16_t timeWord2 = 0;                // 64
  uint16_t hourLeadingZero = 0;          // 66
  uint16_t timeWord4 = 0;                // 68
  uint16_t showSeconds = 0;              // 70, the only time word the formatter reads
  uint16_t wordWrap = 0;                 // 72: 0 Default, 1 Off, 2 On
  uint16_t maxNLines = 0;                // 74

  bool operator==(const FieldFormatRecord&) const = default;
};

// The rounding code that matches a count of decimals: 1 gives 1, 2 to 10
// give 9 to 17, any other count 2.
uint16_t formatCodeOfKind(unsigned decimals);

// The 76 bytes of the layout; `bytes` must hold kFieldFormatSize.
FieldFormatRecord readFieldFormat(const uint8_t* bytes);
void writeFieldFormat(const FieldFormatRecord& format, uint8_t* bytes);

// The 60-byte older format in the 76-byte form.
FieldFormatRecord convertOlderFieldFormat(const uint8_t* older);

// The body of record 0x1006: 80 bytes, or 64 in the older form. False for any
// other length. A WordWrap outside 0..2 of the current form clears WordWrap
// and MaxNLines.
bool readPlacedFieldFormat(std::span<const uint8_t> body, int16_t& offset, int16_t& width,
                           FieldFormatRecord& format);
// Always the current form; `body` must hold kPlacedFieldFormatSize.
void writePlacedFieldFormat(int16_t offset, int16_t width, const FieldFormatRecord& format, uint8_t* body);
