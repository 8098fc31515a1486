#pragma once
// The page mechanics of a run to the printer or the preview window: lays
// areas out top to bottom on pages of the printable height, with the page
// header and page footer on every page, details in columns for reports of
// kind 1 and 2, each area's format (visible, new page before and after,
// keep together, suppress blank lines, reset page number, print at bottom
// of page), and the spanning lines and boxes drawn down to where y goes.
//
// Every page is laid out (the page count counts them, 1 = the first), but
// only the pages from the first to the last page of the range reach the
// output; after the last page of the range the formatting stops (false).
// Page numbers are compared unsigned, so a last page of -1 is "to the end".
#include <cstdint>

#include "engine/foundation/print_error.h"
#include "engine/report/sections/detail_section.h"
#include "engine/run/page_area.h"

// What the page layout needs of its run beyond the areas.
class PageLayoutHost {
 public:
  virtual ~PageLayoutHost() = default;
  // The output's page with its surfaces (only pages in the range).
  virtual PrintError startOutputPage() = 0;
  virtual PrintError endOutputPage() = 0;
  // An output failure becomes the job's error; the formatting ends.
  virtual void reportPageError(PrintError code) = 0;
  // Every placed component starts afresh on the new page.
  virtual void markNewPage() = 0;
  // Null when the report has no such area.
  virtual PageArea* pageHeader() = 0;
  virtual PageArea* pageFooter() = 0;
  // The report's boxes and lines begin at this line of the area at y;
  // false when the report has none. closedTop: nothing but the page header
  // has printed on the page yet.
  virtual bool beginSpanning(PageArea* area, int16_t line, int16_t y, int16_t columnX, bool drawn,
                             bool closedTop) = 0;
  // The spanning boxes and lines draw their part from y to newY; closing
  // ends the boxes that close at a page break.
  virtual void drawSpanning(int16_t y, int16_t newY, int16_t columnX, bool closing) = 0;
};

struct PageLayoutSettings {
  int16_t printableWidth = 0;
  int16_t printableHeight = 0;
  // The page footer's height on the printer.
  int16_t footerHeight = 0;
  int16_t firstPage = 1;
  // -1: to the end.
  int16_t lastPage = -1;
  int16_t detailCopies = 1;
  int16_t reportKind = 0;
  ColumnLayout columns;
};

class PageLayout {
 public:
  PageLayout(PageLayoutHost& host, const PageLayoutSettings& settings);

  // Formats one area (null: nothing); false ends the formatting.
  bool formatArea(int16_t code, PageArea* area);
  // The grand total (unless cancelled), then the last page ends with its
  // page footer.
  bool endFormatting(PageArea* grandTotal, bool cancelled);

  bool startPageIfNeeded();
  bool newPageIfNeeded(int16_t code, int32_t height);
  void moveToBottom(int32_t height);
  void advanceTo(int32_t newY, bool drawSpanning, bool closing);

  // The page being laid out, 1 = the first.
  uint16_t pageCount() const { return pageCount_; }
  // The number printed on the page; restarts at 1 after a reset.
  uint16_t pageNumber() const { return pageNumber_; }
  bool isPageOpen() const { return pageOpen_; }
  bool isPageInRange() const { return pageCount_ >= static_cast<uint16_t>(settings_.firstPage); }
  bool isBeyondLastPage() const { return pageCount_ > static_cast<uint16_t>(settings_.lastPage); }
  int16_t y() const { return static_cast<int16_t>(y_); }
  int16_t columnX() const { return static_cast<int16_t>(columnX_); }

 private:
  bool inColumns() const { return settings_.reportKind == 1 || settings_.reportKind == 2; }
  int32_t bottom() const { return settings_.printableHeight - settings_.footerHeight; }
  int32_t fullPage() const { return settings_.printableHeight + 1; }
  bool columnsFull() const;
  void followColumns(int16_t code);
  bool beforeArea(int16_t code, PageArea* area);
  bool afterArea(int16_t code, PageArea* area);
  bool formatCopy(int16_t code, PageArea* area, bool firstCopy);
  bool formatLine(int16_t code, PageArea* area, int16_t line, bool firstCopy, int32_t& remaining);
  void beginSpanning(int16_t code, PageArea* area, int16_t line);
  // The layout's side of a line that prints on several lines.
  class LineAdvance;

  PageLayoutHost& host_;
  PageLayoutSettings settings_;
  bool pageOpen_ = false;
  bool somethingPrinted_ = false;
  bool spanning_ = false;
  bool resetPending_ = false;
  uint16_t pageCount_ = 1;
  uint16_t pageNumber_ = 1;
  int32_t y_ = 0;
  int32_t columnX_ = 0;
  int16_t columnCounter_ = 0;
  int32_t rowTop_ = 0;
  int32_t largestY_ = 0;
  int16_t lastCode_ = 0;
};
