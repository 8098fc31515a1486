// Metafiles: drawing recorded on a metafile context plays back into other
// contexts, an inch for an inch or stretched onto a rectangle, from memory
// and from its file on disk.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/gdi/bitmaps.h"
#include "platform/gdi/dib_drawing.h"
#include "platform/gdi/drawing.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/metafile.h"
#include "platform/gdi/raster_ops.h"
#include "platform/gdi/clipping.h"
#include "platform/gdi/text.h"
#include "tests/platform/gdi/gdi_fixture.h"

namespace {

constexpr plat::ColorRef kRed = plat::rgb(255, 0, 0);
constexpr plat::ColorRef kWhite = plat::rgb(255, 255, 255);

class Metafiles : public gditest::GdiTest {
 protected:
  void TearDown() override {
    EXPECT_EQ(plat::liveMetafileCount(), 0);
    GdiTest::TearDown();
  }

  // A red square of `size` display pixels at the corner.
  static plat::HMETAFILE redSquare(int32_t size) {
    plat::HDC dc = plat::createMetaFile(0);
    plat::HBRUSH brush = plat::createSolidBrush(kRed);
    plat::HPEN pen = plat::createPen(0, 1, kRed);
    plat::HGDIOBJ oldBrush = plat::selectObject(dc, brush);
    plat::HGDIOBJ oldPen = plat::selectObject(dc, pen);
    plat::rectangle(dc, 0, 0, size, size);
    plat::selectObject(dc, oldBrush);
    plat::selectObject(dc, oldPen);
    plat::deleteObject(brush);
    plat::deleteObject(pen);
    return plat::closeMetaFile(dc);
  }

  // A white canvas of the given size on a memory context like `like`.
  struct Canvas {
    plat::HDC dc = 0;
    plat::HBITMAP bitmap = 0;
    plat::HGDIOBJ old = 0;
    Canvas(plat::HDC like, int size) {
      dc = plat::createCompatibleDC(like);
      bitmap = plat::createCompatibleBitmap(dc, size, size);
      old = plat::selectObject(dc, bitmap);
      plat::patBlt(dc, 0, 0, size, size, 0x00FF0062);
    }
    ~Canvas() {
      plat::selectObject(dc, old);
      plat::deleteObject(bitmap);
      plat::deleteDC(dc);
    }
  };
};

TEST_F(Metafiles, PlayBackAnInchForAnInchOrStretched) {
  plat::HMETAFILE square = redSquare(48);  // half an inch on the display
  {
    Canvas screen(0, 100);
    ASSERT_TRUE(plat::playMetaFileInRect(screen.dc, square, {0, 0, 48, 48}, {0, 0, 24, 24}));
    EXPECT_EQ(plat::getPixel(screen.dc, 20, 20), kRed);
    EXPECT_EQ(plat::getPixel(screen.dc, 30, 30), kWhite);
  }
  plat::HDC printer = plat::createIC("PDF", "Orvanta PDF", "x.pdf", nullptr);
  {
    Canvas fine(printer, 200);  // 300 dots per inch
    ASSERT_TRUE(plat::playMetaFile(fine.dc, square));
    EXPECT_EQ(plat::getPixel(fine.dc, 140, 140), kRed);
    EXPECT_EQ(plat::getPixel(fine.dc, 160, 160), kWhite);
  }
  plat::deleteDC(printer);
  EXPECT_FALSE(plat::playMetaFile(0, square));
  EXPECT_TRUE(plat::deleteMetaFile(square));
  EXPECT_FALSE(plat::deleteMetaFile(square));
}

TEST_F(Metafiles, ADiskCopyPlaysLikeTheOriginalAndComesBack) {
  plat::HMETAFILE square = redSquare(30);
  std::string file = root() + "/square.mf";
  plat::HMETAFILE disk = plat::copyMetaFile(square, file.c_str());
  ASSERT_NE(disk, 0u);
  EXPECT_TRUE(plat::isDiskMetaFile(disk));
  EXPECT_TRUE(std::filesystem::exists(file));
  plat::HMETAFILE back = plat::copyMetaFile(disk, nullptr);
  ASSERT_NE(back, 0u);
  EXPECT_FALSE(plat::isDiskMetaFile(back));
  for (plat::HMETAFILE m : {square, disk, back}) {
    Canvas screen(0, 60);
    ASSERT_TRUE(plat::playMetaFile(screen.dc, m));
    EXPECT_EQ(plat::getPixel(screen.dc, 29, 29), kRed);
    EXPECT_EQ(plat::getPixel(screen.dc, 31, 31), kWhite);
  }
  std::filesystem::remove(file);
  {
    Canvas screen(0, 60);
    EXPECT_FALSE(plat::playMetaFile(screen.dc, disk)) << "its file is gone";
  }
  EXPECT_EQ(plat::copyMetaFile(square, (root() + "/no/such/dir/x.mf").c_str()), 0u);
  for (plat::HMETAFILE m : {square, disk, back}) plat::deleteMetaFile(m);
}

// A page recorded for the printer with a part laid into it (the run's
// layers), kept on disk: the part plays where it was drawn, beside the
// page's own drawing, not moved by the printer's unprintable margins.
TEST_F(Metafiles, APartLaidIntoAPageKeptOnDiskPlaysWhereItWasDrawn) {
  plat::HDC printer = plat::createIC("PDF", "Orvanta PDF", "x.pdf", nullptr);
  auto square = [](plat::HDC dc, int32_t x) {
    plat::HBRUSH brush = plat::createSolidBrush(kRed);
    plat::HGDIOBJ old = plat::selectObject(dc, brush);
    plat::patBlt(dc, x, 20, 20, 20, 0x00F00021);  // PATCOPY
    plat::selectObject(dc, old);
    plat::deleteObject(brush);
  };
  plat::HDC page = plat::createMetaFile(printer);
  plat::HDC part = plat::createMetaFile(printer);
  square(page, 20);
  square(part, 60);
  plat::HMETAFILE layer = plat::closeMetaFile(part);
  ASSERT_TRUE(plat::playMetaFile(page, layer));
  plat::deleteMetaFile(layer);
  plat::HMETAFILE memory = plat::closeMetaFile(page);
  std::string file = root() + "/page.mf";
  plat::HMETAFILE disk = plat::copyMetaFile(memory, file.c_str());
  ASSERT_NE(disk, 0u);
  for (plat::HMETAFILE m : {memory, disk}) {
    Canvas canvas(printer, 120);
    ASSERT_TRUE(plat::playMetaFile(canvas.dc, m));
    for (int32_t x : {30, 70}) EXPECT_EQ(plat::getPixel(canvas.dc, x, 30), kRed) << x;
    EXPECT_EQ(plat::getPixel(canvas.dc, 50, 30), kWhite);
    EXPECT_EQ(plat::getPixel(canvas.dc, 70, 50), kWhite);
  }
  plat::deleteMetaFile(memory);
  plat::deleteMetaFile(disk);
  plat::deleteDC(printer);
  std::filesystem::remove(file);
}

// Pictures put on a recorded page: a bitmap stretched from a memory context
// and a packed DIB stretched onto it play back with their pixels, from
// memory and from disk.
TEST_F(Metafiles, BitmapsCopiedOntoAMetafilePlayBack) {
  // A 2 x 2 DIB of 24 bits, all red (rows padded to 8 bytes).
  std::vector<uint8_t> dib(40 + 16, 0);
  const uint32_t header[] = {40, 2, 2};
  std::memcpy(dib.data(), header, sizeof header);
  dib[12] = 1;   // planes
  dib[14] = 24;  // bits per pixel
  for (size_t row = 0; row < 2; ++row) {
    for (size_t px = 0; px < 2; ++px) dib[40 + row * 8 + px * 3 + 2] = 0xFF;
  }
  struct Case {
    const char* name;
    bool fromMemoryContext;
  };
  for (const Case& c : {Case{"StretchBlt", true}, Case{"StretchDIBits", false}}) {
    SCOPED_TRACE(c.name);
    plat::HDC dc = plat::createMetaFile(0);
    if (c.fromMemoryContext) {
      plat::HDC memory = plat::createCompatibleDC(0);
      plat::HBITMAP red = plat::createBitmapFromDib(dib.data(), dib.size());
      plat::HGDIOBJ old = plat::selectObject(memory, red);
      EXPECT_TRUE(plat::stretchBlt(dc, 10, 10, 20, 20, memory, 0, 0, 2, 2, 0x00CC0020));  // SRCCOPY
      plat::selectObject(memory, old);
      plat::deleteObject(red);
      plat::deleteDC(memory);
    } else {
      EXPECT_EQ(plat::drawPackedDib(dc, {10, 10, 30, 30}, dib.data(), dib.size()), 2);
    }
    plat::HMETAFILE page = plat::closeMetaFile(dc);
    std::string file = root() + "/picture.mf";
    plat::HMETAFILE disk = plat::copyMetaFile(page, file.c_str());
    for (plat::HMETAFILE m : {page, disk}) {
      Canvas screen(0, 40);
      ASSERT_TRUE(plat::playMetaFile(screen.dc, m));
      EXPECT_EQ(plat::getPixel(screen.dc, 20, 20), kRed);
      EXPECT_EQ(plat::getPixel(screen.dc, 5, 5), kWhite);
      EXPECT_EQ(plat::getPixel(screen.dc, 35, 35), kWhite);
    }
    plat::deleteMetaFile(page);
    plat::deleteMetaFile(disk);
    std::filesystem::remove(file);
  }
}

// A metafile recorded for a printer keeps the printer's own drawing (PDF);
// played onto a bitmap of the printer's resolution it paints every pixel
// as the bitmap paints the same calls itself, from memory and from disk.
TEST_F(Metafiles, APrintersMetafilePaintsABitmapAsTheBitmapPaintsItself) {
  plat::HDC printer = plat::createIC("PDF", "Orvanta PDF", "x.pdf", nullptr);
  std::vector<plat::HGDIOBJ> objects;
  auto draw = [&objects](plat::HDC dc) {
    auto keep = [&objects](plat::HGDIOBJ o) {
      objects.push_back(o);
      return o;
    };
    plat::HGDIOBJ oldFont = plat::selectObject(dc, keep(plat::createFont(-42, 0, 0, 0, 700, 0, 1, 0, 0, 0, 0, 0, 0, "Arial")));
    plat::HGDIOBJ oldPen = plat::selectObject(dc, keep(plat::createPen(plat::kPsDash, 1, plat::rgb(0, 0, 200))));
    plat::HGDIOBJ oldBrush = plat::selectObject(dc, keep(plat::createSolidBrush(plat::rgb(250, 220, 0))));
    plat::setTextColor(dc, plat::rgb(120, 0, 60));
    plat::textOut(dc, 10, 10, "Stra\xDF" "e (\x80)", 10);
    plat::rectangle(dc, 20, 80, 220, 180);
    plat::selectObject(dc, keep(plat::createPen(plat::kPsSolid, 5, plat::rgb(0, 128, 0))));
    plat::moveTo(dc, 10, 200);
    plat::lineTo(dc, 380, 260);
    plat::fillRect(dc, {250, 80, 390, 120}, keep(plat::createSolidBrush(plat::rgb(10, 20, 30))));
    plat::Rect cut{250, 130, 330, 190};
    int32_t dx[] = {30, 30, 30, 30};
    plat::setBkColor(dc, plat::rgb(200, 255, 200));
    plat::extTextOut(dc, 250, 130, plat::kEtoClipped | plat::kEtoOpaque, &cut, "WAVE", 4, dx);
    plat::intersectClipRect(dc, 0, 0, 100, 300);
    plat::textOut(dc, 40, 230, "clipped", 7);
    plat::selectObject(dc, oldFont);
    plat::selectObject(dc, oldPen);
    plat::selectObject(dc, oldBrush);
  };
  Canvas direct(printer, 400);
  draw(direct.dc);
  plat::HDC recording = plat::createMetaFile(printer);
  draw(recording);
  plat::HMETAFILE memory = plat::closeMetaFile(recording);
  std::string file = root() + "/printer.mf";
  plat::HMETAFILE disk = plat::copyMetaFile(memory, file.c_str());
  ASSERT_NE(disk, 0u);
  for (plat::HMETAFILE m : {memory, disk}) {
    Canvas played(printer, 400);
    ASSERT_TRUE(plat::playMetaFile(played.dc, m));
    int differing = 0, inked = 0;
    for (int y = 0; y < 400; ++y) {
      for (int x = 0; x < 400; ++x) {
        plat::ColorRef c = plat::getPixel(played.dc, x, y);
        differing += c != plat::getPixel(direct.dc, x, y);
        inked += c != kWhite;
      }
    }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(inked, 5000);
  }
  for (plat::HMETAFILE m : {memory, disk}) plat::deleteMetaFile(m);
  for (plat::HGDIOBJ o : objects) plat::deleteObject(o);
  plat::deleteDC(printer);
  std::filesystem::remove(file);
}

}  // namespace
