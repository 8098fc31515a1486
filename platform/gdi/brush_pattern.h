#pragma once
// How brushes paint, shared by the fills of the drawing calls and the
// pattern of the raster operations; not meant for the layer's callers.
//
// A brush repeats an 8 x 8 tile of device pixels from the device origin. A
// solid brush paints its colour everywhere. A hatched brush paints its
// colour on the hatch lines and, between them, the context's background
// colour, or nothing in the transparent background mode. A pattern brush
// paints the pixels of its bitmap; a monochrome bitmap takes the context's
// text colour for black and its background colour for white. A null brush
// paints nothing.
#include <cairo.h>

#include <cstdint>

#include "platform/gdi/device_context_state.h"

namespace plat {

constexpr int kBrushTileSize = 8;

// The colour the brush gives the device pixel (x, y); false where it leaves
// the pixel as it is.
bool brushPixel(const GdiObject& brush, const DcState& state, int32_t x, int32_t y, ColorRef* out);
// Makes the brush the source of the next cairo fill, in device pixels;
// false, with the source unchanged, when the brush paints nothing.
bool setBrushSource(cairo_t* cr, HBRUSH brush, const DcState& state);
// The first 8 x 8 pixels of a bitmap (repeated when it is smaller), kept by
// a pattern brush so that the bitmap may go; null when there is no bitmap.
cairo_surface_t* copyBrushTile(HBITMAP bitmap, uint8_t* bitsPixel);

}  // namespace plat
