#pragma once
// Lines and shapes with the context's pen and brush, filled rectangles, and
// single pixels. Coordinates are logical; right and bottom edges are outside
// the shape, as the system draws them. Each call answers false, and draws
// nothing, for an unknown context, an information context or a printer
// outside a page.
#include <cstdint>

#include "platform/gdi/gdi_types.h"

namespace plat {

// Moves the current position; the previous one goes to `previous`.
bool moveTo(HDC dc, int32_t x, int32_t y, Point* previous = nullptr);
bool getCurrentPosition(HDC dc, Point* out);
// A line from the current position to (x, y), which becomes current.
bool lineTo(HDC dc, int32_t x, int32_t y);
bool rectangle(HDC dc, int32_t left, int32_t top, int32_t right, int32_t bottom);
bool ellipse(HDC dc, int32_t left, int32_t top, int32_t right, int32_t bottom);
// The rectangle filled with the brush, no outline.
bool fillRect(HDC dc, const Rect& rect, HBRUSH brush);
// A border one logical unit wide (at least a device pixel) in the brush.
bool frameRect(HDC dc, const Rect& rect, HBRUSH brush);

// The colour of a device pixel at a logical point; 0xFFFFFFFF outside the
// surface or for a context without pixels.
ColorRef getPixel(HDC dc, int32_t x, int32_t y);
bool setPixel(HDC dc, int32_t x, int32_t y, ColorRef color);

}  // namespace plat
