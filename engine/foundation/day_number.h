#pragma once
// Day numbers and the calendar behind them. A date is a signed 32-bit day
// number, the Julian day number minus one (2000-01-01 is 2451544), -1 being
// no date; a time is seconds since midnight. The calendar is Julian before
// 15 October 1582 and Gregorian from then on. Years before 1 count without a
// year 0 (-1 is 1 BC).
//
// Ill-formed input never reaches a table: a month outside 1-12, a day outside
// its month or a year outside -4713..32767 (or 0) gives the day number -1, and a
// negative day number (-1 or any other) or one past the last day of year
// 32767 gives the date 0-0-0, weekday 0 and the bounds -1.
#include <cstdint>

constexpr int32_t kNoDate = -1;

// The day number of a date, or -1 when the date does not exist. February has
// 29 days in every fourth year before 1582 and by the Gregorian rule from
// 1582 on. The ten days 1582-10-05 to 1582-10-14 pass and give the day
// numbers of 1582-10-15 to 1582-10-24.
int32_t dayNumberFromDate(int32_t year, int32_t month, int32_t day);
// Year, month and day of a day number; false (and 0-0-0) for no date or a
// day number outside the calendar.
bool dateFromDayNumber(int32_t dayNumber, int16_t& year, int16_t& month, int16_t& day);
// The largest day number a date converts to (32767-12-31).
int32_t lastDayNumber();
// The year before and the year after; the calendar has no year 0, so the
// year before 1 is -1 (1 BC) and the year after -1 is 1. Neither checks that
// the answer lies in the calendar.
int32_t yearBefore(int32_t year);
int32_t yearAfter(int32_t year);
// The last day of a month, the day before the 1st of the next: 1582-10-31
// for October 1582, and the calendar's last day for December of 32767. -1
// for a month outside 1-12 or a year outside the calendar.
int32_t lastDayOfMonth(int32_t year, int32_t month);

int32_t secondsFromTime(int32_t hour, int32_t minute, int32_t second);
void timeFromSeconds(int32_t seconds, int32_t& hour, int32_t& minute, int32_t& second);

// The Gregorian rule, for every year.
bool isLeapYear(int32_t year);
// Days of the month (index 0-11) by isLeapYear; 0 for an index outside 0-11.
int16_t daysInMonth(int32_t year, int32_t monthIndex);
// 1 = Sunday .. 7 = Saturday; 0 for no date.
int16_t dayOfWeek(int32_t dayNumber);

// Periods are DateGroupCondition codes: 0 daily, 1 weekly, 2 biweekly,
// 3 semimonthly, 4 monthly, 5 quarterly, 6 semiannually, 7 annually. Weeks
// begin on Sunday; two-week periods are counted from the same origin.
//
// The index of the period that holds the date: it grows with time, and two
// dates of one period share it. Daily gives the day number, annually the
// year; 0 for a period outside 0-7 and no date.
int32_t periodIndex(int32_t dayNumber, int16_t period);
// -1, 0 or 1 by the period; 0 for a period outside 0-7. No date (any negative
// day number) compares by its day number, so it sorts before every date.
int16_t compareDatesByPeriod(int32_t one, int32_t two, int16_t period);
// The first and last day of the period that holds the date; -1 for both with
// a period outside 0-7 or no date.
void getPeriodBounds(int32_t dayNumber, int16_t period, int32_t& firstDay, int32_t& lastDay);
