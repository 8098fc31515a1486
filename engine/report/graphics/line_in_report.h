#pragma once
// A straight line of a report: horizontal (both anchors on one text line at
// one y) or vertical (equal x), at least 60 twips long; record 0x1028, then
// its shape's record 0x1024.
#include "engine/report/graphics/drawing_in_report.h"
#include "engine/report/graphics/line_shape.h"

class LineInReport : public DrawingInReport {
 public:
  static constexpr plat::ClassId kClassId = 7126;
  plat::ClassId isA() const override { return kClassId; }

  // Takes over the shape; a new line has a single line of the thinnest pen.
  LineInReport(const DrawingAnchor& start, const DrawingAnchor& end, LineShape* shape);

  // The rectangles of a line take in its pen: a vertical line is pen width
  // + 1 wide, a horizontal one as high.
  int16_t getRectFromBandTops(int16_t ignored1, int16_t startBandTop, int16_t ignored2, int16_t endBandTop,
                              plat::Rect& rect) override;
  int16_t getRectAtTextLine(ReportSection* band, TextLine* textLine, int32_t x, int32_t y, int16_t& inLine,
                            int16_t& startsHere, int16_t& endsHere, int16_t& continuesFromAbove,
                            plat::Rect& rect) override;
  // Keeps the line at least 60 twips long, then normalizes as every drawing
  // does; a horizontal line's end takes the start's band, text line and y.
  void normalizeAnchors() override;

  virtual void getAttributes(LineAttributes& out) const { out = attributes_; }
  virtual void setAttributes(const LineAttributes& attributes) { attributes_ = attributes; }
  virtual int16_t isHorizontal() const { return start_.x != end_.x; }
  virtual int16_t isVertical() const { return start_.x == end_.x; }
  virtual int16_t getDrawRectInBand(ReportSection* band, int32_t x, int32_t y, int16_t& inBand, int16_t& startsHere,
                                    int16_t& endsHere, plat::Rect& rect);
  // The part in one band as laid out on the display.
  virtual void drawInBand(plat::HDC dc, ReportSection* band, int32_t x, int32_t y);
  // The segment at a text line placed on a page at (x, y), in device pixels
  // measured through the reference context.
  virtual void drawAtTextLine(plat::HDC dc, plat::HDC referenceDC, ReportSection* band, TextLine* textLine, int32_t x,
                              int32_t y);
  // At a page break after the text line: a vertical line that goes on is
  // drawn from y to y2 (x2 is not used).
  virtual void drawToPageBreak(plat::HDC dc, plat::HDC referenceDC, ReportSection* band, TextLine* textLine,
                               int32_t x, int32_t y, int32_t x2, int32_t y2);
  int16_t writeDrawingRecord(RecordStream* stream) override;
  int16_t writeShape(RecordStream* stream) override;

 private:
  const LineShape* lineShape() const;
  void widen(plat::Rect& rect) const;

  LineAttributes attributes_;
};

// Reads one line as the report file holds it: record 0x1028 of 28 bytes,
// then a line shape's record. Null when the record, the shape or an anchor's
// band or text line is missing or wrong.
LineInReport* readLineInReport(RecordStream* stream, ReportDefinition* report);
