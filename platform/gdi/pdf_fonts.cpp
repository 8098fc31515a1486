#include "platform/gdi/pdf_fonts.h"

#include "platform/gdi/gdi_constants.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <map>

namespace plat {
namespace {

struct FontTable {
  std::map<std::string, uint32_t> numbers;
  std::deque<PdfFont> fonts;  // number n at n - 1; they stay where they are
};

FontTable& table() {
  static FontTable t;
  return t;
}

std::string keyOf(const RealizedFont& rf) {
  char sizes[96];
  std::snprintf(sizes, sizeof sizes, "|%a|%a|%d%d", rf.emX, rf.emY, rf.synthesizedBold, rf.synthesizedItalic);
  return rf.file + "#" + std::to_string(rf.faceIndex) + sizes;
}

FT_Library freetype() {
  static FT_Library library = nullptr;
  if (!library && FT_Init_FreeType(&library) != 0) library = nullptr;
  return library;
}

bool readWholeFile(const std::string& path, std::vector<uint8_t>* out) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  uint8_t buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) out->insert(out->end(), buffer, buffer + n);
  bool ok = !std::ferror(f);
  std::fclose(f);
  return ok;
}

// A file holding one TrueType font (not a collection, not CFF outlines).
bool isSingleTrueType(const std::vector<uint8_t>& data) {
  if (data.size() < 12) return false;
  uint32_t tag = static_cast<uint32_t>(data[0]) << 24 | data[1] << 16 | data[2] << 8 | data[3];
  return tag == 0x00010000 || tag == 0x74727565;  // 1.0 or "true"
}

std::string cleanName(const char* name) {
  std::string out;
  for (const char* p = name; p && *p; ++p) {
    unsigned char c = static_cast<unsigned char>(*p);
    if (c > 32 && c < 127 && c != '/' && c != '(' && c != ')' && c != '[' && c != ']' && c != '<' && c != '>' &&
        c != '{' && c != '}' && c != '%' && c != '#') {
      out += static_cast<char>(c);
    }
  }
  return out.empty() ? std::string("Font") : out;
}

}  // namespace

uint32_t pdfFontFor(const RealizedFont& rf) {
  if (rf.pdfFont) return rf.pdfFont;
  FontTable& t = table();
  std::string key = keyOf(rf);
  auto it = t.numbers.find(key);
  if (it != t.numbers.end()) return rf.pdfFont = it->second;
  PdfFont font;
  font.file = rf.file;
  font.faceIndex = rf.faceIndex;
  font.size = rf.emY;
  font.hscale = rf.emX / rf.emY;
  font.serif = (rf.metrics.pitchAndFamily & 0xF0) == kFfRoman;
  for (int c = kPdfFirstChar; c <= kPdfLastChar; ++c) font.widths[c - kPdfFirstChar] = rf.advances[c] * 1000.0 / rf.emX;
  font.face = rf.face;
  std::copy(std::begin(rf.glyphs), std::end(rf.glyphs), font.glyphs);
  t.fonts.push_back(std::move(font));
  uint32_t number = static_cast<uint32_t>(t.fonts.size());
  t.numbers.emplace(std::move(key), number);
  return rf.pdfFont = number;
}

const PdfFont* pdfFont(uint32_t number) {
  FontTable& t = table();
  if (number == 0 || number > t.fonts.size()) return nullptr;
  return &t.fonts[number - 1];
}

bool describeFontFile(const PdfFont& font, PdfFontFile* out) {
  FT_Library library = freetype();
  FT_Face face = nullptr;
  if (!library || FT_New_Face(library, font.file.c_str(), font.faceIndex, &face) != 0) return false;
  double upem = face->units_per_EM ? face->units_per_EM : 2048;
  auto units = [upem](double v) { return static_cast<int>(std::lround(v * 1000.0 / upem)); };
  out->postscriptName = cleanName(FT_Get_Postscript_Name(face));
  bool italic = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
  out->flags = 32 | (FT_IS_FIXED_WIDTH(face) ? 1 : 0) | (font.serif ? 2 : 0) | (italic ? 64 : 0);
  out->bbox[0] = units(face->bbox.xMin);
  out->bbox[1] = units(face->bbox.yMin);
  out->bbox[2] = units(face->bbox.xMax);
  out->bbox[3] = units(face->bbox.yMax);
  auto* post = static_cast<TT_Postscript*>(FT_Get_Sfnt_Table(face, FT_SFNT_POST));
  out->italicAngle = post ? post->italicAngle / 65536.0 : 0;
  out->ascent = units(face->ascender);
  out->descent = units(face->descender);
  auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  out->capHeight = os2 && os2->version >= 2 && os2->sCapHeight ? units(os2->sCapHeight) : out->ascent;
  // The file tells no stem width; the usual estimate from the weight class.
  double weight = os2 ? os2->usWeightClass : ((face->style_flags & FT_STYLE_FLAG_BOLD) ? 700 : 400);
  out->stemV = static_cast<int>(std::lround(10 + 220 * std::pow(std::max(0.0, weight - 50) / 900, 2)));
  FT_Done_Face(face);
  std::vector<uint8_t> data;
  if (font.faceIndex == 0 && readWholeFile(font.file, &data) && isSingleTrueType(data)) out->trueType = std::move(data);
  return true;
}

}  // namespace plat
