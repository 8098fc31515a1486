// The page layout over a stand-in run: areas of fixed lines, an output that
// counts its pages, and a record of where each line was drawn.
#include "engine/run/page_layout.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/report/report_section.h"

namespace {

// One call of drawLine. The field page is the layout's page count, which runs on through the
// report, while pageNumber is the number that a reset sets back to 1. A line with drawn false was
// laid out on a page outside the range.
struct DrawnLine {
  int16_t area;
  int16_t x;
  int16_t y;
  bool drawn;
  uint16_t page;
  uint16_t pageNumber;
};

// Shared by the areas and the host of a test, which write to it through references. They also read
// the current page through layout, so that pointer must be set before the first area is formatted.
struct Trace {
  std::vector<DrawnLine> lines;
  std::vector<uint16_t> outputPages;
  PageLayout* layout = nullptr;
};

class FakeArea : public PageArea {
 public:
  FakeArea(Trace& trace, int16_t code, int16_t lines, int16_t lineHeight, SectionFormat format = {})
      : format_(format), trace_(trace), code_(code), lines_(lines), lineHeight_(lineHeight) {}
  SectionFormat format() const override { return format_; }
  int16_t height() override { return static_cast<int16_t>(lines_ * lineHeight_); }
  // A negative setExtent means none was set, and the height of the lines counts. Zero is a real
  // setting, used for an area that may shrink to nothing.
  int16_t extent() override { return setExtent >= 0 ? setExtent : height(); }
  int16_t lineCount() override { return lines_; }
  int16_t lineHeight(int16_t) override { return lineHeight_; }
  bool evaluatePrintTimeFormulas() override {
    ++formulaRuns;
    return true;
  }
  bool drawLine(int16_t, int16_t x, int16_t y, bool drawn, PageLineResult& result) override {
    trace_.lines.push_back({code_, x, y, drawn, trace_.layout->pageCount(), trace_.layout->pageNumber()});
    // The line claims to have fields even when blank, since the suppression under test concerns
    // blank lines of fields.
    result.hasFields = true;
    result.blank = blank;
    return true;
  }

  // Public, so that a test can change the format of the fixture's header and footer after they are
  // built.
  SectionFormat format_;
  int formulaRuns = 0;
  bool blank = false;
  int16_t setExtent = -1;

 private:
  Trace& trace_;
  int16_t code_;
  int16_t lines_;
  int16_t lineHeight_;
};

class FakeHost : public PageLayoutHost {
 public:
  explicit FakeHost(Trace& trace) : trace_(trace) {}
  PrintError startOutputPage() override {
    // Counts the attempt before the answer, so a start that fails is counted as well.
    ++started;
    return startError;
  }
  PrintError endOutputPage() override {
    // The number is noted when the page ends, so outputPages lists finished pages only, under the
    // number they had at that moment.
    trace_.outputPages.push_back(trace_.layout->pageNumber());
    return kPrintOk;
  }
  void reportPageError(PrintError code) override { reported = code; }
  void markNewPage() override { ++newPages; }
  PageArea* pageHeader() override { return header; }
  PageArea* pageFooter() override { return footer; }
  bool beginSpanning(PageArea*, int16_t, int16_t y, int16_t, bool, bool closedTop) override {
    // The start is noted whatever the answer. The returned withDrawings tells the layout whether
    // this area has drawings that run on over several lines.
    spanStarts.push_back({y, closedTop});
    return withDrawings;
  }
  void drawSpanning(int16_t y, int16_t newY, int16_t, bool closing) override {
    spans.push_back({y, newY, closing});
  }

  PageArea* header = nullptr;
  PageArea* footer = nullptr;
  PrintError startError = kPrintOk;
  PrintError reported = kPrintOk;
  int started = 0;
  int newPages = 0;
  bool withDrawings = false;
  struct SpanStart {
    int16_t y;
    bool closedTop;
  };
  std::vector<SpanStart> spanStarts;
  struct Span {
    int16_t y;
    int16_t newY;
    bool closing;
  };
  std::vector<Span> spans;

 private:
  Trace& trace_;
};

// A page of 1000 twips: a header and a footer of 100 each leave 800 for
// details of 200, four to a page.
class PageLayoutTest : public ::testing::Test {
 protected:
  PageLayoutTest() {
    settings.printableWidth = 10000;
    settings.printableHeight = 1000;
    // The footer's 100 are taken off the page height of 1000, so details may reach down to 900 and
    // the footer is drawn there.
    settings.footerHeight = 100;
    host.header = &header;
    host.footer = &footer;
  }
  // Makes a new layout over the present settings and points the trace at it. Change the settings
  // before this call, and clear the trace before it too: a Trace assigned later would wipe the
  // pointer that the areas read the page from.
  PageLayout& make() {
    layout = std::make_unique<PageLayout>(host, settings);
    trace.layout = layout.get();
    return *layout;
  }
  // Details until the layout stops; the number formatted.
  int formatDetails(int count, PageArea& details) {
    for (int i = 0; i < count; ++i) {
      // The area that is refused is not counted, so the result is the number of details that were
      // accepted.
      if (!layout->formatArea(kDetailsArea, &details)) return i;
    }
    return count;
  }
  // Picks by area alone: lines that were laid out with drawn false are in the result as well.
  std::vector<DrawnLine> drawnOf(int16_t area) const {
    std::vector<DrawnLine> out;
    for (const DrawnLine& l : trace.lines) {
      if (l.area == area) out.push_back(l);
    }
    return out;
  }

  // Comes first because the host and the areas below keep a reference to it.
  Trace trace;
  FakeHost host{trace};
  FakeArea header{trace, kPageHeaderArea, 1, 100};
  FakeArea footer{trace, kPageFooterArea, 1, 100};
  FakeArea details{trace, kDetailsArea, 1, 200};
  PageLayoutSettings settings;
  std::unique_ptr<PageLayout> layout;
};

TEST_F(PageLayoutTest, HeaderAndFooterOnEveryPageAndDetailsFillThePage) {
  PageLayout& l = make();
  ASSERT_EQ(formatDetails(10, details), 10);
  // The third page is only partly filled, so no page break ends it. This call does, and without it
  // page 3 would be absent from the list.
  EXPECT_TRUE(l.endFormatting(nullptr, false));
  EXPECT_EQ(trace.outputPages, (std::vector<uint16_t>{1, 2, 3}));
  EXPECT_EQ(drawnOf(kPageHeaderArea).size(), 3u);
  const std::vector<DrawnLine> feet = drawnOf(kPageFooterArea);
  ASSERT_EQ(feet.size(), 3u);
  for (const DrawnLine& f : feet) EXPECT_EQ(f.y, 900);
  const std::vector<DrawnLine> d = drawnOf(kDetailsArea);
  // The header takes 0 to 100 and details follow in steps of 200. The fourth, at 700, ends exactly
  // at 900 and still fits; the fifth would start on the footer and goes to the top of page 2.
  const int16_t ys[] = {100, 300, 500, 700, 100};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(d[i].y, ys[i]) << i;
  EXPECT_EQ(d[4].page, 2);
  EXPECT_EQ(host.newPages, 3);
}

// A 5-page report (20 details) printed for a range of pages.
TEST_F(PageLayoutTest, OnlyThePagesOfTheRangeReachTheOutput) {
  struct Case {
    int16_t first;
    int16_t last;
    std::vector<uint16_t> pages;
    int formatted;
  };
  // Four details fill a page, so 20 make five pages. For the range 2 to 3, pages 1 to 3 take 12
  // details, and the thirteenth is refused because it would need page 4.
  const Case cases[] = {
      {1, 2, {1, 2}, 8},          // last page 2 of 5: formatting stops after page 2
      {3, -1, {3, 4, 5}, 20},     // first page 3: pages 1 and 2 laid out but not output
      {1, -1, {1, 2, 3, 4, 5}, 20},  // -1 is "to the end", compared unsigned
      {2, 3, {2, 3}, 12},
  };
  for (const Case& c : cases) {
    // The fixture is shared by the cases, so the trace and the count of starts are cleared by hand
    // before the next layout is made.
    trace = Trace{};
    host.started = 0;
    settings.firstPage = c.first;
    settings.lastPage = c.last;
    PageLayout& l = make();
    const int formatted = formatDetails(20, details);
    // A layout that stopped at its last page has already ended that page, so it is closed here
    // only when all 20 details went in.
    if (formatted == 20) l.endFormatting(nullptr, false);
    EXPECT_EQ(formatted, c.formatted) << c.first << ".." << c.last;
    EXPECT_EQ(trace.outputPages, c.pages) << c.first << ".." << c.last;
    EXPECT_EQ(host.started, static_cast<int>(c.pages.size()));
    for (const DrawnLine& d : trace.lines) {
      // Testing the lower bound is enough, because the formatting stops at the last page and no
      // line is laid out beyond it.
      EXPECT_EQ(d.drawn, d.page >= static_cast<uint16_t>(c.first)) << d.page;
    }
  }
}

TEST_F(PageLayoutTest, AnOutputFailureAtThePageStartEndsTheFormattingAndReachesTheJob) {
  host.startError = kPrintNotEnoughMemory;
  make();
  EXPECT_FALSE(layout->formatArea(kDetailsArea, &details));
  EXPECT_EQ(host.reported, kPrintNotEnoughMemory);
  // The page start comes before any drawing, so after a failure not even the page header has been
  // laid out.
  EXPECT_TRUE(trace.lines.empty());
}

// Kind 1, detail width 2880, gap 360: three details side by side, the
// fourth on a new row below the tallest.
TEST_F(PageLayoutTest, DetailsInColumnsGoAcrossThenDown) {
  settings.reportKind = 1;
  settings.columns.detailWidth = 2880;
  settings.columns.horizontalGap = 360;
  make();
  ASSERT_EQ(formatDetails(4, details), 4);
  const std::vector<DrawnLine> d = drawnOf(kDetailsArea);
  ASSERT_EQ(d.size(), 4u);
  EXPECT_EQ(d[0].x, 0);
  // A column takes the width and the gap, 2880 + 360 = 3240. The third starts at 6480 and ends at
  // 9360; a fourth would start at 9720 and pass the printable width of 10000.
  EXPECT_EQ(d[1].x, 3240);
  EXPECT_EQ(d[2].x, 6480);
  EXPECT_EQ(d[3].x, 0);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(d[i].y, 100);
  EXPECT_EQ(d[3].y, 300);
  // A group footer after the details starts below the tallest of the row.
  FakeArea groupFooter(trace, kGroupFooterArea, 1, 50);
  // The second row holds a single detail from 300 to 500. The footer still leaves the columns and
  // starts at the left edge below it, at 500.
  ASSERT_TRUE(layout->formatArea(kGroupFooterArea, &groupFooter));
  EXPECT_EQ(drawnOf(kGroupFooterArea)[0].y, 500);
  EXPECT_EQ(drawnOf(kGroupFooterArea)[0].x, 0);
}

TEST_F(PageLayoutTest, ColumnsStopAtTheMostSetAndGoDownFirstWhenAsked) {
  settings.reportKind = 2;
  settings.columns.detailWidth = 2000;
  // Columns of 2000 with no gap would fit five times in 10000. The limit of two sends the third
  // detail to a new row at 300.
  settings.columns.detailsAcross = 2;
  make();
  ASSERT_EQ(formatDetails(3, details), 3);
  std::vector<DrawnLine> d = drawnOf(kDetailsArea);
  EXPECT_EQ(d[1].x, 2000);
  EXPECT_EQ(d[2].x, 0);
  EXPECT_EQ(d[2].y, 300);

  // Down first: a column fills the page, then the next column begins at the
  // row top.
  trace = Trace{};
  // Now the details at 100, 300, 500 and 700 fill the first column down to the footer. The fifth
  // moves right to 2000 and back up to 100, and it stays on page 1 because a free column comes
  // before a new page.
  settings.columns.downFirst = 1;
  settings.columns.detailsAcross = 0;
  make();
  ASSERT_EQ(formatDetails(5, details), 5);
  d = drawnOf(kDetailsArea);
  EXPECT_EQ(d[3].x, 0);
  EXPECT_EQ(d[3].y, 700);
  EXPECT_EQ(d[4].x, 2000);
  EXPECT_EQ(d[4].y, 100);
  EXPECT_EQ(d[4].page, 1);
}

TEST_F(PageLayoutTest, EachDetailsAreaPrintsItsCopiesInARow) {
  settings.detailCopies = 3;
  make();
  ASSERT_EQ(formatDetails(1, details), 1);
  EXPECT_EQ(drawnOf(kDetailsArea).size(), 3u);
  // The copies are drawn from one evaluation: three lines, but the formulas ran once.
  EXPECT_EQ(details.formulaRuns, 1);
}

TEST_F(PageLayoutTest, SectionFormats) {
  SectionFormat newPageBefore;
  newPageBefore.newPageBefore = 1;
  // At the top of the report the page is not open yet: no empty page.
  make();
  FakeArea groupHeader(trace, kGroupHeaderArea, 1, 100, newPageBefore);
  ASSERT_TRUE(layout->formatArea(kGroupHeaderArea, &groupHeader));
  ASSERT_TRUE(layout->formatArea(kDetailsArea, &details));
  ASSERT_TRUE(layout->formatArea(kGroupHeaderArea, &groupHeader));
  // The first header opened page 1 without ending an empty one. Only the second header, coming
  // after a detail, ends a page.
  EXPECT_EQ(trace.outputPages, (std::vector<uint16_t>{1}));
  EXPECT_EQ(drawnOf(kGroupHeaderArea)[0].page, 1);
  EXPECT_EQ(drawnOf(kGroupHeaderArea)[1].page, 2);
  EXPECT_EQ(drawnOf(kGroupHeaderArea)[1].y, 100);
}

TEST_F(PageLayoutTest, ASectionPrintedAtTheBottomEndsJustAboveTheFooter) {
  SectionFormat bottom;
  bottom.printAtBottomOfPage = 1;
  make();
  FakeArea total(trace, kGroupFooterArea, 2, 100, bottom);
  ASSERT_TRUE(layout->formatArea(kDetailsArea, &details));
  ASSERT_TRUE(layout->formatArea(kGroupFooterArea, &total));
  const std::vector<DrawnLine> t = drawnOf(kGroupFooterArea);
  // Two lines of 100 are pushed down to end at the footer, 900 - 200 = 700, though the detail
  // before them ended at 300. The position is then 900, so nothing more fits above the footer.
  EXPECT_EQ(t[0].y, 700);
  EXPECT_EQ(t[1].y, 800);
  EXPECT_EQ(layout->y(), 900);
}

TEST_F(PageLayoutTest, KeepTogetherMovesTheWholeSectionToTheNextPage) {
  SectionFormat keep;
  keep.keepTogether = 1;
  make();
  ASSERT_EQ(formatDetails(3, details), 3);  // y 700
  FakeArea block(trace, kGroupFooterArea, 3, 100, keep);
  // The block needs 300 and starts at 700, so it would end at 1000, beyond the limit of 900. Kept
  // together, it moves to page 2 as a whole.
  ASSERT_TRUE(layout->formatArea(kGroupFooterArea, &block));
  EXPECT_EQ(drawnOf(kGroupFooterArea)[0].page, 2);
  EXPECT_EQ(drawnOf(kGroupFooterArea)[0].y, 100);

  // Without it the section is split at the page break.
  trace = Trace{};
  make();
  ASSERT_EQ(formatDetails(3, details), 3);
  FakeArea split(trace, kGroupFooterArea, 3, 100);
  ASSERT_TRUE(layout->formatArea(kGroupFooterArea, &split));
  // Lines at 700 and 800 still fit above the footer, and just the third goes over to page 2.
  EXPECT_EQ(drawnOf(kGroupFooterArea)[1].page, 1);
  EXPECT_EQ(drawnOf(kGroupFooterArea)[2].page, 2);
}

TEST_F(PageLayoutTest, HiddenSectionsTakeNoSpaceButRunTheirFormulasAndPageBreaks) {
  SectionFormat hidden;
  hidden.visible = 0;
  hidden.newPageAfter = 1;
  make();
  FakeArea groupFooter(trace, kGroupFooterArea, 1, 100, hidden);
  ASSERT_TRUE(layout->formatArea(kDetailsArea, &details));
  ASSERT_TRUE(layout->formatArea(kGroupFooterArea, &groupFooter));
  EXPECT_TRUE(drawnOf(kGroupFooterArea).empty());
  EXPECT_EQ(groupFooter.formulaRuns, 1);
  // The page break after the section is carried out although the section itself is not drawn.
  EXPECT_EQ(trace.outputPages, (std::vector<uint16_t>{1}));
  ASSERT_TRUE(layout->formatArea(kDetailsArea, &details));
  // The detail begins directly under the header of page 2. Had the hidden section taken space, its
  // height of 100 would show here.
  EXPECT_EQ(drawnOf(kDetailsArea)[1].y, 100);
}

// Two blank lines of fields in an area whose set height is 0: with the
// format they take no space, without it they take their height.
TEST_F(PageLayoutTest, BlankLinesOfFieldsAreSuppressedWhenAsked) {
  for (const int16_t suppress : {1, 0}) {
    trace = Trace{};
    SectionFormat format;
    format.suppressBlankLines = suppress;
    make();
    FakeArea blank(trace, kDetailsArea, 2, 100, format);
    blank.blank = true;
    blank.setExtent = 0;
    ASSERT_TRUE(layout->formatArea(kDetailsArea, &details));
    ASSERT_TRUE(layout->formatArea(kDetailsArea, &blank));
    ASSERT_TRUE(layout->formatArea(kDetailsArea, &details));
    // The first detail ends at 300. Suppressed, the two blank lines add nothing and the last
    // detail starts there; otherwise they take 2 times 100 and it starts at 500.
    EXPECT_EQ(drawnOf(kDetailsArea).back().y, suppress != 0 ? 300 : 500);
  }
}

TEST_F(PageLayoutTest, AResetMakesTheNextPageNumberOne) {
  SectionFormat reset;
  reset.resetPageNumberAfter = 1;
  reset.newPageAfter = 1;
  make();
  FakeArea groupFooter(trace, kGroupFooterArea, 1, 100, reset);
  ASSERT_EQ(formatDetails(5, details), 5);  // page 2
  ASSERT_TRUE(layout->formatArea(kGroupFooterArea, &groupFooter));
  // The footer ends page 2 and moves on to the third page. The count runs on to 3 while the number
  // starts again at 1.
  EXPECT_EQ(layout->pageCount(), 3);
  EXPECT_EQ(layout->pageNumber(), 1);
  // The second page was ended under its old number 2, so the reset applies from the page after it.
  EXPECT_EQ(trace.outputPages, (std::vector<uint16_t>{1, 2}));
}

// A page footer or header asking for new pages would end pages without
// end; the layout does not break pages for them.
TEST_F(PageLayoutTest, PageBreaksOfThePageHeaderAndFooterAreIgnored) {
  SectionFormat breaks;
  breaks.newPageBefore = 1;
  breaks.newPageAfter = 1;
  header.format_ = breaks;
  footer.format_ = breaks;
  make();
  ASSERT_EQ(formatDetails(6, details), 6);
  layout->endFormatting(nullptr, false);
  // Six details fill one page and half of another. Any break made for the header or footer would
  // show as further pages in this list.
  EXPECT_EQ(trace.outputPages, (std::vector<uint16_t>{1, 2}));
}

TEST_F(PageLayoutTest, SpanningDrawingsFollowYAndCloseAtThePageBreak) {
  host.withDrawings = true;
  make();
  ASSERT_EQ(formatDetails(5, details), 5);
  ASSERT_FALSE(host.spanStarts.empty());
  EXPECT_FALSE(host.spanStarts[0].closedTop);  // the page header's line
  // The top is closed only for the first details after another kind of area; the details that
  // follow join on to the ones above, so the check below expects an open top.
  EXPECT_TRUE(host.spanStarts[1].closedTop);   // the first details after it
  EXPECT_FALSE(host.spanStarts[2].closedTop);
  bool closedAtFooter = false;
  for (const FakeHost::Span& s : host.spans) {
    // At 900 the fourth detail ends and the footer begins. A closing call that reaches this
    // position shows that the drawings were finished at the page bottom and not left open over the
    // break.
    if (s.closing && s.newY == 900) closedAtFooter = true;
  }
  EXPECT_TRUE(closedAtFooter);
}

}  // namespace
