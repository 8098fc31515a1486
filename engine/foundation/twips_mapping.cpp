/*
 * Converts between twips and display pixels by giving a display context the twips mapping and
 * letting GDI do the arithmetic. Each point conversion makes a context of its own and deletes it
 * on return. Sizes of one to five pixels come from a table shared by all callers, which is filled
 * through pixelsToTwips and stays until resetDisplayPixelCache clears it.
 */
#include "engine/foundation/twips_mapping.h"

#include <algorithm>

#include "platform/gdi/device_context.h"
#include "platform/gdi/mapping.h"

namespace {

constexpr int kCachedPixels = 5;

// The pixel count is the index, so entry 0 stays unused.
struct PixelCache {
  bool filled = false;
  int32_t width[kCachedPixels + 1] = {};
  int32_t height[kCachedPixels + 1] = {};
};

PixelCache& pixelCache() {
  static PixelCache cache;
  return cache;
}

// One display information context for the length of a conversion.
class DisplayTwipsIC {
 public:
  DisplayTwipsIC() : dc_(createDisplayTwipsIC()) {}
  ~DisplayTwipsIC() {
    if (dc_) plat::deleteDC(dc_);
  }
  // A copy would delete the same context a second time.
  DisplayTwipsIC(const DisplayTwipsIC&) = delete;
  DisplayTwipsIC& operator=(const DisplayTwipsIC&) = delete;
  plat::HDC get() const { return dc_; }

 private:
  plat::HDC dc_;
};

const PixelCache& filledPixelCache() {
  PixelCache& cache = pixelCache();
  if (cache.filled) return cache;
  for (int n = 1; n <= kCachedPixels; ++n) {
    plat::Point twips = pixelsToTwips(n, n);
    cache.width[n] = std::max<int32_t>(twips.x, 1);
    cache.height[n] = std::max<int32_t>(twips.y, 1);
  }
  // Set after the loop, so the table counts as filled only when all five sizes are in it.
  cache.filled = true;
  return cache;
}

}  // namespace

bool setTwipsMapping(plat::HDC dc, int16_t zoomPercent) {
  int32_t dpiX = plat::getDeviceCaps(dc, plat::kLogPixelsX);
  int32_t dpiY = plat::getDeviceCaps(dc, plat::kLogPixelsY);
  // Multiplying comes before dividing to keep the fraction: zoom 75 at 96 dpi gives 7200 / 100 =
  // 72, where 75 / 100 alone would be 0.
  int32_t viewportX = static_cast<int32_t>(zoomPercent) * dpiX / 100;
  int32_t viewportY = static_cast<int32_t>(zoomPercent) * dpiY / 100;
  // The mode has to be set first, because GDI ignores new extents in the fixed mapping modes.
  if (plat::setMapMode(dc, plat::kMmAnisotropic) == 0) return false;
  if (!plat::setWindowExt(dc, kTwipsPerInch, kTwipsPerInch)) return false;
  return plat::setViewportExt(dc, viewportX, viewportY);
}

plat::HDC createDisplayTwipsIC() {
  plat::HDC dc = plat::createIC("DISPLAY", nullptr, nullptr, nullptr);
  if (!dc) return 0;
  if (!setTwipsMapping(dc, 100)) {
    plat::deleteDC(dc);
    return 0;
  }
  return dc;
}

plat::Point twipsToPixels(int32_t x, int32_t y) {
  plat::Point point{x, y};
  DisplayTwipsIC ic;
  if (ic.get()) plat::lpToDp(ic.get(), &point, 1);
  return point;
}

plat::Point pixelsToTwips(int32_t x, int32_t y) {
  plat::Point point{x, y};
  DisplayTwipsIC ic;
  if (!ic.get() || !plat::dpToLp(ic.get(), &point, 1)) return {x, y};
  return {std::max<int32_t>(point.x, 0), std::max<int32_t>(point.y, 0)};
}

int32_t pixelWidthInTwips(int32_t pixels) {
  if (pixels <= 0) return 0;
  if (pixels <= kCachedPixels) return filledPixelCache().width[pixels];
  // The lower bound keeps a real pixel from vanishing on a display finer than one pixel per twip.
  return std::max<int32_t>(pixelsToTwips(pixels, pixels).x, 1);
}

int32_t pixelHeightInTwips(int32_t pixels) {
  if (pixels <= 0) return 0;
  if (pixels <= kCachedPixels) return filledPixelCache().height[pixels];
  return std::max<int32_t>(pixelsToTwips(pixels, pixels).y, 1);
}

int32_t roundTwipsUpToPixels(int32_t height) {
  if (height <= 0) return 0;
  // The pixel count is rounded up here: the drawing layer converts to the
  // nearest pixel, which would take a height of exactly one pixel plus
  // (one pixel - 1) to two pixels.
  DisplayTwipsIC ic;
  if (!ic.get()) return height;
  plat::Size window, viewport;
  if (!plat::getWindowExt(ic.get(), &window) || !plat::getViewportExt(ic.get(), &viewport)) return height;
  // At 96 dpi the extents are 1440 and 96. A height of 15 gives (1440 + 1439) / 1440 = 1 pixel, a
  // height of 16 gives (1536 + 1439) / 1440 = 2. The product is formed in 64 bits because a large
  // height would overflow 32.
  int64_t scaled = static_cast<int64_t>(height) * viewport.cy;
  int64_t pixels = (scaled + window.cy - 1) / window.cy;
  return pixelHeightInTwips(static_cast<int32_t>(std::min<int64_t>(pixels, INT32_MAX)));
}

void resetDisplayPixelCache() { pixelCache() = PixelCache{}; }
