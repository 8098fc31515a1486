#pragma once
// The formula language's named date ranges, relative to the engine-wide
// print date (print_date.h). A range is a first and a last day number, both
// included, first <= last, both within the calendar (day 0 to
// lastDayNumber()): near the calendar's edges a range is cut at the edge.
// Each function fills both and answers true; the formula compiler calls them
// through the table, at index function id - kFirstDateRangeId.
#include <cstdint>
#include <span>

using DateRangeFunction = bool (*)(int32_t& firstDay, int32_t& lastDay);

// Function ids 28 (WeekToDateFromSun) to 54 (LastYearYTD).
constexpr int16_t kFirstDateRangeId = 28;
constexpr int16_t kDateRangeCount = 27;

bool weekToDateFromSun(int32_t& firstDay, int32_t& lastDay);
bool monthToDate(int32_t& firstDay, int32_t& lastDay);
bool yearToDate(int32_t& firstDay, int32_t& lastDay);
bool last7Days(int32_t& firstDay, int32_t& lastDay);
// 28 days ending on the Sunday of this week.
bool last4WeeksToSun(int32_t& firstDay, int32_t& lastDay);
// Sunday to Saturday of last week.
bool lastFullWeek(int32_t& firstDay, int32_t& lastDay);
bool lastFullMonth(int32_t& firstDay, int32_t& lastDay);
// The open-ended ranges start at day number 0 or end on 9999-12-31 (on the
// calendar's last day when they start after 9999-12-31).
bool allDatesToToday(int32_t& firstDay, int32_t& lastDay);
bool allDatesToYesterday(int32_t& firstDay, int32_t& lastDay);
bool allDatesFromToday(int32_t& firstDay, int32_t& lastDay);
bool allDatesFromTomorrow(int32_t& firstDay, int32_t& lastDay);
bool aged0To30Days(int32_t& firstDay, int32_t& lastDay);
bool aged31To60Days(int32_t& firstDay, int32_t& lastDay);
bool aged61To90Days(int32_t& firstDay, int32_t& lastDay);
bool over90Days(int32_t& firstDay, int32_t& lastDay);
bool next30Days(int32_t& firstDay, int32_t& lastDay);
bool next31To60Days(int32_t& firstDay, int32_t& lastDay);
bool next61To90Days(int32_t& firstDay, int32_t& lastDay);
bool next91To365Days(int32_t& firstDay, int32_t& lastDay);
bool calendar1stQtr(int32_t& firstDay, int32_t& lastDay);
bool calendar2ndQtr(int32_t& firstDay, int32_t& lastDay);
bool calendar3rdQtr(int32_t& firstDay, int32_t& lastDay);
bool calendar4thQtr(int32_t& firstDay, int32_t& lastDay);
bool calendar1stHalf(int32_t& firstDay, int32_t& lastDay);
bool calendar2ndHalf(int32_t& firstDay, int32_t& lastDay);
// Last year (1 BC before year 1) from the first of this month, or of
// January, to this day of last year; on 29 February the last day is
// 28 February of last year.
bool lastYearMTD(int32_t& firstDay, int32_t& lastDay);
bool lastYearYTD(int32_t& firstDay, int32_t& lastDay);

// The 27 functions in id order.
std::span<const DateRangeFunction> dateRangeTable();
// The function of a function id; null outside 28-54.
DateRangeFunction dateRangeFunction(int16_t functionId);
