/*
 * Converts points and lengths between logical and device units by the ratio of viewport to window
 * extent, rounding each result through one helper. A mode either sets the extents itself or leaves
 * them to the caller, and the isotropic mode then shrinks the viewport to keep both axes in step.
 * The functions taking a context handle apply this to the mapping in that context's state, with
 * the resolution from its metrics.
 */
#include "platform/gdi/mapping.h"

#include <cstdint>
#include <cstdlib>

#include "platform/gdi/device_context_state.h"

namespace plat {

int32_t mulDiv(int32_t a, int32_t b, int32_t c) {
  if (c == 0) return -1;
  int64_t n = static_cast<int64_t>(a) * b;
  bool negative = (n < 0) != (c < 0);
  int64_t an = n < 0 ? -n : n;
  // Widened before negating, since the lowest 32-bit value has no positive counterpart in 32 bits.
  int64_t ac = c < 0 ? -static_cast<int64_t>(c) : c;
  // Rounds the magnitudes and puts the sign back afterwards: -5 * 1 / 2 gives (5 + 1) / 2 = 3, so
  // -3.
  int64_t q = (an + ac / 2) / ac;
  return static_cast<int32_t>(negative ? -q : q);
}

bool Mapping::setMode(int mode, int dpiX, int dpiY) {
  // Units per logical inch of each fixed mode; y grows upward in all of them.
  int32_t perInch = 0;
  switch (mode) {
    case kMmText:
      windowExt_ = {1, 1};
      viewportExt_ = {1, 1};
      mode_ = mode;
      return true;
    case kMmLoMetric: perInch = 254; break;
    case kMmHiMetric: perInch = 2540; break;
    case kMmLoEnglish: perInch = 100; break;
    case kMmHiEnglish: perInch = 1000; break;
    case kMmTwips: perInch = 1440; break;
    // Both free modes start from the extents already in place, so y still grows upward when the
    // mode before was a metric one.
    case kMmIsotropic:
      mode_ = mode;
      keepIsotropic(dpiX, dpiY);
      return true;
    case kMmAnisotropic:
      mode_ = mode;
      return true;
    default:
      return false;
  }
  mode_ = mode;
  windowExt_ = {perInch, perInch};
  // kMmLoMetric at 96 dpi gives window 254, 254 and viewport 96, -96, so with zero origins logical
  // y 508 lands at device y -192.
  viewportExt_ = {dpiX, -dpiY};
  return true;
}

bool Mapping::setWindowExt(int32_t x, int32_t y, int dpiX, int dpiY) {
  if (mode_ != kMmIsotropic && mode_ != kMmAnisotropic) return true;
  if (x == 0 || y == 0) return false;
  windowExt_ = {x, y};
  // This may overwrite the viewport extent, and the requested one is not kept, so in the isotropic
  // mode the window extent goes first. From extents of 1, 1 at equal dpi, window 100, 50 then
  // viewport 200, 100 keeps 200, 100; the other order shrinks the viewport to 100, 100 and then to
  // 100, 50.
  keepIsotropic(dpiX, dpiY);
  return true;
}

bool Mapping::setViewportExt(int32_t x, int32_t y, int dpiX, int dpiY) {
  if (mode_ != kMmIsotropic && mode_ != kMmAnisotropic) return true;
  if (x == 0 || y == 0) return false;
  viewportExt_ = {x, y};
  keepIsotropic(dpiX, dpiY);
  return true;
}

// In the isotropic mode a logical unit has the same physical size along both
// axes: the axis with the larger scale is shrunk to the other's.
void Mapping::keepIsotropic(int dpiX, int dpiY) {
  if (mode_ != kMmIsotropic || dpiX <= 0 || dpiY <= 0) return;
  int64_t wx = std::llabs(windowExt_.cx), wy = std::llabs(windowExt_.cy);
  int64_t vx = std::llabs(viewportExt_.cx), vy = std::llabs(viewportExt_.cy);
  // Inches per logical unit compared without division: vx/(wx*dpiX) vs vy/(wy*dpiY).
  int64_t sx = vx * wy * dpiY;
  int64_t sy = vy * wx * dpiX;
  if (sx == sy) return;
  auto scaled = [](int64_t a, int64_t b, int64_t c) {
    int64_t q = (a * b + c / 2) / c;
    // A viewport extent must not reach 0, because toLogical divides by it.
    if (q < 1) q = 1;
    return static_cast<int32_t>(q > INT32_MAX ? INT32_MAX : q);
  };
  if (sx > sy) {
    int32_t nx = scaled(vy * dpiX, wx, wy * dpiY);
    viewportExt_.cx = viewportExt_.cx < 0 ? -nx : nx;
  } else {
    int32_t ny = scaled(vx * dpiY, wy, wx * dpiX);
    viewportExt_.cy = viewportExt_.cy < 0 ? -ny : ny;
  }
}

Point Mapping::toDevice(Point p) const {
  return {mulDiv(p.x - windowOrg_.x, viewportExt_.cx, windowExt_.cx) + viewportOrg_.x,
          mulDiv(p.y - windowOrg_.y, viewportExt_.cy, windowExt_.cy) + viewportOrg_.y};
}

// Rounding makes the round trip lossy: in kMmLoMetric at 96 dpi, logical 1 becomes device 0 and
// comes back as 0.
Point Mapping::toLogical(Point p) const {
  return {mulDiv(p.x - viewportOrg_.x, windowExt_.cx, viewportExt_.cx) + windowOrg_.x,
          mulDiv(p.y - viewportOrg_.y, windowExt_.cy, viewportExt_.cy) + windowOrg_.y};
}

// A short nonzero width can round to 0, so a caller that needs at least one pixel has to ensure
// it.
int32_t Mapping::widthToDevice(int32_t w) const {
  return std::abs(mulDiv(w, viewportExt_.cx, windowExt_.cx));
}
int32_t Mapping::heightToDevice(int32_t h) const {
  return std::abs(mulDiv(h, viewportExt_.cy, windowExt_.cy));
}
int32_t Mapping::widthToLogical(int32_t w) const {
  return std::abs(mulDiv(w, windowExt_.cx, viewportExt_.cx));
}
int32_t Mapping::heightToLogical(int32_t h) const {
  return std::abs(mulDiv(h, windowExt_.cy, viewportExt_.cy));
}

// ---- calls on a device context ----

namespace {

template <typename T>
bool readMapping(HDC dc, T* out, T (Mapping::*getter)() const) {
  DeviceContext* d = findDC(dc);
  if (!d || !out) return false;
  *out = (d->state.mapping.*getter)();
  return true;
}

}  // namespace

int setMapMode(HDC dc, int mode) {
  DeviceContext* d = findDC(dc);
  if (!d) return 0;
  int previous = d->state.mapping.mode();
  if (!d->state.mapping.setMode(mode, d->metrics.dpiX, d->metrics.dpiY)) return 0;
  return previous;
}

int getMapMode(HDC dc) {
  DeviceContext* d = findDC(dc);
  return d ? d->state.mapping.mode() : 0;
}

bool setWindowExt(HDC dc, int32_t x, int32_t y, Size* previous) {
  DeviceContext* d = findDC(dc);
  if (!d) return false;
  // Filled in before the new extent is checked, so it is written even when a zero extent is
  // refused.
  if (previous) *previous = d->state.mapping.windowExt();
  return d->state.mapping.setWindowExt(x, y, d->metrics.dpiX, d->metrics.dpiY);
}

bool setViewportExt(HDC dc, int32_t x, int32_t y, Size* previous) {
  DeviceContext* d = findDC(dc);
  if (!d) return false;
  // In the isotropic mode this is the extent after shrinking, which can differ from the one last
  // asked for.
  if (previous) *previous = d->state.mapping.viewportExt();
  return d->state.mapping.setViewportExt(x, y, d->metrics.dpiX, d->metrics.dpiY);
}

bool setWindowOrg(HDC dc, int32_t x, int32_t y, Point* previous) {
  DeviceContext* d = findDC(dc);
  if (!d) return false;
  if (previous) *previous = d->state.mapping.windowOrg();
  d->state.mapping.setWindowOrg(x, y);
  return true;
}

bool setViewportOrg(HDC dc, int32_t x, int32_t y, Point* previous) {
  DeviceContext* d = findDC(dc);
  if (!d) return false;
  if (previous) *previous = d->state.mapping.viewportOrg();
  d->state.mapping.setViewportOrg(x, y);
  return true;
}

bool getWindowExt(HDC dc, Size* out) { return readMapping(dc, out, &Mapping::windowExt); }
bool getViewportExt(HDC dc, Size* out) { return readMapping(dc, out, &Mapping::viewportExt); }
bool getWindowOrg(HDC dc, Point* out) { return readMapping(dc, out, &Mapping::windowOrg); }
bool getViewportOrg(HDC dc, Point* out) { return readMapping(dc, out, &Mapping::viewportOrg); }

bool lpToDp(HDC dc, Point* points, int count) {
  DeviceContext* d = findDC(dc);
  // A null array is accepted when count is zero or negative, as nothing is converted then.
  if (!d || (count > 0 && !points)) return false;
  for (int i = 0; i < count; ++i) points[i] = d->state.mapping.toDevice(points[i]);
  return true;
}

bool dpToLp(HDC dc, Point* points, int count) {
  DeviceContext* d = findDC(dc);
  if (!d || (count > 0 && !points)) return false;
  for (int i = 0; i < count; ++i) points[i] = d->state.mapping.toLogical(points[i]);
  return true;
}

}  // namespace plat
