#pragma once
// Turns a logical font at a device size into a real font: fontconfig chooses
// the file, FreeType gives the metrics and the advance of every ANSI
// character, cairo draws with the same face. The usual face names map to
// metric-compatible free fonts (Arial and Helvetica to Liberation Sans, Times
// New Roman and Times to Liberation Serif, Courier New and Courier to
// Liberation Mono); an installed family is used by its own name; any other
// name falls back by the pitch and family asked for. The face reported back
// is the name the system would report: "Arial" for Arial, and the name of
// the fallback ("Arial", "Times New Roman", "Courier New") for an unknown face.
// Realized fonts are kept for later calls, a bounded number of them.
#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gdi/gdi_types.h"

namespace plat {

struct RealizedFont {
  std::string faceName;  // as the text-face query reports it
  std::string family;    // the fontconfig family drawn with
  std::string file;
  int faceIndex = 0;  // of the face in its file
  bool synthesizedBold = false;    // drawn emboldened: the file has no bold
  bool synthesizedItalic = false;  // drawn slanted: the file has no italic
  TextMetric metrics;    // device pixels
  int16_t advances[256] = {};
  uint32_t glyphs[256] = {};
  double emX = 0;  // em size in device pixels
  double emY = 0;
  double underlineOffset = 0;  // below the baseline
  double underlineThickness = 1;
  double strikeoutOffset = 0;  // above the baseline
  double strikeoutThickness = 1;
  cairo_font_face_t* face = nullptr;
  // Its number in the PDF font table once a printer has drawn with it
  // (pdf_fonts.h); 0 before.
  mutable uint32_t pdfFont = 0;
  // Whether a PDF can embed its file: -1 not yet known, else 0 or 1.
  mutable int8_t pdfEmbeddable = -1;
};

// deviceHeight and deviceWidth are the logical font's height and width
// converted to device pixels, the height keeping its sign (negative: the
// character height, positive: the cell height, 0: the default of 12 points).
// Null when no font at all can be had.
// The font answered stays valid until the next call (a bounded number of
// fonts is kept).
const RealizedFont* realizeFont(const LogFont& font, int32_t deviceHeight, int32_t deviceWidth, int dpiX,
                                int dpiY);
// How many realized fonts are kept now.
size_t realizedFontCount();

// The faces a context offers by name, as the text-face query reports them:
// every name the usual face names are realized under, each once.
std::vector<std::string> offeredFaceNames(bool printer);

// A printer realizes the system's sans-serif and serif screen faces with
// its own resident fonts, which keep their old names: "MS Sans Serif" is
// "Helv" and "MS Serif" is "Tms Rmn" there. Other faces are reported as they
// are.
const std::string& printerFaceName(const std::string& reported);

}  // namespace plat
