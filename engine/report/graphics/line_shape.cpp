/*
 * Draws a line as one edge of a rectangle, after measuring the device's pixel size.
 */
#include "engine/report/graphics/line_shape.h"

void LineShape::getName(char* buffer, size_t size) const { copyName("Line", buffer, size); }

// Tag: readShape (shape.cpp) reads it back.
FileErrorCode LineShape::writeBody(RecordStream* stream) const { return writeShapeRecord(stream, kLineShapeTag); }

void LineShape::draw(plat::HDC dc, int16_t measure, plat::HDC referenceDC, const plat::Rect& rect, int16_t mode,
                     int16_t horizontal, uint16_t /*reserved*/, const ShapePen& pen) const {
  int32_t pixelWidth = 0, pixelHeight = 0;
  getDevicePixelSize(dc, measure, referenceDC, rect, pixelWidth, pixelHeight);
  // For left 10, top 20, right 200 and bottom 23, a horizontal line ends at (200, 20) and a
  // vertical one at (10, 23).
  const int32_t x2 = horizontal ? rect.right : rect.left;
  const int32_t y2 = horizontal ? rect.top : rect.bottom;
  drawEdge(dc, pen, rect.left, rect.top, x2, y2, pixelWidth, pixelHeight, mode == kLineStarts,
           mode == kLineContinues, true);
}
