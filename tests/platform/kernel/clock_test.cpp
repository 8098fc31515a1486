/*
 * Sets a fixed date, reads it back unchanged, then clears it and checks ranges, because the real
 * time cannot be known beforehand.
 */
#include <gtest/gtest.h>

#include "platform/kernel/clock.h"

namespace {

TEST(Clock, SetReadingHoldsUntilCleared) {
  plat::setCurrentDate(plat::ClockReading{2024, 2, 29, 3661});
  plat::ClockReading r = plat::currentDate();
  EXPECT_EQ(r.year, 2024);
  EXPECT_EQ(r.month, 2);
  EXPECT_EQ(r.day, 29);
  EXPECT_EQ(r.seconds, 3661);
  plat::clearCurrentDateSetting();
  r = plat::currentDate();
  EXPECT_GE(r.year, 2024);
  EXPECT_GE(r.month, 1);
  EXPECT_LE(r.month, 12);
  EXPECT_GE(r.seconds, 0);
  // A day has 86400 seconds, so 86399 is the largest valid reading.
  EXPECT_LT(r.seconds, 86400);
}

}  // namespace
