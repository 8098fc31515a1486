#pragma once
// A line or box of a report, fixed at two anchor points. Each anchor is tied
// to one text line of one band, so the drawing stretches and moves with the
// bands and text lines it spans, and the page run draws it text line by text
// line.
//
// After every change the anchors hold these rules: x and y are never
// negative; x is a multiple of 60; y is 0, a multiple of 60 below the text
// line's printer height, or kAnchorBottom (only on the last text line of a
// band); the start lies at or left of the end, and on one text line at or
// above it.
//
// Devices: 0 is the display, on which every text line is padded by two
// display pixels above and below; 1 is the printer, whose heights lay out
// the pages.
#include <cstdint>

#include "engine/report/field_record.h"
#include "engine/report/graphics/drawing_attributes.h"
#include "engine/report/graphics/shape.h"
#include "engine/report/sections/drawing_object.h"
#include "platform/gdi/gdi_types.h"

class ReportDefinition;
class ReportSection;
class TextLine;

// The y of an anchor at the bottom of its text line.
constexpr int16_t kAnchorBottom = 0x7fff;
// The grid of anchor positions, in twips.
constexpr int16_t kAnchorGrid = 60;

struct DrawingAnchor {
  ReportSection* band = nullptr;
  TextLine* textLine = nullptr;
  // Twips from the band's left edge.
  int16_t x = 0;
  // Twips from the top of the text line, or kAnchorBottom.
  int16_t y = 0;
};

// The nearest grid position: ((v + 30) / 60) * 60, the quotient truncated.
int16_t gridPosition(int16_t v);

class DrawingInReport : public DrawingObject {
 public:
  static constexpr plat::ClassId kClassId = 7127;
  plat::ClassId isA() const override { return kClassId; }

  // Takes over the shape.
  DrawingInReport(const DrawingAnchor& start, const DrawingAnchor& end, LinkedObject* shape);

  // Tells the start and end bands that a line changed, which marks the
  // report modified.
  void markModified() override;

  // The anchors as stored.
  virtual ReportSection* getStartBand() const { return start_.band; }
  virtual ReportSection* getEndBand() const { return end_.band; }
  virtual TextLine* getStartLine() const { return start_.textLine; }
  virtual TextLine* getEndLine() const { return end_.textLine; }
  // Normalizes, then copies the anchors out.
  virtual void getAnchors(DrawingAnchor& start, DrawingAnchor& end);
  // Normalizes, then gives each anchor as band and text line indexes.
  virtual void getAnchorPositions(DrawingAnchorRecord& start, DrawingAnchorRecord& end);
  // Copies the anchors in, then normalizes.
  virtual void setAnchors(const DrawingAnchor& start, const DrawingAnchor& end);
  // Moves the anchors off a text line about to be removed: to the top of
  // the next text line of the band, else to the bottom of the previous one.
  // 0 when the text line is the band's only one (or the band cannot give
  // the previous line), else 1.
  virtual int16_t moveOffTextLine(TextLine* textLine);
  // Normalizes again after a text line measured itself anew.
  virtual void refreshAnchors() { normalizeAnchors(); }
  // 1 when the start (end) lies in a band at the given band's position, with
  // the anchor's y in that band on the device.
  virtual int16_t startsInBand(int16_t device, ReportSection* band, int16_t& y);
  virtual int16_t endsInBand(int16_t device, ReportSection* band, int16_t& y);
  // The drawing on the display, given the tops of its start and end bands;
  // 0 when an anchor's y cannot be found.
  virtual int16_t getRectFromBandTops(int16_t ignored1, int16_t startBandTop, int16_t ignored2, int16_t endBandTop,
                                      plat::Rect& rect);
  // The part of the drawing inside one band on the display, moved by (x, y).
  // inBand 0 (result 1) when the band lies outside the drawing; result 0
  // when an anchor's y cannot be found.
  virtual int16_t getRectInBand(ReportSection* band, int32_t x, int32_t y, int16_t& inBand, int16_t& startsHere,
                                int16_t& endsHere, plat::Rect& rect);
  // The segment of the drawing at one text line in printer heights, moved
  // by (x, y). continuesFromAbove: the drawing starts at the bottom of the
  // band just above.
  virtual int16_t getRectAtTextLine(ReportSection* band, TextLine* textLine, int32_t x, int32_t y, int16_t& inLine,
                                    int16_t& startsHere, int16_t& endsHere, int16_t& continuesFromAbove,
                                    plat::Rect& rect);
  virtual void normalizeAnchors();

  // 1 for the grid drawings of a cross-tab, which are laid out by their
  // cross-tab, not saved with the report and drawn only by it.
  virtual int16_t isCrossTabDrawing() const { return 0; }
  virtual int16_t isFreeDrawing() const { return 1; }
  // Only saved drawings are written to the report file and counted in its
  // header.
  virtual int16_t isSaved() const { return 1; }
  // The drawing record, then the shape's; 1 on success, 0 at the first
  // stream error.
  virtual int16_t writeTo(RecordStream* stream) { return writeDrawingRecord(stream) && writeShape(stream); }
  virtual int16_t writeDrawingRecord(RecordStream* stream) = 0;
  virtual int16_t writeShape(RecordStream* stream) = 0;

 protected:
  // The anchor's y in its band on the device, from the top of the band; false
  // when the band cannot give its text line's top.
  static bool anchorYInBand(int16_t device, const DrawingAnchor& anchor, int32_t& y);
  // startsInBand and endsInBand for one anchor.
  int16_t anchorInBand(int16_t device, const DrawingAnchor& anchor, ReportSection* band, int16_t& y);
  // Moves a negative, off-grid or too low anchor to its place (the
  // drawing's normalization ends with it).
  static void snapAnchor(DrawingAnchor& anchor);
  static void keepStartBefore(int16_t& start, int16_t& end, int32_t least);
  static bool onSameTextLine(const DrawingAnchor& a, const DrawingAnchor& b) {
    return a.band == b.band && a.textLine == b.textLine;
  }

  DrawingAnchor start_;
  DrawingAnchor end_;
};

// Reads one drawing as the report file holds it: the drawing's record (its
// tag and one of its lengths), then the record of a shape of its kind; each
// anchor's band and text line are found in the report by their indexes.
// Null when any of it is missing or wrong; nothing is left allocated.
template <typename Drawing, typename Record, typename ShapeKind>
Drawing* readDrawing(RecordStream* stream, ReportDefinition* report, uint16_t tag, uint16_t length,
                     uint16_t otherLength, bool (*decode)(const uint8_t*, uint16_t, Record&));

// The parts of readDrawing that do not depend on the kind.
bool readDrawingRecord(RecordStream* stream, uint16_t tag, uint16_t length, uint16_t otherLength, FieldRecord& out);
bool resolveAnchor(ReportDefinition* report, const DrawingAnchorRecord& record, DrawingAnchor& anchor);

template <typename Drawing, typename Record, typename ShapeKind>
Drawing* readDrawing(RecordStream* stream, ReportDefinition* report, uint16_t tag, uint16_t length,
                     uint16_t otherLength, bool (*decode)(const uint8_t*, uint16_t, Record&)) {
  FieldRecord body;
  Record record;
  if (!readDrawingRecord(stream, tag, length, otherLength, body) || !decode(body.data(), body.length(), record)) {
    return nullptr;
  }
  // A drawing draws only with a shape of its own kind.
  Shape* shape = readShape(stream);
  if (!shape || shape->isA() != ShapeKind::kClassId) {
    delete shape;
    return nullptr;
  }
  DrawingAnchor start, end;
  if (!resolveAnchor(report, record.start, start) || !resolveAnchor(report, record.end, end)) {
    delete shape;
    return nullptr;
  }
  auto* drawing = new Drawing(start, end, static_cast<ShapeKind*>(shape));
  drawing->setAttributes(record.attributes);
  return drawing;
}
