/*
 * Places the parts of a formatted value in a box, working inwards: the fixed parts take their room
 * from the edges first, then the floating parts and the body share what is left according to the
 * alignment. measureFormattedValue computes only the extent, and drawFormattedValue repeats the
 * same arithmetic while painting through PartPainter. Both advance by reserve widths, so the two
 * must be changed together or the measured extent will no longer match the drawing.
 */
#include "engine/foundation/formatted_value_drawing.h"

#include <algorithm>
#include <cstring>

#include "platform/gdi/gdi_constants.h"
#include "platform/gdi/text.h"

namespace {

// Stands for an open side of a clip rectangle, the largest 16-bit coordinate.
constexpr int32_t kClipFar = 32767;
constexpr uint16_t kBaselineLeft = plat::kTaBaseline | plat::kTaLeft;
constexpr uint16_t kBaselineRight = plat::kTaBaseline | plat::kTaRight;

const char* bodyOf(const FormattedValueParts& parts) { return parts.body ? parts.body : ""; }

// Empty text and a failed measurement both give 0, so such a part takes no room.
int32_t widthOf(plat::HDC measuring, const char* text) {
  const int count = static_cast<int>(std::strlen(text));
  if (count == 0) return 0;
  plat::Size size;
  if (!plat::getTextExtent(measuring, text, count, &size)) return 0;
  return size.cx;
}

// Positions are summed in 32 bits and can leave the 16-bit range; clamping keeps them from
// wrapping to the opposite side.
int16_t toCoordinate(int32_t value) {
  return static_cast<int16_t>(std::clamp<int32_t>(value, INT16_MIN, INT16_MAX));
}

// Decimal alignment is drawn as right alignment. Measuring keeps the whole
// box for it, so only the drawing maps it.
int16_t drawingAlignment(int16_t alignment) { return alignment == 4 ? 3 : alignment; }

class PartPainter {
 public:
  PartPainter(plat::HDC dc, int32_t baseline) : dc_(dc), baseline_(baseline) {}

  // The clip rectangle limits the text horizontally; vertically it runs from 0 to kClipFar. x is
  // the left or right end of the text, depending on align.
  void draw(uint16_t align, int32_t clipLeft, int32_t clipRight, int32_t x, const char* text) {
    const int count = static_cast<int>(std::strlen(text));
    if (count == 0) return;
    plat::setTextAlign(dc_, align);
    const plat::Rect clip{clipLeft, 0, clipRight, kClipFar};
    plat::extTextOut(dc_, x, baseline_, plat::kEtoClipped, &clip, text, count, nullptr);
  }

 private:
  plat::HDC dc_;
  int32_t baseline_;
};

}  // namespace

// Without fixed parts, a box from 0 to 100 and a total of 30 give 0 to 30 for left, 35 to 65 for
// center and 70 to 100 for right alignment. A fixed part pins the extent to the box edge on its
// side, so that edge is not moved inwards.
void measureFormattedValue(const FormattedValueParts& parts, plat::HDC measuring, int16_t left16, int16_t right16,
                           int16_t& textLeft, int16_t& textRight) {
  int32_t left = left16, right = right16;
  textLeft = left16;
  textRight = right16;
  const bool fixedLeft = parts.fixedLeftReserve[0] != '\0';
  const bool fixedRight = parts.fixedRightReserve[0] != '\0';
  if (fixedLeft) {
    left += widthOf(measuring, parts.fixedLeftReserve);
    if (left >= right) {
      // The fixed part leaves no room for the rest, so the extent has zero width at the left edge.
      textRight = textLeft;
      return;
    }
  }
  if (fixedRight) {
    right -= widthOf(measuring, parts.fixedRightReserve);
    if (left >= right) {
      textLeft = textRight;
      return;
    }
  }
  const int32_t total = widthOf(measuring, parts.floatLeftReserve) + widthOf(measuring, bodyOf(parts)) +
                        widthOf(measuring, parts.floatRightReserve);
  switch (parts.alignment) {
    case 1:
      if (!fixedRight) textRight = toCoordinate(std::min<int32_t>(textRight, left + total));
      break;
    case 2:
      left += (right - left - total) / 2;
      // The max and min keep the extent inside the box when the text is wider than the room.
      if (!fixedLeft) textLeft = toCoordinate(std::max<int32_t>(textLeft, left));
      if (!fixedRight) textRight = toCoordinate(std::min<int32_t>(textRight, left + total));
      break;
    case 3:
      if (!fixedLeft) textLeft = toCoordinate(std::max<int32_t>(textLeft, right - total));
      break;
    default: break;
  }
}

void drawFormattedValue(const FormattedValueParts& parts, plat::HDC drawing, plat::HDC measuring, int16_t left16,
                        int16_t right16, int16_t baseline) {
  int32_t left = left16, right = right16;
  PartPainter painter(drawing, baseline);

  if (parts.fixedLeftReserve[0] != '\0') {
    const int32_t w = widthOf(measuring, parts.fixedLeftReserve);
    // With flag 1 the print text starts at the left edge; otherwise it ends at left + w, next to
    // the body, even if it is narrower than its reserve.
    if (parts.fixedLeftFlag == 1) painter.draw(kBaselineLeft, 0, right, left, parts.fixedLeftPrint);
    else painter.draw(kBaselineRight, left, kClipFar, left + w, parts.fixedLeftPrint);
    left += w;
    if (left >= right) return;
  }
  if (parts.fixedRightReserve[0] != '\0') {
    const int32_t w = widthOf(measuring, parts.fixedRightReserve);
    if (parts.fixedRightFlag == 1) painter.draw(kBaselineRight, left, kClipFar, right, parts.fixedRightPrint);
    else painter.draw(kBaselineLeft, 0, right, right - w, parts.fixedRightPrint);
    right -= w;
    if (left >= right) return;
  }

  const char* body = bodyOf(parts);
  // The print texts may be narrower than these reserve widths, but positions still advance by the
  // reserve, which keeps columns aligned.
  const int32_t a = widthOf(measuring, parts.floatLeftReserve);
  const int32_t b = widthOf(measuring, body);
  const int32_t c = widthOf(measuring, parts.floatRightReserve);
  switch (drawingAlignment(parts.alignment)) {
    case 1: {
      if (a > 0) {
        painter.draw(kBaselineLeft, 0, right, left, parts.floatLeftPrint);
        left += a;
        if (left >= right) return;
      }
      painter.draw(kBaselineLeft, 0, right, left, body);
      if (c > 0) {
        left += b;
        if (left >= right) return;
        painter.draw(kBaselineLeft, 0, right, left, parts.floatRightPrint);
      }
      break;
    }
    case 2: {
      int32_t clipLeft = left;
      // In a box from 0 to 100 with a = 5, b = 20 and c = 5, the left part starts at 35, the body
      // at 40 and the right part at 60. With a total of 140 the start is -20, and clipLeft, still
      // at the box edge, cuts off the overhang.
      left += (right - left - (a + b + c)) / 2;
      if (a > 0) {
        painter.draw(kBaselineLeft, clipLeft, right, left, parts.floatLeftPrint);
        left += a;
        // Later parts may not paint over the room of the part before them, nor outside the box.
        clipLeft = std::max(clipLeft, left);
        if (left >= right) return;
      }
      painter.draw(kBaselineLeft, clipLeft, right, left, body);
      if (c > 0) {
        left += b;
        clipLeft = std::max(clipLeft, left);
        if (left >= right) return;
        painter.draw(kBaselineLeft, clipLeft, right, left, parts.floatRightPrint);
      }
      break;
    }
    // Built from the right edge backwards: with right = 100, b = 20 and c = 5, the right part ends
    // at 100, the body at 95 and the left part at 75.
    case 3: {
      if (c > 0) {
        painter.draw(kBaselineRight, left, kClipFar, right, parts.floatRightPrint);
        right -= c;
        if (left >= right) return;
      }
      painter.draw(kBaselineRight, left, kClipFar, right, body);
      if (a > 0) {
        right -= b;
        if (left >= right) return;
        painter.draw(kBaselineRight, left, kClipFar, right, parts.floatLeftPrint);
      }
      break;
    }
    // Alignment 0 draws neither the body nor the floating parts.
    default: break;
  }
}
