// Sections: mapping positions between the display and printer layouts,
// heights, editing across lines, the text export, and the graphic holder
// and drawing base.
#include <gtest/gtest.h>

#include "engine/report/sections/drawing_object.h"
#include "engine/report/sections/graphic_holder.h"
#include "tests/report/text_fixture.h"

namespace {

using texttest::Piece;
using texttest::TestLine;
using texttest::TestSection;

// Pure red, compared as a whole value with the colours that describe() lists for runs of text.
constexpr plat::ColorRef kRed = plat::rgb(255, 0, 0);

class Sections : public texttest::TextTest {
 protected:
  // A section of lines with the given (display, printer) heights.
  void addLines(TestSection& section, std::initializer_list<std::pair<int16_t, int16_t>> heights) {
    // Lines are appended, so the pairs keep their order. The cast relies on a TestSection making
    // TestLine objects. A failed ASSERT leaves only this helper, not the test that called it.
    for (auto [display, printer] : heights) {
      ASSERT_EQ(section.insertLine(section.getNLines(), fontA, 0), 1);
      auto* line = static_cast<TestLine*>(section.getNthLine(static_cast<int16_t>(section.getNLines() - 1)));
      line->forcedHeight[0] = display;
      line->forcedHeight[1] = printer;
    }
  }
  std::vector<std::string> texts(TestSection& section) {
    std::vector<std::string> lines;
    for (int16_t i = 0; i < section.getNLines(); ++i) lines.push_back(exported(*section.getNthLine(i)));
    return lines;
  }
  std::string exportedRange(TestSection& section, int16_t l0, int16_t p0, int16_t l1, int16_t p1) {
    // The text is copied out before the block is unlocked and freed, which is the caller's job.
    // "<failed>" tells a null handle apart from an export of no text.
    plat::GlobalHandle text = section.exportText(l0, p0, l1, p1);
    if (!text) return "<failed>";
    std::string result = static_cast<const char*>(plat::globalLock(text));
    plat::globalUnlock(text);
    plat::globalFree(text);
    return result;
  }
};

// Inside a line a position moves by half the line's height difference, at its bottom edge by all
// of it, and lines above add their whole difference. In even, printer 300 lies 60 into the second
// line: 300 + 60 + 30 = 390.
TEST_F(Sections, PrinterAndDisplayPositionsMapLineByLine) {
  TestSection even(fonts.get()), odd(fonts.get()), taller(fonts.get()), none(fonts.get());
  addLines(even, {{300, 240}, {300, 240}});
  // Halves of odd differences lose their fraction: printer 250 gives 250 + 61 - 29 = 282. That is
  // above the first line's display bottom at 301, so 282 would map back through the first line and
  // its case sets back to false.
  addLines(odd, {{301, 240}, {241, 300}});  // differences 61 and -59
  addLines(taller, {{200, 260}});
  struct Case {
    const char* what;
    TestSection* section;
    int16_t printerY, displayY, beyond;
    // Whether the display position maps back: not beyond the end, nor where
    // a line that shrinks on the display has moved the position into the
    // line above it.
    bool back = true;
  } cases[] = {
      {"middle of the first line", &even, 120, 150, 0},
      {"bottom edge of the first line", &even, 240, 300, 0},
      {"inside the second line", &even, 300, 390, 0},
      {"bottom edge of the last line", &even, 480, 600, 0},
      {"beyond the end", &even, 1000, 1120, 1, false},
      {"odd: the bottom edge takes the whole difference", &odd, 240, 301, 0},
      {"odd: inside the first line, half above the middle", &odd, 100, 130, 0},
      {"odd: into the second line", &odd, 250, 282, 0, false},
      {"odd: bottom edge of the last line", &odd, 540, 542, 0},
      {"odd: beyond the end", &odd, 600, 602, 1, false},
      {"printer taller than display", &taller, 130, 100, 0},
      {"printer taller, bottom edge", &taller, 260, 200, 0},
      {"no lines: unchanged", &none, 500, 500, 0},
      {"zero: unchanged", &even, 0, 0, 0},
      {"negative: unchanged", &even, -30, -30, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Seven is neither answer, so the check below proves that the call writes 0 as well as 1.
    int16_t beyond = 7;
    EXPECT_EQ(c.section->printerToDisplay(c.printerY, beyond), c.displayY);
    EXPECT_EQ(beyond, c.beyond);
    if (!c.back) continue;
    EXPECT_EQ(c.section->displayToPrinter(c.displayY, beyond), c.printerY);
    EXPECT_EQ(beyond, 0);
  }
  int16_t beyond = 0;
  // Past the end both lines' differences come off, 1200 - 120 = 1080. The loop skips this
  // direction because it expects a flag of 0.
  EXPECT_EQ(even.displayToPrinter(1200, beyond), 1080);
  EXPECT_EQ(beyond, 1);
}

TEST_F(Sections, HeightsAreTheLinesOrTheMinimum) {
  TestSection section(fonts.get());
  addLines(section, {{250, 200}});
  EXPECT_EQ(section.getHeight(kPrinterDevice), 200);
  section.setMinimumHeight(500);
  EXPECT_EQ(section.getHeight(kPrinterDevice), 500);
  EXPECT_EQ(section.getMinimumHeight(kDisplayDevice), 550);  // past the line: its whole difference
  // One value carries both heights, display in the low 16 bits and printer in the high 16.
  EXPECT_EQ(section.getHeights(), 550u | (500u << 16));
  // A negative minimum is refused and the stored 500 stays; zero lifts the minimum, so the lines
  // alone count again.
  section.setMinimumHeight(-1);
  EXPECT_EQ(section.getStoredMinimumHeight(), 500);
  section.setMinimumHeight(0);
  EXPECT_EQ(section.getHeight(kPrinterDevice), 200);
  EXPECT_EQ(section.getHeight(kDisplayDevice), 250);

  addLines(section, {{100, 100}});
  int16_t y = 0;
  // A line's position is the sum of the heights above it in the asked layout. An index equal to
  // the line count answers 0 and sets y to kUnknownMetric.
  ASSERT_EQ(section.getLinePosition(kPrinterDevice, 1, y), 1);
  EXPECT_EQ(y, 200);
  ASSERT_EQ(section.getLinePosition(kDisplayDevice, 1, y), 1);
  EXPECT_EQ(y, 250);
  EXPECT_EQ(section.getLinePosition(kDisplayDevice, 2, y), 0);
  EXPECT_EQ(y, kUnknownMetric);

  // Fixed line heights reach the section's cached heights.
  auto* first = static_cast<TestLine*>(section.getNthLine(0));
  // Without its forced heights the first line takes the fixed one. The second still answers its
  // forced 100, so the totals are 400 + 100 and then 300 + 100.
  first->forcedHeight[0] = first->forcedHeight[1] = kUnknownMetric;
  ASSERT_EQ(section.setLineHeights(400, 0), 1);
  EXPECT_EQ(section.getHeight(kPrinterDevice), 500);
  ASSERT_EQ(section.setLineHeight(0, 300, 0), 1);
  EXPECT_EQ(section.getLinesHeight(kPrinterDevice), 400);
  EXPECT_EQ(section.setLineHeight(5, 300, 0), 0);
}

TEST_F(Sections, InsertTextBreaksLinesAtCrLfOnly) {
  struct Case {
    const char* what;
    const char* text;
    std::vector<std::string> lines;
    TextPosition end;
  } cases[] = {
      {"plain", "abc", {"[abc]\r\n"}, {0, 4}},
      {"CRLF breaks the line", "ab\r\ncd", {"[ab\r\n", "cd]\r\n"}, {1, 2}},
      {"two CRLFs", "a\r\n\r\nb\tc", {"[a\r\n", "\r\n", "b\tc]\r\n"}, {2, 3}},
      {"a lone CR is skipped", "ab\rcd", {"[abcd]\r\n"}, {0, 5}},
      {"a CR at the very end", "ab\r", {"[ab]\r\n"}, {0, 3}},
      {"CRs alone and a CRLF", "\r\r\r\n\rx", {"[\r\n", "x]\r\n"}, {1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestSection section(fonts.get());
    ASSERT_EQ(section.insertLine(0, fontA, 0), 1);
    section.getNthLine(0)->insertString(0, "[]", fontA, 0);
    TextPosition start{-1, -1}, end{-1, -1};
    ASSERT_EQ(section.insertText(c.text, {0, 1}, fontA, 0, start, end), 1);
    EXPECT_EQ(start, (TextPosition{0, 1}));
    EXPECT_EQ(end, c.end);
    EXPECT_EQ(texts(section), c.lines);
  }
  TestSection empty(fonts.get());
  TextPosition start, end;
  EXPECT_EQ(empty.insertText("x", {0, 0}, fontA, 0, start, end), 0);
}

TEST_F(Sections, LinesSplitJoinAndDelete) {
  TestSection section(fonts.get());
  TextPosition start, end;
  ASSERT_EQ(section.insertLine(0, fontA, 0), 1);
  ASSERT_EQ(section.insertText("one\r\ntwo\r\nthree\r\nfour", {0, 0}, fontB, kRed, start, end), 1);
  EXPECT_EQ(texts(section), (std::vector<std::string>{"one\r\n", "two\r\n", "three\r\n", "four\r\n"}));
  // A split line goes on in the font of the old line's end.
  EXPECT_EQ(describe(*section.getNthLine(1)).back(), (Piece{'E', "", "B", kRed}));

  EXPECT_EQ(exportedRange(section, 0, 1, 1, -1), "ne\r\ntwo\r\n");
  EXPECT_EQ(exportedRange(section, 1, 0, 2, 2), "two\r\nth");
  EXPECT_EQ(exportedRange(section, 3, 0, 4, -1), "<failed>");

  ASSERT_EQ(section.joinLines(0), 1);
  EXPECT_EQ(texts(section), (std::vector<std::string>{"onetwo\r\n", "three\r\n", "four\r\n"}));
  EXPECT_EQ(section.joinLines(2), 0);

  TextPosition to{2, 2};
  ASSERT_EQ(section.deleteRange({0, 3}, to), 1);
  EXPECT_EQ(texts(section), (std::vector<std::string>{"oneur\r\n"}));
  EXPECT_EQ(to.line, 1);
  // Both parts have the same font and colour, so the join leaves one run, not two.
  EXPECT_EQ(describe(*section.getNthLine(0)), (std::vector<Piece>{{'R', "oneur", "B", kRed},
                                                                  {'E', "", "B", kRed}}));

  ASSERT_EQ(section.splitLine(0, 3), 1);
  EXPECT_EQ(texts(section), (std::vector<std::string>{"one\r\n", "ur\r\n"}));
  TextPosition same{1, 1};
  ASSERT_EQ(section.deleteRange({1, 0}, same), 1);
  EXPECT_EQ(texts(section), (std::vector<std::string>{"one\r\n", "r\r\n"}));
  ASSERT_EQ(section.deleteLine(1), 1);
  EXPECT_EQ(section.deleteLine(1), 0);
  EXPECT_EQ(section.insertLine(3, fontA, 0), 0);
  EXPECT_EQ(section.insertLine(0, nullptr, 0), 0);
  EXPECT_EQ(section.indexOfLine(section.getNthLine(0)), 0);
  EXPECT_EQ(section.getNthLine(0)->getLineIndex(), 0);
  EXPECT_GT(section.changes, 0);
  // The refusals above, for a bad index or a null font, show no message box, unlike the failed
  // join in the next test.
  EXPECT_TRUE(plat::shownMessageBoxes().empty());
}

TEST_F(Sections, AJoinThatCannotBeDoneIsReported) {
  TestSection section(fonts.get());
  ASSERT_EQ(section.insertLine(0, fontA, 0), 1);
  ASSERT_EQ(section.insertLine(1, fontA, 0), 1);
  // Two such halves pass the limit by one or two characters, whichever way the division rounds.
  std::string half(kMaxTextLength / 2 + 1, 'h');
  section.getNthLine(0)->insertString(0, half.c_str(), fontA, 0);
  section.getNthLine(1)->insertString(0, half.c_str(), fontA, 0);
  EXPECT_EQ(section.joinLines(0), 0);
  EXPECT_EQ(boxTexts(), std::vector<std::string>{"Section::joinLines: joinLine failed"});
  EXPECT_EQ(section.getNLines(), 2);
}

// Counts the calls of beforeRemove in a counter that must outlive the holder. The write methods
// report success without writing anything.
class CountingHolder : public GraphicHolder {
 public:
  CountingHolder(LinkedObject* graphic, Section* owner, int* removed) : GraphicHolder(graphic, owner), removed_(removed) {}
  void beforeRemove() override { ++*removed_; }
  int16_t writeHeader(RecordStream*) override { return 1; }
  int16_t writeBody(RecordStream*) override { return 1; }

 private:
  int* removed_;
};

struct Owned : LinkedObject {
  explicit Owned(int* destroyed) : destroyed_(destroyed) {}
  ~Owned() override { ++*destroyed_; }
  int* destroyed_;
};

TEST_F(Sections, GraphicsAndDrawingsOwnTheirObjects) {
  int destroyed = 0, removed = 0;
  {
    TestSection section(fonts.get());
    auto* kept = new CountingHolder(new Owned(&destroyed), &section, &removed);
    auto* dropped = new CountingHolder(new Owned(&destroyed), &section, &removed);
    EXPECT_EQ(section.addGraphic(nullptr), 0);
    ASSERT_EQ(section.addGraphic(kept), 1);
    ASSERT_EQ(section.addGraphic(dropped), 1);
    EXPECT_EQ(section.indexOfGraphic(dropped), 1);
    int changes = section.changes;
    kept->changed();
    EXPECT_EQ(section.changes, changes + 1);
    // Removal calls beforeRemove and destroys the holder's graphic. One graphic is left, so index
    // 1 is refused the second time.
    ASSERT_EQ(section.removeGraphic(1, 1), 1);
    EXPECT_EQ(removed, 1);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(section.removeGraphic(1, 1), 0);
    EXPECT_EQ(section.getNGraphics(), 1);
    // Only a derived area writes its header: the section alone cannot be written.
    EXPECT_EQ(written([&](RecordStream* s) { EXPECT_EQ(section.writeTo(s), 0); }), texttest::Bytes{});
  }
  // The section's end destroys the graphic it still held, but without calling beforeRemove: that
  // count stays at 1.
  EXPECT_EQ(destroyed, 2);
  EXPECT_EQ(removed, 1);
  {
    DrawingObject drawing(new Owned(&destroyed));
    // setShape does not free the old shape, so it is fetched first and deleted here. The drawing
    // frees the new one at its end, which brings the count from 2 to 4.
    auto* replaced = drawing.getShape();
    drawing.setShape(new Owned(&destroyed));
    delete replaced;
  }
  EXPECT_EQ(destroyed, 4);
}

}  // namespace
