/*
 * Draws into windows through device contexts and reads the pixels back, directly or from a saved
 * PNG. A window keeps its own pixels between contexts, so one context can fill it and a later one
 * can read the result. Contexts are borrowed: getDC pairs with releaseDC and beginPaint with
 * endPaint, and destroying the window frees those still out. The fixture counts live contexts and
 * GDI objects after each test, so a leak in any test fails there.
 */
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/gdi/device_context.h"
#include "platform/gdi/drawing.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/user/message_records.h"
#include "platform/user/window_classes.h"
#include "platform/user/window_dc.h"
#include "platform/user/window_manager.h"
#include "platform/user/window_styles.h"
#include "tests/support/temp_platform.h"

namespace {

constexpr plat::ColorRef kWhite = plat::rgb(255, 255, 255);
constexpr plat::ColorRef kRed = plat::rgb(255, 0, 0);

class WindowContexts : public ovqtest::TempPlatform {
 protected:
  void SetUp() override {
    TempPlatform::SetUp();
    plat::resetGdi();
    plat::resetWindowManager();
    ASSERT_TRUE(plat::registerWindowClass({"Plain", plat::defWindowProc, 0, 0, 0}));
  }
  void TearDown() override {
    // The windows go first, because the two counts below are meant to show that nothing is left
    // once no window exists. resetGdi comes after the counts, since clearing the GDI state earlier
    // would hide a leak.
    plat::resetWindowManager();
    EXPECT_EQ(plat::liveDCCount(), 0);
    EXPECT_EQ(plat::liveObjectCount(), 0);
    plat::resetGdi();
    TempPlatform::TearDown();
  }
  static plat::WindowHandle make(plat::WindowHandle parent, int32_t x, int32_t y, int32_t width, int32_t height) {
    plat::CreateRecord spec;
    spec.className = "Plain";
    spec.parent = parent;
    // Both kinds are made visible and without a border, so the client area has the full width and
    // height asked for.
    spec.style = (parent ? plat::kWsChild : plat::kWsPopup) | plat::kWsVisible;
    spec.x = x;
    spec.y = y;
    spec.width = width;
    spec.height = height;
    return plat::createWindow(spec);
  }
  static void fill(plat::WindowHandle window, const plat::Rect& rect, plat::ColorRef color) {
    plat::HDC dc = plat::getDC(window);
    // A failed ASSERT here leaves only this helper, not the calling test, which goes on to its
    // pixel checks.
    ASSERT_NE(dc, 0u);
    plat::HBRUSH brush = plat::createSolidBrush(color);
    plat::fillRect(dc, rect, brush);
    plat::deleteObject(brush);
    EXPECT_TRUE(plat::releaseDC(window, dc));
  }
  static plat::ColorRef pixel(plat::WindowHandle window, int32_t x, int32_t y) {
    plat::HDC dc = plat::getDC(window);
    plat::ColorRef c = plat::getPixel(dc, x, y);
    plat::releaseDC(window, dc);
    return c;
  }
};

TEST_F(WindowContexts, AWindowKeepsItsPixelsInsideItsClientArea) {
  plat::WindowHandle w = make(0, 50, 50, 20, 10);
  // The rectangle reaches past all four edges and is clipped to the 20 by 10 client area, whose
  // last pixel is (19, 9).
  fill(w, {-5, -5, 100, 100}, kRed);
  EXPECT_EQ(pixel(w, 0, 0), kRed);
  EXPECT_EQ(pixel(w, 19, 9), kRed);
  EXPECT_EQ(pixel(w, 20, 0), 0xFFFFFFFFu);  // outside the client area

  // A new size gives new, white pixels.
  plat::moveWindow(w, 50, 50, 30, 10, false);
  EXPECT_EQ(pixel(w, 0, 0), kWhite);
  EXPECT_FALSE(plat::releaseDC(w, 12345));
}

TEST_F(WindowContexts, APaintHasAContextAndADestroyedWindowTakesItsContextsAlong) {
  plat::WindowHandle w = make(0, 0, 0, 20, 10);
  plat::PaintRecord paint;
  ASSERT_TRUE(plat::beginPaint(w, paint));
  EXPECT_NE(paint.dc, 0u);
  plat::endPaint(w, paint);
  EXPECT_EQ(plat::liveDCCount(), 0);

  // The context is kept on purpose: destroyWindow has to free it, and the dead handle then gets no
  // new one.
  ASSERT_NE(plat::getDC(w), 0u);  // never given back
  plat::destroyWindow(w);
  EXPECT_EQ(plat::liveDCCount(), 0);
  EXPECT_EQ(plat::getDC(w), 0u);
}

TEST_F(WindowContexts, ASnapshotShowsTheVisibleChildrenAtTheirPlaces) {
  plat::WindowHandle parent = make(0, 100, 100, 40, 20);
  plat::WindowHandle shown = make(parent, 10, 5, 4, 4);
  plat::WindowHandle hidden = make(parent, 20, 5, 4, 4);
  fill(shown, {0, 0, 4, 4}, kRed);
  // The hidden child is painted red while still visible, so its absence from the snapshot can only
  // come from hiding it, not from missing pixels.
  fill(hidden, {0, 0, 4, 4}, kRed);
  plat::showWindow(hidden, plat::kSwHide);

  const std::string path = root() + "/snapshot.png";
  ASSERT_TRUE(plat::saveWindowAsPng(parent, path));
  cairo_surface_t* png = cairo_image_surface_create_from_png(path.c_str());
  ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(cairo_image_surface_get_width(png), 40);
  EXPECT_EQ(cairo_image_surface_get_height(png), 20);
  auto rgbAt = [png](int x, int y) {
    // Rows are stepped by the stride in bytes, as cairo may pad them beyond width times 4. The
    // mask then drops the top byte, which holds alpha or nothing.
    const uint8_t* row = cairo_image_surface_get_data(png) + y * cairo_image_surface_get_stride(png);
    return reinterpret_cast<const uint32_t*>(row)[x] & 0xFFFFFF;  // 0xRRGGBB
  };
  // The child starts at (10, 5) and is 4 by 4, so it covers x 10 to 13 and y 5 to 8: (13, 8) is
  // its last red pixel and (14, 8) is the parent's white.
  EXPECT_EQ(rgbAt(10, 5), 0xFF0000u);
  EXPECT_EQ(rgbAt(13, 8), 0xFF0000u);
  EXPECT_EQ(rgbAt(14, 8), 0xFFFFFFu);
  EXPECT_EQ(rgbAt(20, 5), 0xFFFFFFu);  // the hidden child
  cairo_surface_destroy(png);
  EXPECT_EQ(pixel(parent, 11, 6), kWhite);  // the parent's own pixels stay its own
  EXPECT_FALSE(plat::saveWindowAsPng(0, path));
}

}  // namespace
