#pragma once
// Block transfers between contexts and pattern fills, with ternary raster
// operations (kSrcCopy, kSrcAnd, kPatCopy, kDstInvert, ...). On pixel
// surfaces every raster operation is computed bit by bit from pattern,
// source and destination; a 1-bit source takes the destination's text colour
// for black and background colour for white. On a printer page only
// kSrcCopy and the operations without a source and destination (kPatCopy,
// kBlackness, kWhiteness) can be drawn; others answer false.
#include <cstdint>

#include "platform/gdi/gdi_types.h"

namespace plat {

bool bitBlt(HDC dest, int32_t x, int32_t y, int32_t width, int32_t height, HDC source, int32_t xSource,
            int32_t ySource, uint32_t rop);
bool stretchBlt(HDC dest, int32_t x, int32_t y, int32_t width, int32_t height, HDC source, int32_t xSource,
                int32_t ySource, int32_t widthSource, int32_t heightSource, uint32_t rop);
// The copy of stretchBlt without its journal record, for calls that record
// themselves (stretchDIBits).
bool stretchBltUnrecorded(HDC dest, int32_t x, int32_t y, int32_t width, int32_t height, HDC source,
                          int32_t xSource, int32_t ySource, int32_t widthSource, int32_t heightSource, uint32_t rop);
bool patBlt(HDC dc, int32_t x, int32_t y, int32_t width, int32_t height, uint32_t rop);

}  // namespace plat
