/*
 * Reads font metrics and breaks text into lines. drawWrappedText handles one line per call and
 * keeps nothing between calls, so the caller moves the text on by the returned count and calls
 * again for the next line.
 */
#include "engine/foundation/text_layout.h"

#include "engine/foundation/string_helpers.h"
#include "platform/gdi/gdi_constants.h"
#include "platform/gdi/text.h"

namespace {

// The bottom of the clip rectangle of a line: everything below the top.
constexpr int32_t kLineClipBottom = 32767;

// A failed measurement counts as no width, so layout goes on as if the text took no room.
int32_t widthOf(plat::HDC dc, const char* text, int count) {
  plat::Size extent;
  if (!plat::getTextExtent(dc, text, count, &extent)) return 0;
  return extent.cx;
}

}  // namespace

bool getTextMetricsWithAverage(plat::HDC dc, plat::TextMetric* metrics) {
  if (!metrics || !plat::getTextMetrics(dc, metrics)) return false;
  if (metrics->aveCharWidth != 0) return true;
  metrics->aveCharWidth = metrics->maxCharWidth;
  if (metrics->aveCharWidth == 0) metrics->aveCharWidth = static_cast<int16_t>(widthOf(dc, "X", 1));
  return true;
}

int drawWrappedText(const char* text, plat::HDC drawDc, plat::HDC measureDc, int32_t x, int32_t rightEdge,
                    int32_t y, bool draw) {
  if (!text) return 0;
  int consumed = 0;
  while (text[consumed] != '\0') {
    const int start = consumed;
    const char* word = text + consumed;
    int length = wordLength(word);
    if (length > 0) {
      int32_t width = widthOf(measureDc, word, length);
      // With x at 0, the edge at 100, words of 60 and 50 and a blank of 5, the second word would
      // end at 115 and is left. Without the test on consumed, a too wide first word would return 0
      // and the caller would never advance.
      if (x + width > rightEdge && consumed > 0) break;
      if (draw) {
        plat::Rect clip{x, 0, rightEdge, kLineClipBottom};
        plat::extTextOut(drawDc, x, y, plat::kEtoClipped, &clip, word, length, nullptr);
      }
      x += width;
      consumed += length;
    }
    if (int lineBreak = lineBreakLength(text + consumed)) return consumed + lineBreak;
    int blanks = countLeadingBlanks(text + consumed);
    if (blanks > 0) {
      x += widthOf(measureDc, text + consumed, blanks);
      consumed += blanks;
    }
    // Blanks before a break go with it: "ab", a blank and a one-byte break return 4.
    if (int lineBreak = lineBreakLength(text + consumed)) return consumed + lineBreak;
    // Every byte is a word, a blank or a line break; this only guards the
    // loop should the scanners ever disagree.
    if (consumed == start) break;
  }
  return consumed;
}
