#pragma once
// The shape of a straight line: drawn along the top or the left side of the
// rectangle its drawing gives; record 0x1024.
#include "engine/report/graphics/shape.h"

// Modes of LineShape::draw: a line's real start keeps a wide pen inside it;
// the continuation of a line that began above starts half a pen width
// earlier, so that the pieces join.
constexpr int16_t kLineContinues = 0;
constexpr int16_t kLineStarts = 1;

class LineShape : public Shape {
 public:
  static constexpr plat::ClassId kClassId = 7118;
  plat::ClassId isA() const override { return kClassId; }

  int16_t getKind() const override { return kLineShapeKind; }
  void getName(char* buffer, size_t size) const override;
  FileErrorCode writeBody(RecordStream* stream) const override;
  // Horizontal: from (left, top) to (right, top); vertical: from (left, top)
  // to (left, bottom). `reserved` is passed along by the drawing, not read.
  virtual void draw(plat::HDC dc, int16_t measure, plat::HDC referenceDC, const plat::Rect& rect, int16_t mode,
                    int16_t horizontal, uint16_t reserved, const ShapePen& pen) const;
};
