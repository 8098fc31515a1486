#pragma once
// A formatted field value drawn on the page: its parts as one text, drawn
// within the field's box with its alignment, font and colour on the page's
// text surface at a baseline. The areas of the page layout draw their fields
// through it.
#include <cstdint>
#include <string>

#include "engine/foundation/formatted_value_parts.h"

class FieldInReport;
struct PageLineResult;
struct PageSurfaces;

// The printed parts of a value in order, as one text.
std::string printedFieldText(const FormattedValueParts& parts);

// Where a text `textWidth` wide starts in the field's box `boxWidth` wide,
// from the box's left, by the field's alignment.
int16_t fieldTextStart(const FieldInReport& field, int16_t boxWidth, int32_t textWidth);

// Draws the text in the box from x (width wide) when the page is drawn; a
// character other than a blank (or an underlined or struck-out font under
// blanks) makes the line not blank.
void drawFieldText(const PageSurfaces& surfaces, FieldInReport& field, const std::string& text, int32_t x,
                   int16_t width, int16_t baseline, bool drawn, PageLineResult& result);
