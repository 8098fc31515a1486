#include "engine/report/placed/bordered_field_drawing.h"

#include <algorithm>

#include "engine/foundation/formatted_value_drawing.h"
#include "platform/gdi/drawing.h"
#include "platform/gdi/gdi_constants.h"
#include "platform/gdi/gdi_objects.h"

namespace {

constexpr int32_t kSolidLineWidth = 20;
// A side with a line reaches this much further than its room says, so that
// the 20-twip pen of the right and bottom lines lies inside the box.
constexpr int32_t kLineReach = 20;

// Drawing ends with the black pen and the white brush selected, as the page
// layout expects of every drawing step; the step's own objects are then free
// to delete.
void selectDefaultObjects(plat::HDC dc) {
  plat::selectObject(dc, plat::getStockObject(plat::kBlackPen));
  plat::selectObject(dc, plat::getStockObject(plat::kWhiteBrush));
}

void deleteIfMade(plat::HGDIOBJ object) {
  if (object != 0) plat::deleteObject(object);
}

plat::HPEN penOfKind(uint16_t kind, uint32_t colour) {
  switch (kind) {
    case kBorderSingle:
    case kBorderDouble: return plat::createPen(plat::kPsSolid, kSolidLineWidth, colour);
    case kBorderDashed: return plat::createPen(plat::kPsDash, 1, colour);
    case kBorderDotted: return plat::createPen(plat::kPsDot, 1, colour);
    default: return 0;
  }
}

void line(plat::HDC dc, plat::Point from, plat::Point to) {
  plat::moveTo(dc, from.x, from.y);
  plat::lineTo(dc, to.x, to.y);
}

int16_t toCoordinate(int32_t value) { return static_cast<int16_t>(std::clamp<int32_t>(value, INT16_MIN, INT16_MAX)); }

// The outer rectangle A and the inner one B of a box: a double line draws
// along both, every other kind along A.
struct BoxRects {
  plat::Rect outer;
  plat::Rect inner;
};

BoxRects boxRects(const FieldBorder& border, int32_t boxLeft, int32_t boxRight, int32_t top, int32_t bottom) {
  BoxRects r;
  r.outer.left = boxLeft;
  r.inner.left = boxLeft + doubleLineGap(border.leftLine);
  r.inner.right = boxRight - rightRoom(border) + (border.rightLine != kBorderNone ? kLineReach : 0);
  r.outer.right = r.inner.right + doubleLineGap(border.rightLine);
  r.inner.top = top - lineInset(border.topLine);
  r.outer.top = r.inner.top - doubleLineGap(border.topLine);
  r.inner.bottom = bottom + (border.bottomLine != kBorderNone ? kLineReach : 0);
  r.outer.bottom = r.inner.bottom + doubleLineGap(border.bottomLine);
  return r;
}

}  // namespace

int16_t drawBorderedField(const FieldBorder& border, const FormattedValueParts& parts, plat::HDC drawing,
                          plat::HDC measuring, int16_t sampleMode, int16_t left, int16_t right, int16_t fieldAscent,
                          int16_t fieldDescent, int16_t lineFontAscent, int16_t lineFontDescent, int16_t baseline) {
  const int32_t roomLeft = leftRoom(border), roomRight = rightRoom(border);
  const int32_t needed = left + roomLeft + roomRight;
  if (needed > right) return toCoordinate(needed);

  const int16_t textSpaceLeft = toCoordinate(left + roomLeft), textSpaceRight = toCoordinate(right - roomRight);
  int16_t textLeft = textSpaceLeft, textRight = textSpaceRight;
  measureFormattedValue(parts, measuring, textSpaceLeft, textSpaceRight, textLeft, textRight);
  const int32_t boxLeft = border.tightHorizontal ? textLeft - roomLeft : left;
  const int32_t boxRight = border.tightHorizontal ? textRight + roomRight : right;
  const int32_t top = baseline - (border.tightVertical ? fieldAscent : lineFontAscent);
  const int32_t bottom = baseline + (border.tightVertical ? fieldDescent : lineFontDescent);
  const BoxRects box = boxRects(border, boxLeft, boxRight, top, bottom);

  if (!sampleMode && border.backgroundColor != kNoBackground) fillBackground(drawing, border.backgroundColor, box.inner);
  drawFormattedValue(parts, drawing, measuring, textSpaceLeft, textSpaceRight, baseline);
  drawBorderLines(border, drawing, sampleMode ? kSampleLineColor : border.borderColor, box.outer, box.inner);
  return 0;
}

void fillBackground(plat::HDC dc, uint32_t colour, const plat::Rect& rect) {
  plat::HBRUSH brush = plat::createSolidBrush(colour);
  if (brush == 0) return;
  plat::selectObject(dc, brush);
  plat::selectObject(dc, plat::getStockObject(plat::kNullPen));
  plat::rectangle(dc, rect.left, rect.top, rect.right + kLineReach, rect.bottom + kLineReach);
  selectDefaultObjects(dc);
  plat::deleteObject(brush);
}

void drawBorderLine(plat::HDC dc, uint32_t colour, uint16_t kind, plat::Point from, plat::Point to,
                    plat::Point secondFrom, plat::Point secondTo) {
  plat::HPEN pen = penOfKind(kind, colour);
  if (pen == 0) return;
  plat::selectObject(dc, pen);
  line(dc, from, to);
  if (kind == kBorderDouble) line(dc, secondFrom, secondTo);
  plat::selectObject(dc, plat::getStockObject(plat::kBlackPen));
  plat::deleteObject(pen);
}

void drawShadow(plat::HDC dc, uint32_t colour, const plat::Rect& a) {
  plat::HBRUSH brush = plat::createSolidBrush(colour);
  plat::HPEN pen = plat::createPen(plat::kPsSolid, 1, colour);
  if (brush != 0) plat::selectObject(dc, brush);
  if (pen != 0) plat::selectObject(dc, pen);
  // One past the shadow's depth: the rectangle's right and bottom edges lie
  // outside it.
  const int32_t reach = kShadowDepth + 1;
  plat::rectangle(dc, a.right, a.top + kShadowDepth, a.right + reach, a.bottom + reach);
  plat::rectangle(dc, a.left + kShadowDepth, a.bottom, a.right + reach, a.bottom + reach);
  selectDefaultObjects(dc);
  deleteIfMade(brush);
  deleteIfMade(pen);
}

void drawBorderLines(const FieldBorder& border, plat::HDC dc, uint32_t colour, const plat::Rect& a,
                     const plat::Rect& b) {
  drawBorderLine(dc, colour, border.topLine, {a.left, a.top}, {a.right, a.top}, {b.left, b.top}, {b.right, b.top});
  drawBorderLine(dc, colour, border.rightLine, {a.right, a.top}, {a.right, a.bottom}, {b.right, b.top},
                 {b.right, b.bottom});
  drawBorderLine(dc, colour, border.bottomLine, {a.right, a.bottom}, {a.left, a.bottom}, {b.right, b.bottom},
                 {b.left, b.bottom});
  drawBorderLine(dc, colour, border.leftLine, {a.left, a.bottom}, {a.left, a.top}, {b.left, b.bottom},
                 {b.left, b.top});
  if (border.dropShadow) drawShadow(dc, colour, a);
}
