#pragma once
// The shape of a box: its fill, then its edges; record 0x1025.
#include "engine/report/graphics/shape.h"

// The pens of a box, in the order the box keeps them.
constexpr int kBoxLeftPen = 0;
constexpr int kBoxTopPen = 1;
constexpr int kBoxRightPen = 2;
constexpr int kBoxBottomPen = 3;
constexpr int kBoxPenCount = 4;

class BoxShape : public Shape {
 public:
  static constexpr plat::ClassId kClassId = 7117;
  plat::ClassId isA() const override { return kClassId; }

  int16_t getKind() const override { return kBoxShapeKind; }
  void getName(char* buffer, size_t size) const override;
  FileErrorCode writeBody(RecordStream* stream) const override;
  // Fills the rectangle (right and bottom included) with the fill, then
  // draws the left and right edges, and the top and bottom edges only when
  // asked (a box that goes on over a page break is open there). `pens`
  // holds four pens, left, top, right, bottom; `reserved` is not read.
  virtual void draw(plat::HDC dc, int16_t measure, plat::HDC referenceDC, const plat::Rect& rect, int16_t drawTop,
                    int16_t drawBottom, uint16_t reserved, const ShapePen* pens, const ShapeFill& fill) const;

 private:
  void drawFill(plat::HDC dc, const plat::Rect& rect, const ShapeFill& fill) const;
};
