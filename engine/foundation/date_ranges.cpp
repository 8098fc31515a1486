#include "engine/foundation/date_ranges.h"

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

int32_t lastDayNumberOfCalendar() { return date(9999, 12, 31); }

bool range(int32_t& firstDay, int32_t& lastDay, int32_t first, int32_t last) {
  firstDay = first;
  lastDay = last;
  return true;
}

// This day of the month last year; 29 February, which last year lacks,
// becomes 28 February so that the range keeps a real last day.
int32_t sameDayLastYear(const Today& t) {
  int32_t day = date(t.y - 1, t.m, t.dd);
  if (day == kNoDate && t.m == 2 && t.dd == 29) day = date(t.y - 1, 2, 28);
  return day;
}

// This year from the first of `firstMonth` to the day before the first of
// `endMonth` (13: January of next year).
bool calendarMonths(int32_t& firstDay, int32_t& lastDay, int32_t firstMonth, int32_t endMonth) {
  int32_t y = today().y;
  int32_t end = endMonth > 12 ? date(y + 1, endMonth - 12, 1) : date(y, endMonth, 1);
  return range(firstDay, lastDay, date(y, firstMonth, 1), end - 1);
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
bool lastFullMonth(int32_t& f, int32_t& l) {
  Today t = today();
  int32_t first = t.m == 1 ? date(t.y - 1, 12, 1) : date(t.y, t.m - 1, 1);
  return range(f, l, first, t.d - t.dd);
}
bool allDatesToToday(int32_t& f, int32_t& l) { return range(f, l, 0, today().d); }
bool allDatesToYesterday(int32_t& f, int32_t& l) { return range(f, l, 0, today().d - 1); }
bool allDatesFromToday(int32_t& f, int32_t& l) { return range(f, l, today().d, lastDayNumberOfCalendar()); }
bool allDatesFromTomorrow(int32_t& f, int32_t& l) {
  return range(f, l, today().d + 1, lastDayNumberOfCalendar());
}
bool aged0To30Days(int32_t& f, int32_t& l) { return range(f, l, today().d - 30, today().d); }
bool aged31To60Days(int32_t& f, int32_t& l) { return range(f, l, today().d - 60, today().d - 31); }
bool aged61To90Days(int32_t& f, int32_t& l) { return range(f, l, today().d - 90, today().d - 61); }
bool over90Days(int32_t& f, int32_t& l) { return range(f, l, 0, today().d - 91); }
bool next30Days(int32_t& f, int32_t& l) { return range(f, l, today().d, today().d + 30); }
bool next31To60Days(int32_t& f, int32_t& l) { return range(f, l, today().d + 31, today().d + 60); }
bool next61To90Days(int32_t& f, int32_t& l) { return range(f, l, today().d + 61, today().d + 90); }
bool next91To365Days(int32_t& f, int32_t& l) { return range(f, l, today().d + 91, today().d + 365); }
bool calendar1stQtr(int32_t& f, int32_t& l) { return calendarMonths(f, l, 1, 4); }
bool calendar2ndQtr(int32_t& f, int32_t& l) { return calendarMonths(f, l, 4, 7); }
bool calendar3rdQtr(int32_t& f, int32_t& l) { return calendarMonths(f, l, 7, 10); }
bool calendar4thQtr(int32_t& f, int32_t& l) { return calendarMonths(f, l, 10, 13); }
bool calendar1stHalf(int32_t& f, int32_t& l) { return calendarMonths(f, l, 1, 7); }
bool calendar2ndHalf(int32_t& f, int32_t& l) { return calendarMonths(f, l, 7, 13); }
bool lastYearMTD(int32_t& f, int32_t& l) {
  Today t = today();
  return range(f, l, date(t.y - 1, t.m, 1), sameDayLastYear(t));
}
bool lastYearYTD(int32_t& f, int32_t& l) {
  Today t = today();
  return range(f, l, date(t.y - 1, 1, 1), sameDayLastYear(t));
}

std::span<const DateRangeFunction> dateRangeTable() { return kDateRanges; }

DateRangeFunction dateRangeFunction(int16_t functionId) {
  int index = functionId - kFirstDateRangeId;
  if (index < 0 || index >= kDateRangeCount) return nullptr;
  return kDateRanges[index];
}
