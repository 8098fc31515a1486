/*
 * Turns a line's two anchors into rectangles and has its shape draw them: by band on the display,
 * by text line on a page. The base class computes each rectangle, and this code adds the pen's
 * thickness. Whether the line is horizontal or vertical is not stored but follows from the
 * anchors' x values, so normalizing, widening and drawing all depend on them. Saving writes the
 * normalized anchors first and the shape second, the order in which reading expects them.
 */
#include "engine/report/graphics/line_in_report.h"

LineInReport::LineInReport(const DrawingAnchor& start, const DrawingAnchor& end, LineShape* shape)
    : DrawingInReport(start, end, shape) {
  // Needed here although the base class normalizes too: while a base constructor runs, virtual
  // calls do not reach this class's override.
  normalizeAnchors();
}

// Null when there is no shape or one of another class; the drawing methods then draw nothing and
// writeShape reports failure.
const LineShape* LineInReport::lineShape() const {
  const LinkedObject* shape = getShape();
  return shape && shape->isA() == LineShape::kClassId ? static_cast<const LineShape*>(shape) : nullptr;
}

// Replaces the thin side instead of adding to it: with a pen width of 20, a vertical line at left
// 100 gets right 121 whatever right was before.
void LineInReport::widen(plat::Rect& rect) const {
  if (isVertical()) {
    rect.right = rect.left + attributes_.pen.width + 1;
  } else {
    rect.bottom = rect.top + attributes_.pen.width + 1;
  }
}

int16_t LineInReport::getRectFromBandTops(int16_t ignored1, int16_t startBandTop, int16_t ignored2,
                                          int16_t endBandTop, plat::Rect& rect) {
  int16_t result = DrawingInReport::getRectFromBandTops(ignored1, startBandTop, ignored2, endBandTop, rect);
  widen(rect);
  return result;
}

int16_t LineInReport::getRectAtTextLine(ReportSection* band, TextLine* textLine, int32_t x, int32_t y,
                                        int16_t& inLine, int16_t& startsHere, int16_t& endsHere,
                                        int16_t& continuesFromAbove, plat::Rect& rect) {
  int16_t result = DrawingInReport::getRectAtTextLine(band, textLine, x, y, inLine, startsHere, endsHere,
                                                      continuesFromAbove, rect);
  widen(rect);
  return result;
}

int16_t LineInReport::getDrawRectInBand(ReportSection* band, int32_t x, int32_t y, int16_t& inBand,
                                        int16_t& startsHere, int16_t& endsHere, plat::Rect& rect) {
  int16_t result = getRectInBand(band, x, y, inBand, startsHere, endsHere, rect);
  widen(rect);
  return result;
}

void LineInReport::normalizeAnchors() {
  // Different x values make the line horizontal, so its length is measured in x. A vertical line's
  // y values are compared only on one text line, because each y counts from the top of its own
  // text line.
  if (start_.x != end_.x) {
    keepStartBefore(start_.x, end_.x, kAnchorGrid);
  } else if (onSameTextLine(start_, end_)) {
    keepStartBefore(start_.y, end_.y, kAnchorGrid);
  }
  DrawingInReport::normalizeAnchors();
  // A vertical line may span text lines and bands, so its end anchor stays as it is. The test
  // comes after the base call because snapping to the grid can change x.
  if (start_.x == end_.x) return;
  // A horizontal line always lies on one text line.
  end_.band = start_.band;
  end_.textLine = start_.textLine;
  end_.y = start_.y;
}

void LineInReport::drawInBand(plat::HDC dc, ReportSection* band, int32_t x, int32_t y) {
  const LineShape* shape = lineShape();
  int16_t inBand = 0, startsHere = 0, endsHere = 0;
  plat::Rect rect;
  // A result of 1 does not yet mean there is something to draw: a band outside the line also gives
  // 1, with inBand 0.
  if (!shape || !getDrawRectInBand(band, x, y, inBand, startsHere, endsHere, rect) || !inBand) return;
  shape->draw(dc, 0, dc, rect, kLineStarts, isHorizontal(), attributes_.reserved2, attributes_.pen);
}

void LineInReport::drawAtTextLine(plat::HDC dc, plat::HDC referenceDC, ReportSection* band, TextLine* textLine,
                                  int32_t x, int32_t y) {
  const LineShape* shape = lineShape();
  int16_t inLine = 0, startsHere = 0, endsHere = 0, continuesFromAbove = 0;
  plat::Rect rect;
  if (!shape) return;
  // The result is not looked at; inLine starts as 0, so nothing is drawn unless the base class
  // sets it.
  getRectAtTextLine(band, textLine, x, y, inLine, startsHere, endsHere, continuesFromAbove, rect);
  if (!inLine) return;
  // A line anchored at the bottom of the band above shows its first piece here, so that piece is
  // drawn as a start.
  const int16_t mode = startsHere || continuesFromAbove ? kLineStarts : kLineContinues;
  shape->draw(dc, 1, referenceDC, rect, mode, isHorizontal(), attributes_.reserved2, attributes_.pen);
}

void LineInReport::drawToPageBreak(plat::HDC dc, plat::HDC referenceDC, ReportSection* band, TextLine* textLine,
                                   int32_t x, int32_t y, int32_t /*x2*/, int32_t y2) {
  const LineShape* shape = lineShape();
  int16_t inLine = 0, startsHere = 0, endsHere = 0, continuesFromAbove = 0;
  plat::Rect rect;
  if (!shape) return;
  getRectAtTextLine(band, textLine, x, y, inLine, startsHere, endsHere, continuesFromAbove, rect);
  // A line that ends at this text line has nothing left to carry to the break, and a horizontal
  // one never goes beyond its text line.
  if (!inLine || endsHere || !isVertical()) return;
  // Only the vertical extent is replaced; left still comes from the segment at the text line.
  rect.top = y;
  rect.bottom = y2;
  shape->draw(dc, 1, referenceDC, rect, kLineContinues, 0, attributes_.reserved2, attributes_.pen);
}

// Layout: encodeLineRecord; readLineInReport reads it back.
int16_t LineInReport::writeDrawingRecord(RecordStream* stream) {
  LineRecord record{attributes_, {}, {}};
  // This call normalizes the anchors before converting them, so saving can also change the anchors
  // in memory.
  getAnchorPositions(record.start, record.end);
  uint8_t bytes[kLineRecordSize];
  encodeLineRecord(record, bytes);
  return ::writeRecord(stream, kLineInReportTag, kLineRecordSize, bytes) == kFileOk;
}

int16_t LineInReport::writeShape(RecordStream* stream) {
  const LineShape* shape = lineShape();
  // The 0 makes writeTo fail; without a shape record the line could not be read back.
  return shape ? shape->write(stream) : 0;
}

LineInReport* readLineInReport(RecordStream* stream, ReportDefinition* report) {
  return readDrawing<LineInReport, LineRecord, LineShape>(stream, report, kLineInReportTag, kLineRecordSize,
                                                          kLineRecordSize, decodeLineRecord);
}
