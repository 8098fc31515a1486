/*
 * Draws and stores a box by joining the anchor geometry of DrawingInReport with a BoxShape that
 * does the painting. Each draw method asks the base class for the rectangle of one band or text
 * line, decides which horizontal edges belong to that segment, and ends in drawShape. A box over
 * several bands or lines is therefore painted piece by piece, with the left and right edges in
 * each piece. Saving writes the box's own record and the shape's record through separate methods.
 */
#include "engine/report/graphics/box_in_report.h"

BoxInReport::BoxInReport(const DrawingAnchor& start, const DrawingAnchor& end, BoxShape* shape)
    : DrawingInReport(start, end, shape) {
  // The base constructor keeps the anchors as given, so they are ordered and put on the grid here.
  normalizeAnchors();
}

const BoxShape* BoxInReport::boxShape() const {
  const LinkedObject* shape = getShape();
  // The class id is checked before the cast; without a BoxShape the drawing methods paint nothing
  // and writeShape returns 0.
  return shape && shape->isA() == BoxShape::kClassId ? static_cast<const BoxShape*>(shape) : nullptr;
}

void BoxInReport::drawShape(plat::HDC dc, int16_t measure, plat::HDC referenceDC, const plat::Rect& rect,
                            int16_t drawTop, int16_t drawBottom) const {
  if (const BoxShape* shape = boxShape()) {
    shape->draw(dc, measure, referenceDC, rect, drawTop, drawBottom, attributes_.reserved2, attributes_.pens,
                attributes_.fill);
  }
}

void BoxInReport::drawInBand(plat::HDC dc, ReportSection* band, int32_t x, int32_t y) {
  int16_t inBand = 0, startsHere = 0, endsHere = 0;
  plat::Rect rect;
  // A return of 1 alone is not enough: getRectInBand also answers 1 for a band outside the box and
  // then leaves rect unset.
  if (!getRectInBand(band, x, y, inBand, startsHere, endsHere, rect) || !inBand) return;
  drawShape(dc, 0, dc, rect, startsHere, endsHere);
}

void BoxInReport::drawAtTextLine(plat::HDC dc, plat::HDC referenceDC, ReportSection* band, TextLine* textLine,
                                 int32_t x, int32_t y, int16_t closeTop) {
  int16_t inLine = 0, startsHere = 0, endsHere = 0, continuesFromAbove = 0;
  plat::Rect rect;
  getRectAtTextLine(band, textLine, x, y, inLine, startsHere, endsHere, continuesFromAbove, rect);
  if (!inLine) return;
  // The caller decides about closeTop; closeAtPageBreak is not looked at here.
  drawShape(dc, 1, referenceDC, rect, startsHere || closeTop, endsHere);
}

void BoxInReport::drawToPageBreak(plat::HDC dc, plat::HDC referenceDC, ReportSection* band, TextLine* textLine,
                                  int32_t x, int32_t y, int32_t /*x2*/, int32_t y2, int16_t closeBottom) {
  int16_t inLine = 0, startsHere = 0, endsHere = 0, continuesFromAbove = 0;
  plat::Rect rect;
  getRectAtTextLine(band, textLine, x, y, inLine, startsHere, endsHere, continuesFromAbove, rect);
  // A box that ends on this line has nothing left to carry down to the page break.
  if (!inLine || endsHere) return;
  // Only left and right of the computed rectangle are kept; the vertical span comes from the
  // caller.
  rect.top = y;
  rect.bottom = y2;
  drawShape(dc, 1, referenceDC, rect, 0, closeBottom);
}

// Layout: encodeBoxRecord; readBoxInReport reads it back. Always the
// current 60-byte form.
int16_t BoxInReport::writeDrawingRecord(RecordStream* stream) {
  BoxRecord record{attributes_, {}, {}};
  // This normalizes the anchors first, so the record holds grid positions; a missing band or text
  // line is stored as -1.
  getAnchorPositions(record.start, record.end);
  uint8_t bytes[kBoxRecordSize];
  encodeBoxRecord(record, bytes);
  return ::writeRecord(stream, kBoxInReportTag, kBoxRecordSize, bytes) == kFileOk;
}

int16_t BoxInReport::writeShape(RecordStream* stream) {
  const BoxShape* shape = boxShape();
  return shape ? shape->write(stream) : 0;
}

BoxInReport* readBoxInReport(RecordStream* stream, ReportDefinition* report) {
  return readDrawing<BoxInReport, BoxRecord, BoxShape>(stream, report, kBoxInReportTag, kBoxRecordSize,
                                                       kOldBoxRecordSize, decodeBoxRecord);
}
