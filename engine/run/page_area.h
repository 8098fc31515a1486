#pragma once
// One area of the report as the page layout sees it while it formats it:
// its format, its heights on the printer and its text lines, which it draws
// itself (text, fields, pictures; a cross-tab's rows are its lines). The
// formatting pass gives the page layout one for each area it formats.
#include <cstdint>

#include "engine/report/sections/band_header.h"

// What a line whose fields print on several lines asks of the layout between
// its lines.
class PageLineAdvance {
 public:
  virtual ~PageLineAdvance() = default;
  // Moves down by the height of one line; in an area other than the page
  // header and footer, room is made for the next line first (a new column
  // or page when it does not fit). The next line's x and y, and whether its
  // page is drawn; false ends the formatting.
  virtual bool nextLine(int16_t height, int16_t& x, int16_t& y, bool& drawn) = 0;
};

// What drawing one line gave.
struct PageLineResult {
  // Neither the text nor the fields of the line drew anything visible.
  bool blank = true;
  // The line has field components (only such a line may be suppressed).
  bool hasFields = false;
  // Twips the line grew below its own height.
  int16_t extraHeight = 0;
  // Given by the layout: how the line goes on to a further line (null: it
  // cannot).
  PageLineAdvance* advance = nullptr;
};

class PageArea {
 public:
  virtual ~PageArea() = default;
  virtual SectionFormat format() const = 0;
  // The height the area needs on the printer: what keep together and print
  // at bottom of page make room for.
  virtual int16_t height() = 0;
  // The larger of the area's set height and the bottom of its lowest
  // picture or object, on the printer.
  virtual int16_t extent() = 0;
  virtual int16_t lineCount() = 0;
  virtual int16_t lineHeight(int16_t line) = 0;
  // The room the line needs before it is drawn: its height, or down to the
  // bottom of the graphics that lie beside it.
  virtual int16_t lineRoom(int16_t line) { return lineHeight(line); }
  // Before each copy of the area is laid out: none of its pictures drawn
  // yet; false (no memory for it) ends the formatting pass.
  virtual bool prepareGraphics() { return true; }
  // false ends the formatting pass.
  virtual bool evaluatePrintTimeFormulas() = 0;
  // Draws the line with its top at (x, y); on a page outside the range
  // (drawn false) only the values are worked out. false ends the pass.
  virtual bool drawLine(int16_t line, int16_t x, int16_t y, bool drawn, PageLineResult& result) = 0;
};
