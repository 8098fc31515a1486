/*
 * Places areas on pages by moving one position, y_, down to bottom(), the printable height less
 * the footer. For a visible area formatArea runs beforeArea, the lines and afterArea, once per
 * copy. newPageIfNeeded ends a full page, and startPageIfNeeded opens the next one only when
 * something is to be placed on it. Both format the page footer or header through the same
 * formatArea, so those two areas must not ask for page breaks themselves. A false from a step
 * means stop, and callers have to pass it up.
 */
#include "engine/run/page_layout.h"

#include <algorithm>

#include "engine/report/report_section.h"

PageLayout::PageLayout(PageLayoutHost& host, const PageLayoutSettings& settings) : host_(host), settings_(settings) {}

bool PageLayout::startPageIfNeeded() {
  if (pageOpen_ || y_ != 0) return true;
  if (isPageInRange()) {
    const PrintError code = host_.startOutputPage();
    if (code != kPrintOk) {
      host_.reportPageError(code);
      return false;
    }
  }
  pageOpen_ = true;
  somethingPrinted_ = false;
  host_.markNewPage();
  PageArea* header = host_.pageHeader();
  if (header != nullptr && header->format().visible != 0 && !formatArea(kPageHeaderArea, header)) return false;
  columnCounter_ = 0;
  columnX_ = 0;
  rowTop_ = y_;
  return true;
}

// The next column is past the printable width or past the most columns set.
bool PageLayout::columnsFull() const {
  // With a printable width of 1000, details 400 wide and a gap of 50, columns start at 0 and 450;
  // the next would start at 900 and end at 1300, so the row is full.
  const ColumnLayout& c = settings_.columns;
  if (settings_.printableWidth < columnX_ + c.detailWidth) return true;
  return c.detailsAcross > 0 && columnCounter_ >= c.detailsAcross;
}

bool PageLayout::newPageIfNeeded(int16_t code, int32_t height) {
  // A height equal to the room left still fits. Callers force a break by passing fullPage(), one
  // more than the printable height: with height 1000 and footer 100, bottom() is 900, which is
  // less than 1001 even at the top of the page.
  if (bottom() - y_ >= height) return true;
  if (inColumns() && code == kDetailsArea) {
    const ColumnLayout& c = settings_.columns;
    // A details area out of room first tries the top of the next column; a forced break fails
    // fitsBelowRowTop and goes on to the new page.
    y_ = rowTop_;
    ++columnCounter_;
    columnX_ += c.detailWidth + c.horizontalGap;
    const bool fitsBelowRowTop = bottom() - rowTop_ >= height;
    if (c.detailWidth >= 1 && fitsBelowRowTop && !columnsFull()) return true;
  }
  columnX_ = 0;
  columnCounter_ = 0;
  advanceTo(bottom(), true, true);
  PageArea* footer = host_.pageFooter();
  if (footer != nullptr && footer->format().visible != 0 && !formatArea(kPageFooterArea, footer)) return false;
  PrintError kept = kPrintOk;
  if (isPageInRange()) kept = host_.endOutputPage();
  pageOpen_ = false;
  // The count goes up only after the footer and endOutputPage, whose range tests need the number
  // of the page being ended. With a last page of 3, ending page 2 goes on; ending page 3 gives
  // false and leaves the count at 4, beyond the range.
  const uint16_t oldCount = pageCount_++;
  // Unsigned: a last page of -1 is the largest page number, "to the end".
  const bool moreToCome = oldCount < static_cast<uint16_t>(settings_.lastPage);
  if (moreToCome) {
    pageNumber_ = resetPending_ ? 1 : static_cast<uint16_t>(pageNumber_ + 1);
    resetPending_ = false;
    y_ = 0;
    rowTop_ = 0;
    largestY_ = 0;
  }
  if (kept != kPrintOk) host_.reportPageError(kept);
  return moreToCome && kept == kPrintOk;
}

void PageLayout::moveToBottom(int32_t height) {
  const int32_t target = bottom() - height;
  if (y_ < target) advanceTo(target, true, true);
}

void PageLayout::advanceTo(int32_t newY, bool drawSpanning, bool closing) {
  // A closing move draws even when y_ is already at newY, so that boxes still get closed at the
  // page end.
  const bool moves = y_ < newY || (closing && newY >= y_);
  if (isPageInRange() && drawSpanning && spanning_ && moves) {
    host_.drawSpanning(static_cast<int16_t>(y_), static_cast<int16_t>(newY), static_cast<int16_t>(columnX_), closing);
  }
  y_ = newY;
}

// Details in columns: where the next area starts, beside the last details
// or on a new row below the tallest of them.
void PageLayout::followColumns(int16_t code) {
  const ColumnLayout& c = settings_.columns;
  const bool wasDetails = lastCode_ == kDetailsArea;
  const bool isDetails = code == kDetailsArea;
  if (wasDetails && !isDetails) {
    y_ = largestY_;
    columnCounter_ = 0;
    columnX_ = 0;
  } else if (wasDetails && isDetails && c.downFirst == 0) {
    // Across first: each details area takes the next column of the row, and once the row is full
    // the next one starts at largestY_, below the tallest. Down-first reports change column in
    // newPageIfNeeded instead.
    y_ = rowTop_;
    ++columnCounter_;
    columnX_ += c.detailWidth + c.horizontalGap;
    if (c.detailWidth == 0 || columnsFull()) {
      y_ = largestY_;
      rowTop_ = largestY_;
      columnCounter_ = 0;
      columnX_ = 0;
    }
  } else if (!wasDetails && isDetails) {
    columnCounter_ = 0;
    columnX_ = 0;
    rowTop_ = y_;
  }
  lastCode_ = code;
}

bool PageLayout::beforeArea(int16_t code, PageArea* area) {
  const bool pageArea = code == kPageHeaderArea || code == kPageFooterArea;
  if (inColumns() && !pageArea) followColumns(code);
  const SectionFormat format = area->format();
  // Not for the page footer either: it is drawn while a page ends, and a new
  // page before it would end the same page again without end.
  if (!pageArea && pageOpen_ && format.newPageBefore != 0 && !newPageIfNeeded(code, fullPage())) return false;
  if (pageArea) return true;
  const int16_t height = area->height();
  // Asked once: an area taller than a page gets one new page and then breaks between its lines.
  if (pageOpen_ && (format.keepTogether != 0 || format.printAtBottomOfPage != 0) && !newPageIfNeeded(code, height)) {
    return false;
  }
  if (format.printAtBottomOfPage == 0) return true;
  // The page must be open before y_ moves, since startPageIfNeeded takes a y_ other than 0 as a
  // page already begun and would leave out the header.
  if (!startPageIfNeeded()) return false;
  moveToBottom(height);
  return true;
}

bool PageLayout::afterArea(int16_t code, PageArea* area) {
  const SectionFormat format = area->format();
  // Set before the break below, so that an area with both settings has the next page numbered 1.
  if (format.resetPageNumberAfter != 0) resetPending_ = true;
  // Not for the page header: every page would end as soon as it began.
  const bool pageArea = code == kPageHeaderArea || code == kPageFooterArea;
  if (!pageArea && pageOpen_ && format.newPageAfter != 0) return newPageIfNeeded(code, fullPage());
  return true;
}

void PageLayout::beginSpanning(int16_t code, PageArea* area, int16_t line) {
  const bool closedTop = !somethingPrinted_ && code != kPageHeaderArea;
  spanning_ = host_.beginSpanning(area, line, static_cast<int16_t>(y_), static_cast<int16_t>(columnX_),
                                  isPageInRange(), closedTop);
  if (code != kPageHeaderArea) somethingPrinted_ = true;
}

// Between the lines of fields that print on several lines: y moves down by a
// line (spanning parts are not drawn), and the next line gets its room.
class PageLayout::LineAdvance : public PageLineAdvance {
 public:
  LineAdvance(PageLayout& layout, int16_t code, bool makeRoom, int32_t& remaining)
      : layout_(layout), code_(code), makeRoom_(makeRoom), remaining_(remaining) {}

  bool nextLine(int16_t height, int16_t& x, int16_t& y, bool& drawn) override {
    // The finished line is counted before room is sought for the next; a break or a new column can
    // change the position, which is why x and y are handed back.
    layout_.y_ += height;
    layout_.largestY_ = std::max(layout_.largestY_, layout_.y_);
    remaining_ -= height;
    if (makeRoom_) {
      if (layout_.pageOpen_ && !layout_.newPageIfNeeded(code_, height)) return false;
      if (!layout_.startPageIfNeeded()) return false;
    }
    x = static_cast<int16_t>(layout_.columnX_);
    y = static_cast<int16_t>(layout_.y_);
    drawn = layout_.isPageInRange();
    return true;
  }

 private:
  PageLayout& layout_;
  int16_t code_;
  bool makeRoom_;
  int32_t& remaining_;
};

bool PageLayout::formatLine(int16_t code, PageArea* area, int16_t line, bool firstCopy, int32_t& remaining) {
  const bool pageArea = code == kPageHeaderArea || code == kPageFooterArea;
  if (!pageArea) {
    if (pageOpen_ && !newPageIfNeeded(code, area->lineRoom(line))) return false;
    if (!startPageIfNeeded()) return false;
  }
  // The formulas wait until the page is open so that they see its number, and run once however
  // many lines or copies follow.
  if (line == 0 && firstCopy && !area->evaluatePrintTimeFormulas()) return false;
  LineAdvance advance(*this, code, !pageArea, remaining);
  PageLineResult result;
  result.advance = &advance;
  if (!area->drawLine(line, static_cast<int16_t>(columnX_), static_cast<int16_t>(y_), isPageInRange(), result)) {
    return false;
  }
  if (area->format().suppressBlankLines != 0 && result.hasFields && result.blank) return true;
  beginSpanning(code, area, line);
  const int32_t height = area->lineHeight(line) + result.extraHeight;
  y_ += height;
  largestY_ = std::max(largestY_, y_);
  remaining -= height;
  return true;
}

bool PageLayout::formatCopy(int16_t code, PageArea* area, bool firstCopy) {
  if (!beforeArea(code, area)) return false;
  const ColumnLayout& c = settings_.columns;
  const bool columnDetails = inColumns() && code == kDetailsArea;
  int32_t remaining = area->extent();
  // Pads a details cell to its set height plus the gap. Extent 200, detailHeight 250 and
  // verticalGap 20 give 70; lines of 180 leave remaining at 20, and 20 + 70 brings y_ to 270 below
  // the start.
  const int32_t extra = columnDetails ? std::max<int32_t>(0, c.detailHeight + c.verticalGap - remaining) : 0;
  if (!area->prepareGraphics()) return false;
  const int16_t lines = area->lineCount();
  for (int16_t i = 0; i < lines; ++i) {
    if (!formatLine(code, area, i, firstCopy, remaining)) return false;
  }
  if (columnDetails) remaining = c.detailHeight == 0 ? std::max<int32_t>(remaining, c.verticalGap) : remaining + extra;
  if (code != kPageFooterArea && remaining > 0) {
    if (y_ + remaining <= bottom()) {
      advanceTo(y_ + remaining, true, false);
      largestY_ = std::max(largestY_, y_);
    } else if (code != kPageHeaderArea) {
      moveToBottom(0);
    }
  }
  return afterArea(code, area);
}

bool PageLayout::formatArea(int16_t code, PageArea* area) {
  if (isBeyondLastPage()) return false;
  if (area == nullptr) return true;
  const int16_t copies = code == kDetailsArea ? std::max<int16_t>(1, settings_.detailCopies) : 1;
  const SectionFormat format = area->format();
  // A hidden area still breaks pages, runs its formulas and resets the page number; beforeArea is
  // skipped, so the columns do not move on.
  if (format.visible == 0) {
    if (code != kPageFooterArea && pageOpen_ && format.newPageBefore != 0 && !newPageIfNeeded(code, fullPage())) {
      return false;
    }
    if (!area->evaluatePrintTimeFormulas()) return false;
    return afterArea(code, area);
  }
  for (int16_t copy = 0; copy < copies; ++copy) {
    if (!formatCopy(code, area, copy == 0)) return false;
  }
  return true;
}

bool PageLayout::endFormatting(PageArea* grandTotal, bool cancelled) {
  if (!cancelled && !formatArea(kGrandTotalArea, grandTotal)) return false;
  // pageOpen_ is false when nothing was placed since the last break, so no empty page is added.
  if (pageOpen_) return newPageIfNeeded(0, fullPage());
  return true;
}
