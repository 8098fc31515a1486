#pragma once
// A formatted value in parts: the main text (the body, in the caller's
// buffer) and a fixed and a floating part on each side. Each part is kept
// twice: the reserve text holds everything the part may hold (sign, currency
// symbol), so a column of values lines up; the print text holds what is
// printed for this value.
#include <cstddef>
#include <cstdint>

constexpr size_t kPartTextSize = 10;    // 9 characters and the terminator
constexpr size_t kValueBodySize = 256;  // 255 characters and the terminator

struct FormattedValueParts {
  char fixedLeftReserve[kPartTextSize] = {};
  char fixedLeftPrint[kPartTextSize] = {};
  // 1: drawn from the box's left edge; 0: right-aligned against the end of
  // its reserved room.
  int16_t fixedLeftFlag = 1;
  char spareLeft[kPartTextSize] = {};
  char floatLeftReserve[kPartTextSize] = {};
  char floatLeftPrint[kPartTextSize] = {};
  // The caller's buffer of kValueBodySize bytes.
  char* body = nullptr;
  // 1 left, 2 center, 3 right, 4 decimal; 0 when no value was formatted.
  int16_t alignment = 0;
  char floatRightReserve[kPartTextSize] = {};
  char floatRightPrint[kPartTextSize] = {};
  char spareRight[kPartTextSize] = {};
  char fixedRightReserve[kPartTextSize] = {};
  char fixedRightPrint[kPartTextSize] = {};
  // 1: drawn ending at the box's right edge; 0: from the start of its
  // reserved room.
  int16_t fixedRightFlag = 1;
};
