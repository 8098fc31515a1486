#pragma once
// The clip rectangle of a device context. Clipping is kept as one rectangle
// in device pixels (or none); regions are rectangles. The calls answer the
// region type of the new clip: kSimpleRegion, kNullRegion when it is empty,
// kRegionError for an unknown context.
#include <cstdint>

#include "platform/gdi/gdi_types.h"

namespace plat {

// Narrows the clip to the rectangle given in logical coordinates.
int intersectClipRect(HDC dc, int32_t left, int32_t top, int32_t right, int32_t bottom);
// Copies the region as the new clip; region 0 removes the clip.
int selectClipRgn(HDC dc, HRGN region);
// The clip's bounds in logical coordinates (the whole device when unclipped).
int getClipBox(HDC dc, Rect* out);

}  // namespace plat
