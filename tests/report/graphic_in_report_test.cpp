// Graphics placed in a section: record 0x101b built from its layout read
// with the picture after it and written back, refused placements, and the
// scaling, cropping and layout conversions.
#include <gtest/gtest.h>

#include "engine/foundation/object_link_registry.h"
#include "engine/report/graphics/graphic_reader.h"
#include "engine/report/graphics/picture_graphic.h"
#include "engine/report/report_section.h"
#include "engine/report/sections/graphic_in_report.h"
#include "tests/report/field_fakes.h"
#include "tests/report/picture_fixture.h"
#include "tests/report/text_fixture.h"

namespace {

using fieldtest::ReadStream;
using fieldtest::Records;
using fieldtest::WriteStream;
using texttest::TestLine;
using texttest::TestSection;

// The 15 words of record 0x101b in their stored order.
struct Placement {
  // The braces below fill these fields by position, so a changed order here shifts the values of
  // each case without a compile error.
  int word1, printSuppressed, excluded, naturalW, naturalH, scaledW, scaledH;
  int cropL, cropT, cropR, cropB, left, top, right, bottom;
};

Records placementRecord(const Placement& p) {
  // Fifteen 16-bit words make a payload of 30 bytes, the least length the reader takes.
  return Records().words(0x101b, {p.word1, p.printSuppressed, p.excluded, p.naturalW, p.naturalH, p.scaledW,
                                  p.scaledH, p.cropL, p.cropT, p.cropR, p.cropB, p.left, p.top, p.right, p.bottom});
}

// A 2x2 picture of 24 bits in one chunk.
Records pictureRecord() {
  // A checkerboard: (0, 0) is green and (1, 0) red. Each row of 6 bytes is padded to 8, so the
  // bitmap is 40 + 2 × 8 = 56 bytes.
  picturetest::Bytes dib = picturetest::packedDib(2, 2, 24, {}, [](int32_t x, int32_t y) {
    return static_cast<uint32_t>((x + y) % 2 ? 0xFF0000 : 0x00FF00);
  });
  return picturetest::pictureRecords(dib, static_cast<uint32_t>(dib.size()), 1, "pic.bmp", {dib.size()});
}

class GraphicsInSections : public texttest::TextTest {
 protected:
  void SetUp() override {
    TextTest::SetUp();
    // Built after the base SetUp because the section takes its fonts from there.
    owned_ = std::make_unique<TestSection>(fonts.get());
  }
  // The section's lines go before the fonts they hold.
  void TearDown() override {
    owned_.reset();
    TextTest::TearDown();
  }
  // A section of lines with the given (display, printer) heights.
  void addLines(std::initializer_list<std::pair<int16_t, int16_t>> heights) {
    for (auto [display, printer] : heights) {
      // Inserting at the current count appends, so the new line is the one at count - 1. A failed
      // ASSERT leaves this helper only; the test that called it goes on.
      ASSERT_EQ(section().insertLine(section().getNLines(), fontA, 0), 1);
      auto* line = static_cast<TestLine*>(section().getNthLine(static_cast<int16_t>(section().getNLines() - 1)));
      line->forcedHeight[0] = display;
      line->forcedHeight[1] = printer;
    }
  }
  // A graphic read from the placement and a picture.
  std::unique_ptr<GraphicInReport> read(const Placement& p) {
    // The picture that follows is well formed, so a null result comes from the placement. The
    // stream ends with this call.
    ReadStream in(placementRecord(p).append(pictureRecord()).bytes);
    return std::unique_ptr<GraphicInReport>(readGraphicInReport(in.get(), &section(), nullptr));
  }
  TestSection& section() { return *owned_; }

 private:
  std::unique_ptr<TestSection> owned_;
};

// The four crop sides and the four edges all differ, so two of them read in the wrong order would
// show. The scaled size is twice the natural one.
constexpr Placement kPlaced = {7, 1, 1, 1440, 720, 2880, 1440, 10, 20, 30, 40, 100, 200, 2900, 1600};

TEST_F(GraphicsInSections, PlacementAndPictureReadAndWrittenBack) {
  addLines({{300, 240}, {300, 240}});
  // Kept as a whole because the written bytes are compared with it at the end, which also covers
  // the words not checked one by one.
  Records input = placementRecord(kPlaced).append(pictureRecord());
  ReadStream in(input.bytes);
  std::unique_ptr<GraphicInReport> g(readGraphicInReport(in.get(), &section(), nullptr));
  ASSERT_NE(g, nullptr);
  ASSERT_NE(dynamic_cast<PictureGraphic*>(g->graphic()), nullptr);
  GraphicPlacement p;
  g->getPlacementRecord(p);
  EXPECT_EQ(p.word1, 7);
  EXPECT_EQ(g->getPrintSuppressed(), 1);
  EXPECT_EQ(g->getExcludedFromPrintHeight(), 1);
  EXPECT_EQ(p.naturalWidth, 1440);
  EXPECT_EQ(p.scaledHeight, 1440);
  EXPECT_EQ(p.crop.right, 30);
  EXPECT_EQ(p.placement, (plat::Rect{100, 200, 2900, 1600}));
  plat::Rect display;
  g->getRect(display, 0);
  // Filled by the conversion as a second result; this test does not use it.
  int16_t beyond = 0;
  // The record stores printer positions. The display top goes through the section's line heights,
  // while the left edge stays at 100.
  EXPECT_EQ(display.top, section().printerToDisplay(200, beyond));
  EXPECT_EQ(display.left, 100);

  WriteStream out;
  ASSERT_EQ(g->writeTo(out.get()), 1);
  EXPECT_EQ(out.bytes(), input.bytes);
}

TEST_F(GraphicsInSections, DamagedPlacementsAreRefused) {
  addLines({{300, 240}});
  // Each case spoils one dimension or one pair of crop sides. The crops just use up the size, 720
  // + 720 = 1440 across and 700 + 20 = 720 down, so a crop equal to the whole is already refused.
  struct Case {
    const char* what;
    Placement p;
  } cases[] = {
      {"natural width 0", {0, 0, 0, 0, 720, 1440, 720, 0, 0, 0, 0, 0, 0, 100, 100}},
      {"natural height 0", {0, 0, 0, 1440, 0, 1440, 720, 0, 0, 0, 0, 0, 0, 100, 100}},
      {"negative natural width", {0, 0, 0, -5, 720, 1440, 720, 0, 0, 0, 0, 0, 0, 100, 100}},
      {"scaled width 0", {0, 0, 0, 1440, 720, 0, 720, 0, 0, 0, 0, 0, 0, 100, 100}},
      {"scaled height 0", {0, 0, 0, 1440, 720, 1440, 0, 0, 0, 0, 0, 0, 0, 100, 100}},
      {"crop across the whole width", {0, 0, 0, 1440, 720, 1440, 720, 720, 0, 720, 0, 0, 0, 100, 100}},
      {"crop across the whole height", {0, 0, 0, 1440, 720, 1440, 720, 0, 700, 0, 20, 0, 0, 100, 100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(read(c.p), nullptr);
  }
  // A record shorter than 30 bytes, and a missing one.
  Records shortRecord = Records().raw(0x101b, std::string(28, '\x01')).append(pictureRecord());
  // 28 bytes hold 14 of the 15 words, so the last one, the bottom edge, is missing.
  ReadStream s(shortRecord.bytes);
  EXPECT_EQ(readGraphicInReport(s.get(), &section(), nullptr), nullptr);
  // This stream begins with the picture's 0x101c where 0x101b must come first.
  ReadStream none(pictureRecord().bytes);
  EXPECT_EQ(readGraphicInReport(none.get(), &section(), nullptr), nullptr);
  // A longer record gives its first 30 bytes.
  Records longer = Records().raw(0x101b, placementRecord(kPlaced).bytes.substr(4) + "xy").append(pictureRecord());
  // The payload is the placement without its 4 leading record bytes, plus two extra: 32 bytes. The
  // picture is still found after it, so the surplus is skipped and not taken for the next record.
  ReadStream l(longer.bytes);
  std::unique_ptr<GraphicInReport> g(readGraphicInReport(l.get(), &section(), nullptr));
  ASSERT_NE(g, nullptr);
  plat::Rect rect;
  g->getRect(rect, 1);
  // Layout 1 is the printer's, which gives back the stored rectangle without conversion.
  EXPECT_EQ(rect, (plat::Rect{100, 200, 2900, 1600}));
}

TEST_F(GraphicsInSections, ScalingCroppingAndPlacing) {
  addLines({{300, 240}, {300, 240}});
  // All steps below work on this one graphic and each starts from what the last one left, so their
  // order matters. It begins at scale 1 without a crop.
  std::unique_ptr<GraphicInReport> g = read({0, 0, 0, 1440, 1440, 1440, 1440, 0, 0, 0, 0, 0, 0, 1440, 1440});
  ASSERT_NE(g, nullptr);
  GraphicPlacement p;

  // A width of 0 makes the whole pair void: the height of 100 is not taken either.
  const int16_t keepsHeight[2] = {0, 100};
  g->setScale(keepsHeight, nullptr, 0);
  g->getPlacementRecord(p);
  EXPECT_EQ(p.scaledWidth, 1440);
  EXPECT_EQ(p.scaledHeight, 1440);

  // 720 + 720 leaves nothing of the 1440 width, so the old crop of 0 stays.
  const CropRecord whole = {720, 0, 720, 0};
  g->setScale(nullptr, &whole, 0);
  g->getPlacementRecord(p);
  EXPECT_EQ(p.crop.left, 0);

  // Twice the natural size with 360 cut from the left: (1440 - 360) × 2 = 2160 across and 1440 × 2
  // = 2880 down.
  const int16_t doubled[2] = {2880, 2880};
  const CropRecord quarter = {360, 0, 0, 0};
  g->setScale(doubled, &quarter, 1);
  g->getPlacementRecord(p);
  EXPECT_EQ(p.placement, (plat::Rect{0, 0, 2160, 2880}));

  // Placed 720 wide uncropped: the scale follows the placement.
  const CropRecord none = {};
  const plat::Rect halfWidth = {0, 0, 720, 1440};
  g->setPlacement(&halfWidth, 1, &none, 1);
  g->getPlacementRecord(p);
  // Without a crop the placed size is the scaled size, so the scale is now 1/2 across and 1 down.
  // The crop change further on is multiplied by it.
  EXPECT_EQ(p.scaledWidth, 720);
  EXPECT_EQ(p.scaledHeight, 1440);

  // The top of 500 lies below the bottom of 100, so the call leaves the placement as it was.
  const plat::Rect upsideDown = {0, 500, 720, 100};
  g->setPlacement(&upsideDown, 1, nullptr, 0);
  g->getPlacementRecord(p);
  EXPECT_EQ(p.placement, halfWidth);

  // Starts 100 left of the section, so it is shifted right as a whole and keeps its width of 600.
  const plat::Rect leftOfBand = {-100, 0, 500, 240};
  const CropRecord grow = {144, 0, 0, 144};  // × 720 / 1440 across, × 1 down
  g->movePlacementAndCrop(&leftOfBand, 1, &grow, 0);
  g->getPlacementRecord(p);
  EXPECT_EQ(p.placement, (plat::Rect{0, 0, 600, 240}));
  // The scale from before the move counts: 144 × 720 / 1440 = 72. The new width of 600 would give
  // 60.
  EXPECT_EQ(p.crop.left, 72);
  EXPECT_EQ(p.crop.bottom, 144);
  EXPECT_GT(section().changes, 0);
}

TEST_F(GraphicsInSections, DisplayAndPrinterLayouts) {
  addLines({{300, 240}, {300, 240}});
  ReadStream in(pictureRecord().bytes);
  Graphic* picture = readGraphic(in.get(), nullptr);
  ASSERT_NE(picture, nullptr);
  // Placed on the display at the bottom of the first line.
  GraphicInReport g(0, -20, 300, picture, &section());
  plat::Rect printer;
  // The left of -20 is brought to 0. Display position 300 is the end of the first line, which on
  // the printer is 240.
  g.getRect(printer, 1);
  EXPECT_EQ(printer.left, 0);
  EXPECT_EQ(printer.top, 240);
  // 0 means that the display rectangle already fits the placement; after the new placement below
  // the call returns 1.
  EXPECT_EQ(g.refreshDisplayRect(), 0);

  const plat::Rect low = {0, 400, 100, 600};
  g.setPlacement(&low, 1, nullptr, 0);
  EXPECT_EQ(g.refreshDisplayRect(), 1);
  plat::Rect display;
  g.getRect(display, 0);
  // Printer position 400 lies in the second line (240 to 480), and 490 lies in the same line on
  // the display (300 to 600).
  EXPECT_EQ(display.top, 490);

  // The picture's data changed: the section hears of it.
  const int before = section().changes;
  notifyDependents(picture, kEventGraphicDataChanged, nullptr);
  EXPECT_EQ(section().changes, before + 1);
}

// A graphic that keeps what it is asked to draw.
class RecordingGraphic : public Graphic {
 public:
  GraphicKind getKind() const override { return GraphicKind::Picture; }
  char* getName(int16_t) override { return nullptr; }
  int16_t draw(plat::HDC dc, int16_t sample, const plat::Rect& box, const CropRecord& crop) override {
    drawn = {dc, sample, box, crop};
    return 1;
  }
  int16_t writeBody(RecordStream*) override { return 1; }
  // With noSize set the graphic reports 0 by 0; otherwise the base class gives its default side.
  void getNaturalSize(int16_t& width, int16_t& height) override {
    if (noSize) {
      width = height = 0;
    } else {
      Graphic::getNaturalSize(width, height);
    }
  }
  bool noSize = false;
  struct Call {
    plat::HDC dc = 0;
    // Starts at a value the test does not pass, so a draw that never came would show.
    int16_t sample = -1;
    plat::Rect box;
    CropRecord crop;
  } drawn;
};

// Hears what the report's dependents are told.
class ReportListener : public LinkedObject {
 public:
  void ownerChanged(LinkedObject*, uint16_t event, void* data) override {
    lastEvent = event;
    lastData = data;
  }
  uint16_t lastEvent = 0;
  void* lastData = nullptr;
};

TEST_F(GraphicsInSections, DrawnAtItsRectangleMovedAndRedrawnThroughTheReport) {
  // Declared before the section and the graphics that point to it, so it is destroyed after them.
  fieldtest::FakeReport report;
  report.fonts = fonts.get();
  ReportSection band(kTitleArea, &report);
  auto* graphic = new RecordingGraphic;
  GraphicInReport g(1, 0, 0, graphic, &band);
  GraphicPlacement p;
  g.getPlacementRecord(p);
  EXPECT_EQ(p.naturalWidth, Graphic::kDefaultSide);
  p.crop = {1, 2, 3, 4};
  p.placement = {100, 0, 700, 0};
  ASSERT_EQ(g.setPlacementRecord(p), 1);
  ASSERT_EQ(g.draw(5, 1, 10, 20), 1);
  EXPECT_EQ(graphic->drawn.dc, 5u);
  EXPECT_EQ(graphic->drawn.sample, 1);
  // The offsets 10 and 20 are added to the edges: 100 + 10, 0 + 20, 700 + 10, 0 + 20. The crop is
  // passed on unchanged.
  EXPECT_EQ(graphic->drawn.box, (plat::Rect{110, 20, 710, 20}));
  EXPECT_EQ(graphic->drawn.crop.bottom, 4);

  // A graphic without a natural size is placed but never rescaled.
  auto* empty = new RecordingGraphic;
  // Set before the placement is made, so that it finds no natural size from the start.
  empty->noSize = true;
  GraphicInReport unsized(1, 0, 0, empty, &band);
  const int16_t size[2] = {100, 100};
  const CropRecord change = {10, 10, 10, 10};
  unsized.setScale(size, nullptr, 1);
  // A crop change is multiplied by scaled / natural, and with a natural size of 0 there is no such
  // ratio, so the crop stays 0.
  unsized.movePlacementAndCrop(nullptr, 1, &change, 1);
  unsized.getPlacementRecord(p);
  EXPECT_EQ(p.scaledWidth, 100);
  EXPECT_EQ(p.crop.left, 0);

  ReportListener listener;
  // The listener hangs on the report, not on the graphic, so the event must be passed up to reach
  // it. It is sent with null data and arrives with the placed graphic, which tells the listener
  // what to redraw.
  linkObjects(&report, &listener);
  notifyDependents(graphic, kEventGraphicRedraw, nullptr);
  EXPECT_EQ(listener.lastEvent, kEventGraphicRedraw);
  EXPECT_EQ(listener.lastData, &g);
  unlinkObjects(&report, &listener);
}

}  // namespace
