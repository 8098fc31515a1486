#pragma once
// A formatted value laid out in a field's box and drawn there. Widths are
// those of the reserve texts taken on the measuring context (the printer's
// information context during page layout), so a column of values lines up
// whether or not a value is negative or carries its symbol; the print texts
// are what is drawn. The drawing and measuring contexts may be the same.
//
// Decimal alignment is laid out and drawn as right alignment: the floating
// parts and the body end at the box's right edge (or at the fixed-right
// part).
#include <cstdint>

#include "engine/foundation/formatted_value_parts.h"
#include "platform/gdi/gdi_types.h"

// The horizontal extent the value covers inside the box from left to right.
void measureFormattedValue(const FormattedValueParts& parts, plat::HDC measuring, int16_t left, int16_t right,
                           int16_t& textLeft, int16_t& textRight);

// Draws the print texts inside the box on the baseline, each clipped to its
// side of the box.
void drawFormattedValue(const FormattedValueParts& parts, plat::HDC drawing, plat::HDC measuring, int16_t left,
                        int16_t right, int16_t baseline);
