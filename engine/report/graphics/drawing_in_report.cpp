/*
 * Keeps the two anchor points of a drawing in order and on the grid, and turns them into
 * rectangles for a band or a text line. An anchor is a band, a text line in it, and an x and y
 * relative to that line, so the drawing follows its text. Nearly every query runs normalizeAnchors
 * first, because line heights and line counts can change between calls; even a query may therefore
 * move the stored anchors. Display positions are measured from the band's top, while the text line
 * rectangles use printer heights. The free functions at the end read a drawing's record and find
 * the band and line its anchors name.
 */
#include "engine/report/graphics/drawing_in_report.h"

#include "engine/foundation/twips_mapping.h"
#include "engine/report/lines/layout_device.h"
#include "engine/report/lines/text_line.h"
#include "engine/report/report_definition.h"
#include "engine/report/report_section.h"

namespace {

// A missing band gives -1, which sorts before the bands of the report.
int16_t positionOf(const ReportSection* band) { return band ? band->getIndex() : -1; }

}  // namespace

// A start that does not lie at least `least` before its end moves to one
// grid step before the end; when that is below 0 the pair becomes 0 and 60.
void DrawingInReport::keepStartBefore(int16_t& start, int16_t& end, int32_t least) {
  // With least 0, equal values are allowed. Start 200 and end 150 give a start of 90; start 50 and
  // end 40 would give -20, so the pair becomes 0 and 60.
  if (start <= end - least) return;
  int32_t moved = end - kAnchorGrid;
  if (moved < 0) {
    start = 0;
    end = kAnchorGrid;
    return;
  }
  start = static_cast<int16_t>(moved);
}

int16_t gridPosition(int16_t v) {
  // Rounds to the nearest multiple of 60, halves upwards: 89 gives 60 and 90 gives 120. The sum is
  // made in 32 bits, and even 32767 gives 32760, which still fits.
  return static_cast<int16_t>(((static_cast<int32_t>(v) + kAnchorGrid / 2) / kAnchorGrid) * kAnchorGrid);
}

DrawingInReport::DrawingInReport(const DrawingAnchor& start, const DrawingAnchor& end, LinkedObject* shape)
    : DrawingObject(shape), start_(start), end_(end) {}

void DrawingInReport::markModified() {
  // Only the bands of the anchors are told, not those between them; a drawing within one band
  // tells it twice.
  if (start_.band) start_.band->lineChanged();
  if (end_.band) end_.band->lineChanged();
}

void DrawingInReport::getAnchors(DrawingAnchor& start, DrawingAnchor& end) {
  normalizeAnchors();
  start = start_;
  end = end_;
}

void DrawingInReport::getAnchorPositions(DrawingAnchorRecord& start, DrawingAnchorRecord& end) {
  // Has to come before the indexes are taken, since it can move an anchor to another text line.
  normalizeAnchors();
  auto record = [](const DrawingAnchor& a) {
    return DrawingAnchorRecord{positionOf(a.band), a.textLine ? a.textLine->getLineIndex() : int16_t{-1}, a.x, a.y};
  };
  start = record(start_);
  end = record(end_);
}

void DrawingInReport::setAnchors(const DrawingAnchor& start, const DrawingAnchor& end) {
  start_ = start;
  end_ = end;
  normalizeAnchors();
}

void DrawingInReport::snapAnchor(DrawingAnchor& a) {
  // Values below one grid step go to 0 before rounding, so 45 becomes 0 and not 60.
  if (a.x < kAnchorGrid) a.x = 0;
  a.x = gridPosition(a.x);
  if (a.y < kAnchorGrid) a.y = 0;
  // The bottom marker is no measure and must not be rounded; rounding 0x7fff would give 32760.
  if (a.y != 0 && a.y != kAnchorBottom) a.y = gridPosition(a.y);
  if (!a.band || !a.textLine) return;
  if (a.y < a.textLine->getHeight(kPrinterDevice)) return;
  // At or below the line's bottom: the bottom marker, or the top of the
  // next text line when there is one.
  a.y = kAnchorBottom;
  const int16_t index = a.textLine->getLineIndex();
  if (index < 0 || index + 1 >= a.band->getNLines()) return;
  TextLine* next = a.band->getNthLine(static_cast<int16_t>(index + 1));
  if (!next) return;
  a.textLine = next;
  a.y = 0;
}

void DrawingInReport::normalizeAnchors() {
  // Negative values are cleared first, then the pair is ordered, and only then snapped, because
  // snapping can move an anchor to another text line. The y values are compared only on a shared
  // line, as each is relative to its own line.
  for (DrawingAnchor* a : {&start_, &end_}) {
    if (a->x < 0) a->x = 0;
    if (a->y < 0) a->y = 0;
  }
  keepStartBefore(start_.x, end_.x, 0);
  if (onSameTextLine(start_, end_)) keepStartBefore(start_.y, end_.y, 0);
  snapAnchor(start_);
  snapAnchor(end_);
}

// Takes the anchors off a text line, for instance before that line goes. An anchor prefers the top
// of the next line and falls back to the bottom of the previous one. If both anchors were on the
// line they end at the same height. The result is 0 when an anchor has no other line to go to.
int16_t DrawingInReport::moveOffTextLine(TextLine* textLine) {
  normalizeAnchors();
  for (DrawingAnchor* a : {&start_, &end_}) {
    if (a->textLine != textLine || !a->band || !textLine) continue;
    const int16_t index = textLine->getLineIndex();
    TextLine* next = index + 1 < a->band->getNLines() ? a->band->getNthLine(static_cast<int16_t>(index + 1)) : nullptr;
    if (next) {
      a->textLine = next;
      a->y = 0;
      continue;
    }
    if (index <= 0) return 0;
    TextLine* previous = a->band->getNthLine(static_cast<int16_t>(index - 1));
    if (!previous) return 0;
    a->textLine = previous;
    a->y = kAnchorBottom;
  }
  return 1;
}

bool DrawingInReport::anchorYInBand(int16_t device, const DrawingAnchor& a, int32_t& y) {
  if (!a.band || !a.textLine) return false;
  int16_t top = 0;
  if (!a.band->getLinePosition(device, a.textLine->getLineIndex(), top)) return false;
  y = top;
  // The pixel corrections apply to the display only; elsewhere pixel is 0 and they vanish.
  const int32_t pixel = device == kDisplayDevice ? pixelHeightInTwips(1) : 0;
  if (a.y == kAnchorBottom) {
    y += a.textLine->getHeight(device) - pixel;
  } else {
    // On the display a text line has two pixels of padding above it.
    y += a.y + (a.y != 0 ? 2 * pixel : -pixel);
  }
  return true;
}

int16_t DrawingInReport::anchorInBand(int16_t device, const DrawingAnchor& anchor, ReportSection* band, int16_t& y) {
  normalizeAnchors();
  int32_t at = 0;
  // Bands are compared by position. Two missing bands would match at -1, but anchorYInBand then
  // refuses the anchor.
  if (positionOf(anchor.band) != positionOf(band) || !anchorYInBand(device, anchor, at)) return 0;
  y = static_cast<int16_t>(at);
  return 1;
}

int16_t DrawingInReport::startsInBand(int16_t device, ReportSection* band, int16_t& y) {
  return anchorInBand(device, start_, band, y);
}

int16_t DrawingInReport::endsInBand(int16_t device, ReportSection* band, int16_t& y) {
  return anchorInBand(device, end_, band, y);
}

int16_t DrawingInReport::getRectFromBandTops(int16_t, int16_t startBandTop, int16_t, int16_t endBandTop,
                                             plat::Rect& rect) {
  normalizeAnchors();
  int32_t top = 0, bottom = 0;
  // Both positions are taken for the display, whatever the unnamed arguments hold; the band tops
  // then bring the two into one coordinate system.
  if (!anchorYInBand(kDisplayDevice, start_, top) || !anchorYInBand(kDisplayDevice, end_, bottom)) return 0;
  rect = {start_.x, top + startBandTop, end_.x, bottom + endBandTop};
  return 1;
}

int16_t DrawingInReport::getRectInBand(ReportSection* band, int32_t x, int32_t y, int16_t& inBand,
                                       int16_t& startsHere, int16_t& endsHere, plat::Rect& rect) {
  normalizeAnchors();
  const int16_t s = positionOf(start_.band), e = positionOf(end_.band), b = positionOf(band);
  inBand = startsHere = endsHere = 0;
  // A band outside the drawing is a valid answer, given as 1 with inBand 0; 0 is returned only
  // when an anchor's line position cannot be found.
  if (!band || b < s || b > e) return 1;
  inBand = 1;
  startsHere = b == s;
  endsHere = b == e;
  // These defaults serve a band the drawing passes through: its full height. The first and last
  // bands replace one or both values.
  int32_t top = 0, bottom = band->getHeight(kDisplayDevice);
  if (startsHere && !anchorYInBand(kDisplayDevice, start_, top)) return 0;
  if (endsHere && !anchorYInBand(kDisplayDevice, end_, bottom)) return 0;
  rect = {start_.x + x, top + y, end_.x + x, bottom + y};
  return 1;
}

int16_t DrawingInReport::getRectAtTextLine(ReportSection* band, TextLine* textLine, int32_t x, int32_t y,
                                           int16_t& inLine, int16_t& startsHere, int16_t& endsHere,
                                           int16_t& continuesFromAbove, plat::Rect& rect) {
  normalizeAnchors();
  inLine = startsHere = endsHere = continuesFromAbove = 0;
  if (!band || !textLine || !start_.textLine || !end_.textLine) return 1;
  const int16_t s = positionOf(start_.band), e = positionOf(end_.band), b = positionOf(band);
  if (b < s || b > e) return 1;
  const int16_t line = textLine->getLineIndex();
  const int16_t startLine = start_.textLine->getLineIndex(), endLine = end_.textLine->getLineIndex();
  // In the first band the lines above the start are left out, and in the last band those below the
  // end; bands between them count with all their lines.
  if ((b == s && line < startLine) || (b == e && line > endLine)) return 1;
  inLine = 1;
  auto printerY = [](const DrawingAnchor& a) -> int32_t {
    return a.y == kAnchorBottom ? a.textLine->getHeight(kPrinterDevice) : a.y;
  };
  int32_t top = 0, bottom = textLine->getHeight(kPrinterDevice);
  if (b == s && line == startLine) {
    top = printerY(start_);
    startsHere = 1;
  } else if (b == s + 1 && start_.y == kAnchorBottom) {
    continuesFromAbove = 1;
  }
  if (b == e && line == endLine) {
    bottom = printerY(end_);
    endsHere = 1;
  }
  rect = {start_.x + x, top + y, end_.x + x, bottom + y};
  return 1;
}

bool readDrawingRecord(RecordStream* stream, uint16_t tag, uint16_t length, uint16_t otherLength, FieldRecord& out) {
  uint16_t found = 0, size = 0;
  if (!stream || peekRecordHeader(stream, found, size) != kFileOk) return false;
  // Tag and length are checked from the header, so a record of another kind or size is refused
  // before out reads it. A box passes 60 and 58 as the two lengths.
  if (found != tag || (size != length && size != otherLength)) return false;
  return out.read(stream, tag) && out.length() == size;
}

bool resolveAnchor(ReportDefinition* report, const DrawingAnchorRecord& record, DrawingAnchor& anchor) {
  ReportSection* band = report ? report->getNthSection(record.bandIndex) : nullptr;
  TextLine* line = band ? band->getNthLine(record.lineIndex) : nullptr;
  // A missing report, band or line ends here, with anchor left as it was.
  if (!line) return false;
  anchor = {band, line, record.x, record.y};
  return true;
}
