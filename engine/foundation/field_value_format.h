#pragma once
// Typed values as text under a FieldFormatRecord: integers, numbers and
// currency with rounding, decimals, grouping, currency symbols and negative
// forms; booleans; dates; times; strings and memos. Nothing is kept between
// calls, and nothing on the numeric paths touches the heap.
#include <cstdint>

#include "engine/foundation/field_format_record.h"
#include "engine/foundation/formatted_value_parts.h"

// Room of formatFieldValue's output: the four print texts and the body.
constexpr size_t kFormattedValueSize = 292;

// String resources of the boolean texts (false, true per output type; then
// the names of the five types) and of the month names.
constexpr uint16_t kStringBooleanFirst = 8192;
constexpr uint16_t kStringBooleanTypeNames = 8202;
constexpr uint16_t kStringMonthLongBase = 9214;   // + 2 * month
constexpr uint16_t kStringMonthShortBase = 9215;  // + 2 * month

// Clears the parts (texts and body empty, fixed flags 1, alignment 0) and
// formats the value into them. 1 on success; 0 when the parts have no body
// buffer or the type is not 0..13. A null value succeeds with every text
// empty and alignment 0. `symbolWanted` prints the currency symbol although
// OneSymbolPerPage is set.
int16_t formatFieldValueParts(int16_t valueType, const void* value, const FieldFormatRecord& format,
                              FormattedValueParts& parts, int16_t symbolWanted);

// The value's print texts joined into `out`, which must have room for
// kFormattedValueSize bytes. 1 or 0 as formatFieldValueParts.
int16_t formatFieldValue(int16_t valueType, const void* value, const FieldFormatRecord& format, char* out,
                         int16_t symbolWanted);

// The date or time text into the body alone (the other parts are left as
// they are); 0 when the parts have no body buffer.
int16_t formatDateValue(int32_t dayNumber, const FieldFormatRecord& format, FormattedValueParts& parts);
int16_t formatTimeValue(int32_t seconds, const FieldFormatRecord& format, FormattedValueParts& parts);
