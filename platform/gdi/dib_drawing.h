#pragma once
// Device-independent bitmaps drawn into a device context, stretched from a
// source rectangle of the bitmap to a destination rectangle, clipped to the
// context's clip, as a picture is drawn into its box. The bitmap comes as
// its header and colour table and, apart, its rows, each with the number of
// bytes it may be read from: nothing is read past them.
#include <cstddef>
#include <cstdint>

#include "platform/gdi/gdi_types.h"

namespace plat {

// The colour table holds colours (blue, green, red, unused per entry).
constexpr uint16_t kDibRgbColors = 0;

// The source rectangle is in bitmap pixels counted from the bitmap's lower
// left corner (its first stored row, for the usual bottom-up bitmap); the
// destination in logical units. Answers the number of source rows drawn,
// 0 when nothing could be drawn: an unknown context, a bitmap that cannot
// be read (bad header, bits shorter than the header asks, compressed), a
// colour usage other than kDibRgbColors, or an empty source or destination.
int32_t stretchDIBits(HDC dc, int32_t xDest, int32_t yDest, int32_t widthDest, int32_t heightDest, int32_t xSource,
                      int32_t ySource, int32_t widthSource, int32_t heightSource, const void* bits, size_t bitsSize,
                      const void* info, size_t infoSize, uint16_t usage, uint32_t rop);

// A whole packed bitmap (header, colour table, rows) stretched into the
// rectangle with kSrcCopy; the rows drawn, 0 on failure.
int32_t drawPackedDib(HDC dc, const Rect& rect, const uint8_t* dib, size_t size);

// Offers drawPackedDib to the libraries loaded at run time (through the
// system link), so that they can draw into the host's contexts. Every new
// context makes the offer.
void linkDibDrawing();

}  // namespace plat
