#pragma once
// A box of a report, from the top left corner at its start anchor to the
// bottom right corner at its end anchor, possibly across bands and pages;
// record 0x1029, then its shape's record 0x1025.
#include "engine/report/graphics/box_shape.h"
#include "engine/report/graphics/drawing_in_report.h"

class BoxInReport : public DrawingInReport {
 public:
  static constexpr plat::ClassId kClassId = 7125;
  plat::ClassId isA() const override { return kClassId; }

  // Takes over the shape; a new box has single edges of the thinnest pen, no
  // fill, and is closed at page breaks.
  BoxInReport(const DrawingAnchor& start, const DrawingAnchor& end, BoxShape* shape);

  virtual void getAttributes(BoxAttributes& out) const { out = attributes_; }
  virtual void setAttributes(const BoxAttributes& attributes) { attributes_ = attributes; }
  virtual int16_t getCloseAtPageBreak() const { return static_cast<int16_t>(attributes_.closeAtPageBreak); }
  virtual void setCloseAtPageBreak(int16_t close) { attributes_.closeAtPageBreak = static_cast<uint16_t>(close); }
  // The part in one band as laid out on the display: its top edge only where
  // the box starts, its bottom edge only where it ends.
  virtual void drawInBand(plat::HDC dc, ReportSection* band, int32_t x, int32_t y);
  // The segment at a text line placed on a page at (x, y); closeTop draws the
  // top edge of a box that goes on from the page before.
  virtual void drawAtTextLine(plat::HDC dc, plat::HDC referenceDC, ReportSection* band, TextLine* textLine, int32_t x,
                              int32_t y, int16_t closeTop);
  // At a page break after the text line: a box that goes on is drawn from y
  // to y2, with its bottom edge when closeBottom is set (x2 is not used).
  virtual void drawToPageBreak(plat::HDC dc, plat::HDC referenceDC, ReportSection* band, TextLine* textLine,
                               int32_t x, int32_t y, int32_t x2, int32_t y2, int16_t closeBottom);
  int16_t writeDrawingRecord(RecordStream* stream) override;
  int16_t writeShape(RecordStream* stream) override;

 private:
  const BoxShape* boxShape() const;
  void drawShape(plat::HDC dc, int16_t measure, plat::HDC referenceDC, const plat::Rect& rect, int16_t drawTop,
                 int16_t drawBottom) const;

  BoxAttributes attributes_;
};

// Reads one box as the report file holds it: record 0x1029 of 60 bytes, or
// of 58 in older files (then not closed at page breaks), then a box shape's
// record. Null when the record, the shape or an anchor's band or text line
// is missing or wrong.
BoxInReport* readBoxInReport(RecordStream* stream, ReportDefinition* report);
