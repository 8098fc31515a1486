#pragma once
// Listing the fonts a device context offers: each face once, or each style
// of one face, with its logical-font record and its metrics at the face's
// default size (12 points) in the context's logical units.
#include <cstdint>
#include <functional>

#include "platform/gdi/gdi_types.h"

namespace plat {

// Kinds of font an enumeration reports.
constexpr int kRasterFontType = 0x0001;
constexpr int kDeviceFontType = 0x0002;
constexpr int kTrueTypeFontType = 0x0004;

// Answers 0 to stop the enumeration.
using FontEnumProc = std::function<int(const LogFont& font, const TextMetric& metrics, int fontType)>;

// With no face (null or empty), one call per face the context offers; with a
// face, one call per style of it (regular, italic, bold, bold italic), none
// for a face it does not offer (names compared blind to case). The answer is
// the last value the procedure returned, 1 when it was never called, and -1
// for an unknown context.
int enumFonts(HDC dc, const char* face, const FontEnumProc& proc);

}  // namespace plat
