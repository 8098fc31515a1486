// Pictures: their chunked records read from bytes built from the layout and
// written back to the same bytes, their natural size, and their drawing
// into a box with crops, saved as a PNG to look at.
#include <gtest/gtest.h>

#include <memory>

#include "engine/foundation/twips_mapping.h"
#include "engine/report/graphics/graphic_reader.h"
#include "engine/report/graphics/picture_graphic.h"
#include "platform/gdi/bitmaps.h"
#include "platform/gdi/drawing.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/raster_ops.h"
#include "platform/gdi/text.h"
#include "tests/report/picture_fixture.h"

namespace {

using namespace picturetest;

constexpr uint32_t kRed = 0xFF0000, kGreen = 0x00C000, kBlue = 0x0000FF, kWhite = 0xFFFFFF, kBlack = 0x000000;
constexpr int32_t kWidth = 160, kHeight = 120;
constexpr uint32_t kBlockSize = 100000;
const std::vector<size_t> kFourChunks = {32767, 32767, 32767, 1699};

plat::ColorRef colorRef(uint32_t rgb) { return plat::rgb(rgb >> 16, (rgb >> 8) & 0xFF, rgb & 0xFF); }

struct BitCase {
  const char* name;
  uint16_t bits;
  Bytes dib;
  // Colours expected at the middle of the left half's top and of the right
  // half's bottom.
  uint32_t topLeft, bottomRight;
};

// 160 x 120 pictures of each bit count, each one recognisable at a glance:
// 1 bit a checkerboard, 4 bits sixteen bars, 8 bits a grey ramp and 24 bits
// red over blue with a green cross.
std::vector<BitCase> bitCases() {
  std::vector<uint32_t> sixteen;
  for (uint32_t i = 0; i < 16; ++i) sixteen.push_back(((i * 16) << 16) | ((255 - i * 16) << 8) | (i & 1 ? 255 : 0));
  std::vector<uint32_t> greys;
  for (uint32_t i = 0; i < 256; ++i) greys.push_back(i * 0x010101);
  return {
      {"1 bit", 1, packedDib(kWidth, kHeight, 1, {kBlack, kWhite}, [](int x, int y) { return ((x / 20 + y / 20) & 1); }),
       kWhite, kBlack},
      {"4 bit", 4, packedDib(kWidth, kHeight, 4, sixteen, [](int x, int) { return static_cast<uint32_t>(x / 10); }),
       sixteen[4], sixteen[12]},
      {"8 bit", 8, packedDib(kWidth, kHeight, 8, greys, [](int x, int) { return static_cast<uint32_t>(x * 255 / 159); }),
       greys[40 * 255 / 159], greys[120 * 255 / 159]},
      {"24 bit", 24, packedDib(kWidth, kHeight, 24, {}, [](int x, int y) {
         if (std::abs(x - 80) < 6 || std::abs(y - 60) < 6) return kGreen;
         return y < 60 ? kRed : kBlue;
       }),
       kRed, kBlue},
  };
}

// The bitmap padded to the block size the records carry.
Bytes padded(Bytes dib) {
  dib.resize(kBlockSize, '\0');
  return dib;
}

class PictureGraphicTest : public PictureTest {
 protected:
  std::unique_ptr<PictureGraphic> read(const Bytes& bytes) {
    return std::unique_ptr<PictureGraphic>(PictureGraphic::readFrom(readStream(bytes)));
  }
};

// A surface of white pixels with the twips mapping, on which graphics draw.
class Canvas {
 public:
  Canvas(int width, int height) {
    surface_ = plat::createBitmap(width, height, 1, 24, nullptr);
    dc_ = plat::createSurfaceDC(surface_);
    plat::patBlt(dc_, 0, 0, width, height, plat::kWhiteness);
    setTwipsMapping(dc_, 100);
  }
  ~Canvas() {
    plat::deleteDC(dc_);
    plat::deleteObject(surface_);
  }
  plat::HDC dc() const { return dc_; }
  // The colour at a display pixel.
  uint32_t at(int x, int y) const {
    plat::ColorRef c = plat::getPixel(dc_, x * 15, y * 15);
    return (static_cast<uint32_t>(plat::redOf(c)) << 16) | (plat::greenOf(c) << 8) | plat::blueOf(c);
  }
  bool savePng(const std::string& path) const { return plat::saveBitmapAsPng(surface_, path); }

 private:
  plat::HBITMAP surface_ = 0;
  plat::HDC dc_ = 0;
};

// Pixels to twips at 96 dots per inch.
int32_t tw(int32_t pixels) { return pixels * 15; }

TEST_F(PictureGraphicTest, EveryBitCountReadsFromFourChunksWritesTheSameBytesAndDraws) {
  Canvas canvas(2 * kWidth + 30, 2 * kHeight + 30);
  int index = 0;
  for (const BitCase& c : bitCases()) {
    SCOPED_TRACE(c.name);
    Bytes block = padded(c.dib);
    Bytes records = pictureRecords(block, kBlockSize, 4, "C:\\PICTURES\\SAMPLE.BMP", kFourChunks).bytes;
    std::unique_ptr<PictureGraphic> picture = read(records);
    ASSERT_TRUE(picture);
    EXPECT_EQ(globalBytes(picture->bitmap()), block);
    EXPECT_STREQ(picture->fileName(), "C:\\PICTURES\\SAMPLE.BMP");
    int16_t width = 0, height = 0;
    picture->getNaturalSize(width, height);
    EXPECT_EQ(width, tw(kWidth));
    EXPECT_EQ(height, tw(kHeight));

    ASSERT_EQ(picture->writeTo(writeStream()), 1);
    EXPECT_EQ(writtenBytes(), records);

    int x = 10 + (index % 2) * (kWidth + 10), y = 10 + (index / 2) * (kHeight + 10);
    plat::Rect box{tw(x), tw(y), tw(x + kWidth), tw(y + kHeight)};
    EXPECT_EQ(picture->draw(canvas.dc(), 0, box, CropRecord{}), 1);
    EXPECT_EQ(canvas.at(x + 40, y + 30), c.topLeft);
    EXPECT_EQ(canvas.at(x + 120, y + 90), c.bottomRight);
    ++index;
  }
  // build/test/bin/picture_bit_counts.png: checkerboard, bars, grey ramp,
  // red over blue with a green cross.
  EXPECT_TRUE(canvas.savePng(ovqtest::runtimeDir() + "/picture_bit_counts.png"));
}

TEST_F(PictureGraphicTest, RecordsThatDisagreeOrFallShortAreRefused) {
  Bytes block = padded(bitCases()[3].dib);
  struct Case {
    const char* name;
    fieldtest::Records records;
  } cases[] = {
      {"three chunks for 100000 bytes", pictureRecords(block, kBlockSize, 3, "A.BMP", {32767, 32767, 32767})},
      {"five chunks for 100000 bytes", pictureRecords(block, kBlockSize, 5, "A.BMP", {32767, 32767, 32767, 1699, 0})},
      {"a size past four chunks", pictureRecords(block, 4 * 32767 + 1, 4, "A.BMP", kFourChunks)},
      {"size 0", pictureRecords(block, 0, 1, "A.BMP", {0})},
      {"a short last chunk", pictureRecords(block, kBlockSize, 4, "A.BMP", {32767, 32767, 32767, 1698})},
      {"a short first chunk", pictureRecords(block, kBlockSize, 4, "A.BMP", {32766, 32767, 32767, 1700})},
      {"a missing chunk", pictureRecords(block, kBlockSize, 4, "A.BMP", {32767, 32767, 32767})},
      {"a chunk of another tag",
       pictureRecords(block, kBlockSize, 4, "A.BMP", {32767, 32767, 32767}).raw(0x101f, block.substr(0, 1699))},
      {"no name record", fieldtest::Records().words(0x101c, {0x86a0, 1, 0x7fff, 0, 4})},
      {"a short header", fieldtest::Records().words(0x101c, {0x86a0, 1, 0x7fff, 0}).text(0x101d, "A.BMP")},
  };
  uint32_t blocks = plat::liveGlobalBlocks();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(read(c.records.bytes));
    EXPECT_EQ(plat::liveGlobalBlocks(), blocks);
  }
}

TEST_F(PictureGraphicTest, OlderHeaderKeepsTheDefaultSizeAndDoesNotDraw) {
  Bytes dib = coreHeaderDib(32, 16);
  std::unique_ptr<PictureGraphic> picture =
      read(pictureRecords(dib, static_cast<uint32_t>(dib.size()), 1, "OLD.BMP", {dib.size()}).bytes);
  ASSERT_TRUE(picture);
  int16_t width = 0, height = 0;
  picture->getNaturalSize(width, height);
  EXPECT_EQ(width, 1440);
  EXPECT_EQ(height, 1440);
  Canvas canvas(60, 60);
  EXPECT_EQ(picture->draw(canvas.dc(), 0, {0, 0, tw(40), tw(40)}, CropRecord{}), 0);
  EXPECT_EQ(canvas.at(10, 10), kWhite);
}

TEST_F(PictureGraphicTest, HeaderThatPromisesMoreThanTheBlockHoldsDoesNotDraw) {
  Bytes dib = bitCases()[2].dib;  // 8 bits: 256 colours, then the rows
  struct Case {
    const char* name;
    size_t keep;
  } cases[] = {{"colour table cut", 40 + 100}, {"rows cut", dib.size() - 1}, {"header cut", 39}};
  Canvas canvas(200, 150);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PictureGraphic picture(globalBlockOf(dib.substr(0, c.keep)), "CUT.BMP");
    EXPECT_EQ(picture.draw(canvas.dc(), 0, {0, 0, tw(kWidth), tw(kHeight)}, CropRecord{}), 0);
  }
  EXPECT_EQ(canvas.at(80, 60), kWhite);
}

TEST_F(PictureGraphicTest, NegativeLeftCropFillsTheBoxAndNarrowsTheBitmapFromTheLeft) {
  // A 160 pixel wide picture extended by 40 pixels on the left into a box of
  // 200 pixels: the first 40 are the background, the bitmap fills the rest.
  PictureGraphic picture(globalBlockOf(bitCases()[3].dib), "RB.BMP");
  Canvas canvas(220, 140);
  plat::setBkColor(canvas.dc(), colorRef(0xFFFF00));
  plat::Rect box{tw(10), tw(10), tw(210), tw(130)};
  EXPECT_EQ(picture.draw(canvas.dc(), 0, box, CropRecord{static_cast<int16_t>(tw(-40)), 0, 0, 0}), 1);
  EXPECT_EQ(canvas.at(20, 20), 0xFFFF00u);
  EXPECT_EQ(canvas.at(48, 20), 0xFFFF00u);
  EXPECT_EQ(canvas.at(52, 20), kRed);
  EXPECT_EQ(canvas.at(200, 120), kBlue);
  EXPECT_TRUE(canvas.savePng(ovqtest::runtimeDir() + "/picture_left_extension.png"));

  // The layout sample is not filled.
  Canvas sample(220, 140);
  plat::setBkColor(sample.dc(), colorRef(0xFFFF00));
  EXPECT_EQ(picture.draw(sample.dc(), 1, box, CropRecord{static_cast<int16_t>(tw(-40)), 0, 0, 0}), 1);
  EXPECT_EQ(sample.at(20, 20), kWhite);
  EXPECT_EQ(sample.at(52, 20), kRed);
}

TEST_F(PictureGraphicTest, CropsThatLeaveNoSourceDrawNothingAndSucceed) {
  PictureGraphic picture(globalBlockOf(bitCases()[3].dib), "RB.BMP");
  Canvas canvas(200, 150);
  plat::Rect box{0, 0, tw(160), tw(120)};
  // Left and right crops take the whole width; with a negative top crop the
  // box would be narrowed by a share of a zero source width.
  CropRecord crops[] = {
      {static_cast<int16_t>(tw(80)), 0, static_cast<int16_t>(tw(80)), 0},
      {static_cast<int16_t>(tw(100)), static_cast<int16_t>(tw(-10)), static_cast<int16_t>(tw(60)), 0},
      {static_cast<int16_t>(tw(-10)), 0, 0, static_cast<int16_t>(tw(120))},
  };
  for (const CropRecord& crop : crops) EXPECT_EQ(picture.draw(canvas.dc(), 1, box, crop), 1);
  EXPECT_EQ(canvas.at(100, 20), kWhite);
  // A positive crop cuts: the top half alone fills the box.
  EXPECT_EQ(picture.draw(canvas.dc(), 0, box, CropRecord{0, 0, 0, static_cast<int16_t>(tw(60))}), 1);
  EXPECT_EQ(canvas.at(20, 100), kRed);
}

TEST_F(PictureGraphicTest, NameIsKeptCutAndShortened) {
  std::string longName = "C:\\" + std::string(100, 'P') + ".BMP";
  PictureGraphic picture(globalBlockOf(bitCases()[0].dib), longName.c_str());
  EXPECT_EQ(std::string(picture.fileName()), longName.substr(0, 91));
  PictureGraphic named(globalBlockOf(bitCases()[0].dib), "C:\\ART\\LOGO.BMP");
  char* full = named.getName(0);
  char* brief = named.getName(1);
  EXPECT_STREQ(full, "C:\\ART\\LOGO.BMP");
  EXPECT_STREQ(brief, "LOGO.BMP");
  plat::heapFree(full);
  plat::heapFree(brief);
  EXPECT_EQ(named.getKind(), GraphicKind::Picture);
  EXPECT_EQ(named.isA(), 7166);

  // A stored name longer than the picture keeps is cut on reading too.
  Bytes dib = bitCases()[0].dib;
  std::unique_ptr<PictureGraphic> read =
      this->read(pictureRecords(dib, static_cast<uint32_t>(dib.size()), 1, longName, {dib.size()}).bytes);
  ASSERT_TRUE(read);
  EXPECT_EQ(std::string(read->fileName()), longName.substr(0, 91));
}

TEST_F(PictureGraphicTest, ReaderTakesPicturesAndReadsOtherKindsAsNoGraphic) {
  Bytes dib = bitCases()[0].dib;
  fieldtest::Records records = pictureRecords(dib, static_cast<uint32_t>(dib.size()), 1, "A.BMP", {dib.size()});
  records.raw(0x101f, "x").raw(0x1021, "").words(0x1099, {1});
  RecordStream* stream = readStream(records.bytes);
  std::unique_ptr<Graphic> picture(readGraphic(stream, nullptr));
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->getKind(), GraphicKind::Picture);
  EXPECT_EQ(readGraphic(stream, nullptr), nullptr);  // 0x101f, consumed
  EXPECT_EQ(readGraphic(stream, nullptr), nullptr);  // 0x1021, consumed
  EXPECT_EQ(readGraphic(stream, nullptr), nullptr);  // unknown, left
  EXPECT_EQ(peekRecordTag(stream), 0x1099);
}

}  // namespace
