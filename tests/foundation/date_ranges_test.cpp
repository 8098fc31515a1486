/*
 * Checks the date range functions, which turn the current print date into a first and last day
 * number, against tables of expected dates. A table row holds one function's id and the span it
 * must give for several print dates. The loops pair a print date with its column, and a shared
 * helper sets that date, looks the function up by id, calls it and compares both ends. The print
 * date outlives a call, so it must be set before a range function runs, and the fixture clears it
 * after a test. Two more tests walk through days around the 1582 reform and the calendar's edges.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/foundation/date_ranges.h"
#include "engine/foundation/day_number.h"
#include "engine/foundation/print_date.h"

namespace {

// "YYYY-MM-DD", or "0" for day number 0.
int32_t dayOf(const std::string& text) {
  // Without this line sscanf would read one number out of "0" instead of three, and the check
  // below would fail. The same day can also be written -4713-01-01.
  if (text == "0") return 0;
  int y = 0, m = 0, d = 0;
  // The first %d takes a leading minus, so "-0001-12-31" gives year -1, month 12 and day 31, with
  // the later dashes matched as separators. Leading zeros are read as decimal, so "08" is 8. This
  // is EXPECT because ASSERT works just in functions that return void.
  EXPECT_EQ(std::sscanf(text.c_str(), "%d-%d-%d", &y, &m, &d), 3) << text;
  return dayNumberFromDate(y, m, d);
}

// Both ends are inclusive and are written as text for dayOf, so a range of one day repeats its
// date.
struct Range {
  const char* first;
  const char* last;
};

// The id selects the function under test; the name is a label for failure messages and is not
// checked against anything. A column must stay paired with its print date in printDays, since the
// row itself does not record that date.
struct RangeCase {
  int16_t id;
  const char* name;
  Range onSunday;    // print date Sunday 2023-03-05
  Range inJanuary;   // print date Wednesday 2024-01-10
  Range onLeapDay;   // print date Thursday 2024-02-29
};

// The range functions work from the print date that setPrintDate stored, which lasts beyond the
// test body. Without the reset, a later test in the same program would start with the last date
// set here.
class DateRanges : public ::testing::Test {
 protected:
  void TearDown() override { resetPrintDate(); }
};

// The range of function `id` with the print date `printDate`.
void expectRange(int16_t id, const char* name, const char* printDate, const Range& expected) {
  // Names the function and print date in the output of a failure below, which would otherwise show
  // bare day numbers from somewhere in a long loop.
  SCOPED_TRACE(std::string(name) + " on " + printDate);
  // A failed ASSERT leaves this helper but not the calling test, so the loops go on with the next
  // row.
  ASSERT_TRUE(setPrintDate(dayOf(printDate), 0));
  DateRangeFunction function = dateRangeFunction(id);
  ASSERT_NE(function, nullptr);
  // The lookup by id and the table must agree. The table is indexed by id less kFirstDateRangeId,
  // so entries in the wrong order are caught here even where two functions give the same dates.
  EXPECT_EQ(function, dateRangeTable()[id - kFirstDateRangeId]);
  // Day numbers start at 0, so -2 cannot pass for an expected date if the function leaves an end
  // unwritten.
  int32_t first = -2, last = -2;
  EXPECT_TRUE(function(first, last));
  EXPECT_EQ(first, dayOf(expected.first));
  EXPECT_EQ(last, dayOf(expected.last));
}

// The three print dates meet different edges: on a Sunday the week to date is one day long, in
// January the last full month lies in the previous year, and 29 February has no counterpart a year
// earlier.
TEST_F(DateRanges, EachRangeForASundayAJanuaryDayAndTheLeapDay) {
  // Day counts include the print date: for 2024-01-10, Last7Days starts 6 days back, on
  // 2024-01-04. Last4WeeksToSun ends on Sunday 2024-01-07 and starts 27 days earlier, on
  // 2023-12-11. The aged ranges join without a gap: 0 to 30 days starts on 2023-12-11, and 31 to
  // 60 days ends on 2023-12-10. Quarters and halves are whole periods of the print date's year,
  // including the part after the print date.
  const RangeCase cases[] = {
      {28, "WeekToDateFromSun", {"2023-03-05", "2023-03-05"}, {"2024-01-07", "2024-01-10"}, {"2024-02-25", "2024-02-29"}},
      {29, "MonthToDate", {"2023-03-01", "2023-03-05"}, {"2024-01-01", "2024-01-10"}, {"2024-02-01", "2024-02-29"}},
      {30, "YearToDate", {"2023-01-01", "2023-03-05"}, {"2024-01-01", "2024-01-10"}, {"2024-01-01", "2024-02-29"}},
      {31, "Last7Days", {"2023-02-27", "2023-03-05"}, {"2024-01-04", "2024-01-10"}, {"2024-02-23", "2024-02-29"}},
      {32, "Last4WeeksToSun", {"2023-02-06", "2023-03-05"}, {"2023-12-11", "2024-01-07"}, {"2024-01-29", "2024-02-25"}},
      {33, "LastFullWeek", {"2023-02-26", "2023-03-04"}, {"2023-12-31", "2024-01-06"}, {"2024-02-18", "2024-02-24"}},
      {34, "LastFullMonth", {"2023-02-01", "2023-02-28"}, {"2023-12-01", "2023-12-31"}, {"2024-01-01", "2024-01-31"}},
      {35, "AllDatesToToday", {"0", "2023-03-05"}, {"0", "2024-01-10"}, {"0", "2024-02-29"}},
      {36, "AllDatesToYesterday", {"0", "2023-03-04"}, {"0", "2024-01-09"}, {"0", "2024-02-28"}},
      {37, "AllDatesFromToday", {"2023-03-05", "9999-12-31"}, {"2024-01-10", "9999-12-31"}, {"2024-02-29", "9999-12-31"}},
      {38, "AllDatesFromTomorrow", {"2023-03-06", "9999-12-31"}, {"2024-01-11", "9999-12-31"}, {"2024-03-01", "9999-12-31"}},
      {39, "Aged0To30Days", {"2023-02-03", "2023-03-05"}, {"2023-12-11", "2024-01-10"}, {"2024-01-30", "2024-02-29"}},
      {40, "Aged31To60Days", {"2023-01-04", "2023-02-02"}, {"2023-11-11", "2023-12-10"}, {"2023-12-31", "2024-01-29"}},
      {41, "Aged61To90Days", {"2022-12-05", "2023-01-03"}, {"2023-10-12", "2023-11-10"}, {"2023-12-01", "2023-12-30"}},
      {42, "Over90Days", {"0", "2022-12-04"}, {"0", "2023-10-11"}, {"0", "2023-11-30"}},
      {43, "Next30Days", {"2023-03-05", "2023-04-04"}, {"2024-01-10", "2024-02-09"}, {"2024-02-29", "2024-03-30"}},
      {44, "Next31To60Days", {"2023-04-05", "2023-05-04"}, {"2024-02-10", "2024-03-10"}, {"2024-03-31", "2024-04-29"}},
      {45, "Next61To90Days", {"2023-05-05", "2023-06-03"}, {"2024-03-11", "2024-04-09"}, {"2024-04-30", "2024-05-29"}},
      {46, "Next91To365Days", {"2023-06-04", "2024-03-04"}, {"2024-04-10", "2025-01-09"}, {"2024-05-30", "2025-02-28"}},
      {47, "Calendar1stQtr", {"2023-01-01", "2023-03-31"}, {"2024-01-01", "2024-03-31"}, {"2024-01-01", "2024-03-31"}},
      {48, "Calendar2ndQtr", {"2023-04-01", "2023-06-30"}, {"2024-04-01", "2024-06-30"}, {"2024-04-01", "2024-06-30"}},
      {49, "Calendar3rdQtr", {"2023-07-01", "2023-09-30"}, {"2024-07-01", "2024-09-30"}, {"2024-07-01", "2024-09-30"}},
      {50, "Calendar4thQtr", {"2023-10-01", "2023-12-31"}, {"2024-10-01", "2024-12-31"}, {"2024-10-01", "2024-12-31"}},
      {51, "Calendar1stHalf", {"2023-01-01", "2023-06-30"}, {"2024-01-01", "2024-06-30"}, {"2024-01-01", "2024-06-30"}},
      {52, "Calendar2ndHalf", {"2023-07-01", "2023-12-31"}, {"2024-07-01", "2024-12-31"}, {"2024-07-01", "2024-12-31"}},
      // Last year has no 29 February: its last day is 28 February.
      {53, "LastYearMTD", {"2022-03-01", "2022-03-05"}, {"2023-01-01", "2023-01-10"}, {"2023-02-01", "2023-02-28"}},
      {54, "LastYearYTD", {"2022-01-01", "2022-03-05"}, {"2023-01-01", "2023-01-10"}, {"2023-01-01", "2023-02-28"}},
  };
  // The rows and the function table must both have kDateRangeCount entries, so a function added
  // without a row here fails before the loops run.
  ASSERT_EQ(std::size(cases), static_cast<size_t>(kDateRangeCount));
  ASSERT_EQ(dateRangeTable().size(), static_cast<size_t>(kDateRangeCount));

  // The pointer to member ties a print date to the RangeCase column that holds its expected
  // ranges.
  struct PrintDay {
    const char* date;
    Range RangeCase::*expected;
  };
  const PrintDay printDays[] = {
      {"2023-03-05", &RangeCase::onSunday}, {"2024-01-10", &RangeCase::inJanuary}, {"2024-02-29", &RangeCase::onLeapDay}};
  // Guards the first column: dayOfWeek gives 1 for a Sunday, and the week ranges expected there
  // depend on it.
  ASSERT_EQ(dayOfWeek(dayOf("2023-03-05")), 1);

  for (const PrintDay& printDay : printDays) {
    // The dot binds tighter than .*, so this reads as c.*(printDay.expected): the pointer comes
    // from printDay and is then applied to the row.
    for (const RangeCase& c : cases) expectRange(c.id, c.name, printDay.date, c.*printDay.expected);
  }
  // 27 and 55 lie just outside the ids 28 to 54, so the lookup has to give null at both ends
  // rather than index outside the table.
  EXPECT_EQ(dateRangeFunction(27), nullptr);
  EXPECT_EQ(dateRangeFunction(55), nullptr);
}

// Laid out like RangeCase, with columns for days where plain date arithmetic breaks: the ten-day
// gap of 1582, the missing year 0 and both ends of the day numbers.
struct EdgeCase {
  int16_t id;
  const char* name;
  Range firstGregorianDay;  // Friday 1582-10-15, ten days after 1582-10-04
  Range yearOne;            // Saturday 0001-01-01: last year is 1 BC
  Range endOf1BC;           // Friday -0001-12-31: next year is AD 1
  Range firstDay;           // Tuesday, day number 0 (-4713-01-01)
  Range lastDay;            // Sunday 32767-12-31, the calendar's last day
};

// "0" is day number 0, the calendar's first day. Ranges that would reach
// before it or past 32767-12-31 stop there.
TEST_F(DateRanges, EachRangeAtTheCalendarsEdges) {
  // Days are counted over day numbers, so the dropped dates take no room: 6 days before 1582-10-15
  // is 1582-09-29. On day number 0 a range wholly in the past shrinks to 0 to 0, and on
  // 32767-12-31 one wholly in the future shrinks to that day. Ranges from today or tomorrow end on
  // 9999-12-31, except on that last day, where the end equals the start.
  const EdgeCase cases[] = {
      {28, "WeekToDateFromSun", {"1582-09-30", "1582-10-15"}, {"-0001-12-26", "0001-01-01"}, {"-0001-12-26", "-0001-12-31"}, {"0", "0"}, {"32767-12-31", "32767-12-31"}},
      {29, "MonthToDate", {"1582-10-01", "1582-10-15"}, {"0001-01-01", "0001-01-01"}, {"-0001-12-01", "-0001-12-31"}, {"0", "0"}, {"32767-12-01", "32767-12-31"}},
      {30, "YearToDate", {"1582-01-01", "1582-10-15"}, {"0001-01-01", "0001-01-01"}, {"-0001-01-01", "-0001-12-31"}, {"0", "0"}, {"32767-01-01", "32767-12-31"}},
      {31, "Last7Days", {"1582-09-29", "1582-10-15"}, {"-0001-12-26", "0001-01-01"}, {"-0001-12-25", "-0001-12-31"}, {"0", "0"}, {"32767-12-25", "32767-12-31"}},
      {32, "Last4WeeksToSun", {"1582-09-03", "1582-09-30"}, {"-0001-11-29", "-0001-12-26"}, {"-0001-11-29", "-0001-12-26"}, {"0", "0"}, {"32767-12-04", "32767-12-31"}},
      {33, "LastFullWeek", {"1582-09-23", "1582-09-29"}, {"-0001-12-19", "-0001-12-25"}, {"-0001-12-19", "-0001-12-25"}, {"0", "0"}, {"32767-12-24", "32767-12-30"}},
      {34, "LastFullMonth", {"1582-09-01", "1582-09-30"}, {"-0001-12-01", "-0001-12-31"}, {"-0001-11-01", "-0001-11-30"}, {"0", "0"}, {"32767-11-01", "32767-11-30"}},
      {35, "AllDatesToToday", {"0", "1582-10-15"}, {"0", "0001-01-01"}, {"0", "-0001-12-31"}, {"0", "0"}, {"0", "32767-12-31"}},
      {36, "AllDatesToYesterday", {"0", "1582-10-04"}, {"0", "-0001-12-31"}, {"0", "-0001-12-30"}, {"0", "0"}, {"0", "32767-12-30"}},
      {37, "AllDatesFromToday", {"1582-10-15", "9999-12-31"}, {"0001-01-01", "9999-12-31"}, {"-0001-12-31", "9999-12-31"}, {"0", "9999-12-31"}, {"32767-12-31", "32767-12-31"}},
      {38, "AllDatesFromTomorrow", {"1582-10-16", "9999-12-31"}, {"0001-01-02", "9999-12-31"}, {"0001-01-01", "9999-12-31"}, {"-4713-01-02", "9999-12-31"}, {"32767-12-31", "32767-12-31"}},
      {39, "Aged0To30Days", {"1582-09-05", "1582-10-15"}, {"-0001-12-02", "0001-01-01"}, {"-0001-12-01", "-0001-12-31"}, {"0", "0"}, {"32767-12-01", "32767-12-31"}},
      {40, "Aged31To60Days", {"1582-08-06", "1582-09-04"}, {"-0001-11-02", "-0001-12-01"}, {"-0001-11-01", "-0001-11-30"}, {"0", "0"}, {"32767-11-01", "32767-11-30"}},
      {41, "Aged61To90Days", {"1582-07-07", "1582-08-05"}, {"-0001-10-03", "-0001-11-01"}, {"-0001-10-02", "-0001-10-31"}, {"0", "0"}, {"32767-10-02", "32767-10-31"}},
      {42, "Over90Days", {"0", "1582-07-06"}, {"0", "-0001-10-02"}, {"0", "-0001-10-01"}, {"0", "0"}, {"0", "32767-10-01"}},
      {43, "Next30Days", {"1582-10-15", "1582-11-14"}, {"0001-01-01", "0001-01-31"}, {"-0001-12-31", "0001-01-30"}, {"0", "-4713-01-31"}, {"32767-12-31", "32767-12-31"}},
      {44, "Next31To60Days", {"1582-11-15", "1582-12-14"}, {"0001-02-01", "0001-03-02"}, {"0001-01-31", "0001-03-01"}, {"-4713-02-01", "-4713-03-02"}, {"32767-12-31", "32767-12-31"}},
      {45, "Next61To90Days", {"1582-12-15", "1583-01-13"}, {"0001-03-03", "0001-04-01"}, {"0001-03-02", "0001-03-31"}, {"-4713-03-03", "-4713-04-01"}, {"32767-12-31", "32767-12-31"}},
      {46, "Next91To365Days", {"1583-01-14", "1583-10-15"}, {"0001-04-02", "0002-01-01"}, {"0001-04-01", "0001-12-31"}, {"-4713-04-02", "-4712-01-01"}, {"32767-12-31", "32767-12-31"}},
      {47, "Calendar1stQtr", {"1582-01-01", "1582-03-31"}, {"0001-01-01", "0001-03-31"}, {"-0001-01-01", "-0001-03-31"}, {"0", "-4713-03-31"}, {"32767-01-01", "32767-03-31"}},
      {48, "Calendar2ndQtr", {"1582-04-01", "1582-06-30"}, {"0001-04-01", "0001-06-30"}, {"-0001-04-01", "-0001-06-30"}, {"-4713-04-01", "-4713-06-30"}, {"32767-04-01", "32767-06-30"}},
      {49, "Calendar3rdQtr", {"1582-07-01", "1582-09-30"}, {"0001-07-01", "0001-09-30"}, {"-0001-07-01", "-0001-09-30"}, {"-4713-07-01", "-4713-09-30"}, {"32767-07-01", "32767-09-30"}},
      {50, "Calendar4thQtr", {"1582-10-01", "1582-12-31"}, {"0001-10-01", "0001-12-31"}, {"-0001-10-01", "-0001-12-31"}, {"-4713-10-01", "-4713-12-31"}, {"32767-10-01", "32767-12-31"}},
      {51, "Calendar1stHalf", {"1582-01-01", "1582-06-30"}, {"0001-01-01", "0001-06-30"}, {"-0001-01-01", "-0001-06-30"}, {"0", "-4713-06-30"}, {"32767-01-01", "32767-06-30"}},
      {52, "Calendar2ndHalf", {"1582-07-01", "1582-12-31"}, {"0001-07-01", "0001-12-31"}, {"-0001-07-01", "-0001-12-31"}, {"-4713-07-01", "-4713-12-31"}, {"32767-07-01", "32767-12-31"}},
      {53, "LastYearMTD", {"1581-10-01", "1581-10-15"}, {"-0001-01-01", "-0001-01-01"}, {"-0002-12-01", "-0002-12-31"}, {"0", "0"}, {"32766-12-01", "32766-12-31"}},
      {54, "LastYearYTD", {"1581-01-01", "1581-10-15"}, {"-0001-01-01", "-0001-01-01"}, {"-0002-01-01", "-0002-12-31"}, {"0", "0"}, {"32766-01-01", "32766-12-31"}},
  };
  ASSERT_EQ(std::size(cases), static_cast<size_t>(kDateRangeCount));
  // The PrintDay of the first test cannot serve here, as a pointer to member is bound to its class
  // and these columns belong to EdgeCase.
  struct PrintDay {
    const char* date;
    Range EdgeCase::*expected;
  };
  const PrintDay printDays[] = {{"1582-10-15", &EdgeCase::firstGregorianDay},
                                {"0001-01-01", &EdgeCase::yearOne},
                                {"-0001-12-31", &EdgeCase::endOf1BC},
                                {"0", &EdgeCase::firstDay},
                                {"32767-12-31", &EdgeCase::lastDay}};
  // Five print dates by 27 rows make 135 calls. The helper sets the print date again for each one,
  // so no row relies on an earlier one.
  for (const PrintDay& printDay : printDays) {
    for (const EdgeCase& c : cases) expectRange(c.id, c.name, printDay.date, c.*printDay.expected);
  }
}

// Every day from 15 to 31 October 1582 counts September whole, though
// October lacks the ten days after the 4th.
TEST_F(DateRanges, LastFullMonthAfterTheGregorianReformIsSeptember) {
  // Stepping back by the day of the month would miss September's end: 1582-10-15 is day 2299160,
  // and 15 less is 2299145, which is 20 September, while 30 September is 2299155.
  for (int day = 15; day <= 31; ++day) {
    std::string printDate = "1582-10-" + std::to_string(day);
    expectRange(34, "LastFullMonth", printDate.c_str(), {"1582-09-01", "1582-09-30"});
  }
}

// Near each edge, every range is a span of days of the calendar.
TEST_F(DateRanges, EveryRangeNearTheEdgesIsASpanWithinTheCalendar) {
  // The windows start at day 0, shortly before the step from 1 BC to AD 1, before the 1582 gap and
  // before 9999-12-31, and 400 days before the calendar's end. That last offset keeps the loop
  // below from passing a day beyond the calendar to setPrintDate.
  const int32_t starts[] = {0, dayOf("-0001-11-15"), dayOf("1582-09-15"), dayOf("9999-11-15"),
                            lastDayNumber() - 400};
  for (int32_t start : starts) {
    for (int32_t printDay = start; printDay <= start + 400; ++printDay) {
      ASSERT_TRUE(setPrintDate(printDay, 0));
      for (DateRangeFunction function : dateRangeTable()) {
        // Preset again for each call, so an unwritten start fails first >= 0 and no result carries
        // over from the previous function.
        int32_t first = -2, last = -2;
        function(first, last);
        // This checks order and limits, not exact dates. Past 9999-12-31, first <= last would fail
        // for AllDatesFromToday if its end stayed fixed there. A failure ends the whole test.
        ASSERT_TRUE(first >= 0 && first <= last && last <= lastDayNumber())
            << "day " << printDay << ", range " << first << " to " << last;
      }
    }
  }
}

}  // namespace
