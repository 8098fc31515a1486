#pragma once
// The characters of one formula text for the lexer. Line ends are folded:
// a carriage return or a line feed reads as one line feed, and so does
// either pair of them (CR LF or LF CR); two carriage returns are two line
// ends. The text is not owned.
#include <cstdint>

#include "engine/foundation/linked_object.h"

class FormulaTextSource : public LinkedObject {
 public:
  static constexpr plat::ClassId kClassId = 5423;
  // Offsets are 16-bit, so a text is read up to this many bytes; the rest
  // reads as the end of the text rather than wrapping to its start. The
  // parsers refuse a longer text before reading it.
  static constexpr uint16_t kMaxTextLength = 0xFFFF;

  explicit FormulaTextSource(const char* text) : text_(text) {}
  plat::ClassId isA() const override { return kClassId; }

  // The byte at the position, advancing past it; 0 (without advancing) at
  // the end or for a null text. after: the position after the read.
  uint8_t getChar(uint16_t& after);
  uint16_t position() const { return position_; }

 private:
  const char* text_;
  uint16_t position_ = 0;
};
