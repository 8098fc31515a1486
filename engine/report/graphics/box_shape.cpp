/*
 * Paints a box with GDI calls: the fill goes down first and the edges are drawn over it, so that
 * they stay visible. The fill brush is made for one draw call and deleted at its end. Pens and
 * fill come in with each call, so the shape itself keeps no drawing state here.
 */
#include "engine/report/graphics/box_shape.h"

#include "platform/gdi/gdi_constants.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/raster_ops.h"
#include "platform/gdi/text.h"

namespace {

// The drawing layer's hatch style of each hatch fill pattern, from
// kShapeFillHorizontal on (shape_pen.h).
constexpr int16_t kHatchOfPattern[] = {
    plat::kHsHorizontal, plat::kHsVertical,   plat::kHsCross,
    plat::kHsBDiagonal,  plat::kHsFDiagonal, plat::kHsDiagCross,
};

// The caller owns the brush and has to delete it. kShapeFillNone is dealt with in drawFill before
// this is called.
plat::HBRUSH createFillBrush(plat::HDC dc, const ShapeFill& fill) {
  if (fill.pattern == kShapeFillSolid) return plat::createSolidBrush(fill.color);
  if (fill.pattern <= kShapeFillCrossDiagonal) {
    // The table is indexed by the distance from kShapeFillHorizontal, so its order must follow the
    // pattern constants up to kShapeFillCrossDiagonal.
    return plat::createHatchBrush(kHatchOfPattern[fill.pattern - kShapeFillHorizontal], fill.color);
  }
  // An unknown pattern paints the context's background.
  return plat::createSolidBrush(plat::getBkColor(dc));
}

}  // namespace

void BoxShape::getName(char* buffer, size_t size) const { copyName("Box", buffer, size); }

// Tag: readShape (shape.cpp) reads it back.
FileErrorCode BoxShape::writeBody(RecordStream* stream) const { return writeShapeRecord(stream, kBoxShapeTag); }

void BoxShape::drawFill(plat::HDC dc, const plat::Rect& rect, const ShapeFill& fill) const {
  if (fill.pattern == kShapeFillNone) return;
  plat::HBRUSH brush = createFillBrush(dc, fill);
  plat::selectObject(dc, brush);
  plat::selectObject(dc, plat::getStockObject(plat::kNullPen));
  // The 1 is added because right and bottom belong to the box: left 10 and right 19 fill 10
  // pixels.
  plat::patBlt(dc, rect.left, rect.top, rect.right - rect.left + 1, rect.bottom - rect.top + 1, plat::kPatCopy);
  // Stock objects go back into the context before the delete, because a brush must not be deleted
  // while it is selected. The context is left with the black pen and white brush, not with what
  // the caller had selected.
  plat::selectObject(dc, plat::getStockObject(plat::kBlackPen));
  plat::selectObject(dc, plat::getStockObject(plat::kWhiteBrush));
  plat::deleteObject(brush);
}

void BoxShape::draw(plat::HDC dc, int16_t measure, plat::HDC referenceDC, const plat::Rect& rect, int16_t drawTop,
                    int16_t drawBottom, uint16_t /*reserved*/, const ShapePen* pens, const ShapeFill& fill) const {
  int32_t pixelWidth = 0, pixelHeight = 0;
  getDevicePixelSize(dc, measure, referenceDC, rect, pixelWidth, pixelHeight);
  drawFill(dc, rect, fill);
  // Without pens the box is only filled.
  if (!pens) return;
  auto edge = [&](int pen, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    drawEdge(dc, pens[pen], x1, y1, x2, y2, pixelWidth, pixelHeight, false, false, false);
  };
  // The pen constants index the stored order left, top, right, bottom, which differs from the
  // drawing order here.
  edge(kBoxLeftPen, rect.left, rect.top, rect.left, rect.bottom);
  edge(kBoxRightPen, rect.right, rect.top, rect.right, rect.bottom);
  if (drawTop) edge(kBoxTopPen, rect.left, rect.top, rect.right, rect.top);
  if (drawBottom) edge(kBoxBottomPen, rect.left, rect.bottom, rect.right, rect.bottom);
}
