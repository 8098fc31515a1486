/*
 * Holds what line and box shapes share: drawing one straight edge, sizing a pixel, and writing or
 * reading the shape's record. An edge is drawn with a pixel width the caller passes in, in the
 * same logical units as its coordinates. Writing goes through the derived class's writeBody, and
 * readShape turns the record's tag back into an object of the matching class.
 */
#include "engine/report/graphics/shape.h"

#include <algorithm>
#include <cstring>

#include "engine/foundation/twips_mapping.h"
#include "engine/report/graphics/box_shape.h"
#include "engine/report/graphics/line_shape.h"
#include "platform/gdi/drawing.h"
#include "platform/gdi/gdi_constants.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/mapping.h"

namespace {

// Where a line drawn to `end` goes back to so that `end` itself is painted:
// three pixels back, or to the start when the line is not longer than that.
int32_t drawBackTo(int32_t start, int32_t end, int32_t pixelWidth) {
  // With 15 units to a pixel, an edge from 0 to 300 goes back to 255; one from 0 to 45 goes back
  // to 0.
  return 3 * pixelWidth < end - start ? end - 3 * pixelWidth : start;
}

}  // namespace

int16_t Shape::write(RecordStream* stream) const { return writeBody(stream) == kFileOk ? 1 : 0; }

FileErrorCode Shape::writeShapeRecord(RecordStream* stream, uint16_t tag) {
  const uint8_t body[2] = {1, 0};
  return ::writeRecord(stream, tag, sizeof body, body);
}

void Shape::copyName(const char* name, char* buffer, size_t size) {
  if (!buffer || size == 0) return;
  // One byte is kept for the terminator: a buffer of 4 takes "Lin" from "Line".
  size_t n = std::min(std::strlen(name), size - 1);
  std::memcpy(buffer, name, n);
  buffer[n] = 0;
}

uint16_t Shape::toWindowsPenStyle(uint16_t style) const {
  switch (style) {
    case kShapePenNone: return plat::kPsNull;
    case kShapePenDashed: return plat::kPsDash;
    case kShapePenDotted: return plat::kPsDot;
    default: return plat::kPsSolid;  // a double line is drawn as one solid line
  }
}

void Shape::getDevicePixelSize(plat::HDC /*dc*/, int16_t measure, plat::HDC referenceDC, const plat::Rect& rect,
                               int32_t& pixelWidth, int32_t& pixelHeight) const {
  const int32_t displayWidth = pixelWidthInTwips(1), displayHeight = pixelHeightInTwips(1);
  pixelWidth = displayWidth;
  pixelHeight = displayHeight;
  if (measure != 1) return;
  plat::Point corner{rect.right, rect.bottom};
  if (!plat::lpToDp(referenceDC, &corner, 1)) return;
  // Both points start as whole device pixels and are converted back, so their difference is one
  // pixel in logical units. A reference pixel of 2 units against a display pixel of 15 still gives
  // 15.
  plat::Point next{corner.x + 1, corner.y + 1};
  if (!plat::dpToLp(referenceDC, &corner, 1) || !plat::dpToLp(referenceDC, &next, 1)) return;
  pixelWidth = std::max(next.x - corner.x, displayWidth);
  pixelHeight = std::max(next.y - corner.y, displayHeight);
}

void Shape::drawEdge(plat::HDC dc, const ShapePen& pen, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                     int32_t pixelWidth, int32_t /*pixelHeight*/, bool startInside, bool startOutside,
                     bool endInside) const {
  if (pen.style == kShapePenNone) return;
  plat::HPEN created = plat::createPen(toWindowsPenStyle(pen.style), pen.width, pen.color);
  plat::selectObject(dc, created);
  // Rounded up, so a pen 15 wide moves an end by 8.
  const int32_t half = (pen.width + 1) / 2;
  auto moveEnds = [&](int32_t& start, int32_t& end) {
    if (startInside) {
      start += half;
    } else if (startOutside) {
      start -= half;
    }
    if (endInside) end -= half;
  };
  if (x1 == x2) {
    moveEnds(y1, y2);
    if (y2 < y1) y2 = y1;  // a pen wider than the edge leaves nothing to draw
    plat::moveTo(dc, x1, y1);
    plat::lineTo(dc, x1, y2);
    // lineTo leaves out its end point, so this second stroke back over the line paints y2.
    plat::lineTo(dc, x1, drawBackTo(y1, y2, pixelWidth));
  } else {
    moveEnds(x1, x2);
    plat::moveTo(dc, x1, y1);
    plat::lineTo(dc, x2, y1);
    plat::lineTo(dc, drawBackTo(x1, x2, pixelWidth), y1);
  }
  // A pen still selected into a context must not be deleted, so a stock pen takes its place first.
  plat::selectObject(dc, plat::getStockObject(plat::kBlackPen));
  plat::deleteObject(created);
}

// The tags LineShape::writeBody and BoxShape::writeBody write.
Shape* readShape(RecordStream* stream) {
  uint16_t tag = 0, length = 0;
  BlockHandle body = kNullBlock;
  if (!stream || ::readRecord(stream, tag, length, body) != kFileOk) return nullptr;
  // Only the tag matters, so the body is freed before any return below.
  freeBlock(body);
  if (tag == kLineShapeTag) return new LineShape;
  if (tag == kBoxShapeTag) return new BoxShape;
  return nullptr;
}
