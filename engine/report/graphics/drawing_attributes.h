#pragma once
// The attributes of a line or box in a report, and the records 0x1028 (line)
// and 0x1029 (box) that hold them with the drawing's two anchor points.
//
// Record 0x1028, 28 bytes: reserved words 1 and 2, the pen (8 bytes), the
// start and end anchors (8 bytes each).
// Record 0x1029, 60 bytes: reserved words 1 and 2, the left, top, right and
// bottom pens, the fill (6 bytes), closeAtPageBreak, the two anchors. Older
// files hold 58 bytes, without closeAtPageBreak; such a box is not closed at
// page breaks.
// The attribute blocks (12 and 44 bytes) open the records; the reserved words
// are kept and written back as they were read.
#include <cstdint>

#include "engine/report/graphics/shape_pen.h"

constexpr uint16_t kLineInReportTag = 0x1028;
constexpr uint16_t kBoxInReportTag = 0x1029;

constexpr uint16_t kLineAttributesSize = 12;
constexpr uint16_t kBoxAttributesSize = 44;
constexpr uint16_t kDrawingAnchorRecordSize = 8;
constexpr uint16_t kLineRecordSize = kLineAttributesSize + 2 * kDrawingAnchorRecordSize;  // 28
constexpr uint16_t kBoxRecordSize = kBoxAttributesSize + 2 * kDrawingAnchorRecordSize;    // 60
constexpr uint16_t kOldBoxRecordSize = kBoxRecordSize - 2;                                // 58

struct LineAttributes {
  uint16_t reserved1 = 0;
  // Handed to the shape's draw, which does not read it.
  uint16_t reserved2 = 0;
  ShapePen pen;

  bool operator==(const LineAttributes&) const = default;
};

struct BoxAttributes {
  uint16_t reserved1 = 0;
  uint16_t reserved2 = 0;
  // Left, top, right, bottom (the order of BoxShape::draw).
  ShapePen pens[4];
  ShapeFill fill;
  // 1: a box that spans a page break is closed at the bottom of the first
  // page and at the top of the next.
  uint16_t closeAtPageBreak = 1;

  bool operator==(const BoxAttributes&) const = default;
};

// One anchor point as a record holds it: the band's position in the
// report's band order, the text line's index in the band, x, and y (0x7fff:
// the bottom of the text line).
struct DrawingAnchorRecord {
  int16_t bandIndex = 0;
  int16_t lineIndex = 0;
  int16_t x = 0;
  int16_t y = 0;

  bool operator==(const DrawingAnchorRecord&) const = default;
};

// A drawing record taken apart: the attributes and the two anchors.
struct LineRecord {
  LineAttributes attributes;
  DrawingAnchorRecord start, end;
};
struct BoxRecord {
  BoxAttributes attributes;
  DrawingAnchorRecord start, end;
};

// Readers and writers of the stored forms, side by side. A reader takes
// exactly the record's length: 28 for a line, 60 or 58 for a box; any other
// length gives false.
bool decodeLineRecord(const uint8_t* data, uint16_t length, LineRecord& out);
void encodeLineRecord(const LineRecord& record, uint8_t (&bytes)[kLineRecordSize]);
bool decodeBoxRecord(const uint8_t* data, uint16_t length, BoxRecord& out);
void encodeBoxRecord(const BoxRecord& record, uint8_t (&bytes)[kBoxRecordSize]);
