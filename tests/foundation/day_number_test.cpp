/*
 * Checks the conversions between dates, day numbers and times, the grouping of days into periods,
 * and the print date built on them. Day numbers run without gaps from 0 at -4713-01-01 to
 * 32767-12-31, over a calendar with no year 0 and with 4 October 1582 followed by the 15th.
 * Expected values are mostly written as dates and converted by the same function that other tests
 * pin to known numbers. The print date tests fix the platform clock first, so that values taken
 * from it are predictable.
 */
#include <gtest/gtest.h>

#include "engine/foundation/day_number.h"
#include "engine/foundation/print_date.h"
#include "platform/kernel/clock.h"

namespace {

// Wider than the int16_t outputs of dateFromDayNumber, so its results fit without narrowing.
struct Date {
  int32_t year, month, day;
};

// Drops the success result, so it suits day numbers known to be within the calendar.
Date dateOf(int32_t dayNumber) {
  int16_t y, m, d;
  dateFromDayNumber(dayNumber, y, m, d);
  return Date{y, m, d};
}

int32_t dn(int32_t year, int32_t month, int32_t day) { return dayNumberFromDate(year, month, day); }

// These fixed numbers anchor the tests that compare dn with dn. 2000-01-01 is 2451544 here, one
// below its astronomical Julian day number. 1582-10-04 and 1582-10-15 get adjacent numbers because
// no day lies between them.
TEST(DayNumber, KnownDays) {
  EXPECT_EQ(dn(2000, 1, 1), 2451544);
  EXPECT_EQ(dayOfWeek(2451544), 7);  // a Saturday
  EXPECT_EQ(dayOfWeek(2451545), 1);  // the Sunday after
  EXPECT_EQ(dn(1582, 10, 4), 2299159);
  EXPECT_EQ(dn(1582, 10, 15), 2299160);
  EXPECT_EQ(dn(1, 1, 1), 1721423);
  EXPECT_EQ(dn(-4713, 1, 1), 0);
}

// The leap rule changes with the reform: 1500 is a leap year under the Julian rule, while 1900 is
// not under the Gregorian one. Year 0 is refused, although -1 is accepted.
TEST(DayNumber, Validity) {
  struct Case {
    int32_t year, month, day;
    bool valid;
  } cases[] = {
      {1900, 2, 29, false}, {1500, 2, 29, true},  {2000, 2, 29, true},  {1582, 2, 29, false},
      {1580, 2, 29, true},  {1999, 2, 29, false}, {1999, 4, 31, false}, {1999, 12, 31, true},
      {1999, 0, 1, false},  {1999, 13, 1, false}, {1999, 1, 0, false},  {1999, 1, 32, false},
      {-4714, 1, 1, false}, {0, 6, 1, false},     {-1, 6, 1, true},     {32767, 12, 31, true},
      {32768, 1, 1, false}, {1999, -5, 1, false}, {1999, 1, -3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.year << "-" << c.month << "-" << c.day);
    EXPECT_EQ(dn(c.year, c.month, c.day) != kNoDate, c.valid);
  }
  // daysInMonth counts months from 0, unlike dayNumberFromDate: 1 is February and 11 is December.
  // So 12 is out of range and gives 0.
  EXPECT_EQ(daysInMonth(1500, 1), 28);
  EXPECT_EQ(daysInMonth(2000, 1), 29);
  EXPECT_EQ(daysInMonth(2001, 11), 31);
  EXPECT_EQ(daysInMonth(2001, 12), 0);
  EXPECT_EQ(daysInMonth(2001, -1), 0);
}

// The dropped dates are accepted, not refused: 5 October 1582 gives 2299160, the same number as
// the 15th. A number therefore does not always stand for a single date.
TEST(DayNumber, TheTenDroppedDaysTakeTheJulianFormula) {
  for (int32_t day = 5; day <= 14; ++day) EXPECT_EQ(dn(1582, 10, day), dn(1582, 10, day + 10));
}

TEST(DayNumber, EveryDateOfYearsOneTo9999RoundTrips) {
  // Holds the number the next existing date must have, which makes the loop prove order and
  // absence of gaps as well as the round trip.
  int32_t expected = dn(1, 1, 1);
  for (int32_t year = 1; year <= 9999; ++year) {
    for (int32_t month = 1; month <= 12; ++month) {
      for (int32_t day = 1; day <= 31; ++day) {
        int32_t n = dn(year, month, day);
        // Passes over dates such as 30 February. A real date refused by mistake is still caught,
        // because the next one would then be one ahead of expected.
        if (n == kNoDate) continue;
        // These ten share their numbers with the 15th to the 24th, so they would use up expected
        // values early and could not convert back to themselves.
        if (year == 1582 && month == 10 && day >= 5 && day <= 14) continue;
        // Consecutive dates have consecutive day numbers.
        int16_t y, m, d;
        bool back = dateFromDayNumber(n, y, m, d) && y == year && m == month && d == day;
        // ASSERT stops at the first mismatch; with EXPECT, one slip in the count would be reported
        // again for the dates after it.
        ASSERT_TRUE(n == expected && back) << year << "-" << month << "-" << day << " gave " << n;
        ++expected;
      }
    }
  }
  // The counter ends one past the last date; this also catches dates refused at the very end,
  // which no later date would reveal.
  EXPECT_EQ(expected, dn(9999, 12, 31) + 1);
}

TEST(DayNumber, IllFormedDayNumbersGiveNoDate) {
  for (int32_t bad : {-1, -2, -1000000, INT32_MIN, lastDayNumber() + 1, INT32_MAX}) {
    SCOPED_TRACE(bad);
    // Preset to 9, so the zero sum below shows that a refused number clears the outputs rather
    // than leaving them alone.
    int16_t y = 9, m = 9, d = 9;
    EXPECT_FALSE(dateFromDayNumber(bad, y, m, d));
    EXPECT_EQ(y + m + d, 0);
    EXPECT_EQ(dayOfWeek(bad), 0);
    // 0 is a valid day number, so these presets cannot be mistaken for the kNoDate that must be
    // written.
    int32_t first = 0, last = 0;
    getPeriodBounds(bad, 4, first, last);
    EXPECT_EQ(first, kNoDate);
    EXPECT_EQ(last, kNoDate);
  }
  Date last = dateOf(lastDayNumber());
  EXPECT_EQ(last.year, 32767);
  EXPECT_EQ(last.month, 12);
  EXPECT_EQ(last.day, 31);
}

// 13 * 3600 + 45 * 60 + 30 is 49530. Packing the parts as 134530 checks all three in one
// comparison.
TEST(DayNumber, Time) {
  EXPECT_EQ(secondsFromTime(13, 45, 30), 49530);
  int32_t h, m, s;
  timeFromSeconds(49530, h, m, s);
  EXPECT_EQ(h * 10000 + m * 100 + s, 134530);
}

// The result is -1, 0 or 1 by the order of the periods holding the two dates, not of the dates
// themselves. Codes 0 to 7 are day, week, two weeks, half month, month, quarter, half year and
// year; with another code such as 8 or -1, different dates compare equal.
TEST(DayNumber, CompareByPeriod) {
  int32_t saturday = dn(2000, 1, 1), sunday = dn(2000, 1, 2);
  int32_t lastOfJanuary = dn(2000, 1, 31), firstOfFebruary = dn(2000, 2, 1);
  struct Case {
    int32_t a, b;
    int16_t period;
    int16_t expected;
  } cases[] = {
      {saturday, sunday, 0, -1},
      {saturday, sunday, 1, -1},  // across the week's boundary
      {sunday, saturday, 1, 1},
      {sunday, dn(2000, 1, 8), 1, 0},
      {saturday, sunday, 4, 0},
      {lastOfJanuary, firstOfFebruary, 1, 0},  // Monday and Tuesday of one week
      {lastOfJanuary, firstOfFebruary, 4, -1},  // across the month's boundary
      {dn(2000, 1, 15), dn(2000, 1, 16), 3, -1},
      {dn(2000, 1, 1), dn(2000, 1, 15), 3, 0},
      {dn(2000, 3, 31), dn(2000, 4, 1), 5, -1},
      {dn(2000, 4, 1), dn(2000, 6, 30), 5, 0},
      {dn(2000, 6, 30), dn(2000, 7, 1), 6, -1},
      {dn(2000, 1, 1), dn(2000, 12, 31), 7, 0},
      {dn(1999, 12, 31), dn(2000, 1, 1), 7, -1},
      {saturday, sunday, 8, 0},
      {saturday, sunday, -1, 0},
      {kNoDate, saturday, 4, -1},  // no date sorts first
      {kNoDate, kNoDate, 4, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << " " << c.b << " period " << c.period);
    EXPECT_EQ(compareDatesByPeriod(c.a, c.b, c.period), c.expected);
  }
  // (2451544 + 2) mod 14 is 6: the two-week period of 2000-01-01 runs from
  // 1999-12-26 to 2000-01-08.
  EXPECT_EQ(compareDatesByPeriod(dn(2000, 1, 8), dn(2000, 1, 9), 2), -1);
  // 1999-12-26 is day 2451538, and 2451540 / 14 is exactly 175110, so a two-week period starts
  // there. 2000-01-09 gives 2451554 / 14, which is 175111, the next one.
  EXPECT_EQ(compareDatesByPeriod(dn(1999, 12, 26), dn(2000, 1, 8), 2), 0);
}

// Half months split after the 15th, and the second half runs to the month's real end, hence 16 to
// 29 February 2000. October 1582 still runs from the 1st to the 31st, though it has 21 days.
TEST(DayNumber, PeriodBounds) {
  struct Case {
    Date date;
    int16_t period;
    Date first, last;
  } cases[] = {
      {{2000, 1, 5}, 0, {2000, 1, 5}, {2000, 1, 5}},
      {{2000, 1, 5}, 1, {2000, 1, 2}, {2000, 1, 8}},       // Sunday to Saturday
      {{2000, 1, 1}, 1, {1999, 12, 26}, {2000, 1, 1}},     // a Saturday ends its week
      {{2000, 1, 5}, 2, {1999, 12, 26}, {2000, 1, 8}},
      {{2000, 2, 15}, 3, {2000, 2, 1}, {2000, 2, 15}},
      {{2000, 2, 16}, 3, {2000, 2, 16}, {2000, 2, 29}},
      {{1900, 2, 20}, 4, {1900, 2, 1}, {1900, 2, 28}},
      {{1999, 12, 20}, 4, {1999, 12, 1}, {1999, 12, 31}},
      {{1582, 10, 20}, 4, {1582, 10, 1}, {1582, 10, 31}},
      {{2000, 5, 5}, 5, {2000, 4, 1}, {2000, 6, 30}},
      {{2000, 11, 5}, 5, {2000, 10, 1}, {2000, 12, 31}},
      {{2000, 6, 30}, 6, {2000, 1, 1}, {2000, 6, 30}},
      {{2000, 7, 1}, 6, {2000, 7, 1}, {2000, 12, 31}},
      {{2000, 7, 1}, 7, {2000, 1, 1}, {2000, 12, 31}},
      {{32767, 12, 5}, 7, {32767, 1, 1}, {32767, 12, 31}},
      {{-1, 12, 5}, 4, {-1, 12, 1}, {-1, 12, 31}},  // the year after 1 BC is AD 1
      {{-1, 12, 5}, 7, {-1, 1, 1}, {-1, 12, 31}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.date.year << "-" << c.date.month << "-" << c.date.day << " period "
                                    << c.period);
    int32_t first = 0, last = 0;
    getPeriodBounds(dn(c.date.year, c.date.month, c.date.day), c.period, first, last);
    EXPECT_EQ(first, dn(c.first.year, c.first.month, c.first.day));
    EXPECT_EQ(last, dn(c.last.year, c.last.month, c.last.day));
  }
  // An unknown period gives kNoDate for both ends, whereas compareDatesByPeriod treats it as
  // equal.
  int32_t first = 0, last = 0;
  getPeriodBounds(dn(2000, 1, 5), 8, first, last);
  EXPECT_EQ(first, kNoDate);
  EXPECT_EQ(last, kNoDate);
}

TEST(DayNumber, NeighbouringYearsAndLastDaysOfMonths) {
  EXPECT_EQ(yearBefore(1), -1);  // no year 0
  EXPECT_EQ(yearBefore(2000), 1999);
  EXPECT_EQ(yearBefore(-1), -2);
  EXPECT_EQ(yearAfter(-1), 1);
  EXPECT_EQ(yearAfter(1999), 2000);
  struct Case {
    int32_t year, month;
    int32_t last;  // day of the month; 0: no date
  } cases[] = {
      {1582, 10, 31}, {1582, 9, 30},  {1500, 2, 29}, {1900, 2, 28}, {2000, 2, 29}, {-1, 12, 31},
      {32767, 12, 31}, {-4713, 1, 31}, {0, 5, 0},     {32768, 1, 0}, {-4714, 12, 0}, {2000, 13, 0},
      {2000, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.year << "-" << c.month);
    // Months count from 1 here, unlike in daysInMonth, so 0 and 13 both give kNoDate.
    EXPECT_EQ(lastDayOfMonth(c.year, c.month), c.last ? dn(c.year, c.month, c.last) : kNoDate);
  }
  // The first day of the following month has no day number here, so the answer cannot come from
  // stepping back from it.
  EXPECT_EQ(lastDayOfMonth(32767, 12), lastDayNumber());
}

// Fixes the clock at 1994-03-17 10:05:09 and clears any print date left by an earlier test.
// TearDown undoes both, so neither the fixed clock nor a stored date reaches later tests.
class PrintDate : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::setCurrentDate(plat::ClockReading{1994, 3, 17, 10 * 3600 + 5 * 60 + 9});
    resetPrintDate();
  }
  void TearDown() override {
    plat::clearCurrentDateSetting();
    resetPrintDate();
  }
};

TEST_F(PrintDate, GivenValuesAreUsed) {
  EXPECT_TRUE(setPrintDate(dn(2000, 2, 29), 23 * 3600 + 59 * 60 + 58));
  const PrintDateTime& p = printDateTime();
  EXPECT_EQ(p.dayNumber, dn(2000, 2, 29));
  EXPECT_EQ(p.year, 2000);
  EXPECT_EQ(p.month, 2);
  EXPECT_EQ(p.day, 29);
  // 23 * 3600 + 59 * 60 + 58 is 86398, one second short of the day's last, 86399.
  EXPECT_EQ(p.seconds, 86398);
  EXPECT_EQ(p.hour, 23);
  EXPECT_EQ(p.minute, 59);
  EXPECT_EQ(p.second, 58);
}

// Passing kNoDate for the date or -1 for the time asks for the clock's value in its place.
TEST_F(PrintDate, MinusOneReadsTheClock) {
  EXPECT_TRUE(setPrintDate(kNoDate, -1));
  const PrintDateTime& p = printDateTime();
  EXPECT_EQ(p.dayNumber, dn(1994, 3, 17));
  EXPECT_EQ(p.year * 10000 + p.month * 100 + p.day, 19940317);
  EXPECT_EQ(p.hour * 10000 + p.minute * 100 + p.second, 100509);
  // Date and time are taken independently.
  EXPECT_TRUE(setPrintDate(dn(2001, 1, 1), -1));
  EXPECT_EQ(printDateTime().year, 2001);
  EXPECT_EQ(printDateTime().hour, 10);
}

TEST_F(PrintDate, UnsetReadsTheClockAndIllFormedValuesAreRefused) {
  // SetUp has just reset the print date, so this first read has to fall back to the clock.
  EXPECT_EQ(printDateTime().dayNumber, dn(1994, 3, 17));
  // 86400 is one past the last second of a day. The call returns false, and the values read
  // afterwards are still those of the clock.
  EXPECT_FALSE(setPrintDate(-5, 86400));
  const PrintDateTime& p = printDateTime();
  EXPECT_EQ(p.dayNumber, dn(1994, 3, 17));
  EXPECT_EQ(p.month, 3);
  EXPECT_EQ(p.seconds, 36309);
}

}  // namespace

// An index numbers periods in one unbroken run, so neighbours differ by 1 even across a year's
// end. For months it is year * 12 + month - 1, which makes March 2000 24002; half months double
// that and add 1 from the 16th. Weeks divide the day number plus 2 by 7, so Saturday 2000-01-01
// gives 350220 and the Sunday after it 350221.
TEST(DayNumber, PeriodIndexes) {
  struct Case {
    Date date;
    int16_t period;
    int32_t index;
  } cases[] = {
      {{2000, 1, 1}, 1, (2451544 + 2) / 7},       // weeks start on Sunday
      {{2000, 1, 1}, 2, (2451544 + 2) / 14},
      {{2000, 1, 15}, 3, (2000 * 12 + 0) * 2},
      {{2000, 1, 16}, 3, (2000 * 12 + 0) * 2 + 1},
      {{2000, 3, 31}, 4, 2000 * 12 + 2},
      {{2000, 1, 1}, 5, 2000 * 4},
      {{2000, 4, 1}, 5, 2000 * 4 + 1},
      {{2000, 12, 31}, 5, 2000 * 4 + 3},
      {{2000, 6, 30}, 6, 2000 * 2},
      {{2000, 7, 1}, 6, 2000 * 2 + 1},
      {{2000, 7, 1}, 7, 2000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.date.year << "-" << c.date.month << "-" << c.date.day << " period "
                                    << c.period);
    EXPECT_EQ(periodIndex(dn(c.date.year, c.date.month, c.date.day), c.period), c.index);
  }
}
