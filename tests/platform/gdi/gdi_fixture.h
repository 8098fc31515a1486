#pragma once
// A fresh platform with the drawing layer reset before and after each test,
// and a check that the test left no context or object behind.
#include <gtest/gtest.h>

#include "platform/gdi/bitmaps.h"
#include "platform/gdi/device_context.h"
#include "platform/gdi/drawing.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/journal.h"
#include "platform/gdi/raster_ops.h"
#include "tests/support/temp_platform.h"

namespace gditest {

class GdiTest : public ovqtest::TempPlatform {
 protected:
  void SetUp() override {
    TempPlatform::SetUp();
    plat::resetGdi();
  }
  void TearDown() override {
    EXPECT_EQ(plat::liveDCCount(), 0) << "a context was not deleted";
    EXPECT_EQ(plat::liveObjectCount(), 0) << "an object was not deleted";
    plat::resetGdi();
    TempPlatform::TearDown();
  }
};

// A memory context over a white bitmap of 200 x 100 pixels, the journal
// cleared.
class Canvas : public GdiTest {
 protected:
  void SetUp() override {
    GdiTest::SetUp();
    dc = plat::createCompatibleDC(0);
    bitmap = plat::createBitmap(width, height, 1, 24, nullptr);
    old = plat::selectObject(dc, bitmap);
    ASSERT_NE(old, 0u);
    plat::patBlt(dc, 0, 0, width, height, plat::kWhiteness);
    plat::clearGdiJournal();
  }
  void TearDown() override {
    plat::selectObject(dc, old);
    plat::deleteObject(bitmap);
    plat::deleteDC(dc);
    GdiTest::TearDown();
  }

  int countPixels(plat::ColorRef color, plat::Rect area) {
    int n = 0;
    for (int y = area.top; y < area.bottom; ++y)
      for (int x = area.left; x < area.right; ++x) n += plat::getPixel(dc, x, y) == color;
    return n;
  }

  static constexpr int width = 200;
  static constexpr int height = 100;
  plat::HDC dc = 0;
  plat::HBITMAP bitmap = 0;
  plat::HGDIOBJ old = 0;
};

}  // namespace gditest
