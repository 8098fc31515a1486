#pragma once
// A place in a section's text: a line index and a character position in it.
#include <cstdint>

struct TextPosition {
  int16_t line = 0;
  int16_t position = 0;

  bool operator==(const TextPosition&) const = default;
};
