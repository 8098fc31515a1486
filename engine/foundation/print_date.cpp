/*
 * Keeps one date and time for the whole program, each stored both as a number and split into its
 * parts. Setting it puts the clock's value in place of whatever is absent or out of range, and a
 * read before that sets it from the clock.
 */
#include "engine/foundation/print_date.h"

#include "engine/foundation/day_number.h"
#include "platform/kernel/clock.h"

namespace {

constexpr int32_t kSecondsPerDay = 86400;

struct State {
  bool set = false;
  PrintDateTime value{};
};

State& state() {
  static State s;
  return s;
}

void storeDate(PrintDateTime& value, int32_t dayNumber) {
  int16_t year, month, day;
  dateFromDayNumber(dayNumber, year, month, day);
  value.dayNumber = dayNumber;
  value.year = year;
  value.month = static_cast<uint8_t>(month);
  value.day = static_cast<uint8_t>(day);
}

void storeTime(PrintDateTime& value, int32_t seconds) {
  int32_t hour, minute, second;
  timeFromSeconds(seconds, hour, minute, second);
  value.seconds = seconds;
  value.hour = static_cast<uint8_t>(hour);
  value.minute = static_cast<uint8_t>(minute);
  value.second = static_cast<uint8_t>(second);
}

}  // namespace

bool setPrintDate(int32_t dayNumber, int32_t seconds) {
  bool dateGiven = dayNumber != kNoDate;
  bool timeGiven = seconds != -1;
  bool dateValid = dayNumber >= 0 && dayNumber <= lastDayNumber();
  bool timeValid = seconds >= 0 && seconds < kSecondsPerDay;
  // One clock reading serves both halves, so a date and a time taken from it belong to the same
  // moment.
  plat::ClockReading now = plat::currentDate();
  PrintDateTime& value = state().value;
  storeDate(value, dateGiven && dateValid ? dayNumber : dayNumberFromDate(now.year, now.month, now.day));
  storeTime(value, timeGiven && timeValid ? seconds : now.seconds);
  state().set = true;
  // Seconds of 86400 are given but not valid: the clock's time is stored and the result is false.
  return (!dateGiven || dateValid) && (!timeGiven || timeValid);
}

const PrintDateTime& printDateTime() {
  if (!state().set) setPrintDate(kNoDate, -1);
  return state().value;
}

void resetPrintDate() { state() = State{}; }
