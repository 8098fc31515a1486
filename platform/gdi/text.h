#pragma once
// Text on a device context: colours, background, alignment, output, and
// measuring with the font selected into the context. Texts are ANSI (1252)
// with an explicit byte count. Measurements are in the context's logical
// units, taken from the real font at the context's resolution: a context
// measures exactly what it draws.
#include <cstdint>

#include "platform/gdi/gdi_constants.h"
#include "platform/gdi/gdi_types.h"

namespace plat {

// Each answers the previous value; an unknown context answers 0 (the
// alignment call 0 too, which is also TA_LEFT|TA_TOP).
ColorRef setTextColor(HDC dc, ColorRef color);
ColorRef getTextColor(HDC dc);
ColorRef setBkColor(HDC dc, ColorRef color);
ColorRef getBkColor(HDC dc);
int setBkMode(HDC dc, int mode);  // kTransparent or kOpaque; others refused (0)
int getBkMode(HDC dc);
uint16_t setTextAlign(HDC dc, uint16_t align);
uint16_t getTextAlign(HDC dc);

bool textOut(HDC dc, int32_t x, int32_t y, const char* text, int count);
// Options kEtoOpaque (fill the rectangle with the background colour) and
// kEtoClipped (clip the text to it); the rectangle is logical and may be
// null. dx, when given, holds the logical advance of each character.
bool extTextOut(HDC dc, int32_t x, int32_t y, uint16_t options, const Rect* rect, const char* text, int count,
                const int32_t* dx);

bool getTextExtent(HDC dc, const char* text, int count, Size* out);
bool getTextMetrics(HDC dc, TextMetric* out);
// The face of the realized font, cut to size - 1 bytes; the number of bytes
// copied, 0 on failure. A printer reports its resident fonts under their own
// names ("Helv" for "MS Sans Serif", "Tms Rmn" for "MS Serif").
int getTextFace(HDC dc, char* buffer, int size);
// Logical advances of the characters first..last.
bool getCharWidth(HDC dc, uint8_t first, uint8_t last, int32_t* widths);

}  // namespace plat
