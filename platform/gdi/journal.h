#pragma once
// A journal of the drawing calls, for tests: every call that draws, writes
// text or moves a print job on appends one record with the call's name, its
// context, its coordinates as the caller gave them (logical units) and its
// text; a text call also keeps the text alignment it was drawn with. A call
// that draws nothing because it fails (an unknown context, an information
// context, a printer outside a page) is not recorded.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gdi/gdi_types.h"

namespace plat {

struct GdiCall {
  std::string op;  // "TextOut", "ExtTextOut", "LineTo", "Rectangle", "BitBlt", "StartPage", ...
  HDC dc = 0;
  std::vector<int32_t> args;
  std::string text;  // ANSI, as passed
  uint16_t textAlign = 0;  // TextOut and ExtTextOut: the context's SetTextAlign value
  // Lines, shapes, fills, pixels and pattern copies: the pen and brush
  // selected into the context when the call drew (style, width and colour as
  // created), and the current position before the call (where LineTo starts
  // its line).
  LogPen pen;
  LogBrush brush;
  Point from;
};

const std::vector<GdiCall>& gdiJournal();
void clearGdiJournal();
// Recording is on unless switched off; the journal keeps at most this many
// records and drops later ones (a long print run must not eat memory).
void setGdiJournalEnabled(bool enabled);
bool gdiJournalEnabled();
constexpr size_t kGdiJournalLimit = 100000;

void recordGdiCall(const char* op, HDC dc, std::vector<int32_t> args, std::string text = {}, uint16_t textAlign = 0);
void recordGdiCall(GdiCall call);

}  // namespace plat
