// Text lines: one editing script whose every step is checked as the line's
// list of components, and the layout, metrics, export and records of lines.
#include <gtest/gtest.h>

#include <functional>

#include "engine/report/lines/line_end_component.h"
#include "engine/report/lines/tab_component.h"
#include "engine/report/lines/text_run_component.h"
#include "tests/report/text_fixture.h"

namespace {

using texttest::Bytes;
using texttest::Piece;
using texttest::TestLine;

// Drives small TestLine objects through edits and compares the outcome as whole component lists,
// exported text, metrics or record bytes. The lines are locals made without a section, and fonts A
// and B come from the text fixture. describe() does more than list: it also fails when a run is
// empty, when the line end is not last or when a component names another owner line, so a
// comparison through it checks the line's structure too. EditingScript runs its steps in order on
// one pair of lines, while the other tests start from fresh lines.
constexpr plat::ColorRef kRed = plat::rgb(255, 0, 0);
constexpr plat::ColorRef kBlue = plat::rgb(0, 0, 255);

class TextLines : public texttest::TextTest {
 protected:
  void SetUp() override {
    TextTest::SetUp();
    definition = new texttest::TestDefinition;
    // The fixture keeps one use of its own, so the count reads 1 whenever no field uses the
    // definition; EditingScript relies on that number at its end.
    definition->addRef();
  }
  void TearDown() override {
    // The lines are locals of the test bodies and are gone by now, so none of them is left to
    // refer to the definition.
    delete definition;
    TextTest::TearDown();
  }
  texttest::TestDefinition* definition = nullptr;
};

// Each step starts from what the step before it left in the two lines, so a step added, dropped or
// moved changes what the later ones must expect. The lambdas capture the lines by reference and
// run in the loop below, not while the table is built.
TEST_F(TextLines, EditingScript) {
  TestLine line(fontA, 0, nullptr);
  TestLine other(fontA, 0, nullptr);
  // A tab and a field take one position each, and ranges leave out their end: after "Hello" the
  // comma is at 5 and the tab at 6, so deleteChars(5, 7) removes both. addField() takes a
  // component index instead, so its 1 means after the first run. Near the end the tab and "Hello"
  // make 6 positions: typing at 7 is refused, while the four characters inserted at 6 are taken
  // and make 10.
  struct Step {
    const char* what;
    std::function<int16_t()> edit;
    std::vector<Piece> line;
    // exported() puts "<failed>" in front when appendTextRange() returns 0, which a field in the
    // line causes here. The text before the field is still appended, but the "!" after it and the
    // line break are missing.
    std::string text;  // the export of the whole line
    // The other line (only its line end when empty).
    std::vector<Piece> other = {{'E', "", "A", 0}};
  } steps[] = {
      {"type into the empty line", [&] { return line.insertString(0, "Hello", fontA, 0); },
       {{'R', "Hello", "A", 0}, {'E', "", "A", 0}}, "Hello\r\n"},
      {"type at the end in the same font: the run grows", [&] { return line.insertString(5, " World", fontA, 0); },
       {{'R', "Hello World", "A", 0}, {'E', "", "A", 0}}, "Hello World\r\n"},
      {"type inside in another font: the run splits in three", [&] { return line.insertString(5, ",", fontB, kRed); },
       {{'R', "Hello", "A", 0}, {'R', ",", "B", kRed}, {'R', " World", "A", 0}, {'E', "", "A", 0}},
       "Hello, World\r\n"},
      {"a tab after the comma", [&] { return line.insertTab(6, fontA, 0); },
       {{'R', "Hello", "A", 0}, {'R', ",", "B", kRed}, {'T', "", "A", 0}, {'R', " World", "A", 0}, {'E', "", "A", 0}},
       "Hello,\t World\r\n"},
      {"delete comma and tab: the runs on both sides join", [&] { return line.deleteChars(5, 7); },
       {{'R', "Hello World", "A", 0}, {'E', "", "A", 0}}, "Hello World\r\n"},
      {"a field before the line end",
       [&] { return static_cast<int16_t>(line.addField(1, definition, fontB, 0) != nullptr); },
       {{'R', "Hello World", "A", 0}, {'F', "", "B", 0}, {'E', "", "A", 0}}, "<failed>Hello World"},
      {"type after the field in another font: a new run, the line end follows",
       [&] { return line.insertString(12, "!", fontB, kBlue); },
       {{'R', "Hello World", "A", 0}, {'F', "", "B", 0}, {'R', "!", "B", kBlue}, {'E', "", "B", kBlue}},
       "<failed>Hello World"},
      {"a font range inside a run splits it", [&] { return line.applyFontToRange(0, 5, fontB, kBlue); },
       {{'R', "Hello", "B", kBlue}, {'R', " World", "A", 0}, {'F', "", "B", 0}, {'R', "!", "B", kBlue},
        {'E', "", "B", kBlue}},
       "<failed>Hello World"},
      {"the rest of the run in the same font merges back", [&] { return line.applyFontToRange(5, 11, fontB, kBlue); },
       {{'R', "Hello World", "B", kBlue}, {'F', "", "B", 0}, {'R', "!", "B", kBlue}, {'E', "", "B", kBlue}},
       "<failed>Hello World"},
      {"split: the tail goes to the other line", [&] { return line.moveTail(6, &other); },
       {{'R', "Hello ", "B", kBlue}, {'E', "", "B", kBlue}}, "Hello \r\n",
       {{'R', "World", "B", kBlue}, {'F', "", "B", 0}, {'R', "!", "B", kBlue}, {'E', "", "A", 0}}},
      {"join it back: the runs meet and merge", [&] { return line.joinLine(&other); },
       {{'R', "Hello World", "B", kBlue}, {'F', "", "B", 0}, {'R', "!", "B", kBlue}, {'E', "", "B", kBlue}},
       "<failed>Hello World"},
      {"delete the field: the runs beside it merge", [&] { return line.deleteChars(11, 12); },
       {{'R', "Hello World!", "B", kBlue}, {'E', "", "B", kBlue}}, "Hello World!\r\n"},
      {"a tab at the start", [&] { return line.insertTab(0, fontA, kRed); },
       {{'T', "", "A", kRed}, {'R', "Hello World!", "B", kBlue}, {'E', "", "B", kBlue}}, "\tHello World!\r\n"},
      {"a range over tab and run takes one font and merges", [&] { return line.applyFontToRange(0, 13, fontA, 0); },
       {{'T', "", "A", 0}, {'R', "Hello World!", "A", 0}, {'E', "", "A", 0}}, "\tHello World!\r\n"},
      {"a font range at the end gives the line end the font", [&] { return line.applyFontToRange(13, 13, fontB, kRed); },
       {{'T', "", "A", 0}, {'R', "Hello World!", "A", 0}, {'E', "", "B", kRed}}, "\tHello World!\r\n"},
      {"delete to the end: the line end takes the first deleted font", [&] { return line.deleteChars(6, 13); },
       {{'T', "", "A", 0}, {'R', "Hello", "A", 0}, {'E', "", "A", 0}}, "\tHello\r\n"},
      {"past the text nothing is typed", [&] { return line.insertString(7, "x", fontA, 0); },
       {{'T', "", "A", 0}, {'R', "Hello", "A", 0}, {'E', "", "A", 0}}, "\tHello\r\n"},
      {"text with tabs", [&] { return line.insertTextWithTabs(6, "\ta\tb", 4, fontB, 0); },
       {{'T', "", "A", 0}, {'R', "Hello", "A", 0}, {'T', "", "B", 0}, {'R', "a", "B", 0}, {'T', "", "B", 0},
        {'R', "b", "B", 0}, {'E', "", "B", 0}},
       "\tHello\ta\tb\r\n"},
      {"delete everything: the line end takes the tab's font", [&] { return line.deleteChars(0, 10); },
       {{'E', "", "A", 0}}, "\r\n"},
  };
  for (const Step& s : steps) {
    // The description also picks the expected result: a step whose text starts with "past" must
    // return 0, so rewording it has to keep that start.
    SCOPED_TRACE(s.what);
    // Every edit succeeds but typing past the text.
    EXPECT_EQ(s.edit(), std::string(s.what).starts_with("past") ? 0 : 1);
    EXPECT_EQ(describe(line), s.line);
    EXPECT_EQ(exported(line), s.text);
    // Checked after every step: a split leaves the other line its own line end in font A, and
    // joining takes everything from it but that line end.
    EXPECT_EQ(describe(other), s.other);
  }
  EXPECT_TRUE(plat::shownMessageBoxes().empty());
  EXPECT_EQ(definition->getUseCount(), 1);  // the deleted field gave its use back
}

// At a boundary locate() gives the component that ends there, not the one that starts there. With
// "ab", position 2 is still the run, and position 3 is the line end, which starts at 2 and takes
// one position itself. Position 0 has nothing before it and gives the first component.
TEST_F(TextLines, PositionsBelongToTheEarlierComponent) {
  TestLine line(fontA, 0, nullptr);
  line.insertString(0, "ab", fontA, 0);
  EXPECT_EQ(line.getTextLength(), 2);
  EXPECT_EQ(line.getNComponents(), 2);
  struct Case {
    int16_t position, index, start;
  } cases[] = {{0, 0, 0}, {2, 0, 0}, {3, 1, 2}};
  for (const Case& c : cases) {
    EmbeddedComponent* found = nullptr;
    // No case expects -1, so an output that locate() left unset would show up.
    int16_t index = -1, start = -1;
    ASSERT_EQ(line.locate(c.position, found, index, start), 1) << c.position;
    EXPECT_EQ(index, c.index);
    EXPECT_EQ(start, c.start);
  }
  EmbeddedComponent* found = nullptr;
  int16_t index = 0, start = 0;
  // The line end covers the positions up to 3, so 4 belongs to no component, although the text
  // length is only 2.
  EXPECT_EQ(line.locate(4, found, index, start), 0);
  // At a run's end, another font starts a run after it; the line goes on in it.
  ASSERT_EQ(line.insertChar(2, 'c', fontB, 0), 1);
  EXPECT_EQ(describe(line), (std::vector<Piece>{{'R', "ab", "A", 0}, {'R', "c", "B", 0}, {'E', "", "B", 0}}));
}

TEST_F(TextLines, MoveTailAtTheEdges) {
  TestLine line(fontA, 0, nullptr), at0(fontA, 0, nullptr), atEnd(fontA, 0, nullptr);
  line.insertString(0, "ab", fontB, kRed);
  line.insertTab(2, fontA, 0);
  line.insertString(3, "cd", fontB, kRed);
  // "ab" takes positions 0 and 1, the tab 2 and "cd" 3 and 4, so a split at 5 succeeds but moves
  // nothing.
  ASSERT_EQ(line.moveTail(5, &atEnd), 1);
  EXPECT_EQ(describe(atEnd), (std::vector<Piece>{{'E', "", "A", 0}}));
  EXPECT_EQ(describe(line).back(), (Piece{'E', "", "B", kRed}));
  ASSERT_EQ(line.moveTail(0, &at0), 1);
  // With everything moved away, the line keeps its own line end in the font it had, and the
  // receiving line keeps its own as well.
  EXPECT_EQ(describe(line), (std::vector<Piece>{{'E', "", "B", kRed}}));
  EXPECT_EQ(describe(at0), (std::vector<Piece>{{'R', "ab", "B", kRed}, {'T', "", "A", 0}, {'R', "cd", "B", kRed},
                                               {'E', "", "A", 0}}));
  // The end position is left out: 1 to 4 is "b", the tab and "c". An end of -1 means the whole
  // rest, and the line break comes with it.
  EXPECT_EQ(exported(at0, 1, 4), "b\tc");
  EXPECT_EQ(exported(at0, 0, -1), "ab\tcd\r\n");
}

TEST_F(TextLines, RunsJoinByTheirCountNotAtAZero) {
  TestLine line(fontA, 0, nullptr);
  // The count of 4 takes in the zero and the two characters after it; a length found by searching
  // for a zero would stop after "a".
  ASSERT_EQ(line.insertChars(0, "a\0bc", 4, fontA, 0), 1);
  ASSERT_EQ(line.applyFontToRange(1, 2, fontB, 0), 1);
  // The middle character in font B splits the run into "a", the zero and "bc", which makes four
  // components with the line end. Giving it font A again must join all three without losing "bc".
  ASSERT_EQ(line.getNComponents(), 4);
  ASSERT_EQ(line.applyFontToRange(1, 2, fontA, 0), 1);
  EXPECT_EQ(describe(line), (std::vector<Piece>{{'R', std::string("a\0bc", 4), "A", 0}, {'E', "", "A", 0}}));
}

TEST_F(TextLines, LinesStayWithinSixteenBitPositions) {
  TestLine line(fontA, 0, nullptr), other(fontA, 0, nullptr);
  // One such piece fits, but two together always pass the limit: for a limit of 32767 each has
  // 16384 characters, and both have 32768.
  std::string half(kMaxTextLength / 2 + 1, 'h');
  ASSERT_EQ(line.insertString(0, half.c_str(), fontA, 0), 1);
  ASSERT_EQ(other.insertString(0, half.c_str(), fontB, 0), 1);
  // Joined, the text would pass 32767 positions: refused, nothing moves.
  EXPECT_EQ(line.joinLine(&other), 0);
  EXPECT_EQ(other.getTextLength(), half.size());
  EXPECT_EQ(line.insertString(0, half.c_str(), fontB, 0), 0);
  EXPECT_EQ(line.insertTextWithTabs(0, half.c_str(), static_cast<int16_t>(half.size()), fontB, 0), 0);
  // After three refusals the line still holds its first text alone, so a refused edit must not
  // leave a part of its text behind.
  EXPECT_EQ(describe(line), (std::vector<Piece>{{'R', half, "A", 0}, {'E', "", "A", 0}}));
}

TEST_F(TextLines, LayoutPlacesComponentsOneAfterAnother) {
  plat::HDC ic = printer->getInfoContext();
  TestLine line(fontA, 0, nullptr);
  line.insertTextWithTabs(0, "ab\tc", 4, fontA, 0);
  // The printer follows the display's tabs: without a display layout it fails.
  EXPECT_EQ(line.updateComponentOffsets(kPrinterDevice, ic), 0);
  ASSERT_EQ(line.updateComponentOffsets(kDisplayDevice, ic), 1);
  ASSERT_EQ(line.updateComponentOffsets(kPrinterDevice, ic), 1);
  int16_t runWidth = 0, tabOffset = 0, tabWidth = 0, cOffset = 0, endOffset = 0;
  EmbeddedComponent *run = nullptr, *tab = nullptr, *c = nullptr, *end = nullptr;
  int16_t start = 0;
  line.componentAt(0, run, start);
  line.componentAt(1, tab, start);
  line.componentAt(2, c, start);
  line.componentAt(3, end, start);
  for (int16_t device : {kDisplayDevice, kPrinterDevice}) {
    SCOPED_TRACE(device);
    ASSERT_TRUE(run->getWidth(device, runWidth));
    ASSERT_TRUE(tab->getOffset(device, tabOffset));
    ASSERT_TRUE(tab->getWidth(device, tabWidth));
    EXPECT_EQ(tabOffset, runWidth);
    // The tab reaches to the next multiple of 360: after a run 200 wide it would be 160 wide. The
    // text after it therefore starts at 360, as long as "ab" is narrower than that.
    EXPECT_EQ(tabWidth, 360 - runWidth % 360);
    ASSERT_TRUE(c->getOffset(device, cOffset));
    EXPECT_EQ(cOffset, 360);
    ASSERT_TRUE(end->getOffset(device, endOffset));
    int16_t cWidth = 0;
    c->getWidth(device, cWidth);
    EXPECT_EQ(endOffset, 360 + cWidth);
  }
  // Display positions find their components.
  EmbeddedComponent* found = nullptr;
  int16_t index = 0;
  // runWidth still holds the value of the loop's last pass, the printer's, and serves here as a
  // display position because both devices measure alike. Ten units past the run lies inside the
  // tab, whose text position is 2.
  ASSERT_EQ(line.componentAtX(static_cast<int16_t>(runWidth + 10), found, index, start), 1);
  EXPECT_EQ(found, tab);
  EXPECT_EQ(start, 2);
  // Far to the right of the line the last component before the line end is found, not the line end
  // itself.
  ASSERT_EQ(line.componentAtX(30000, found, index, start), 1);
  EXPECT_EQ(found, c);
  // Typing makes the offsets after it unknown again.
  line.insertString(0, "x", fontA, 0);
  EXPECT_FALSE(tab->getOffset(kDisplayDevice, tabOffset));
  // Finding by x needs known offsets, so even a small x finds nothing until the line is laid out
  // again.
  EXPECT_EQ(line.componentAtX(10, found, index, start), 0);
}

TEST_F(TextLines, HeightsInEveryMode) {
  TestLine line(fontA, 0, nullptr);
  // The part of the line below the baseline includes the font's external leading, while
  // getFontDescent(), checked further down, leaves it out.
  auto descent = [](LogicalFont* f) {
    return static_cast<int16_t>(f->getDescent(kPrinterDevice) + f->getExternalLeading(kPrinterDevice));
  };
  // An empty line is as high as its line end.
  EXPECT_EQ(line.getHeight(kPrinterDevice), fontA->getAscent(kPrinterDevice) + descent(fontA));
  line.insertString(0, "a", fontA, 0);
  line.insertString(1, "B", fontB, 0);
  // The largest ascent and the largest descent are taken separately, so they may come from
  // different fonts, and the line can be higher than either font alone.
  int16_t ascent = std::max(fontA->getAscent(kPrinterDevice), fontB->getAscent(kPrinterDevice));
  int16_t down = std::max(descent(fontA), descent(fontB));
  EXPECT_EQ(line.getFontAscent(kPrinterDevice), ascent);
  EXPECT_EQ(line.getFontDescent(kPrinterDevice),
            std::max(fontA->getDescent(kPrinterDevice), fontB->getDescent(kPrinterDevice)));
  // A height of zero or less gives mode 0, where both values are measured and a fixed ascent is
  // ignored. With a height of 300, an ascent of 200 is used as given (mode 1), one of 400 does not
  // fit and the measured one is used (mode 2), and 0 gives what the descent leaves of the 300
  // (mode 3).
  struct Case {
    int16_t height, fixedAscent;
    uint16_t mode;
    int16_t wantHeight, wantAscent;
  } cases[] = {
      {300, 0, 3, 300, static_cast<int16_t>(300 - down)},
      {300, 200, 1, 300, 200},
      {300, 400, 2, 300, ascent},
      {0, 200, 0, static_cast<int16_t>(ascent + down), ascent},
      {-5, 0, 0, static_cast<int16_t>(ascent + down), ascent},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.height * 1000 + c.fixedAscent);
    EXPECT_EQ(line.setLineHeight(c.height, c.fixedAscent), 1);
    EXPECT_EQ(line.getHeightMode(), c.mode);
    EXPECT_EQ(line.getHeight(kPrinterDevice), c.wantHeight);
    EXPECT_EQ(line.getAscent(kPrinterDevice), c.wantAscent);
    // The two 16-bit halves hold one height each; they are equal here because the display and the
    // printer measure alike.
    EXPECT_EQ(line.getHeights(), static_cast<uint32_t>(c.wantHeight) | (static_cast<uint32_t>(c.wantHeight) << 16));
  }
}

TEST_F(TextLines, WrittenAsTheGroupsOfItsComponents) {
  TestLine line(fontA, 0, nullptr);
  line.insertTextWithTabs(0, "ab\tc", 4, fontA, kRed);
  Bytes font = fontARecord();
  Bytes red = record(0x102a, {0xFF, 0, 0, 0});
  // A run is its character count, font, colour and then its text; the tab and the line end are an
  // empty record followed by font and colour. Font and colour are repeated for each component even
  // when nothing changed.
  Bytes want = join({record(0x1004, word(2)), font, red, record(0x1005, text("ab")), record(0x1013, {}), font, red,
                     record(0x1004, word(1)), font, red, record(0x1005, text("c")), record(0x1009, {}), font, red});
  EXPECT_EQ(written([&](RecordStream* s) { EXPECT_EQ(line.writeTo(s), 1); }), want);

  // Read back group by group into a line of its own.
  RecordStream* stream = streamOver(want);
  TestLine read(fontA, 0, nullptr);
  // A new line already has a line end, and the records bring their own, so the first one has to go
  // or the line would end up with two.
  read.deleteComponent(0);
  for (EmbeddedComponent* c; (c = EmbeddedComponent::loadFrom(stream, &read, fonts.get()));) {
    ASSERT_EQ(read.insertComponent(read.getNComponents(), c), 1);
    // The stream goes on with zero bytes after the last record, so reading stops at the line end
    // instead of running into them.
    if (c->isLineEnd()) break;
  }
  EXPECT_EQ(describe(read), describe(line));

  // A field has no records of its own here: the line cannot be written.
  line.addField(0, definition, fontA, 0);
  // The field stands first in the line, so the failure leaves no bytes at all in the stream.
  EXPECT_EQ(written([&](RecordStream* s) { EXPECT_EQ(line.writeTo(s), 0); }), Bytes{});
}

}  // namespace
