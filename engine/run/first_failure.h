#pragma once
// The code of the first failure among the steps of a record pass and the
// objects it holds (a print error or a store code), kept so that the run
// ends with it instead of as done.
#include <cstdint>

class FirstFailure {
 public:
  // 0 when nothing failed.
  uint16_t getError() const { return error_; }
  // Keeps the first code given; always 0, so that a failing step can end
  // with `return fail(code)`.
  int16_t fail(uint16_t code) {
    if (error_ == 0) error_ = code;
    return 0;
  }

 private:
  uint16_t error_ = 0;
};
