#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/foundation/date_ranges.h"
#include "engine/foundation/day_number.h"
#include "engine/foundation/print_date.h"

namespace {

// "YYYY-MM-DD", or "0" for day number 0.
int32_t dayOf(const std::string& text) {
  if (text == "0") return 0;
  int y = 0, m = 0, d = 0;
  EXPECT_EQ(std::sscanf(text.c_str(), "%d-%d-%d", &y, &m, &d), 3) << text;
  return dayNumberFromDate(y, m, d);
}

struct Range {
  const char* first;
  const char* last;
};

struct RangeCase {
  int16_t id;
  const char* name;
  Range onSunday;    // print date Sunday 2023-03-05
  Range inJanuary;   // print date Wednesday 2024-01-10
  Range onLeapDay;   // print date Thursday 2024-02-29
};

class DateRanges : public ::testing::Test {
 protected:
  void TearDown() override { resetPrintDate(); }
};

TEST_F(DateRanges, EachRangeForASundayAJanuaryDayAndTheLeapDay) {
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
  ASSERT_EQ(std::size(cases), static_cast<size_t>(kDateRangeCount));
  ASSERT_EQ(dateRangeTable().size(), static_cast<size_t>(kDateRangeCount));

  struct PrintDay {
    const char* date;
    Range RangeCase::*expected;
  };
  const PrintDay printDays[] = {
      {"2023-03-05", &RangeCase::onSunday}, {"2024-01-10", &RangeCase::inJanuary}, {"2024-02-29", &RangeCase::onLeapDay}};
  ASSERT_EQ(dayOfWeek(dayOf("2023-03-05")), 1);

  for (const PrintDay& printDay : printDays) {
    ASSERT_TRUE(setPrintDate(dayOf(printDay.date), 0));
    for (const RangeCase& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " on " + printDay.date);
      DateRangeFunction function = dateRangeFunction(c.id);
      ASSERT_NE(function, nullptr);
      EXPECT_EQ(function, dateRangeTable()[c.id - kFirstDateRangeId]);
      int32_t first = -2, last = -2;
      EXPECT_TRUE(function(first, last));
      const Range& expected = c.*printDay.expected;
      EXPECT_EQ(first, dayOf(expected.first));
      EXPECT_EQ(last, dayOf(expected.last));
    }
  }
  EXPECT_EQ(dateRangeFunction(27), nullptr);
  EXPECT_EQ(dateRangeFunction(55), nullptr);
}

}  // namespace
