#pragma once
// The pen of a line or of one edge of a box, and the fill of a box, as the
// lines and boxes of a report and the grid drawings of a cross-tab keep them.
// The stored forms (8 and 6 bytes, little-endian) are the same bytes inside
// the line and box records; they are read and written field by field here.
#include <cstdint>

// Pen styles.
constexpr uint16_t kShapePenNone = 0;
constexpr uint16_t kShapePenSingle = 1;
constexpr uint16_t kShapePenDouble = 2;
constexpr uint16_t kShapePenDashed = 3;
constexpr uint16_t kShapePenDotted = 4;

// Fill patterns. Each hatch pattern maps to a hatch style of the drawing
// layer in kHatchOfPattern (box_shape.cpp), in this order.
constexpr uint16_t kShapeFillNone = 0;
constexpr uint16_t kShapeFillSolid = 1;
constexpr uint16_t kShapeFillHorizontal = 2;
constexpr uint16_t kShapeFillVertical = 3;
constexpr uint16_t kShapeFillCross = 4;
constexpr uint16_t kShapeFillUpDiagonal = 5;
constexpr uint16_t kShapeFillDownDiagonal = 6;
constexpr uint16_t kShapeFillCrossDiagonal = 7;

constexpr uint16_t kShapePenSize = 8;
constexpr uint16_t kShapeFillSize = 6;

struct ShapePen {
  uint16_t style = kShapePenSingle;
  // Twips; 0 is the thinnest line the device draws.
  int16_t width = 0;
  // 0x00bbggrr.
  uint32_t color = 0;

  bool operator==(const ShapePen&) const = default;
};

struct ShapeFill {
  uint16_t pattern = kShapeFillNone;
  uint32_t color = 0;

  bool operator==(const ShapeFill&) const = default;
};

// style, width, color at offsets 0, 2, 4.
ShapePen readShapePen(const uint8_t* bytes);
void writeShapePen(const ShapePen& pen, uint8_t* bytes);
// pattern, color at offsets 0, 2.
ShapeFill readShapeFill(const uint8_t* bytes);
void writeShapeFill(const ShapeFill& fill, uint8_t* bytes);
