#pragma once
// Drawing objects: pens, brushes, fonts and clip regions (bitmaps are in
// bitmaps.h), the stock objects, and selecting and deleting them. An object
// in use (selected into a context, or held by a saved context state) cannot
// be deleted: the delete fails and the object stays valid. Stock objects are
// never deleted; deleting one succeeds and does nothing.
#include <cstdint>

#include "platform/gdi/gdi_constants.h"
#include "platform/gdi/gdi_types.h"

namespace plat {

// A width of 0 draws one device pixel whatever the mapping. Unknown styles
// are refused (0).
HPEN createPen(uint16_t style, int32_t width, ColorRef color);
HPEN createPenIndirect(const LogPen& pen);
HBRUSH createSolidBrush(ColorRef color);
// Lines of the colour in a hatch style (kHsHorizontal ... kHsDiagCross);
// other styles are refused (0). Between the lines it paints the context's
// background colour, or nothing in the transparent background mode.
HBRUSH createHatchBrush(int16_t hatch, ColorRef color);
// The bitmap's first 8 x 8 pixels repeated (a smaller bitmap repeats
// itself); the brush keeps a copy, so the bitmap may be deleted. A
// monochrome bitmap paints in the context's text and background colours.
HBRUSH createPatternBrush(HBITMAP bitmap);
// Solid, null and hatched brushes; other styles are refused (0).
HBRUSH createBrushIndirect(const LogBrush& brush);
// The face name is cut to 31 bytes and terminated.
HFONT createFontIndirect(const LogFont& font);
HFONT createFont(int16_t height, int16_t width, int16_t escapement, int16_t orientation, int16_t weight,
                 uint8_t italic, uint8_t underline, uint8_t strikeOut, uint8_t charSet, uint8_t outPrecision,
                 uint8_t clipPrecision, uint8_t quality, uint8_t pitchAndFamily, const char* faceName);
// A rectangular region in device coordinates.
HRGN createRectRgn(int32_t left, int32_t top, int32_t right, int32_t bottom);

HGDIOBJ getStockObject(int index);

// Selects a pen, brush, font or bitmap (memory contexts only; a bitmap can be
// in one context at a time) and answers the object it replaces, 0 on failure.
// Selecting a region sets the clip region and answers its region type.
HGDIOBJ selectObject(HDC dc, HGDIOBJ object);
bool deleteObject(HGDIOBJ object);

// kObjPen ... kObjRegion, 0 for a handle that is no drawing object.
int getObjectType(HGDIOBJ object);
bool getLogPen(HPEN pen, LogPen* out);
bool getLogBrush(HBRUSH brush, LogBrush* out);
bool getLogFont(HFONT font, LogFont* out);
// The object of that type selected into the context, 0 when none.
HGDIOBJ getCurrentObject(HDC dc, int type);
bool getRgnBox(HRGN region, Rect* out);

}  // namespace plat
