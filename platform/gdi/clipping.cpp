/*
 * Keeps the clip in device pixels inside the context's state, so saving and restoring a context
 * carries it along. The `clipped` flag tells an empty clip, which hides all drawing, from no clip,
 * where the device bounds stand in. Rectangles are mapped on the way in and the clip box is mapped
 * back on the way out.
 */
#include "platform/gdi/clipping.h"

#include <algorithm>

#include "platform/gdi/device_context_state.h"
#include "platform/gdi/gdi_constants.h"

namespace plat {
namespace {

Rect deviceBounds(const DeviceContext& dc) { return {0, 0, dc.metrics.horzRes, dc.metrics.vertRes}; }

// Across, 0..10 and 20..30 would give left 20 and right 10; such an inverted result becomes the
// zero rectangle.
Rect intersect(const Rect& a, const Rect& b) {
  Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  if (r.empty()) return {};
  return r;
}

int typeOf(const Rect& r) { return r.empty() ? kNullRegion : kSimpleRegion; }

}  // namespace

int intersectClipRect(HDC dc, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  DeviceContext* d = findDC(dc);
  if (!d) return kRegionError;
  Rect r = toDeviceRect(*d, {left, top, right, bottom});
  Rect current = d->state.clipped ? d->state.clip : deviceBounds(*d);
  d->state.clip = intersect(current, r);
  d->state.clipped = true;
  return typeOf(d->state.clip);
}

int selectClipRgn(HDC dc, HRGN region) {
  DeviceContext* d = findDC(dc);
  if (!d) return kRegionError;
  if (region == 0) {
    d->state.clipped = false;
    d->state.clip = {};
    return kSimpleRegion;
  }
  GdiObject* r = findObject(region, ObjectKind::Region);
  if (!r) return kRegionError;
  d->state.clip = r->region.empty() ? Rect{} : r->region;
  d->state.clipped = true;
  return typeOf(d->state.clip);
}

int getClipBox(HDC dc, Rect* out) {
  DeviceContext* d = findDC(dc);
  if (!d || !out) return kRegionError;
  Rect c = d->state.clipped ? d->state.clip : deviceBounds(*d);
  // A mapping with a flipped axis swaps the corners, so they are ordered again below.
  Point a = d->state.mapping.toLogical({c.left, c.top});
  Point b = d->state.mapping.toLogical({c.right, c.bottom});
  *out = {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
  return typeOf(c);
}

}  // namespace plat
