#include "engine/foundation/date_ranges.h"

#include <algorithm>

#include "engine/foundation/day_number.h"
#include "engine/foundation/print_date.h"

namespace {

// The print date as the ranges read it.
struct Today {
  int32_t d;    // day number
  int32_t y;    // year
  int32_t m;    // month
  int32_t dd;   // day of the month
  int32_t w;    // 1 = Sunday .. 7 = Saturday
};

Today today() {
  const PrintDateTime& p = printDateTime();
  return {p.dayNumber, p.year, p.month, p.day, dayOfWeek(p.dayNumber)};
}

int32_t date(int32_t year, int32_t month, int32_t day) { return dayNumberFromDate(year, month, day); }

// The end of the open-ended ranges: 9999-12-31, or the calendar's last day
// for a range that starts after it, so that the range still runs forward.
int32_t openEnd(int32_t firstDay) {
  int32_t end = date(9999, 12, 31);
  return firstDay > end ? lastDayNumber() : end;
}

// A range never leaves the calendar: a day before its first (a date before
// it gives -1) becomes day 0, a day after its last becomes the last. The
// host sets the print date, so the calendar's edges are reachable.
bool range(int32_t& firstDay, int32_t& lastDay, int32_t first, int32_t last) {
  firstDay = std::clamp(first, 0, lastDayNumber());
  lastDay = std::clamp(last, 0, lastDayNumber());
  return true;
}

// This day of the month last year; 29 February, which last year lacks,
// becomes 28 February so that the range keeps a real last day.
int32_t sameDayLastYear(const Today& t) {
  int32_t year = yearBefore(t.y);
  int32_t day = date(year, t.m, t.dd);
  if (day == kNoDate && t.m == 2 && t.dd == 29) day = date(year, 2, 28);
  return day;
}

// This year from the first of `firstMonth` to the last day of `lastMonth`.
bool calendarMonths(int32_t& firstDay, int32_t& lastDay, int32_t firstMonth, int32_t lastMonth) {
  int32_t y = today().y;
  return range(firstDay, lastDay, date(y, firstMonth, 1), lastDayOfMonth(y, lastMonth));
}

constexpr DateRangeFunction kDateRanges[] = {
    weekToDateFromSun, monthToDate,     yearToDate,      last7Days,       last4WeeksToSun, lastFullWeek,
    lastFullMonth,     allDatesToToday, allDatesToYesterday, allDatesFromToday, allDatesFromTomorrow,
    aged0To30Days,     aged31To60Days,  aged61To90Days,  over90Days,      next30Days,      next31To60Days,
    next61To90Days,    next91To365Days, calendar1stQtr,  calendar2ndQtr,  calendar3rdQtr,  calendar4thQtr,
    calendar1stHalf,   calendar2ndHalf, lastYearMTD,     lastYearYTD,
};
static_assert(std::size(kDateRanges) == kDateRangeCount);

}  // namespace

bool weekToDateFromSun(int32_t& f, int32_t& l) {
  Today t = today();
  return range(f, l, t.d - t.w + 1, t.d);
}
bool monthToDate(int32_t& f, int32_t& l) {
  Today t = today();
  return range(f, l, date(t.y, t.m, 1), t.d);
}
bool yearToDate(int32_t& f, int32_t& l) {
  Today t = today();
  return range(f, l, date(t.y, 1, 1), t.d);
}
bool last7Days(int32_t& f, int32_t& l) {
  Today t = today();
  return range(f, l, t.d - 6, t.d);
}
bool last4WeeksToSun(int32_t& f, int32_t& l) {
  Today t = today();
  return range(f, l, t.d - t.w - 26, t.d - t.w + 1);
}
bool lastFullWeek(int32_t& f, int32_t& l) {
  Today t = today();
  return range(f, l, t.d - t.w - 6, t.d - t.w);
}
// The month is counted by its dates, not as the Dd days before today:
// October 1582 lacks ten days.
bool lastFullMonth(int32_t& f, int32_t& l) {
  Today t = today();
  int32_t year = t.m == 1 ? yearBefore(t.y) : t.y;
  int32_t month = t.m == 1 ? 12 : t.m - 1;
  return range(f, l, date(year, month, 1), lastDayOfMonth(year, month));
}
bool allDatesToToday(int32_t& f, int32_t& l) { return range(f, l, 0, today().d); }
bool allDatesToYesterday(int32_t& f, int32_t& l) { return range(f, l, 0, today().d - 1); }
bool allDatesFromToday(int32_t& f, int32_t& l) { return range(f, l, today().d, openEnd(today().d)); }
bool allDatesFromTomorrow(int32_t& f, int32_t& l) { return range(f, l, today().d + 1, openEnd(today().d + 1)); }
bool aged0To30Days(int32_t& f, int32_t& l) { return range(f, l, today().d - 30, today().d); }
bool aged31To60Days(int32_t& f, int32_t& l) { return range(f, l, today().d - 60, today().d - 31); }
bool aged61To90Days(int32_t& f, int32_t& l) { return range(f, l, today().d - 90, today().d - 61); }
bool over90Days(int32_t& f, int32_t& l) { return range(f, l, 0, today().d - 91); }
bool next30Days(int32_t& f, int32_t& l) { return range(f, l, today().d, today().d + 30); }
bool next31To60Days(int32_t& f, int32_t& l) { return range(f, l, today().d + 31, today().d + 60); }
bool next61To90Days(int32_t& f, int32_t& l) { return range(f, l, today().d + 61, today().d + 90); }
bool next91To365Days(int32_t& f, int32_t& l) { return range(f, l, today().d + 91, today().d + 365); }
bool calendar1stQtr(int32_t& f, int32_t& l) { return calendarMonths(f, l, 1, 3); }
bool calendar2ndQtr(int32_t& f, int32_t& l) { return calendarMonths(f, l, 4, 6); }
bool calendar3rdQtr(int32_t& f, int32_t& l) { return calendarMonths(f, l, 7, 9); }
bool calendar4thQtr(int32_t& f, int32_t& l) { return calendarMonths(f, l, 10, 12); }
bool calendar1stHalf(int32_t& f, int32_t& l) { return calendarMonths(f, l, 1, 6); }
bool calendar2ndHalf(int32_t& f, int32_t& l) { return calendarMonths(f, l, 7, 12); }
bool lastYearMTD(int32_t& f, int32_t& l) {
  Today t = today();
  return range(f, l, date(yearBefore(t.y), t.m, 1), sameDayLastYear(t));
}
bool lastYearYTD(int32_t& f, int32_t& l) {
  Today t = today();
  return range(f, l, date(yearBefore(t.y), 1, 1), sameDayLastYear(t));
}

std::span<const DateRangeFunction> dateRangeTable() { return kDateRanges; }

DateRangeFunction dateRangeFunction(int16_t functionId) {
  int index = functionId - kFirstDateRangeId;
  if (index < 0 || index >= kDateRangeCount) return nullptr;
  return kDateRanges[index];
}
