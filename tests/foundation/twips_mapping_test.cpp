/*
 * Checks the conversions between twips and device pixels. An inch is 1440 twips, so on the 96 dpi
 * display these tests start with, one pixel is 15 twips, and the expected numbers follow from
 * that. setTwipsMapping changes a device context, while the other helpers work from the display's
 * resolution and partly from cached values. The fixture therefore resets that cache before and
 * after each test.
 */
#include <gtest/gtest.h>

#include "engine/foundation/twips_mapping.h"
#include "platform/gdi/device_context.h"
#include "platform/gdi/mapping.h"
#include "tests/support/temp_platform.h"

namespace {

class TwipsMapping : public ovqtest::TempPlatform {
 protected:
  void SetUp() override {
    TempPlatform::SetUp();
    plat::resetGdi();
    resetDisplayPixelCache();
  }
  void TearDown() override {
    EXPECT_EQ(plat::liveDCCount(), 0);
    resetDisplayPixelCache();
    plat::resetGdi();
    TempPlatform::TearDown();
  }
};

TEST_F(TwipsMapping, OneInchIsTheDevicesInchTimesTheZoom) {
  struct Case {
    int16_t zoom;
    plat::Size viewport;
    plat::Point inchAndHalfInch;  // 1440 x 720 twips in device pixels
  };
  // The viewport is the device's inch scaled by the zoom: 96 * 200 / 100 = 192. Half an inch is
  // then 720 * 192 / 1440 = 96 pixels.
  const Case cases[] = {{100, {96, 96}, {96, 48}}, {200, {192, 192}, {192, 96}}, {50, {48, 48}, {48, 24}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zoom);
    plat::HDC dc = plat::createDC("DISPLAY", nullptr, nullptr, nullptr);
    ASSERT_TRUE(setTwipsMapping(dc, c.zoom));
    EXPECT_EQ(plat::getMapMode(dc), plat::kMmAnisotropic);
    plat::Size window, viewport;
    plat::getWindowExt(dc, &window);
    plat::getViewportExt(dc, &viewport);
    EXPECT_EQ(window, (plat::Size{1440, 1440}));
    EXPECT_EQ(viewport, c.viewport);
    plat::Point p{1440, 720};
    plat::lpToDp(dc, &p, 1);
    EXPECT_EQ(p, c.inchAndHalfInch);
    plat::deleteDC(dc);
  }
  EXPECT_FALSE(setTwipsMapping(0, 100));
}

TEST_F(TwipsMapping, DisplayPixelsAndTwipsConvertBothWays) {
  EXPECT_EQ(twipsToPixels(1440, 720), (plat::Point{96, 48}));
  // 7 twips are 7 / 15 = 0.47 of a pixel and round down to 0.
  EXPECT_EQ(twipsToPixels(15, 7), (plat::Point{1, 0}));  // to the nearest pixel
  EXPECT_EQ(pixelsToTwips(96, 48), (plat::Point{1440, 720}));
  EXPECT_EQ(pixelsToTwips(-3, 2), (plat::Point{0, 30}));  // negative twips are raised to 0
}

TEST_F(TwipsMapping, PixelSizesAndHeightsRoundedUpToWholePixels) {
  struct Case {
    int32_t pixels;
    int32_t twips;
  };
  for (const Case& c : {Case{0, 0}, {-2, 0}, {1, 15}, {3, 45}, {5, 75}, {6, 90}, {96, 1440}}) {
    SCOPED_TRACE(c.pixels);
    EXPECT_EQ(pixelWidthInTwips(c.pixels), c.twips);
    EXPECT_EQ(pixelHeightInTwips(c.pixels), c.twips);
  }
  // A started pixel counts as a whole one: 16 twips need 2 pixels, or 30 twips, and 1441 need 97,
  // or 1455. Negative heights give 0.
  struct Height {
    int32_t twips;
    int32_t rounded;
  };
  // 15 twips are exactly one pixel and stay one pixel.
  for (const Height& h : {Height{0, 0}, {-5, 0}, {1, 15}, {14, 15}, {15, 15}, {16, 30}, {29, 30}, {30, 30},
                          {31, 45}, {1440, 1440}, {1441, 1455}}) {
    SCOPED_TRACE(h.twips);
    EXPECT_EQ(roundTwipsUpToPixels(h.twips), h.rounded);
  }
}

TEST_F(TwipsMapping, ThePixelTableIsFilledOnceForTheEnginesLife) {
  EXPECT_EQ(pixelHeightInTwips(1), 15);
  plat::DisplaySettings ega;
  // At 72 dpi a pixel is 1440 / 72 = 20 twips high but still 15 wide, so the two directions can be
  // told apart.
  ega.dpiX = 96;
  ega.dpiY = 72;
  ASSERT_TRUE(plat::setDisplaySettings(ega));
  EXPECT_EQ(pixelHeightInTwips(1), 15);  // kept from the first request
  EXPECT_EQ(pixelHeightInTwips(6), 120);  // measured each time
  // Only after this reset does the one-pixel height follow the new display.
  resetDisplayPixelCache();
  EXPECT_EQ(pixelWidthInTwips(1), 15);
  EXPECT_EQ(pixelHeightInTwips(1), 20);
  // 21 twips need two pixels of 20 twips each.
  EXPECT_EQ(roundTwipsUpToPixels(21), 40);
  EXPECT_EQ(twipsToPixels(1440, 1440), (plat::Point{96, 72}));
}

}  // namespace
