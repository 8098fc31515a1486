/*
 * Answers the local date and the seconds since midnight, from the system clock or from a reading
 * fixed by setCurrentDate. A fixed reading does not advance; it is returned unchanged until
 * clearCurrentDateSetting.
 */
#include "platform/kernel/clock.h"

#include <time.h>

namespace plat {
namespace {

struct State {
  bool fixed = false;
  ClockReading reading{};
};

State& state() {
  static State s;
  return s;
}

ClockReading localNow() {
  time_t now = time(nullptr);
  struct tm local {};
  if (!localtime_r(&now, &local)) return ClockReading{1970, 1, 1, 0};
  // tm counts years from 1900 and months from 0. The seconds stay within 0..86399: 23:59:60 gives
  // 86399.
  return ClockReading{static_cast<int16_t>(local.tm_year + 1900), static_cast<uint8_t>(local.tm_mon + 1),
                      static_cast<uint8_t>(local.tm_mday),
                      // A leap second (tm_sec 60) still belongs to the same day.
                      local.tm_hour * 3600 + local.tm_min * 60 + (local.tm_sec > 59 ? 59 : local.tm_sec)};
}

}  // namespace

ClockReading currentDate() { return state().fixed ? state().reading : localNow(); }

void setCurrentDate(const ClockReading& reading) {
  state().fixed = true;
  state().reading = reading;
}

void clearCurrentDateSetting() { state().fixed = false; }

}  // namespace plat
