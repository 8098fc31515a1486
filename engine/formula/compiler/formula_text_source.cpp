/*
 * Hands out one formula text byte by byte; position_ is the only state that moves, and it never
 * goes back.
 */
#include "engine/formula/compiler/formula_text_source.h"

namespace {

constexpr uint8_t kCarriageReturn = 13;
constexpr uint8_t kLineFeed = 10;

}  // namespace

uint8_t FormulaTextSource::getChar(uint16_t& after) {
  after = position_;
  if (!text_ || position_ == kMaxTextLength) return 0;
  auto c = static_cast<uint8_t>(text_[position_]);
  if (c == 0) return 0;
  ++position_;
  if (c == kCarriageReturn || c == kLineFeed) {
    const uint8_t other = c == kCarriageReturn ? kLineFeed : kCarriageReturn;
    // CR LF CR reads as two line feeds: the pair, then the lone CR.
    if (position_ != kMaxTextLength && static_cast<uint8_t>(text_[position_]) == other) ++position_;
    c = kLineFeed;
  }
  after = position_;
  return c;
}
