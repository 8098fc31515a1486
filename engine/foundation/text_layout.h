#pragma once
// Measuring and laying out text on device contexts.
#include <cstdint>

#include "platform/gdi/gdi_types.h"

// The context's text metrics; when the font reports no average character
// width it is taken as the maximum character width or, when that is 0 too,
// as the width of "X". The success of reading the metrics.
bool getTextMetricsWithAverage(plat::HDC dc, plat::TextMetric* metrics);

// Lays out one line of the text from x up to the right edge, word by word,
// measuring on `measureDc`, and answers the number of bytes the line
// consumes; with `draw` the words are also drawn on `drawDc` at (x, y),
// clipped to the line. The first word is always taken, even when it is
// wider than the line; the blanks after the last word that fits belong to
// the line; a line break ends the line and belongs to it. A word that does
// not fit is left for the next line. A null text consumes nothing.
int drawWrappedText(const char* text, plat::HDC drawDc, plat::HDC measureDc, int32_t x, int32_t rightEdge,
                    int32_t y, bool draw);
