/*
 * Checks that line and box shapes survive as tagged records, turn stored pen and fill settings
 * into drawing values, and paint the right pixels. The record tests write to or read from memory
 * streams laid over a block, which has to stay allocated until its stream is closed. The drawing
 * tests let a shape paint on a canvas and then compare the journal of drawing calls, the pixels,
 * or both. The journal gathers calls across cases, so loops that compare it clear it before each
 * draw.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/record_stream.h"
#include "engine/foundation/twips_mapping.h"
#include "engine/report/graphics/box_shape.h"
#include "engine/report/graphics/line_shape.h"
#include "platform/gdi/gdi_constants.h"
#include "platform/gdi/journal.h"
#include "platform/gdi/mapping.h"
#include "platform/gdi/text.h"
#include "tests/platform/gdi/gdi_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;
using plat::rgb;

constexpr plat::ColorRef kWhite = rgb(255, 255, 255);
constexpr plat::ColorRef kRed = rgb(255, 0, 0);
constexpr plat::ColorRef kBlue = rgb(0, 0, 255);

Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A record as the report file holds it: tag, length, data.
Bytes record(uint16_t tag, const Bytes& data) {
  // Tag and length are 16-bit values with the low byte first: record(0x1024, {1, 0}) gives 24 10
  // 02 00 01 00. The length counts the data without the four header bytes.
  Bytes out{static_cast<uint8_t>(tag), static_cast<uint8_t>(tag >> 8), static_cast<uint8_t>(data.size()),
            static_cast<uint8_t>(data.size() >> 8)};
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

// The records a memory stream holds, without the zero bytes after them.
Bytes writtenRecords(BlockHandle block, uint16_t used) {
  // The block can be larger than what was written, so the caller passes the stream's position as
  // the used size. The result is a copy and stays valid after the block is freed.
  const auto* data = static_cast<const uint8_t*>(blockData(block));
  return Bytes(data, data + used);
}

// A stream reading the given bytes from a block of its own.
class StreamOver {
 public:
  explicit StreamOver(const Bytes& bytes) {
    allocBlock(block_, static_cast<uint32_t>(bytes.size()));
    // Without bytes there is nothing to copy, and the block's data pointer is not asked for.
    if (!bytes.empty()) std::copy(bytes.begin(), bytes.end(), static_cast<uint8_t*>(blockData(block_)));
    openMemoryRecordStream(block_, stream_);
  }
  ~StreamOver() {
    // The stream reads from the block, so it is closed before the block is freed.
    closeRecordStream(stream_);
    freeBlock(block_);
  }
  RecordStream* get() const { return stream_; }

 private:
  BlockHandle block_ = kNullBlock;
  RecordStream* stream_ = nullptr;
};

TEST(ShapeRecords, EachShapeWritesItsTagAndAWordHoldingOne) {
  LineShape line;
  BoxShape box;
  BlockHandle block = kNullBlock;
  RecordStream* stream = nullptr;
  ASSERT_EQ(createMemoryRecordStream(block, stream), kFileOk);
  EXPECT_EQ(line.write(stream), 1);
  EXPECT_EQ(box.write(stream), 1);
  auto* memory = static_cast<MemoryRecordStream*>(stream);
  // The position is read while the stream is still open. It stands at 12 here: two records of four
  // header and two data bytes.
  EXPECT_EQ(writtenRecords(block, memory->position()), record(0x1024, {1, 0}) + record(0x1025, {1, 0}));
  closeRecordStream(stream);
  freeBlock(block);

  RecordStream failing;  // the base stream writes nothing and answers an error
  EXPECT_EQ(line.write(&failing), 0);
  EXPECT_EQ(box.write(&failing), 0);
}

TEST(ShapeRecords, ReadShapeMakesTheShapeOfTheTagWhateverTheBody) {
  // The tag alone picks the shape; the body may be absent, longer or hold other values. The record
  // that runs past the data announces 8 bytes but has 2, and gives no shape although its tag is
  // the line's.
  struct Case {
    const char* what;
    Bytes bytes;
    plat::ClassId classId;  // 0: no shape
    int16_t kind;
    const char* name;
  };
  const std::vector<Case> cases = {
      {"line", record(0x1024, {1, 0}), LineShape::kClassId, kLineShapeKind, "Line"},
      {"line with another word", record(0x1024, {0x34, 0x12}), LineShape::kClassId, kLineShapeKind, "Line"},
      {"line without body", record(0x1024, {}), LineShape::kClassId, kLineShapeKind, "Line"},
      {"box", record(0x1025, {1, 0}), BoxShape::kClassId, kBoxShapeKind, "Box"},
      {"box with a long body", record(0x1025, {9, 9, 9, 9, 9}), BoxShape::kClassId, kBoxShapeKind, "Box"},
      {"another tag", record(0x1026, {1, 0}), 0, 0, ""},
      {"a record that runs past the data", Bytes{0x24, 0x10, 0x08, 0x00, 1, 0}, 0, 0, ""},
      {"nothing", Bytes{}, 0, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StreamOver stream(c.bytes);
    std::unique_ptr<Shape> shape(readShape(stream.get()));
    if (c.classId == 0) {
      EXPECT_EQ(shape, nullptr);
      continue;
    }
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->isA(), c.classId);
    EXPECT_EQ(shape->getKind(), c.kind);
    // Filled with other letters, so the comparison fails unless getName also writes the
    // terminating zero.
    char name[16] = "xxxxxxxxxxxxxx";
    shape->getName(name, sizeof name);
    EXPECT_STREQ(name, c.name);
    uint16_t tag = 0, length = 0;
    // The whole body has been skipped by its length, even the box's five bytes, so that a
    // following record would be found at its header.
    EXPECT_EQ(peekRecordHeader(stream.get(), tag, length), kFileEndOfFile) << "the record is consumed";
  }
  EXPECT_EQ(readShape(nullptr), nullptr);
}

TEST(ShapeRecords, NamesAreCutToTheCallersBuffer) {
  LineShape line;
  // Three bytes hold two letters and the terminating zero; with a size of 0 not even the zero is
  // written.
  char small[3] = {'x', 'x', 'x'};
  line.getName(small, sizeof small);
  EXPECT_STREQ(small, "Li");
  char none = 'x';
  line.getName(&none, 0);
  EXPECT_EQ(none, 'x');
}

TEST(ShapePens, StylesMapToThePensOfTheDrawingLayer) {
  LineShape shape;
  // Style 2 and the values above 4 tried here all become solid, so an unexpected stored style
  // still gives a visible line.
  const std::vector<std::pair<uint16_t, uint16_t>> cases = {
      {0, plat::kPsNull}, {1, plat::kPsSolid}, {2, plat::kPsSolid}, {3, plat::kPsDash},
      {4, plat::kPsDot},  {5, plat::kPsSolid}, {9, plat::kPsSolid}, {0xFFFF, plat::kPsSolid},
  };
  for (auto [style, expected] : cases) EXPECT_EQ(shape.toWindowsPenStyle(style), expected) << style;
}

TEST(ShapePens, PenAndFillRoundTripTheirStoredBytes) {
  // Style and width take two bytes and the colour four, low byte first. The width is signed: F6 FF
  // is 0xFFF6, or -10. The colour bytes 11 22 33 00 become 0x00332211.
  const Bytes penBytes{3, 0, 0xF6, 0xFF, 0x11, 0x22, 0x33, 0x00};
  ShapePen pen = readShapePen(penBytes.data());
  EXPECT_EQ(pen, (ShapePen{3, -10, 0x00332211}));
  Bytes out(8);
  writeShapePen(pen, out.data());
  EXPECT_EQ(out, penBytes);
  const Bytes fillBytes{7, 0, 0x44, 0x55, 0x66, 0x00};
  ShapeFill fill = readShapeFill(fillBytes.data());
  EXPECT_EQ(fill, (ShapeFill{7, 0x00665544}));
  // A fill takes six bytes, two less than a pen, so the buffer is cut and cleared before the
  // comparison.
  out.assign(6, 0);
  writeShapeFill(fill, out.data());
  EXPECT_EQ(out, fillBytes);
}

// Shapes drawing on a 200 x 100 canvas in device pixels (MM_TEXT), so that
// logical units are pixels.
class ShapeDrawing : public gditest::Canvas {
 protected:
  void SetUp() override {
    Canvas::SetUp();
    // The cache outlives a single test, so it is reset before and after: no test sees a pixel size
    // left by another.
    resetDisplayPixelCache();
  }
  void TearDown() override {
    resetDisplayPixelCache();
    Canvas::TearDown();
  }

  // The journal as "op a,b,c" lines; a line shows where it starts first
  // ("LineTo 0,0 10,0" runs from (0, 0) to (10, 0)).
  static std::vector<std::string> calls() {
    std::vector<std::string> out;
    for (const plat::GdiCall& call : plat::gdiJournal()) {
      std::string line = call.op + " ";
      if (call.op == "LineTo") line += std::to_string(call.from.x) + "," + std::to_string(call.from.y) + " ";
      for (size_t i = 0; i < call.args.size(); ++i) line += (i ? "," : "") + std::to_string(call.args[i]);
      out.push_back(line);
    }
    return out;
  }

  // Pixels of the area that are not white.
  int inked(plat::Rect area) { return area.width() * area.height() - countPixels(kWhite, area); }

  LineShape line;
  BoxShape box;
};

// LineTo leaves out the last pixel of its run. A second stroke therefore starts at the end point
// and goes back, which paints that pixel.
TEST_F(ShapeDrawing, AnEdgeMovesItsEndsByHalfThePenWidthAndPaintsItsEndPoint) {
  struct Case {
    const char* what;
    ShapePen pen;
    plat::Rect from;  // x1, y1, x2, y2
    bool startInside, startOutside, endInside;
    std::vector<std::string> calls;
  };
  // Pixel width 5: the line goes back over 15 units when it is longer.
  const std::vector<Case> cases = {
      {"vertical, ends inside", {1, 40, 0}, {100, 0, 100, 600}, true, false, true,
       {"LineTo 100,20 100,580", "LineTo 100,580 100,565"}},
      {"vertical, starts outside", {1, 40, 0}, {100, 0, 100, 600}, false, true, true,
       {"LineTo 100,-20 100,580", "LineTo 100,580 100,565"}},
      {"vertical, thinnest pen", {1, 0, 0}, {100, 0, 100, 600}, true, false, true,
       {"LineTo 100,0 100,600", "LineTo 100,600 100,585"}},
      {"odd width rounds half up", {1, 3, 0}, {10, 0, 10, 90}, true, false, true,
       {"LineTo 10,2 10,88", "LineTo 10,88 10,73"}},
      {"vertical shorter than the pen: nothing", {1, 40, 0}, {100, 0, 100, 30}, true, false, true,
       {"LineTo 100,20 100,20", "LineTo 100,20 100,20"}},
      {"vertical shorter than three pixels", {1, 0, 0}, {100, 0, 100, 10}, false, false, false,
       {"LineTo 100,0 100,10", "LineTo 100,10 100,0"}},
      {"horizontal shorter than the pen: between the moved ends", {1, 40, 0}, {0, 5, 30, 5}, true, false, true,
       {"LineTo 20,5 10,5", "LineTo 10,5 20,5"}},
      {"horizontal, no moves", {1, 40, 0}, {0, 5, 600, 5}, false, false, false,
       {"LineTo 0,5 600,5", "LineTo 600,5 585,5"}},
      {"no line", {0, 40, 0}, {0, 5, 600, 5}, false, false, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    plat::clearGdiJournal();
    line.drawEdge(dc, c.pen, c.from.left, c.from.top, c.from.right, c.from.bottom, 5, 7, c.startInside,
                  c.startOutside, c.endInside);
    EXPECT_EQ(calls(), c.calls);
    // The earlier pen must be selected again after each edge, also when nothing was drawn.
    EXPECT_EQ(plat::getCurrentObject(dc, plat::kObjPen), plat::getStockObject(plat::kBlackPen));
  }
}

TEST_F(ShapeDrawing, AnEdgeDrawsWithAPenOfTheMappedStyleAndThePensWidthAndColour) {
  // Style 0 is left out because it draws nothing, and the pen is read from the first of the two
  // strokes.
  for (uint16_t style : {1, 2, 3, 4, 9}) {
    SCOPED_TRACE(style);
    plat::clearGdiJournal();
    line.drawEdge(dc, {style, 30, kBlue}, 0, 10, 100, 10, 1, 1, false, false, false);
    ASSERT_EQ(plat::gdiJournal().size(), 2u);
    const plat::LogPen& pen = plat::gdiJournal()[0].pen;
    EXPECT_EQ(pen.style, line.toWindowsPenStyle(style));
    EXPECT_EQ(pen.width.x, 30);
    EXPECT_EQ(pen.color, kBlue);
  }
}

TEST_F(ShapeDrawing, AnEdgeInksItsPixelsFromItsStartToItsEndPointInThePensColour) {
  line.drawEdge(dc, {kShapePenSingle, 0, kRed}, 10, 20, 10, 40, 1, 1, false, false, false);
  EXPECT_EQ(inked({10, 0, 11, height}), 21);  // 20 to 40, the end point too
  EXPECT_EQ(inked({0, 0, 10, height}) + inked({11, 0, width, height}), 0);
  EXPECT_EQ(plat::getPixel(dc, 10, 30), kRed);
  // Row 50 lies below the red line, which ends at 40, so the count holds the blue pixels alone: 20
  // to 60, both included.
  line.drawEdge(dc, {kShapePenDouble, 0, kBlue}, 20, 50, 60, 50, 1, 1, false, false, false);
  EXPECT_EQ(inked({0, 50, width, 51}), 41);  // a double line is one solid line
  EXPECT_EQ(plat::getPixel(dc, 40, 50), kBlue);
}

TEST_F(ShapeDrawing, ALineStartsInsideItsRealStartAndOutsideAContinuation) {
  const ShapePen pen{kShapePenSingle, 20, 0};
  // Half the pen is 10. A real start moves in, from 120 to 130, while a continuation moves out to
  // 110 and so overlaps the piece before it. The far end moves in both times, from 600 to 590.
  line.draw(dc, 0, 0, {60, 120, 60, 600}, kLineStarts, 0, 0, pen);
  line.draw(dc, 0, 0, {60, 120, 60, 600}, kLineContinues, 0, 0, pen);
  // The flag after kLineStarts makes the line horizontal: it runs along the top at 120, and the
  // rectangle's bottom of 600 plays no part.
  line.draw(dc, 0, 0, {60, 120, 300, 600}, kLineStarts, 1, 0, pen);
  // A display pixel is 15 twips here: the line goes back 45.
  EXPECT_EQ(calls(), (std::vector<std::string>{"LineTo 60,130 60,590", "LineTo 60,590 60,545",
                                               "LineTo 60,110 60,590", "LineTo 60,590 60,545",
                                               "LineTo 70,120 290,120", "LineTo 290,120 245,120"}));
}

TEST_F(ShapeDrawing, APixelIsMeasuredThroughTheReferenceContextOnlyWhenAsked) {
  plat::HDC coarse = plat::createCompatibleDC(0);
  ASSERT_TRUE(setTwipsMapping(coarse, 50));  // one pixel is 30 twips
  plat::HDC fine = plat::createIC("PRINTER", nullptr, nullptr, nullptr);
  ASSERT_TRUE(setTwipsMapping(fine, 100));  // one pixel is 4.8 twips
  struct Case {
    int16_t measure;
    plat::HDC reference;
    int32_t width, height;
  };
  // Only a measure of exactly 1 asks the reference; 2 counts as no. The result is never finer than
  // a display pixel of 15 twips here, so 4.8 is raised to 15, and a failed conversion falls back
  // to the same 15.
  const std::vector<Case> cases = {
      {1, coarse, 30, 30}, {0, coarse, 15, 15}, {2, coarse, 15, 15},
      {1, fine, 15, 15},  // raised to a display pixel
      {1, 0, 15, 15},     // the conversion fails
  };
  for (const Case& c : cases) {
    int32_t w = 0, h = 0;
    line.getDevicePixelSize(dc, c.measure, c.reference, {0, 0, 1440, 1440}, w, h);
    EXPECT_EQ(w, c.width) << c.measure;
    EXPECT_EQ(h, c.height) << c.measure;
  }
  plat::deleteDC(coarse);
  plat::deleteDC(fine);
}

TEST_F(ShapeDrawing, ABoxPaintsItsFillThenItsSidesAndTheTopAndBottomWhenAsked) {
  // The colours 1 to 4 only mark which pen was used. Pens are stored as left, top, right, bottom
  // but drawn as left, right, top, bottom, which is why the expected colours below run 1, 3, 2, 4.
  const ShapePen pens[kBoxPenCount] = {{1, 0, 1}, {1, 0, 2}, {1, 0, 3}, {1, 0, 4}};
  using Calls = std::vector<std::string>;
  auto join = [](std::initializer_list<Calls> parts) {
    Calls out;
    for (const Calls& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
  };
  // The rectangle's right and bottom are inside the fill.
  const Calls fill = {"PatBlt 10,20,41,31," + std::to_string(plat::kPatCopy)};
  // The sides are 30 and 40 long, less than the 45 of a full stroke back, so each second stroke
  // returns to its start.
  const Calls left = {"LineTo 10,20 10,50", "LineTo 10,50 10,20"};
  const Calls right = {"LineTo 50,20 50,50", "LineTo 50,50 50,20"};
  const Calls top = {"LineTo 10,20 50,20", "LineTo 50,20 10,20"};
  const Calls bottom = {"LineTo 10,50 50,50", "LineTo 50,50 10,50"};
  struct Case {
    int16_t drawTop, drawBottom;
    uint16_t pattern;
    Calls calls;
  };
  const std::vector<Case> cases = {
      {1, 1, kShapeFillSolid, join({fill, left, right, top, bottom})},
      {0, 0, kShapeFillSolid, join({fill, left, right})},
      {1, 0, kShapeFillNone, join({left, right, top})},
      {0, 1, kShapeFillNone, join({left, right, bottom})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.drawTop << c.drawBottom << c.pattern);
    plat::clearGdiJournal();
    box.draw(dc, 0, 0, {10, 20, 50, 50}, c.drawTop, c.drawBottom, 0, pens, {c.pattern, kRed});
    EXPECT_EQ(calls(), c.calls);
    // Each edge in its own pen: left, right, top, bottom.
    std::vector<plat::ColorRef> colours;
    for (const plat::GdiCall& call : plat::gdiJournal()) {
      if (call.op == "LineTo") colours.push_back(call.pen.color);
    }
    std::vector<plat::ColorRef> expected = {1, 1, 3, 3};
    if (c.drawTop) expected.insert(expected.end(), {2, 2});
    if (c.drawBottom) expected.insert(expected.end(), {4, 4});
    EXPECT_EQ(colours, expected);
  }
  // Drawing has to leave the context with the brush and pen it had before.
  EXPECT_EQ(plat::getCurrentObject(dc, plat::kObjBrush), plat::getStockObject(plat::kWhiteBrush));
  EXPECT_EQ(plat::getCurrentObject(dc, plat::kObjPen), plat::getStockObject(plat::kBlackPen));
}

TEST_F(ShapeDrawing, EachFillPatternPaintsItsHatchAndAnUnknownOneTheBackground) {
  const ShapePen none[kBoxPenCount] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
  struct Case {
    uint16_t pattern;
    int16_t hatch;
    plat::Point ink, gap;  // in the 8 x 8 tile from the origin
  };
  const std::vector<Case> cases = {
      {kShapeFillHorizontal, plat::kHsHorizontal, {5, 0}, {5, 3}},
      {kShapeFillVertical, plat::kHsVertical, {0, 5}, {3, 5}},
      {kShapeFillCross, plat::kHsCross, {0, 5}, {3, 5}},
      {kShapeFillUpDiagonal, plat::kHsBDiagonal, {7, 0}, {0, 0}},
      {kShapeFillDownDiagonal, plat::kHsFDiagonal, {0, 0}, {7, 0}},
      {kShapeFillCrossDiagonal, plat::kHsDiagCross, {7, 0}, {3, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    // The canvas is whitened before the journal is cleared, so that the one call counted below is
    // the box's fill.
    plat::patBlt(dc, 0, 0, width, height, plat::kWhiteness);
    plat::clearGdiJournal();
    box.draw(dc, 0, 0, {0, 0, 15, 15}, 0, 0, 0, none, {c.pattern, kRed});
    ASSERT_EQ(plat::gdiJournal().size(), 1u);  // the fill, and no edge for pens of no line
    EXPECT_EQ(plat::gdiJournal()[0].brush.style, plat::kBsHatched);
    EXPECT_EQ(plat::gdiJournal()[0].brush.hatch, c.hatch);
    EXPECT_EQ(plat::gdiJournal()[0].brush.color, kRed);
    EXPECT_EQ(plat::getPixel(dc, c.ink.x, c.ink.y), kRed);
    EXPECT_EQ(plat::getPixel(dc, c.gap.x, c.gap.y), kWhite);
    // The fill covers 16 x 16 pixels, two tiles each way, so the hatch must repeat 8 pixels
    // further on.
    EXPECT_EQ(plat::getPixel(dc, c.ink.x + 8, c.ink.y + 8), kRed);
  }
  plat::setBkColor(dc, kBlue);
  box.draw(dc, 0, 0, {0, 0, 15, 15}, 0, 0, 0, none, {8, kRed});
  // Pattern 8 has no hatch and takes the context's background colour, not the red it was given.
  // The counted area reaches one pixel past the box, so a fill that is too large raises the count
  // above 256.
  EXPECT_EQ(countPixels(kBlue, {0, 0, 17, 17}), 16 * 16);
  box.draw(dc, 0, 0, {20, 0, 35, 15}, 0, 0, 0, none, {kShapeFillSolid, kRed});
  EXPECT_EQ(countPixels(kRed, {19, 0, 37, 17}), 16 * 16);  // right and bottom included
}

// A page of lines and boxes in twips, as the preview draws them, kept as a
// PNG a person can look at (also in OVQ_SNAPSHOT_DIR when it is set).
TEST_F(ShapeDrawing, APageOfLinesAndBoxesDrawsInTwips) {
  // A new memory context has only a tiny bitmap of its own, so a page-sized one is selected into
  // it.
  plat::HBITMAP pageBitmap = plat::createBitmap(480, 320, 1, 24, nullptr);
  plat::HDC page = plat::createCompatibleDC(0);
  plat::HGDIOBJ oldBitmap = plat::selectObject(page, pageBitmap);
  // This must come before the twips mapping, while units are still pixels; afterwards 480 units
  // would cover just 32 pixels.
  plat::patBlt(page, 0, 0, 480, 320, plat::kWhiteness);
  ASSERT_TRUE(setTwipsMapping(page, 100));  // 15 twips to the pixel
  for (uint16_t style = 0; style <= 4; ++style) {
    const int32_t y = 300 + style * 240;
    // The pen grows by one pixel, 15 twips, with each style, and style 0 leaves its row empty. The
    // page serves as its own reference context.
    line.draw(page, 1, page, {300, y, 2700, y}, kLineStarts, 1, 0, {style, static_cast<int16_t>(style * 15), kBlue});
  }
  for (uint16_t pattern = 0; pattern <= 8; ++pattern) {
    // Nine patterns fill a grid of three columns and three rows: pattern 4 gives x = 4200 and y =
    // 1500. That box is also the one drawn without a bottom edge.
    const int32_t x = 3000 + (pattern % 3) * 1200, y = 300 + (pattern / 3) * 1200;
    const ShapePen pens[kBoxPenCount] = {{1, 0, 0}, {2, 30, kRed}, {3, 0, 0}, {4, 0, 0}};
    box.draw(page, 1, page, {x, y, x + 900, y + 900}, 1, pattern != 4, 0, pens, {pattern, rgb(0, 128, 0)});
  }
  line.draw(page, 1, page, {300, 1800, 300, 4500}, kLineStarts, 0, 0, {1, 60, kRed});
  // Spot checks: the solid box's inside, the thick vertical line, a blank spot.
  EXPECT_EQ(plat::getPixel(page, 4200 + 450, 300 + 450), rgb(0, 128, 0));
  EXPECT_EQ(plat::getPixel(page, 300, 2400), kRed);
  EXPECT_EQ(plat::getPixel(page, 1500, 2400), kWhite);
  const std::string path = root() + "/lines-and-boxes.png";
  EXPECT_TRUE(plat::saveDCAsPng(page, path));
  // The first eight bytes of any PNG file are this fixed signature.
  EXPECT_EQ(readFile(path).substr(0, 8), "\x89PNG\r\n\x1a\n");
  // The folder must already exist, since copy_file does not create it; a picture from an earlier
  // run is replaced.
  if (const char* keep = std::getenv("OVQ_SNAPSHOT_DIR")) {
    std::filesystem::copy_file(path, std::string(keep) + "/lines-and-boxes.png",
                               std::filesystem::copy_options::overwrite_existing);
  }
  // A bitmap cannot be deleted while it is selected, so the old one goes back first.
  plat::selectObject(page, oldBitmap);
  plat::deleteDC(page);
  plat::deleteObject(pageBitmap);
}

}  // namespace
