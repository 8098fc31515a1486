#pragma once
// A dBASE field's bytes as the engine's values: the value type and length the
// driver describes, the value written in the engine's form, and the one
// ordering of such values that the indexes, lookups and ranges share.
//   'C' (and unknown types): string (11), width + 1 bytes, trailing blanks
//       dropped, DOS OEM text converted to Windows ANSI unless the table
//       is marked ANSI; never null.
//   'N': number (6), a double holding the value times 100; blank or
//       unreadable digits are null.
//   'D': date (9), the 32-bit day number (Julian day number minus one,
//       Julian calendar before 15 October 1582); blank or impossible null.
//   'L': boolean (8), 16-bit 1 for T/t/Y/y, 0 for F/f/N/n, else null.
//   'M': memo (12), 8 bytes: the 32-bit id of the open table and the 32-bit
//       block number in its .dbt file (0: no memo text); never null.
#include <cstddef>
#include <cstdint>

#include "ovqlpe/driver.h"
#include "plugins/pdbdbf/dbase_header.h"

namespace pdbdbf {

constexpr uint16_t kNumberType = PHYSDB_VALUE_NUMBER;
constexpr uint16_t kBooleanType = PHYSDB_VALUE_BOOLEAN;
constexpr uint16_t kDateType = PHYSDB_VALUE_DATE;
constexpr uint16_t kStringType = PHYSDB_VALUE_STRING;
constexpr uint16_t kMemoType = PHYSDB_VALUE_MEMO;
constexpr uint16_t kMemoValueLength = 8;

uint16_t valueTypeOf(const DbaseField& field);
uint16_t valueLengthOf(const DbaseField& field);

// Writes the field of `record` (its deletion flag first) into `value`
// (valueLengthOf bytes) and answers false when the value is null (the bytes
// are then zero).
bool decodeValue(const DbaseField& field, const uint8_t* record, bool textIsAnsi, uint32_t tableId, uint8_t* value);

// The memo block number of a memo field's bytes in the record, 0 for none.
uint32_t memoBlockOf(const DbaseField& field, const uint8_t* record);

// -1, 0 or 1 for two non-null values of one type and length: numbers and
// dates by value, booleans by truth, strings (each ending at its terminator
// or its length) by the engine's collation with trailing blanks not
// counted, as the record selection compares them.
int compareValues(uint16_t valueType, uint16_t length, const void* a, const void* b);

// The day number of a date, or -1 when there is no such day.
int32_t dayNumberOf(int year, int month, int day);

}  // namespace pdbdbf
