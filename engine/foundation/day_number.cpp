/*
 * Turns calendar dates into a running day count and back, and does weekday, clock and
 * reporting-period arithmetic on that count. Day 0 is 1 January of year -4713, and year -1 is
 * followed directly by year 1. Dates from callers are checked in dayNumberFromDate before
 * rawDayNumber computes, since rawDayNumber checks nothing itself. Functions that take a day
 * number test it with isDate before they apply a calendar formula. No state is kept between calls.
 */
#include "engine/foundation/day_number.h"

namespace {

constexpr int32_t kFirstYear = -4713;
constexpr int32_t kLastYear = 32767;
constexpr int16_t kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
// The Julian day number of 1582-10-15, the first Gregorian day.
constexpr int64_t kFirstGregorianJulianDay = 2299161;
// The Julian day number of 1 January of year 1.
constexpr int64_t kYearOneJulianDay = 1721424;

// The codes must stay contiguous from kDaily to kAnnually, because the period checks below test
// only those two ends.
constexpr int16_t kDaily = 0;
constexpr int16_t kWeekly = 1;
constexpr int16_t kBiweekly = 2;
constexpr int16_t kSemimonthly = 3;
constexpr int16_t kMonthly = 4;
constexpr int16_t kQuarterly = 5;
constexpr int16_t kSemiannually = 6;
constexpr int16_t kAnnually = 7;

// The astronomical formulas use the factors 365.25 and 30.6001; they are kept
// as exact fractions so that no rounding of a binary double can move a day.
// C++ integer division cuts towards zero, as the formulas' trunc does.
int64_t trunc36525(int64_t y) { return 1461 * y / 4; }
int64_t trunc306001(int64_t m) { return 306001 * m / 10000; }

// February's length in the validity test: every fourth year before 1582, the
// Gregorian rule from then on.
bool hasLeapDayForValidity(int32_t year) {
  // This also holds for negative years: -4, -8 and so on have a 29 February, the same years in
  // which trunc36525's cut towards zero yields the extra day.
  if (year < 1582) return year % 4 == 0;
  return isLeapYear(year);
}

int32_t rawDayNumber(int64_t year, int64_t month, int64_t day) {
  // Closes the gap at the missing year 0, so year -1 counts as 0.
  int64_t y = year < 0 ? year + 1 : year;
  int64_t m = month;
  // January and February count as months 13 and 14 of the year before, which puts the leap day at
  // the end of the counted year.
  if (month <= 2) {
    y -= 1;
    m += 12;
  }
  int64_t b = 0;
  // From 1582-10-15 on, b takes out the days the Gregorian calendar skips. There a = 15 and b = 3
  // - 15 + 2 = -10, giving day 2299160, right after 2299159 for 1582-10-04.
  if (10000 * y + 100 * m + day >= 15821015) {
    int16_t a = static_cast<int16_t>(y / 100);
    b = a / 4 - a + 2;
  }
  return static_cast<int32_t>(trunc36525(y) + trunc306001(m + 1) + day + b + 1720994);
}

bool isDate(int32_t dayNumber) { return dayNumber >= 0 && dayNumber <= lastDayNumber(); }

// The first day of a month given by a possibly overflowing month count, so
// that "the 1st of the month after" works for December too.
int32_t firstOfMonth(int32_t year, int32_t month) {
  if (month > 12) return rawDayNumber(yearAfter(year), month - 12, 1);
  return rawDayNumber(year, month, 1);
}

// Going back from the next month's first day handles leap Februaries without a table. For December
// 32767 it needs 1 January 32768, which rawDayNumber computes but dayNumberFromDate would refuse.
int32_t lastOfMonth(int32_t year, int32_t month) { return firstOfMonth(year, month + 1) - 1; }

int16_t sign(int64_t difference) { return difference < 0 ? -1 : (difference > 0 ? 1 : 0); }

}  // namespace

int32_t dayNumberFromDate(int32_t year, int32_t month, int32_t day) {
  // There is no year 0: it would take the day numbers of year -1 (1 BC).
  if (year < kFirstYear || year > kLastYear || year == 0) return kNoDate;
  // Must come before the month indexes kMonthDays.
  if (month < 1 || month > 12) return kNoDate;
  int32_t length = kMonthDays[month - 1] + (month == 2 && hasLeapDayForValidity(year) ? 1 : 0);
  if (day < 1 || day > length) return kNoDate;
  return rawDayNumber(year, month, day);
}

int32_t lastDayNumber() { return rawDayNumber(kLastYear, 12, 31); }

int32_t yearBefore(int32_t year) { return year == 1 ? -1 : year - 1; }
int32_t yearAfter(int32_t year) { return year == -1 ? 1 : year + 1; }

int32_t lastDayOfMonth(int32_t year, int32_t month) {
  if (dayNumberFromDate(year, month, 1) == kNoDate) return kNoDate;
  return lastOfMonth(year, month);
}

bool dateFromDayNumber(int32_t dayNumber, int16_t& year, int16_t& month, int16_t& day) {
  year = month = day = 0;
  if (!isDate(dayNumber)) return false;
  // The formulas below expect the Julian day number, one more than the day number.
  int64_t j = static_cast<int64_t>(dayNumber) + 1;
  if (j >= kFirstGregorianJulianDay) {
    // alpha = trunc((j - 1867216.25) / 36524.25)
    int64_t alpha = (4 * j - 7468865) / 146097;
    j = j + 1 + alpha - alpha / 4;
  }
  // The offsets differ by 366 days, which skips year 0: j = 1721423 gives 31 December of year -1,
  // and 1721424 gives 1 January of year 1.
  int64_t b = j < kYearOneJulianDay ? j + 1158 : j + 1524;
  int64_t c = (100 * b - 12210) / 36525;  // trunc((b - 122.1) / 365.25)
  int64_t d = trunc36525(c);
  int64_t e = 10000 * (b - d) / 306001;  // trunc((b - d) / 30.6001)
  int64_t dd = b - d - trunc306001(e);
  // e runs from 4 for March to 15 for February, so 14 and 15 are January and February, which
  // belong to the next counted year.
  int64_t mm = e < 14 ? e - 1 : e - 13;
  int64_t yy = mm > 2 ? c - 4716 : c - 4715;
  year = static_cast<int16_t>(yy);
  month = static_cast<int16_t>(mm);
  day = static_cast<int16_t>(dd);
  return true;
}

int32_t secondsFromTime(int32_t hour, int32_t minute, int32_t second) {
  return hour * 3600 + minute * 60 + second;
}

void timeFromSeconds(int32_t seconds, int32_t& hour, int32_t& minute, int32_t& second) {
  // Hours are not reduced to a day: 90061 seconds give 25:01:01.
  hour = seconds / 3600;
  minute = (seconds / 60) % 60;
  second = seconds % 60;
}

bool isLeapYear(int32_t year) { return year % 400 == 0 || (year % 4 == 0 && year % 100 != 0); }

int16_t daysInMonth(int32_t year, int32_t monthIndex) {
  if (monthIndex < 0 || monthIndex > 11) return 0;
  return static_cast<int16_t>(kMonthDays[monthIndex] + (monthIndex == 1 && isLeapYear(year) ? 1 : 0));
}

int16_t dayOfWeek(int32_t dayNumber) {
  if (!isDate(dayNumber)) return 0;
  // 1 is Sunday; day 2299160 gives 5 + 1 = 6, a Friday.
  return static_cast<int16_t>((dayNumber + 2) % 7 + 1);
}

int32_t periodIndex(int32_t dayNumber, int16_t period) {
  if (!isDate(dayNumber)) return 0;
  if (period == kDaily) return dayNumber;
  // The same shift by 2 as in dayOfWeek makes the index step on Sundays; getPeriodBounds has to
  // use it too.
  if (period == kWeekly) return (dayNumber + 2) / 7;
  if (period == kBiweekly) return (dayNumber + 2) / 14;
  int16_t year, month, day;
  dateFromDayNumber(dayNumber, year, month, day);
  switch (period) {
    case kSemimonthly: return (year * 12 + month - 1) * 2 + (day > 15 ? 1 : 0);
    case kMonthly: return year * 12 + month - 1;
    case kQuarterly: return year * 4 + (month > 3) + (month > 6) + (month > 9);
    case kSemiannually: return year * 2 + (month > 6 ? 1 : 0);
    case kAnnually: return year;
    default: return 0;
  }
}

int16_t compareDatesByPeriod(int32_t one, int32_t two, int16_t period) {
  if (period < kDaily || period > kAnnually) return 0;
  // A value that is no date has no period, so the plain numbers are compared and kNoDate sorts
  // before every date.
  if (!isDate(one) || !isDate(two)) return sign(static_cast<int64_t>(one) - two);
  return sign(static_cast<int64_t>(periodIndex(one, period)) - periodIndex(two, period));
}

void getPeriodBounds(int32_t dayNumber, int16_t period, int32_t& firstDay, int32_t& lastDay) {
  firstDay = lastDay = kNoDate;
  if (!isDate(dayNumber) || period < kDaily || period > kAnnually) return;
  if (period == kDaily) {
    firstDay = lastDay = dayNumber;
    return;
  }
  if (period == kWeekly || period == kBiweekly) {
    int32_t length = period == kWeekly ? 7 : 14;
    // Position in the period, from 1: day 2299160 is 6th in its week, which runs from 2299155 to
    // 2299161.
    int32_t position = (dayNumber + 2) % length + 1;
    firstDay = dayNumber - position + 1;
    lastDay = dayNumber + length - position;
    return;
  }
  int16_t year, month, day;
  dateFromDayNumber(dayNumber, year, month, day);
  int32_t firstMonth = month, lastMonth = month;
  switch (period) {
    case kSemimonthly:
      firstDay = day > 15 ? rawDayNumber(year, month, 16) : rawDayNumber(year, month, 1);
      lastDay = day > 15 ? lastOfMonth(year, month) : rawDayNumber(year, month, 15);
      return;
    case kQuarterly:
      // Integer division finds the quarter's first month: August gives 7 / 3 * 3 + 1 = 7.
      firstMonth = (month - 1) / 3 * 3 + 1;
      lastMonth = firstMonth + 2;
      break;
    case kSemiannually:
      firstMonth = month > 6 ? 7 : 1;
      lastMonth = firstMonth + 5;
      break;
    case kAnnually:
      firstMonth = 1;
      lastMonth = 12;
      break;
    default:  // monthly
      break;
  }
  firstDay = firstOfMonth(year, firstMonth);
  lastDay = lastOfMonth(year, lastMonth);
}
