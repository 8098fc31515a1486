/*
 * Checks the arithmetic that turns logical units into device pixels and back, starting with mulDiv
 * and its rounding, then the mapping modes built from extents and origins. A display context is
 * given a mode first, then extents, then origins, and points are converted in place. Going there
 * and back need not return the starting point, because the pixel in between is a whole number.
 */
#include <gtest/gtest.h>

#include "platform/gdi/mapping.h"
#include "tests/platform/gdi/gdi_fixture.h"

namespace {

using gditest::GdiTest;
using plat::Point;

// Signs must not change the size of a result: 7.5 becomes 8 and -7.5 becomes -8. Dividing by zero
// answers -1, which a valid division can also give.
TEST(MulDiv, RoundsHalvesAwayFromZero) {
  struct Case {
    int32_t a, b, c, expected;
  } cases[] = {
      {7, 96, 1440, 0},     // 0.467
      {8, 96, 1440, 1},     // 0.533
      {15, 1, 2, 8},        // 7.5
      {-15, 1, 2, -8},      // -7.5
      {15, -1, 2, -8},
      {-15, -1, -2, -8},
      {1440, 300, 1440, 300},
      {5, 3, 0, -1},        // division by zero
      {2000000000, 2, 4, 1000000000},  // no overflow in between
  };
  for (const Case& c : cases) EXPECT_EQ(plat::mulDiv(c.a, c.b, c.c), c.expected) << c.a << "*" << c.b << "/" << c.c;
}

class MappingModes : public GdiTest {};

// Each case sets a mapping on a 96-dpi display context and converts points
// both ways.
TEST_F(MappingModes, PointsConvertAsTheSystemRoundsThem) {
  struct Case {
    const char* name;
    int mode;
    // Empty extents mean that the case keeps those of its mode.
    Point windowExt, viewportExt, windowOrg, viewportOrg;
    // The way back starts from the rounded pixel. 8 twips are 0.533 pixels, so pixel 1, which is
    // 15 twips.
    Point logical, device, backToLogical;
  } cases[] = {
      {"text", plat::kMmText, {}, {}, {}, {}, {10, 20}, {10, 20}, {10, 20}},
      {"text with origins", plat::kMmText, {}, {}, {5, 5}, {100, 200}, {10, 20}, {105, 215}, {10, 20}},
      {"twips", plat::kMmTwips, {}, {}, {}, {}, {1440, -1440}, {96, 96}, {1440, -1440}},
      {"twips rounds down", plat::kMmTwips, {}, {}, {}, {}, {7, -7}, {0, 0}, {0, 0}},
      {"twips rounds up", plat::kMmTwips, {}, {}, {}, {}, {8, -8}, {1, 1}, {15, -15}},
      {"lometric", plat::kMmLoMetric, {}, {}, {}, {}, {254, -254}, {96, 96}, {254, -254}},
      {"hienglish", plat::kMmHiEnglish, {}, {}, {}, {}, {1000, -500}, {96, 48}, {1000, -500}},
      {"anisotropic twips", plat::kMmAnisotropic, {1440, 1440}, {96, 96}, {}, {}, {720, 1440}, {48, 96}, {720, 1440}},
      {"anisotropic zoom 200", plat::kMmAnisotropic, {1440, 1440}, {192, 192}, {}, {}, {1440, 1}, {192, 0}, {1440, 0}},
      {"anisotropic flipped", plat::kMmAnisotropic, {100, 100}, {200, -300}, {10, 10}, {50, 400}, {20, 20},
       {70, 370}, {20, 20}},
      {"anisotropic negative", plat::kMmAnisotropic, {3, 3}, {2, 2}, {}, {}, {-3, -1}, {-2, -1}, {-3, -2}},
      // The isotropic mode shrinks the larger scale: x would be 2, y is 1.
      {"isotropic", plat::kMmIsotropic, {100, 100}, {200, 100}, {}, {}, {50, 50}, {50, 50}, {50, 50}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    plat::HDC dc = plat::createIC("DISPLAY", nullptr, nullptr, nullptr);
    ASSERT_NE(dc, 0u);
    // The answer is the previous mode, so this also checks that a new context starts in text mode.
    ASSERT_EQ(plat::setMapMode(dc, c.mode), plat::kMmText);
    if (c.windowExt.x) {
      ASSERT_TRUE(plat::setWindowExt(dc, c.windowExt.x, c.windowExt.y));
    }
    if (c.viewportExt.x) {
      ASSERT_TRUE(plat::setViewportExt(dc, c.viewportExt.x, c.viewportExt.y));
    }
    // A point loses the window origin, is scaled, then gains the viewport origin. In the flipped
    // case y goes from 20 to (20 - 10) * -300 / 100 + 400 = 370.
    plat::setWindowOrg(dc, c.windowOrg.x, c.windowOrg.y);
    plat::setViewportOrg(dc, c.viewportOrg.x, c.viewportOrg.y);
    Point p = c.logical;
    ASSERT_TRUE(plat::lpToDp(dc, &p, 1));
    EXPECT_EQ(p, c.device);
    // The same variable is used again, so this converts the device result just checked. In the
    // negative case -1 becomes -1.5 and rounds to -2.
    ASSERT_TRUE(plat::dpToLp(dc, &p, 1));
    EXPECT_EQ(p, c.backToLogical);
    plat::deleteDC(dc);
  }
}

TEST_F(MappingModes, ExtentsAreTakenOnlyWhereTheModeAllowsThem) {
  plat::HDC dc = plat::createIC("DISPLAY", nullptr, nullptr, nullptr);
  plat::setMapMode(dc, plat::kMmTwips);
  EXPECT_TRUE(plat::setWindowExt(dc, 5, 5));  // ignored in a fixed mode
  plat::Size ext;
  plat::getWindowExt(dc, &ext);
  EXPECT_EQ(ext, (plat::Size{1440, 1440}));
  plat::getViewportExt(dc, &ext);
  // The negative height makes y grow upwards in this mode, which is why the fixed-mode cases above
  // use negative y values.
  EXPECT_EQ(ext, (plat::Size{96, -96}));

  plat::setMapMode(dc, plat::kMmAnisotropic);
  // A zero extent would leave nothing to divide by, so it is refused.
  EXPECT_FALSE(plat::setWindowExt(dc, 0, 10));
  plat::Size previous;
  EXPECT_TRUE(plat::setViewportExt(dc, 300, 300, &previous));
  EXPECT_EQ(previous, (plat::Size{96, -96}));  // kept from the previous mode
  // An unknown mode answers 0 and leaves the current mode as it was.
  EXPECT_EQ(plat::setMapMode(dc, 99), 0);
  EXPECT_EQ(plat::getMapMode(dc), plat::kMmAnisotropic);
  plat::deleteDC(dc);
  // The context is gone, so both setting a mode and converting a point must fail.
  EXPECT_EQ(plat::setMapMode(dc, plat::kMmText), 0);
  Point p{1, 1};
  EXPECT_FALSE(plat::lpToDp(dc, &p, 1));
}

// The twips mapping of the device helpers: one inch of a 96-dpi display is
// 96 pixels, one pixel is 15 twips.
TEST_F(MappingModes, TwipsOnTheDisplay) {
  plat::HDC dc = plat::createIC("DISPLAY", nullptr, nullptr, nullptr);
  // The numbers below hold at 96 dpi alone, so the test stops here at another resolution.
  ASSERT_EQ(plat::getDeviceCaps(dc, plat::kLogPixelsX), 96);
  ASSERT_EQ(plat::getDeviceCaps(dc, plat::kLogPixelsY), 96);
  plat::setMapMode(dc, plat::kMmAnisotropic);
  plat::setWindowExt(dc, 1440, 1440);
  plat::setViewportExt(dc, 96, 96);
  // The points are an inch, whole pixels of 15 twips, and one twip, which is 0.067 pixels and
  // rounds to 0.
  Point pts[] = {{1440, 1440}, {15, 30}, {1, 1}};
  plat::lpToDp(dc, pts, 3);
  EXPECT_EQ(pts[0], (Point{96, 96}));
  EXPECT_EQ(pts[1], (Point{1, 2}));
  EXPECT_EQ(pts[2], (Point{0, 0}));
  Point px[] = {{3, 5}};
  plat::dpToLp(dc, px, 1);
  EXPECT_EQ(px[0], (Point{45, 75}));
  plat::deleteDC(dc);
}

}  // namespace
