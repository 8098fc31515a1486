#pragma once
// A placed field's value drawn inside its border on a page: the background,
// the text, the four side lines and the drop shadow. Lengths are twips; y
// grows downward. The page layout calls drawBorderedField for each value; the
// other operations are its steps, open to the section drawing that shares
// them.
#include <cstdint>

#include "engine/foundation/formatted_value_parts.h"
#include "engine/report/placed/field_border.h"
#include "platform/gdi/gdi_types.h"

// The light grey of the lines of a layout sample.
constexpr uint32_t kSampleLineColor = 0x00C0C0C0;

// Draws the value in its box from left to right, its text on the baseline.
// fieldAscent and fieldDescent are those of the field's font, lineFontAscent
// and lineFontDescent the largest of the field's text line, all on the
// printer. sampleMode 1 draws the layout sample: no background, grey lines.
// Answers 0 after drawing; when the box is too narrow for its border, the
// right edge the box would need (left + leftRoom + rightRoom) and nothing is
// drawn.
int16_t drawBorderedField(const FieldBorder& border, const FormattedValueParts& parts, plat::HDC drawing,
                          plat::HDC measuring, int16_t sampleMode, int16_t left, int16_t right, int16_t fieldAscent,
                          int16_t fieldDescent, int16_t lineFontAscent, int16_t lineFontDescent, int16_t baseline);

// Fills the rectangle, and 20 twips beyond its right and bottom edges, with a
// solid brush of the colour and no outline; nothing when no brush is made.
void fillBackground(plat::HDC dc, uint32_t colour, const plat::Rect& rect);

// One side: a line from `from` to `to` with the pen of the kind, and for a
// double line a second one from `secondFrom` to `secondTo`. Unknown kinds
// draw nothing.
void drawBorderLine(plat::HDC dc, uint32_t colour, uint16_t kind, plat::Point from, plat::Point to,
                    plat::Point secondFrom, plat::Point secondTo);

// The shadow 60 twips deep right of and below the outer rectangle.
void drawShadow(plat::HDC dc, uint32_t colour, const plat::Rect& outer);

// Top, right, bottom and left sides along the outer rectangle (a double
// line's second line along the inner one), then the shadow.
void drawBorderLines(const FieldBorder& border, plat::HDC dc, uint32_t colour, const plat::Rect& outer,
                     const plat::Rect& inner);
