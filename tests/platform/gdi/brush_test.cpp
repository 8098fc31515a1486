#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gdi/text.h"
#include "tests/platform/gdi/gdi_fixture.h"

namespace {

using plat::rgb;

constexpr plat::ColorRef kWhite = rgb(255, 255, 255);
constexpr plat::ColorRef kRed = rgb(255, 0, 0);
constexpr plat::ColorRef kBlue = rgb(0, 0, 255);
constexpr plat::ColorRef kGreen = rgb(0, 255, 0);

// Brushes painted over the top left 16 x 16 pixels of a canvas.
class BrushCanvas : public gditest::Canvas {
 protected:
  // The canvas as rows of '#' (colour `ink`), '.' (white) and '?' (other).
  std::vector<std::string> picture(plat::ColorRef ink) {
    std::vector<std::string> rows;
    for (int y = 0; y < kSize; ++y) {
      std::string row;
      for (int x = 0; x < kSize; ++x) {
        plat::ColorRef c = plat::getPixel(dc, x, y);
        row += c == ink ? '#' : c == kWhite ? '.' : '?';
      }
      rows.push_back(row);
    }
    return rows;
  }

  // Paints the corner with the brush by a pattern copy.
  void paint(plat::HBRUSH brush) {
    plat::HGDIOBJ old = plat::selectObject(dc, brush);
    ASSERT_TRUE(plat::patBlt(dc, 0, 0, kSize, kSize, plat::kPatCopy));
    plat::selectObject(dc, old);
  }

  static constexpr int kSize = 16;
};

// The first 8 x 8 pixels of each hatch; the tile repeats from the device
// origin, so the second tile of the canvas must be the same.
TEST_F(BrushCanvas, EachHatchStyleRepeatsItsTileFromTheDeviceOrigin) {
  struct Case {
    int16_t hatch;
    std::vector<std::string> tile;
  };
  const std::vector<Case> cases = {
      {plat::kHsHorizontal, {"########", "........", "........", "........", "........", "........", "........", "........"}},
      {plat::kHsVertical, {"#.......", "#.......", "#.......", "#.......", "#.......", "#.......", "#.......", "#......."}},
      {plat::kHsFDiagonal, {"#.......", ".#......", "..#.....", "...#....", "....#...", ".....#..", "......#.", ".......#"}},
      {plat::kHsBDiagonal, {".......#", "......#.", ".....#..", "....#...", "...#....", "..#.....", ".#......", "#......."}},
      {plat::kHsCross, {"########", "#.......", "#.......", "#.......", "#.......", "#.......", "#.......", "#......."}},
      {plat::kHsDiagCross, {"#......#", ".#....#.", "..#..#..", "...##...", "...##...", "..#..#..", ".#....#.", "#......#"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hatch);
    plat::HBRUSH brush = plat::createHatchBrush(c.hatch, kRed);
    ASSERT_NE(brush, 0u);
    paint(brush);
    std::vector<std::string> rows = picture(kRed);
    for (int y = 0; y < kSize; ++y) EXPECT_EQ(rows[y], c.tile[y % 8] + c.tile[y % 8]) << "row " << y;
    plat::LogBrush log;
    ASSERT_TRUE(plat::getLogBrush(brush, &log));
    EXPECT_EQ(log.style, plat::kBsHatched);
    EXPECT_EQ(log.hatch, c.hatch);
    EXPECT_TRUE(plat::deleteObject(brush));
  }
  EXPECT_EQ(plat::createHatchBrush(6, kRed), 0u);
  EXPECT_EQ(plat::createHatchBrush(-1, kRed), 0u);
  EXPECT_EQ(plat::createBrushIndirect({plat::kBsPattern, 0, 0}), 0u);
}

TEST_F(BrushCanvas, HatchGapsTakeTheBackgroundColourOrStayInTheTransparentMode) {
  plat::HBRUSH brush = plat::createHatchBrush(plat::kHsHorizontal, kRed);
  plat::setBkColor(dc, kBlue);
  paint(brush);
  EXPECT_EQ(plat::getPixel(dc, 3, 0), kRed);
  EXPECT_EQ(plat::getPixel(dc, 3, 1), kBlue);

  plat::patBlt(dc, 0, 0, kSize, kSize, plat::kWhiteness);
  plat::setBkMode(dc, plat::kTransparent);
  plat::HGDIOBJ old = plat::selectObject(dc, brush);
  // The fills of the drawing calls paint the same tile as the pattern copy.
  plat::fillRect(dc, {0, 0, 8, 8}, brush);
  plat::rectangle(dc, 8, 8, 16, 16);
  plat::selectObject(dc, old);
  EXPECT_EQ(plat::getPixel(dc, 3, 0), kRed);
  EXPECT_EQ(plat::getPixel(dc, 3, 1), kWhite);
  EXPECT_EQ(plat::getPixel(dc, 12, 11), kWhite);  // a gap inside the rectangle's outline
  EXPECT_EQ(plat::getPixel(dc, 12, 15), plat::rgb(0, 0, 0));  // its outline
  EXPECT_TRUE(plat::deleteObject(brush));
}

TEST_F(BrushCanvas, APatternBrushKeepsItsBitmapsPixelsAfterTheBitmapGoes) {
  // A 2 x 2 colour bitmap: red, green / blue, white (24-bit rows padded to 16 bits).
  const uint8_t bits[] = {0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255};
  plat::HBITMAP tile = plat::createBitmap(2, 2, 1, 24, bits);
  plat::HBRUSH brush = plat::createPatternBrush(tile);
  ASSERT_NE(brush, 0u);
  EXPECT_TRUE(plat::deleteObject(tile));
  paint(brush);
  EXPECT_EQ(plat::getPixel(dc, 0, 0), kRed);
  EXPECT_EQ(plat::getPixel(dc, 1, 0), kGreen);
  EXPECT_EQ(plat::getPixel(dc, 0, 1), kBlue);
  EXPECT_EQ(plat::getPixel(dc, 9, 9), kWhite);
  EXPECT_EQ(plat::getPixel(dc, 10, 8), kRed);
  EXPECT_TRUE(plat::deleteObject(brush));

  // A monochrome bitmap paints black in the text colour, white in the background colour.
  const uint8_t mono[] = {0x40, 0, 0x80, 0};  // rows black-white and white-black (a 1 bit is white)
  plat::HBITMAP monoTile = plat::createBitmap(2, 2, 1, 1, mono);
  plat::HBRUSH monoBrush = plat::createPatternBrush(monoTile);
  plat::setTextColor(dc, kRed);
  plat::setBkColor(dc, kBlue);
  paint(monoBrush);
  EXPECT_EQ(plat::getPixel(dc, 0, 0), kRed);
  EXPECT_EQ(plat::getPixel(dc, 1, 0), kBlue);
  EXPECT_EQ(plat::getPixel(dc, 0, 1), kBlue);
  EXPECT_TRUE(plat::deleteObject(monoBrush));
  EXPECT_TRUE(plat::deleteObject(monoTile));
  EXPECT_EQ(plat::createPatternBrush(0), 0u);
}

}  // namespace
