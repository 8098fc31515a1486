#pragma once
// The wall clock: today's date and the time of day, in local time. Tests fix
// it to a moment of their choosing; clearing the setting returns to the real
// clock.
#include <cstdint>

namespace plat {

struct ClockReading {
  int16_t year;     // e.g. 1994
  uint8_t month;    // 1-12
  uint8_t day;      // 1-31
  int32_t seconds;  // since midnight, 0-86399
};

// The current local date and time, or the moment a test set.
ClockReading currentDate();
void setCurrentDate(const ClockReading& reading);
void clearCurrentDateSetting();

}  // namespace plat
