/*
 * Converts pens and fills to and from fixed little-endian layouts; callers must supply 8 bytes for
 * a pen and 6 for a fill.
 */
#include "engine/report/graphics/shape_pen.h"

#include "engine/report/graphics/record_bytes.h"

using namespace drawing_bytes;

ShapePen readShapePen(const uint8_t* bytes) {
  // Style is at 0, signed width at 2, colour at 4.
  return ShapePen{readWord(bytes), static_cast<int16_t>(readWord(bytes + 2)), readLong(bytes + 4)};
}

void writeShapePen(const ShapePen& pen, uint8_t* bytes) {
  writeWord(bytes, pen.style);
  writeWord(bytes + 2, static_cast<uint16_t>(pen.width));
  writeLong(bytes + 4, pen.color);
}

ShapeFill readShapeFill(const uint8_t* bytes) { return ShapeFill{readWord(bytes), readLong(bytes + 2)}; }

void writeShapeFill(const ShapeFill& fill, uint8_t* bytes) {
  writeWord(bytes, fill.pattern);
  writeLong(bytes + 2, fill.color);
}
