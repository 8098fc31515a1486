/*
 * Device-independent bitmaps are built byte by byte in memory and then go three ways: through the
 * parser, into a module's resource table to be loaded as bitmap objects, and straight onto a
 * drawing surface by a stretch call. One builder makes the input for all three, so its row order,
 * padding and header offsets underlie the expected values. Results are checked as decoded pixels,
 * as pixels read back from a surface, or as journal entries. The drawing fixture gives its tests a
 * fresh white surface and an empty journal, and refused draws are expected to leave both
 * untouched.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/gdi/bitmaps.h"
#include "platform/gdi/clipping.h"
#include "platform/gdi/device_context.h"
#include "platform/gdi/dib.h"
#include "platform/gdi/dib_drawing.h"
#include "platform/gdi/journal.h"
#include "platform/gdi/drawing.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/raster_ops.h"
#include "platform/gdi/text.h"
#include "platform/kernel/bitmap_resources.h"
#include "tests/platform/gdi/gdi_fixture.h"

namespace {

using gditest::GdiTest;
using Bytes = std::vector<uint8_t>;

// Writes the low byte first whatever the host's byte order, so 0x1234 becomes 0x34, 0x12.
void put16(Bytes& b, uint16_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
// The low half goes first, which keeps all four bytes in little-endian order: 0x00RRGGBB comes out
// as B, G, R, 0.
void put32(Bytes& b, uint32_t v) {
  put16(b, static_cast<uint16_t>(v));
  put16(b, static_cast<uint16_t>(v >> 16));
}

// A bitmap file built from the stored layout: file header (optional), the
// 40-byte info header, the palette of blue-green-red-zero entries, and
// bottom-up rows padded to 32 bits. `rows` holds the packed bytes of each row,
// top row first, unpadded.
Bytes bmp(int32_t width, int32_t height, uint16_t bits, const std::vector<uint32_t>& palette,
          const std::vector<Bytes>& rows, bool fileHeader) {
  // Header and palette share one buffer, so its size, 40 plus 4 for each palette entry, also gives
  // the distance to the pixels.
  Bytes info;
  put32(info, 40);
  put32(info, static_cast<uint32_t>(width));
  put32(info, static_cast<uint32_t>(height));
  put16(info, 1);
  put16(info, bits);
  put32(info, 0);  // uncompressed
  put32(info, 0);
  put32(info, 2835);
  put32(info, 2835);
  put32(info, static_cast<uint32_t>(palette.size()));
  put32(info, 0);
  for (uint32_t c : palette) put32(info, c);  // 0x00RRGGBB stored as B, G, R, 0
  // Rounds the row's bits up to whole 32-bit units, then converts to bytes: 3 pixels of 24 bits
  // are 72 bits, (72 + 31) / 32 = 3 units, 12 bytes.
  size_t stride = ((static_cast<size_t>(width) * bits + 31) / 32) * 4;
  Bytes pixels;
  for (auto r = rows.rbegin(); r != rows.rend(); ++r) {
    Bytes row = *r;
    // Fills the row up to the stride with zeros. A row given with more bytes than the stride would
    // be cut here without notice, so callers must pack rows to fit the width.
    row.resize(stride, 0);
    pixels.insert(pixels.end(), row.begin(), row.end());
  }
  Bytes out;
  if (fileHeader) {
    out.push_back('B');
    out.push_back('M');
    // The 14 bytes are this file header itself: two letters and three 32-bit numbers.
    put32(out, static_cast<uint32_t>(14 + info.size() + pixels.size()));
    put32(out, 0);
    // Offset of the pixels from the start of the file; with a two-colour palette it is 14 + 48 =
    // 62.
    put32(out, static_cast<uint32_t>(14 + info.size()));
  }
  out.insert(out.end(), info.begin(), info.end());
  out.insert(out.end(), pixels.begin(), pixels.end());
  return out;
}

// The four cases encode the same 3 x 2 checkerboard, so one expected result serves them all. In
// the packed depths the leftmost pixel sits in the highest bits: at 4 bits, 0x10 0x10 reads as 1,
// 0, 1 and a spare 0.
TEST(Dib, ReadsEveryBitCountTopRowFirst) {
  struct Case {
    const char* name;
    uint16_t bits;
    std::vector<uint32_t> palette;
    std::vector<Bytes> rows;  // 3 x 2 pixels
    bool fileHeader;
  } cases[] = {
      {"1 bit", 1, {0x000000, 0xFFFFFF}, {{0xA0}, {0x40}}, true},                         // 101 / 010
      {"4 bit", 4, {0x000000, 0xFFFFFF}, {{0x10, 0x10}, {0x01, 0x00}}, false},
      {"8 bit", 8, {0x000000, 0xFFFFFF}, {{1, 0, 1}, {0, 1, 0}}, true},
      {"24 bit", 24, {}, {{255, 255, 255, 0, 0, 0, 255, 255, 255}, {0, 0, 0, 255, 255, 255, 0, 0, 0}}, false},
  };
  const std::vector<uint32_t> expected = {0xFFFFFF, 0x000000, 0xFFFFFF, 0x000000, 0xFFFFFF, 0x000000};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes data = bmp(3, 2, c.bits, c.palette, c.rows, c.fileHeader);
    plat::DibImage image;
    ASSERT_EQ(plat::parseDib(data.data(), data.size(), &image), plat::DibStatus::Ok);
    EXPECT_EQ(image.width, 3);
    EXPECT_EQ(image.height, 2);
    EXPECT_EQ(image.pixels, expected);
  }
}

TEST(Dib, PaletteColoursAndTopDownRows) {
  Bytes data = bmp(2, 2, 8, {0x102030, 0xFF8000}, {{0, 1}, {1, 0}}, false);
  // A negative height stores the top row first.
  data[8] = 0xFE, data[9] = 0xFF, data[10] = 0xFF, data[11] = 0xFF;
  // The height field starts at byte 8 because this bitmap has no file header; the bytes written
  // there turn 2 into -2. The builder stored row {1, 0} first, so that row must now come out on
  // top.
  plat::DibImage image;
  ASSERT_EQ(plat::parseDib(data.data(), data.size(), &image), plat::DibStatus::Ok);
  EXPECT_EQ(image.pixels, (std::vector<uint32_t>{0xFF8000, 0x102030, 0x102030, 0xFF8000}));
}

TEST(Dib, RefusesWhatItCannotReadSafely) {
  Bytes good = bmp(3, 2, 8, {0, 0xFFFFFF}, {{1, 0, 1}, {0, 1, 0}}, true);
  plat::DibImage image;
  // Each 3-byte row is padded to 4, so the byte removed is padding and no pixel is lost. The
  // parser must still call the data truncated.
  Bytes cut(good.begin(), good.end() - 1);
  EXPECT_EQ(plat::parseDib(cut.data(), cut.size(), &image), plat::DibStatus::Truncated);
  // Twenty bytes hold the file header and just the first 6 bytes of the info header.
  EXPECT_EQ(plat::parseDib(good.data(), 20, &image), plat::DibStatus::Truncated);
  Bytes rle = good;
  // Offsets into the info header are shifted by 14 here, because this bitmap was built with a file
  // header.
  rle[14 + 16] = 1;  // RLE8 compression
  EXPECT_EQ(plat::parseDib(rle.data(), rle.size(), &image), plat::DibStatus::Unsupported);
  Bytes huge = good;
  huge[14 + 4] = 0xFF, huge[14 + 5] = 0xFF, huge[14 + 6] = 0xFF, huge[14 + 7] = 0x7F;  // width 2^31 - 1
  EXPECT_EQ(plat::parseDib(huge.data(), huge.size(), &image), plat::DibStatus::BadHeader);
  Bytes offset = good;
  offset[10] = 0xFF, offset[11] = 0xFF, offset[12] = 0xFF, offset[13] = 0x7F;  // pixels far past the end
  EXPECT_EQ(plat::parseDib(offset.data(), offset.size(), &image), plat::DibStatus::Truncated);
  EXPECT_EQ(plat::parseDib(nullptr, 0, &image), plat::DibStatus::BadHeader);
}

class BitmapRows : public GdiTest {};

// Rows are padded to 16 bits; the widest rows take more bytes than 16 bits
// hold.
TEST_F(BitmapRows, ReportTheirBytesForEveryWidthAndDepth) {
  // Expected bytes are the row's bits rounded up to 16-bit words, times two: 17 pixels of 1 bit
  // need 2 words, 4 bytes. At 21845 pixels of 24 bits, 524280 bits round up to 32768 words, 65536
  // bytes, the first size a 16-bit field would wrap to 0.
  struct Case {
    int32_t width;
    uint8_t bits;
    int32_t widthBytes;
  } cases[] = {
      {1, 1, 2}, {17, 1, 4}, {32767, 1, 4096}, {3, 8, 4}, {5, 4, 4}, {10, 24, 30}, {21845, 24, 65536},
      {27906, 24, 83718}, {32767, 24, 98302}, {32767, 32, 131068},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " pixels of " << int(c.bits) << " bits");
    plat::HBITMAP bitmap = plat::createBitmap(c.width, 1, 1, c.bits, nullptr);
    ASSERT_NE(bitmap, 0u);
    plat::BitmapInfo info;
    ASSERT_TRUE(plat::getBitmapInfo(bitmap, &info));
    EXPECT_EQ(info.width, c.width);
    EXPECT_EQ(info.widthBytes, c.widthBytes);
    EXPECT_EQ(info.bitsPixel, c.bits);
    EXPECT_TRUE(plat::deleteObject(bitmap));
  }
}

class BitmapResources : public GdiTest {};

TEST_F(BitmapResources, ModuleBitmapsLoadByNumberAndNameAndBlit) {
  // The table below holds raw pointers into these vectors, so they must outlive its use. One has a
  // file header and the other has none, so loading is tried with both forms.
  static const Bytes red = bmp(2, 2, 24, {}, {{0, 0, 255, 0, 0, 255}, {0, 0, 255, 0, 0, 255}}, true);
  static const Bytes mono = bmp(8, 1, 1, {0, 0xFFFFFF}, {{0xF0}}, false);
  const plat::BitmapResource table[] = {
      {1001, nullptr, red.data(), static_cast<uint32_t>(red.size())},
      {0, "CheckMark", mono.data(), static_cast<uint32_t>(mono.size())},
      {0, nullptr, nullptr, 0},
  };
  const plat::ModuleHandle module = 0x1234;
  plat::setModuleBitmaps(module, table);

  plat::ResourceBytes bytes;
  // A resource number can also be asked for as text, with '#' before its digits.
  EXPECT_TRUE(plat::findBitmapResource(module, "#1001", &bytes));
  EXPECT_FALSE(plat::findBitmapResource(module, uint16_t{1002}, &bytes));
  EXPECT_FALSE(plat::findBitmapResource(module + 1, uint16_t{1001}, &bytes));

  plat::HBITMAP up = plat::loadBitmap(module, uint16_t{1001});
  // The lower-case name must find "CheckMark", so names match without regard to case.
  plat::HBITMAP check = plat::loadBitmap(module, "checkmark");
  ASSERT_NE(up, 0u);
  ASSERT_NE(check, 0u);
  plat::BitmapInfo info;
  ASSERT_TRUE(plat::getBitmapInfo(check, &info));
  EXPECT_EQ(info.width, 8);
  EXPECT_EQ(info.height, 1);
  EXPECT_EQ(info.bitsPixel, 1);

  plat::HBITMAP window = plat::createBitmap(10, 10, 1, 24, nullptr);
  plat::HDC screen = plat::createSurfaceDC(window);
  plat::HDC mem = plat::createCompatibleDC(screen);
  plat::HGDIOBJ old = plat::selectObject(mem, up);
  ASSERT_TRUE(plat::bitBlt(screen, 3, 3, 2, 2, mem, 0, 0, plat::kSrcCopy));
  // The 2 x 2 copy covers columns and rows 3 to 4, which makes this its last pixel.
  EXPECT_EQ(plat::getPixel(screen, 4, 4), plat::rgb(255, 0, 0));
  // A monochrome bitmap takes the destination's text colour for black and
  // background colour for white.
  plat::selectObject(mem, check);
  // The row byte 0xF0 has four white pixels, then four black. Column 0 must therefore turn blue,
  // while column 7 takes the text colour, which this test leaves at its black default.
  plat::setBkColor(screen, plat::rgb(0, 0, 255));
  plat::bitBlt(screen, 0, 8, 8, 1, mem, 0, 0, plat::kSrcCopy);
  EXPECT_EQ(plat::getPixel(screen, 0, 8), plat::rgb(0, 0, 255));
  EXPECT_EQ(plat::getPixel(screen, 7, 8), plat::rgb(0, 0, 0));

  // The original object goes back in before the contexts are deleted, and the bitmaps go last,
  // following the usual GDI rule that a bitmap is not deleted while a context has it selected.
  plat::selectObject(mem, old);
  plat::deleteDC(mem);
  plat::deleteDC(screen);
  for (plat::HBITMAP b : {up, check, window}) EXPECT_TRUE(plat::deleteObject(b));
  plat::forgetModuleBitmaps(module);
  EXPECT_EQ(plat::loadBitmap(module, uint16_t{1001}), 0u);
}


// A packed bitmap split as it is drawn: header and colour table, then rows.
struct DibParts {
  Bytes info;
  Bytes bits;
};

// Expects a bitmap without a file header, and an infoSize of 40 plus 4 for each palette entry. It
// must not exceed the packed size, or the iterators would run past the end.
DibParts split(const Bytes& packed, size_t infoSize) {
  return {Bytes(packed.begin(), packed.begin() + static_cast<long>(infoSize)),
          Bytes(packed.begin() + static_cast<long>(infoSize), packed.end())};
}

class DibDrawing : public GdiTest {
 protected:
  void SetUp() override {
    GdiTest::SetUp();
    surface = plat::createBitmap(40, 40, 1, 24, nullptr);
    dc = plat::createSurfaceDC(surface);
    plat::patBlt(dc, 0, 0, 40, 40, plat::kWhiteness);
    // Comes last so that the whitening above leaves no entry; tests that expect an empty journal
    // depend on this.
    plat::clearGdiJournal();
  }
  void TearDown() override {
    plat::deleteDC(dc);
    plat::deleteObject(surface);
    GdiTest::TearDown();
  }

  // Takes the destination box, then the source box. The result is the number of source rows drawn,
  // or 0 for a refused call.
  int32_t draw(const DibParts& p, int32_t x, int32_t y, int32_t w, int32_t h, int32_t xs, int32_t ys, int32_t ws,
               int32_t hs) {
    return plat::stretchDIBits(dc, x, y, w, h, xs, ys, ws, hs, p.bits.data(), p.bits.size(), p.info.data(),
                               p.info.size(), plat::kDibRgbColors, plat::kSrcCopy);
  }

  plat::HBITMAP surface = 0;
  plat::HDC dc = 0;
};

// These are in the 0x00RRGGBB form the builder takes for palettes; pixels read from the surface
// are compared with plat::rgb values instead.
constexpr uint32_t kRedRgb = 0xFF0000;
constexpr uint32_t kBlueRgb = 0x0000FF;

TEST_F(DibDrawing, EveryBitCountStretchesWithItsOwnColours) {
  // 2 x 2: red, blue on the top row; blue, red below. Palette: 0 red, 1 blue.
  struct Case {
    const char* name;
    uint16_t bits;
    std::vector<uint32_t> palette;
    std::vector<Bytes> rows;
  } cases[] = {
      {"1 bit", 1, {kRedRgb, kBlueRgb}, {{0x40}, {0x80}}},
      {"4 bit", 4, {kRedRgb, kBlueRgb}, {{0x01}, {0x10}}},
      {"8 bit", 8, {kRedRgb, kBlueRgb}, {{0, 1}, {1, 0}}},
      {"24 bit", 24, {}, {{0, 0, 255, 255, 0, 0}, {255, 0, 0, 0, 0, 255}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The info part is 48 bytes for the two-colour palettes and 40 for 24 bits, which has none.
    DibParts p = split(bmp(2, 2, c.bits, c.palette, c.rows, false), 40 + c.palette.size() * 4);
    // Each source pixel grows to a 10 x 10 block, so the points read at 5 and 15 lie well inside
    // the blocks, and (25, 25) lies outside the drawing.
    EXPECT_EQ(draw(p, 0, 0, 20, 20, 0, 0, 2, 2), 2);
    EXPECT_EQ(plat::getPixel(dc, 5, 5), plat::rgb(255, 0, 0));
    EXPECT_EQ(plat::getPixel(dc, 15, 5), plat::rgb(0, 0, 255));
    EXPECT_EQ(plat::getPixel(dc, 5, 15), plat::rgb(0, 0, 255));
    EXPECT_EQ(plat::getPixel(dc, 15, 15), plat::rgb(255, 0, 0));
    EXPECT_EQ(plat::getPixel(dc, 25, 25), plat::rgb(255, 255, 255));
  }
  // Must stop the test when the journal is empty, since back() on an empty container is undefined.
  ASSERT_FALSE(plat::gdiJournal().empty());
  EXPECT_EQ(plat::gdiJournal().back().op, "StretchDIBits");
}

TEST_F(DibDrawing, SourceCountsRowsFromTheBottomAndTheClipHolds) {
  DibParts p = split(bmp(2, 2, 8, {kRedRgb, kBlueRgb}, {{0, 1}, {1, 0}}, false), 48);
  // The lower left pixel (blue) alone, into a clipped box.
  plat::saveDC(dc);
  plat::intersectClipRect(dc, 0, 0, 10, 40);
  // Source row 0 is the bottom row {1, 0}, whose first pixel is blue. Counted from the top it
  // would be red, so the colour proves the direction.
  EXPECT_EQ(draw(p, 0, 0, 20, 20, 0, 0, 1, 1), 1);
  EXPECT_EQ(plat::getPixel(dc, 5, 5), plat::rgb(0, 0, 255));
  EXPECT_EQ(plat::getPixel(dc, 15, 5), plat::rgb(255, 255, 255));  // outside the clip
  // Drops the clip, which would otherwise hide the next drawing at columns 20 to 39.
  plat::restoreDC(dc, -1);
  EXPECT_EQ(draw(p, 20, 0, 20, 20, 1, 1, 1, 1), 1);  // the upper right: blue too
  EXPECT_EQ(plat::getPixel(dc, 30, 5), plat::rgb(0, 0, 255));
}

TEST_F(DibDrawing, RefusesBitsShorterThanTheHeaderAsksAndEmptyRectangles) {
  DibParts p = split(bmp(2, 2, 8, {kRedRgb, kBlueRgb}, {{0, 1}, {1, 0}}, false), 48);
  DibParts shortBits = p;
  // The pixels are two rows of 4 bytes; the lost byte is only padding, yet 7 bytes must be
  // refused.
  shortBits.bits.pop_back();
  EXPECT_EQ(draw(shortBits, 0, 0, 20, 20, 0, 0, 2, 2), 0);
  DibParts shortPalette = p;
  // Leaves room for one of the two palette entries after the 40-byte header.
  shortPalette.info.resize(44);
  EXPECT_EQ(draw(shortPalette, 0, 0, 20, 20, 0, 0, 2, 2), 0);
  EXPECT_EQ(draw(p, 0, 0, 20, 20, 0, 0, 0, 2), 0);
  EXPECT_EQ(draw(p, 0, 0, 0, 20, 0, 0, 2, 2), 0);
  EXPECT_EQ(plat::stretchDIBits(dc, 0, 0, 2, 2, 0, 0, 2, 2, p.bits.data(), p.bits.size(), p.info.data(),
                                p.info.size(), 1, plat::kSrcCopy),
            0);  // palette indexes are not supported
  // Checked after all the refusals, so a single one that painted this point or wrote a journal
  // entry would show up here.
  EXPECT_EQ(plat::getPixel(dc, 5, 5), plat::rgb(255, 255, 255));
  EXPECT_TRUE(plat::gdiJournal().empty());
}

}  // namespace
