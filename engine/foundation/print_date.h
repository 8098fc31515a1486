#pragma once
// The engine-wide print date and time: one set for the whole engine, made at
// the start of every job run, from which Today, PrintDate and the date ranges
// are computed. Until the first setPrintDate (or after a reset) reading them
// takes today and now from the clock.
#include <cstdint>

struct PrintDateTime {
  int32_t dayNumber;
  int16_t year;
  uint8_t month;
  uint8_t day;
  int32_t seconds;  // since midnight
  uint8_t hour;
  uint8_t minute;
  uint8_t second;
};

// A day number of -1 takes today's date from the clock, seconds of -1 the
// current time. A day number outside the calendar or seconds outside 0-86399
// are refused and replaced by the clock's value as well; the result is then
// false.
bool setPrintDate(int32_t dayNumber, int32_t seconds);
const PrintDateTime& printDateTime();
// Back to the state before the first setPrintDate.
void resetPrintDate();
