#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/foundation/twips_mapping.h"
#include "platform/gdi/device_context.h"
#include "tests/report/drawing_fixture.h"
#include "tests/report/drawing_record_layout.h"

namespace {

using drawingtest::DrawingTest;
using drawingtest::TestBand;

// An anchor as the tests write it: band, text line, x, y.
struct Spot {
  int band, line;
  int16_t x, y;
  bool operator==(const Spot&) const = default;
};

void PrintTo(const Spot& s, std::ostream* os) {
  *os << "(band " << s.band << ", line " << s.line << ", " << s.x << ", " << s.y << ")";
}

class Anchors : public DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    addBand({90, 300});
    addBand({240});
  }
  DrawingAnchor anchor(const Spot& s) { return at(s.band, s.line, s.x, s.y); }
  static Spot spot(const DrawingAnchorRecord& r) { return {r.bandIndex, r.lineIndex, r.x, r.y}; }
};

// Every rule of the grid and of the order of the anchors, for boxes (the
// rules of every drawing) and lines (which also keep their length and lie
// either on one text line or at one x). Band 0 has text lines 90 and 300
// twips high, band 1 one line of 240.
TEST_F(Anchors, DrawingsSnapToTheGridAndKeepTheirAnchorsInOrder) {
  constexpr int16_t B = kAnchorBottom;
  struct Case {
    const char* what;
    bool line;
    Spot start, end;
    Spot wantStart, wantEnd;
  };
  const std::vector<Case> cases = {
      {"on the grid already", false, {0, 1, 120, 60}, {1, 0, 600, 180}, {0, 1, 120, 60}, {1, 0, 600, 180}},
      {"x to the nearest grid position", false, {0, 1, 89, 0}, {1, 0, 90, 0}, {0, 1, 60, 0}, {1, 0, 120, 0}},
      {"x below 60 is 0", false, {0, 1, 59, 0}, {1, 0, 149, 0}, {0, 1, 0, 0}, {1, 0, 120, 0}},
      {"negative x and y are 0", false, {0, 1, -100, -5}, {1, 0, 600, 120}, {0, 1, 0, 0}, {1, 0, 600, 120}},
      {"y to the grid", false, {0, 1, 0, 89}, {1, 0, 60, 59}, {0, 1, 0, 60}, {1, 0, 60, 0}},
      {"a start right of the end moves 60 before it", false, {0, 1, 600, 0}, {1, 0, 300, 0}, {0, 1, 240, 0},
       {1, 0, 300, 0}},
      {"... or to 0 and 60", false, {0, 1, 90, 0}, {1, 0, 30, 0}, {0, 1, 0, 0}, {1, 0, 60, 0}},
      {"a start below the end on one line", false, {0, 1, 0, 180}, {0, 1, 60, 60}, {0, 1, 0, 0}, {0, 1, 60, 60}},
      {"... but not across lines", false, {0, 0, 0, 60}, {0, 1, 60, 0}, {0, 0, 0, 60}, {0, 1, 60, 0}},
      {"y beyond a line's height goes to the next line", false, {0, 0, 0, 100}, {1, 0, 60, 0}, {0, 1, 0, 0},
       {1, 0, 60, 0}},
      {"... or to the bottom of a band's last line", false, {0, 1, 0, 280}, {1, 0, 60, 240}, {0, 1, 0, B},
       {1, 0, 60, B}},
      {"the bottom of a line that is not the last is the next line's top", false, {0, 0, 0, B}, {1, 0, 60, B},
       {0, 1, 0, 0}, {1, 0, 60, B}},
      {"a horizontal line from 100 to 130", true, {0, 1, 100, 0}, {0, 1, 130, 0}, {0, 1, 60, 0}, {0, 1, 120, 0}},
      {"a horizontal line's end follows its start", true, {0, 1, 60, 120}, {1, 0, 600, 60}, {0, 1, 60, 120},
       {0, 1, 600, 120}},
      {"a short horizontal line at 0", true, {0, 1, 30, 0}, {0, 1, 30 + 1, 0}, {0, 1, 0, 0}, {0, 1, 60, 0}},
      {"a short vertical line on one text line", true, {0, 1, 300, 120}, {0, 1, 300, 150}, {0, 1, 300, 120},
       {0, 1, 300, 180}},
      {"a vertical line upside down on one text line", true, {0, 1, 300, 30}, {0, 1, 300, 20}, {0, 1, 300, 0},
       {0, 1, 300, 60}},
      // Both ends beyond the first line fall to the second line's top, where
      // the next normalization (the one that gives the anchors) makes the
      // line a grid step long again.
      {"a vertical line pushed whole onto the next text line", true, {0, 0, 300, 90}, {0, 0, 300, 150},
       {0, 1, 300, 0}, {0, 1, 300, 60}},
      {"a vertical line across bands keeps its anchors", true, {0, 0, 300, 0}, {1, 0, 300, 120}, {0, 0, 300, 0},
       {1, 0, 300, 120}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<DrawingInReport> drawing;
    if (c.line) {
      drawing = std::make_unique<LineInReport>(anchor(c.start), anchor(c.end), new LineShape);
    } else {
      drawing = std::make_unique<BoxInReport>(anchor(c.start), anchor(c.end), new BoxShape);
    }
    DrawingAnchorRecord start, end;
    drawing->getAnchorPositions(start, end);
    EXPECT_EQ(spot(start), c.wantStart);
    EXPECT_EQ(spot(end), c.wantEnd);
    // Normalizing again changes nothing.
    drawing->setAnchors(anchor(spot(start)), anchor(spot(end)));
    DrawingAnchorRecord again, againEnd;
    drawing->getAnchorPositions(again, againEnd);
    EXPECT_EQ(spot(again), c.wantStart);
    EXPECT_EQ(spot(againEnd), c.wantEnd);
  }
}

TEST_F(Anchors, AnchorsFollowATextLineThatMeasuresItselfAgain) {
  BoxInReport box(at(0, 1, 0, 240), at(1, 0, 600, 0), new BoxShape);
  EXPECT_EQ(box.getStartLine(), line(0, 1));
  bands[0]->setLineHeight(1, 180, 0);
  box.refreshAnchors();
  DrawingAnchor start, end;
  box.getAnchors(start, end);
  EXPECT_EQ(start.textLine, line(0, 1));
  EXPECT_EQ(start.y, kAnchorBottom);
}

TEST_F(Anchors, RemovingATextLineMovesTheAnchorsOffIt) {
  TestBand* single = addBand({300});  // band 2
  BoxInReport box(at(0, 0, 0, 60), at(0, 1, 600, 120), new BoxShape);
  EXPECT_EQ(box.moveOffTextLine(line(0, 0)), 1);  // the first of two: to the second's top
  EXPECT_EQ(box.getStartLine(), line(0, 1));
  DrawingAnchorRecord start, end;
  box.getAnchorPositions(start, end);
  EXPECT_EQ(spot(start), (Spot{0, 1, 0, 0}));

  BoxInReport onlyLine(at(2, 0, 0, 0), at(2, 0, 600, 120), new BoxShape);
  EXPECT_EQ(onlyLine.moveOffTextLine(single->getNthLine(0)), 0);
  EXPECT_EQ(box.moveOffTextLine(single->getNthLine(0)), 1);  // not anchored there: nothing to do

  LineInReport vertical(at(0, 0, 300, 0), at(0, 1, 300, 240), new LineShape);
  EXPECT_EQ(vertical.moveOffTextLine(line(0, 1)), 1);  // the last of two: to the previous one's bottom
  EXPECT_EQ(vertical.getEndLine(), line(0, 0));
  EXPECT_EQ(bands[0]->deleteLine(1), 1);  // (the box is anchored there: it must not be asked again)
  DrawingAnchor s, e;
  vertical.getAnchors(s, e);
  EXPECT_EQ(e.textLine, line(0, 0));
  EXPECT_EQ(e.y, kAnchorBottom);
}

TEST_F(Anchors, AChangeTellsTheStartAndEndBands) {
  BoxInReport box(at(0, 0, 0, 0), at(1, 0, 600, 0), new BoxShape);
  const int before0 = bands[0]->changes, before1 = bands[1]->changes;
  box.markModified();
  EXPECT_EQ(bands[0]->changes, before0 + 1);
  EXPECT_EQ(bands[1]->changes, before1 + 1);
}

// Band 0: lines of 240 and 300; band 1: 240, 240 and 180; band 2: 300.
class Segments : public DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    resetDisplayPixelCache();
    addBand({240, 300});
    addBand({240, 240, 180});
    addBand({300});
  }
  void TearDown() override {
    resetDisplayPixelCache();
    DrawingTest::TearDown();
  }

  struct Segment {
    int band, line;
    int16_t inLine, startsHere, endsHere, continuesFromAbove;
    plat::Rect rect;  // only when inLine
  };

  void expectSegments(DrawingInReport& drawing, const std::vector<Segment>& want) {
    size_t k = 0;
    for (int b = 0; b < 3; ++b) {
      for (int l = 0; l < bands[b]->getNLines(); ++l, ++k) {
        ASSERT_LT(k, want.size());
        const Segment& w = want[k];
        SCOPED_TRACE(testing::Message() << "band " << b << " line " << l);
        ASSERT_EQ(w.band * 10 + w.line, b * 10 + l);
        int16_t inLine = 9, startsHere = 9, endsHere = 9, continues = 9;
        plat::Rect rect{-1, -1, -1, -1};
        EXPECT_EQ(drawing.getRectAtTextLine(bands[b].get(), line(b, l), 1000, 5000, inLine, startsHere, endsHere,
                                            continues, rect),
                  1);
        EXPECT_EQ(inLine, w.inLine);
        if (!w.inLine) continue;
        EXPECT_EQ(startsHere, w.startsHere);
        EXPECT_EQ(endsHere, w.endsHere);
        EXPECT_EQ(continues, w.continuesFromAbove);
        EXPECT_EQ(rect, w.rect);
      }
    }
  }
};

TEST_F(Segments, AVerticalLineHasASegmentAtEachTextLineItSpans) {
  // Pen 45 wide: the segments are 46 twips wide. Moved by (1000, 5000).
  LineInReport line(at(0, 1, 600, 120), at(1, 1, 600, 60), new LineShape);
  line.setAttributes({0, 0, {1, 45, 0}});
  expectSegments(line, {
                           {0, 0, 0, 0, 0, 0, {}},
                           {0, 1, 1, 1, 0, 0, {1600, 5120, 1646, 5300}},
                           {1, 0, 1, 0, 0, 0, {1600, 5000, 1646, 5240}},
                           {1, 1, 1, 0, 1, 0, {1600, 5000, 1646, 5060}},
                           {1, 2, 0, 0, 0, 0, {}},
                           {2, 0, 0, 0, 0, 0, {}},
                       });
}

TEST_F(Segments, ABoxFromTheBottomOfABandContinuesIntoTheNext) {
  BoxInReport box(at(0, 1, 120, kAnchorBottom), at(2, 0, 1200, 240), new BoxShape);
  expectSegments(box, {
                          {0, 0, 0, 0, 0, 0, {}},
                          {0, 1, 1, 1, 0, 0, {1120, 5300, 2200, 5300}},
                          {1, 0, 1, 0, 0, 1, {1120, 5000, 2200, 5240}},
                          {1, 1, 1, 0, 0, 1, {1120, 5000, 2200, 5240}},
                          {1, 2, 1, 0, 0, 1, {1120, 5000, 2200, 5180}},
                          {2, 0, 1, 0, 1, 0, {1120, 5000, 2200, 5240}},
                      });
}

TEST_F(Segments, AHorizontalLineIsOneSegmentAsHighAsItsPen) {
  LineInReport line(at(1, 1, 60, 120), at(1, 1, 1200, 120), new LineShape);
  line.setAttributes({0, 0, {1, 30, 0}});
  expectSegments(line, {
                           {0, 0, 0, 0, 0, 0, {}},
                           {0, 1, 0, 0, 0, 0, {}},
                           {1, 0, 0, 0, 0, 0, {}},
                           {1, 1, 1, 1, 1, 0, {1060, 5120, 2200, 5151}},
                           {1, 2, 0, 0, 0, 0, {}},
                           {2, 0, 0, 0, 0, 0, {}},
                       });
}

// On the display every text line has two display pixels (15 twips each)
// above and below it: an anchor inside a line lies two pixels lower, the top
// and the bottom of a line one pixel inside it.
TEST_F(Segments, OnTheDisplayTheAnchorsLieInsideTheLinesPadding) {
  BoxInReport box(at(0, 1, 120, 60), at(1, 2, 1200, kAnchorBottom), new BoxShape);
  int16_t y = 0;
  EXPECT_EQ(box.startsInBand(kDisplayDevice, bands[0].get(), y), 1);
  EXPECT_EQ(y, 240 + 60 + 30);
  EXPECT_EQ(box.startsInBand(kPrinterDevice, bands[0].get(), y), 1);
  EXPECT_EQ(y, 240 + 60);
  EXPECT_EQ(box.endsInBand(kDisplayDevice, bands[1].get(), y), 1);
  EXPECT_EQ(y, 240 + 240 + 180 - 15);
  EXPECT_EQ(box.endsInBand(kDisplayDevice, bands[0].get(), y), 0);
  EXPECT_EQ(box.startsInBand(kDisplayDevice, bands[2].get(), y), 0);

  struct Case {
    int band;
    int16_t inBand, startsHere, endsHere;
    plat::Rect rect;
  };
  const std::vector<Case> cases = {
      {0, 1, 1, 0, {130, 20 + 330, 1210, 20 + 540}},  // to the band's height
      {1, 1, 0, 1, {130, 20, 1210, 20 + 645}},
      {2, 0, 0, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.band);
    int16_t inBand = 9, startsHere = 9, endsHere = 9;
    plat::Rect rect;
    EXPECT_EQ(box.getRectInBand(bands[c.band].get(), 10, 20, inBand, startsHere, endsHere, rect), 1);
    EXPECT_EQ(inBand, c.inBand);
    if (!c.inBand) continue;
    EXPECT_EQ(startsHere, c.startsHere);
    EXPECT_EQ(endsHere, c.endsHere);
    EXPECT_EQ(rect, c.rect);
  }
  plat::Rect rect;
  EXPECT_EQ(box.getRectFromBandTops(0, 1000, 0, 3000, rect), 1);
  EXPECT_EQ(rect, (plat::Rect{120, 1000 + 330, 1200, 3000 + 645}));
}

}  // namespace

namespace {

namespace layout = drawing_layout;
using layout::Bytes;
using layout::operator+;

// Band 0: lines of 240 and 300; band 1: one line of 240.
class ReportDrawingRecords : public DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    addBand({240, 300});
    addBand({240});
  }
  // Reads one drawing of the kind and writes it back.
  template <typename Read>
  Bytes roundTrip(const Bytes& bytes, Read read, bool& readOk) {
    RecordStream* stream = streamOver(bytes);
    auto* drawing = read(stream, &report);
    readOk = drawing != nullptr;
    if (!drawing) return {};
    Bytes out = written([&](RecordStream* s) { EXPECT_EQ(drawing->writeTo(s), 1); });
    delete drawing;
    return out;
  }
};

const Bytes kFourPens =
    layout::pen(1, 0, 0x0000FF) + layout::pen(2, 30, 0x00FF00) + layout::pen(3, 15, 0xFF0000) + layout::pen(4, 45, 0x123456);

TEST_F(ReportDrawingRecords, LinesAndBoxesAreReadAndWrittenBackByteForByte) {
  const Bytes lineBytes = layout::record(0x1028, layout::lineBody(0x1234, 0x5678, layout::pen(3, 30, 0x00112233),
                                                             layout::anchor(0, 1, 600, 60), layout::anchor(1, 0, 600, 120))) +
                     layout::lineShapeRecord();
  const Bytes boxBytes = layout::record(0x1029, layout::boxBody(9, 10, kFourPens, layout::fill(5, 0x00C0C0C0), 1,
                                                           layout::anchor(0, 1, 120, kAnchorBottom),
                                                           layout::anchor(1, 0, 1800, 180))) +
                    layout::boxShapeRecord();
  bool ok = false;
  EXPECT_EQ(roundTrip(lineBytes, readLineInReport, ok), lineBytes);
  EXPECT_TRUE(ok);
  EXPECT_EQ(roundTrip(boxBytes, readBoxInReport, ok), boxBytes);
  EXPECT_TRUE(ok);

  RecordStream* stream = streamOver(lineBytes);
  std::unique_ptr<LineInReport> read(readLineInReport(stream, &report));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->getStartBand(), bands[0].get());
  EXPECT_EQ(read->getStartLine(), line(0, 1));
  EXPECT_EQ(read->getEndBand(), bands[1].get());
  LineAttributes attributes;
  read->getAttributes(attributes);
  EXPECT_EQ(attributes, (LineAttributes{0x1234, 0x5678, {3, 30, 0x00112233}}));
  EXPECT_EQ(read->isVertical(), 1);
  uint16_t tag = 0, length = 0;
  EXPECT_NE(peekRecordHeader(stream, tag, length), kFileOk) << "both records are consumed";
}

TEST_F(ReportDrawingRecords, AnOlderBoxRecordIsReadOpenAtPageBreaksAndWrittenInTheCurrentForm) {
  const Bytes start = layout::anchor(0, 0, 120, 0), end = layout::anchor(1, 0, 1800, 180);
  const Bytes old = layout::record(0x1029, layout::oldBoxBody(0, 0, kFourPens, layout::fill(2, 0xFF), start, end)) +
                    layout::boxShapeRecord();
  RecordStream* stream = streamOver(old);
  std::unique_ptr<BoxInReport> box(readBoxInReport(stream, &report));
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->getCloseAtPageBreak(), 0);
  BoxAttributes attributes;
  box->getAttributes(attributes);
  EXPECT_EQ(attributes.pens[3], (ShapePen{4, 45, 0x123456}));
  EXPECT_EQ(attributes.fill, (ShapeFill{2, 0xFF}));
  EXPECT_EQ(written([&](RecordStream* s) { box->writeTo(s); }),
            layout::record(0x1029, layout::boxBody(0, 0, kFourPens, layout::fill(2, 0xFF), 0, start, end)) +
                layout::boxShapeRecord());
  box->setCloseAtPageBreak(1);
  EXPECT_EQ(box->getCloseAtPageBreak(), 1);
}

TEST_F(ReportDrawingRecords, ADrawingThatCannotBeReadWholeGivesNone) {
  const Bytes a = layout::anchor(0, 0, 120, 0), b = layout::anchor(1, 0, 600, 0);
  const Bytes lineBody = layout::lineBody(0, 0, layout::pen(1, 0, 0), a, b);
  const Bytes boxBody = layout::boxBody(0, 0, kFourPens, layout::fill(0, 0), 1, a, b);
  struct Case {
    const char* what;
    bool box;
    Bytes bytes;
  };
  const std::vector<Case> cases = {
      {"a line record one byte short", false, layout::record(0x1028, Bytes(lineBody.begin(), lineBody.end() - 1)) +
                                                  layout::lineShapeRecord()},
      {"a line record of a box's length", false, layout::record(0x1028, boxBody) + layout::lineShapeRecord()},
      {"a box record of 59 bytes", true, layout::record(0x1029, Bytes(boxBody.begin(), boxBody.end() - 1)) +
                                             layout::boxShapeRecord()},
      {"a line read where a box stands", false, layout::record(0x1029, boxBody) + layout::boxShapeRecord()},
      {"no shape after the line", false, layout::record(0x1028, lineBody)},
      {"a shape record of another tag", false, layout::record(0x1028, lineBody) + layout::record(0x1026, layout::word(1))},
      {"a box shape after a line", false, layout::record(0x1028, lineBody) + layout::boxShapeRecord()},
      {"a line shape after a box", true, layout::record(0x1029, boxBody) + layout::lineShapeRecord()},
      {"a band the report does not have", false,
       layout::record(0x1028, layout::lineBody(0, 0, layout::pen(1, 0, 0), a, layout::anchor(2, 0, 600, 0))) +
           layout::lineShapeRecord()},
      {"a text line the band does not have", true,
       layout::record(0x1029, layout::boxBody(0, 0, kFourPens, layout::fill(0, 0), 1, layout::anchor(1, 1, 0, 0), b)) +
           layout::boxShapeRecord()},
      {"a negative band index", false,
       layout::record(0x1028, layout::lineBody(0, 0, layout::pen(1, 0, 0), layout::anchor(-1, 0, 0, 0), b)) +
           layout::lineShapeRecord()},
      {"a record cut short by the end of the data", true, Bytes{0x29, 0x10, 60, 0, 1, 2, 3}},
      {"nothing", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecordStream* stream = streamOver(c.bytes);
    if (c.box) {
      EXPECT_EQ(readBoxInReport(stream, &report), nullptr);
    } else {
      EXPECT_EQ(readLineInReport(stream, &report), nullptr);
    }
  }
  EXPECT_EQ(readLineInReport(nullptr, &report), nullptr);
  EXPECT_EQ(readBoxInReport(streamOver(layout::record(0x1029, boxBody) + layout::boxShapeRecord()), nullptr), nullptr);
}

TEST_F(ReportDrawingRecords, WritingStopsAtTheFirstStreamError) {
  LineInReport line(at(0, 0, 0, 0), at(0, 1, 0, 120), new LineShape);
  BoxInReport box(at(0, 0, 0, 0), at(1, 0, 600, 120), new BoxShape);
  RecordStream failing;
  EXPECT_EQ(line.writeTo(&failing), 0);
  EXPECT_EQ(box.writeTo(&failing), 0);
  // A new drawing's attributes: single lines of the thinnest pen; a box
  // without fill, closed at page breaks.
  LineAttributes lineAttributes;
  line.getAttributes(lineAttributes);
  EXPECT_EQ(lineAttributes, (LineAttributes{0, 0, {1, 0, 0}}));
  BoxAttributes boxAttributes;
  box.getAttributes(boxAttributes);
  EXPECT_EQ(boxAttributes.pens[2], (ShapePen{1, 0, 0}));
  EXPECT_EQ(boxAttributes.fill, (ShapeFill{0, 0}));
  EXPECT_EQ(boxAttributes.closeAtPageBreak, 1);
}

}  // namespace

namespace {

// The bands of Segments laid out on pages as the page run places them:
// every text line at its page position, a line or box drawn text line by
// text line, in twips on a canvas at 15 twips to the pixel.
class PageDrawing : public Segments {
 protected:
  void SetUp() override {
    Segments::SetUp();
    bitmap = plat::createBitmap(kWidth, kHeight, 1, 24, nullptr);
    page = plat::createCompatibleDC(0);
    oldBitmap = plat::selectObject(page, bitmap);
    plat::patBlt(page, 0, 0, kWidth, kHeight, plat::kWhiteness);
    ASSERT_TRUE(setTwipsMapping(page, 100));
    plat::clearGdiJournal();
  }
  void TearDown() override {
    plat::selectObject(page, oldBitmap);
    plat::deleteDC(page);
    plat::deleteObject(bitmap);
    Segments::TearDown();
  }

  // Where each text line lies on its page: a page break after band 1's
  // second line puts the rest on a second page to the right of the first.
  struct Placed {
    int band, line;
    int32_t x, y;
  };
  static std::vector<Placed> placements() {
    return {{0, 0, 300, 300},  {0, 1, 300, 540},  {1, 0, 300, 840},
            {1, 1, 300, 1080}, {1, 2, 3900, 300}, {2, 0, 3900, 480}};
  }
  static constexpr int32_t kPageBottom = 2400;  // where the first page ends

  // The journal's lines as "from to" pairs.
  static std::vector<std::string> lines() {
    std::vector<std::string> out;
    for (const plat::GdiCall& call : plat::gdiJournal()) {
      if (call.op != "LineTo") continue;
      out.push_back(std::to_string(call.from.x) + "," + std::to_string(call.from.y) + " " +
                    std::to_string(call.args[0]) + "," + std::to_string(call.args[1]));
    }
    return out;
  }

  static constexpr int kWidth = 480;
  static constexpr int kHeight = 180;
  plat::HBITMAP bitmap = 0;
  plat::HDC page = 0;
  plat::HGDIOBJ oldBitmap = 0;
};

TEST_F(PageDrawing, AVerticalLineIsDrawnSegmentBySegmentAndJoinsAcrossTextLines) {
  LineInReport rule(at(0, 1, 600, 120), at(1, 1, 600, 60), new LineShape);
  rule.setAttributes({0, 0, {1, 30, 0}});
  for (const Placed& p : placements()) rule.drawAtTextLine(page, page, bands[p.band].get(), line(p.band, p.line), p.x, p.y);
  // Half the pen (15) inside the real start and the end of each segment,
  // outside the start of each continuation; each segment drawn back over
  // three pixels (45).
  EXPECT_EQ(lines(), (std::vector<std::string>{
                         "900,675 900,825", "900,825 900,780",   // band 0, line 1: starts at 120
                         "900,825 900,1065", "900,1065 900,1020",  // band 1, line 0
                         "900,1065 900,1125", "900,1125 900,1080",  // band 1, line 1: ends at 60
                     }));
}

TEST_F(PageDrawing, ABoxOverAPageBreakIsClosedAtTheBottomOfOnePageAndTheTopOfTheNext) {
  BoxInReport box(at(0, 1, 120, kAnchorBottom), at(2, 0, 1200, 240), new BoxShape);
  ASSERT_EQ(box.getCloseAtPageBreak(), 1);
  struct Step {
    int16_t closeTop;
    size_t lines;  // 2 for each side, top and bottom edge drawn
  };
  // The box starts at the bottom of band 0's last line: that segment is
  // its top edge; the first line of the second page closes its top.
  const std::vector<Step> steps = {{0, 0}, {0, 6}, {0, 4}, {0, 4}, {1, 6}, {0, 6}};
  const std::vector<Placed> placed = placements();
  for (size_t i = 0; i < placed.size(); ++i) {
    SCOPED_TRACE(i);
    const Placed& p = placed[i];
    plat::clearGdiJournal();
    box.drawAtTextLine(page, page, bands[p.band].get(), line(p.band, p.line), p.x, p.y, steps[i].closeTop);
    EXPECT_EQ(lines().size(), steps[i].lines);
    if (p.band == 1 && p.line == 1) {
      // The page ends after this line: the box goes on to the page's bottom,
      // closed there.
      plat::clearGdiJournal();
      box.drawToPageBreak(page, page, bands[1].get(), line(1, 1), p.x, p.y, 0, kPageBottom, 1);
      EXPECT_EQ(lines(), (std::vector<std::string>{"420,1080 420,2400", "420,2400 420,2355", "1500,1080 1500,2400",
                                                   "1500,2400 1500,2355", "420,2400 1500,2400",
                                                   "1500,2400 1455,2400"}));
    }
  }
  // Nothing at a text line outside the box, nor at a page break where it ends.
  plat::clearGdiJournal();
  box.drawAtTextLine(page, page, bands[0].get(), line(0, 0), 0, 0, 1);
  box.drawToPageBreak(page, page, bands[2].get(), line(2, 0), 0, 0, 0, kPageBottom, 1);
  EXPECT_TRUE(lines().empty());
}

// Both pages side by side as a PNG a person can open (also in
// OVQ_SNAPSHOT_DIR when it is set): a framed, hatched box over the page
// break, a thick rule beside it and a dotted underline.
TEST_F(PageDrawing, APageBreakSnapshot) {
  BoxInReport box(at(0, 0, 120, 60), at(2, 0, 1500, 180), new BoxShape);
  BoxAttributes frame;
  box.getAttributes(frame);
  for (ShapePen& pen : frame.pens) pen = {kShapePenSingle, 30, plat::rgb(0, 0, 160)};
  frame.fill = {kShapeFillDownDiagonal, plat::rgb(0, 160, 0)};
  box.setAttributes(frame);
  LineInReport rule(at(0, 0, 1800, 0), at(2, 0, 1800, 240), new LineShape);
  rule.setAttributes({0, 0, {kShapePenSingle, 60, plat::rgb(200, 0, 0)}});
  LineInReport underline(at(1, 0, 240, 180), at(1, 0, 1380, 180), new LineShape);
  underline.setAttributes({0, 0, {kShapePenDotted, 0, 0}});
  for (const Placed& p : placements()) {
    const int16_t firstOnPage = p.band == 1 && p.line == 2;
    box.drawAtTextLine(page, page, bands[p.band].get(), line(p.band, p.line), p.x, p.y, firstOnPage);
    rule.drawAtTextLine(page, page, bands[p.band].get(), line(p.band, p.line), p.x, p.y);
    underline.drawAtTextLine(page, page, bands[p.band].get(), line(p.band, p.line), p.x, p.y);
    if (p.band == 1 && p.line == 1) {
      box.drawToPageBreak(page, page, bands[1].get(), line(1, 1), p.x, p.y, 0, kPageBottom, 1);
      rule.drawToPageBreak(page, page, bands[1].get(), line(1, 1), p.x, p.y, 0, kPageBottom);
    }
  }
  // The rule is red on both pages, the box closed at the first page's bottom.
  EXPECT_EQ(plat::getPixel(page, 2100, 1500), plat::rgb(200, 0, 0));
  EXPECT_EQ(plat::getPixel(page, 5700, 600), plat::rgb(200, 0, 0));
  EXPECT_EQ(plat::getPixel(page, 1000, kPageBottom), plat::rgb(0, 0, 160));
  const std::string path = root() + "/lines-and-boxes-over-a-page-break.png";
  ASSERT_TRUE(plat::saveDCAsPng(page, path));
  if (const char* keep = std::getenv("OVQ_SNAPSHOT_DIR")) {
    std::filesystem::copy_file(path, std::string(keep) + "/lines-and-boxes-over-a-page-break.png",
                               std::filesystem::copy_options::overwrite_existing);
  }
}

}  // namespace

namespace {

// On the display a drawing is drawn band by band: a box shows its top edge
// only in its start band and its bottom edge only in its end band.
TEST_F(PageDrawing, OnTheDisplayADrawingIsDrawnBandByBand) {
  BoxInReport box(at(0, 1, 120, 60), at(1, 2, 1200, 120), new BoxShape);
  const std::vector<size_t> edgeLines = {6, 6, 0};  // sides and top; sides and bottom; outside
  for (int b = 0; b < 3; ++b) {
    SCOPED_TRACE(b);
    plat::clearGdiJournal();
    box.drawInBand(page, bands[b].get(), 300, 300);
    EXPECT_EQ(lines().size(), edgeLines[b]);
  }
  plat::clearGdiJournal();
  box.drawInBand(page, bands[0].get(), 300, 300);
  // The top edge lies at the anchor's display y: two pixels below the text
  // line's top (240) and 60 twips into it, moved by 300.
  EXPECT_EQ(lines()[4], "420,630 1500,630");

  LineInReport underline(at(1, 0, 240, 180), at(1, 0, 1380, 180), new LineShape);
  plat::clearGdiJournal();
  underline.drawInBand(page, bands[1].get(), 0, 0);
  EXPECT_EQ(lines(), (std::vector<std::string>{"240,210 1380,210", "1380,210 1335,210"}));
  // A horizontal line never goes on over a page break.
  plat::clearGdiJournal();
  underline.drawToPageBreak(page, page, bands[1].get(), line(1, 0), 0, 0, 0, kPageBottom);
  EXPECT_TRUE(lines().empty());
}

}  // namespace
