#pragma once
// The fonts printers draw with, as PDF knows them: each realized font at its
// device size is one simple TrueType font of the table, numbered from 1,
// with the advance of every character from 32 to 255 as the realizer
// measured it; the file it comes from is described once (its descriptor
// and, for a TrueType file, the file itself to embed).
#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gdi/font_realizer.h"

namespace plat {

constexpr int kPdfFirstChar = 32;
constexpr int kPdfLastChar = 255;

struct PdfFont {
  std::string file;
  int faceIndex = 0;
  double size = 1;    // em height in device pixels (the text's font size)
  double hscale = 1;  // em width over em height
  bool serif = false;
  // Thousandths of the em width, FirstChar to LastChar.
  double widths[kPdfLastChar - kPdfFirstChar + 1] = {};
  // The realized font's ascent and descent in thousandths of the em, for a
  // descriptor when the file can no longer be read.
  int ascent = 800;
  int descent = -200;
  // How cairo draws it (when content is played into a cairo recording):
  // the realizer's face (kept for the process) and its glyph of each byte.
  cairo_font_face_t* face = nullptr;
  uint32_t glyphs[256] = {};
};

// Whether the realized font's file can be embedded whole: one TrueType font
// (not a collection, not CFF outlines), at most 64 MiB, whose licence allows
// embedding. Text in other fonts is drawn as a picture, so it prints in its
// own typeface. Each file is looked at once.
bool pdfCanEmbed(const RealizedFont& font);

// The font's number in the table, adding it on first use.
uint32_t pdfFontFor(const RealizedFont& font);
// Null for a number the table does not have.
const PdfFont* pdfFont(uint32_t number);

// What a font descriptor says of a file, in thousandths of the em.
struct PdfFontFile {
  std::string postscriptName;
  int flags = 0;
  int bbox[4] = {};
  double italicAngle = 0;
  int ascent = 0;
  int descent = 0;
  int capHeight = 0;
  int stemV = 0;
  // The whole file when it is a single TrueType font; empty otherwise (the
  // font is then named but not embedded).
  std::vector<uint8_t> trueType;
};

// False when FreeType cannot open the face; `out` then holds a descriptor
// made from the realized font's own metrics, naming no file.
bool describeFontFile(const PdfFont& font, PdfFontFile* out);

}  // namespace plat
