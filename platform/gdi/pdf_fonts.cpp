/*
 * Gives realized fonts numbers in one process-wide table and answers, from their files, what a PDF
 * writer needs to describe or embed them. pdfFontFor adds an entry on first use and notes its
 * number in the realized font; pdfFont finds the entry again by that number, and describeFontFile
 * then opens the file through FreeType for the descriptor. pdfCanEmbed and describeFontFile both
 * rely on embeddableFile, so a file is judged by the same tests when text is drawn and when it is
 * loaded. The table, the FreeType library and the embedding answers are function statics that last
 * for the process.
 */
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

#include <sys/stat.h>

namespace plat {
namespace {

struct FontTable {
  std::map<std::string, uint32_t> numbers;
  // push_back on a deque leaves references to its elements valid, so pointers handed out by
  // pdfFont survive later additions. A vector could move the fonts and break them.
  std::deque<PdfFont> fonts;  // number n at n - 1; they stay where they are
};

FontTable& table() {
  static FontTable t;
  return t;
}

std::string keyOf(const RealizedFont& rf) {
  char sizes[96];
  // %a writes the exact binary value of each size. A rounded decimal could give two nearly equal
  // sizes one key, and the second would then get the first one's widths.
  std::snprintf(sizes, sizeof sizes, "|%a|%a|%d%d", rf.emX, rf.emY, rf.synthesizedBold, rf.synthesizedItalic);
  return rf.file + "#" + std::to_string(rf.faceIndex) + sizes;
}

FT_Library freetype() {
  static FT_Library library = nullptr;
  // After a failed start the pointer stays null, so callers must test it; the next call tries
  // again.
  if (!library && FT_Init_FreeType(&library) != 0) library = nullptr;
  return library;
}

// A font file larger than this is not embedded (its text becomes a picture).
constexpr long kMostEmbeddedBytes = 64L << 20;

// The whole file, when it is no larger than kMostEmbeddedBytes.
bool readWholeFile(const std::string& path, std::vector<uint8_t>* out) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  uint8_t buffer[65536];
  size_t n;
  bool ok = true;
  while (ok && (n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
    out->insert(out->end(), buffer, buffer + n);
    // The size is checked again while reading because the file may have grown since it was
    // measured. On failure `out` can hold part of the file, so the caller must drop it.
    ok = out->size() <= static_cast<size_t>(kMostEmbeddedBytes);
  }
  ok = ok && !std::ferror(f);
  std::fclose(f);
  return ok;
}

// A file holding one TrueType font (not a collection, not CFF outlines), of
// a size that is embedded.
bool isSingleTrueTypeFile(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 12 || st.st_size > kMostEmbeddedBytes) {
    return false;
  }
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  uint8_t head[4] = {};
  const bool read = std::fread(head, 1, 4, f) == 4;
  std::fclose(f);
  // The tag is put together from the high byte down, as sfnt files store it: bytes 00 01 00 00
  // give 0x00010000. Collections ("ttcf") and CFF fonts ("OTTO") fail the test below.
  uint32_t tag = static_cast<uint32_t>(head[0]) << 24 | head[1] << 16 | head[2] << 8 | head[3];
  return read && (tag == 0x00010000 || tag == 0x74727565);  // 1.0 or "true"
}

// The licence bits of the OS/2 table: 2 alone forbids embedding.
constexpr uint16_t kLicenceMask = 0x000F;
constexpr uint16_t kRestrictedLicence = 0x0002;

std::string cleanName(const char* name) {
  std::string out;
  for (const char* p = name; p && *p; ++p) {
    unsigned char c = static_cast<unsigned char>(*p);
    // Blanks, delimiters and '#' have a meaning of their own in PDF syntax and would break a name
    // written as it is. "Foo Bar(1)" becomes "FooBar1"; a null name, or one with nothing left,
    // becomes "Font".
    if (c > 32 && c < 127 && c != '/' && c != '(' && c != ')' && c != '[' && c != ']' && c != '<' && c != '>' &&
        c != '{' && c != '}' && c != '%' && c != '#') {
      out += static_cast<char>(c);
    }
  }
  return out.empty() ? std::string("Font") : out;
}

bool embeddableFile(const std::string& file, int faceIndex) {
  if (faceIndex != 0 || !isSingleTrueTypeFile(file)) return false;
  FT_Library library = freetype();
  FT_Face face = nullptr;
  if (!library || FT_New_Face(library, file.c_str(), 0, &face) != 0) return false;
  auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  // The masked bits must equal 2 for a refusal: 0x0102 gives 2 and is refused, 0x0006 gives 6 and
  // is allowed. The table belongs to the face, so it is read before FT_Done_Face.
  const bool allowed = !os2 || (os2->fsType & kLicenceMask) != kRestrictedLicence;
  FT_Done_Face(face);
  return allowed;
}

}  // namespace

bool pdfCanEmbed(const RealizedFont& rf) {
  // Two caches work here: a negative pdfEmbeddable means this font has not asked yet, and the map
  // shares one answer among all sizes of the same file and face.
  if (rf.pdfEmbeddable >= 0) return rf.pdfEmbeddable != 0;
  static std::map<std::string, bool> known;
  const std::string key = rf.file + "#" + std::to_string(rf.faceIndex);
  auto it = known.find(key);
  if (it == known.end()) it = known.emplace(key, embeddableFile(rf.file, rf.faceIndex)).first;
  rf.pdfEmbeddable = it->second ? 1 : 0;
  return it->second;
}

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
  // Widths are relative to the em width, since hscale carries the stretch separately: an advance
  // of 6 pixels at emX 12 is 500.
  for (int c = kPdfFirstChar; c <= kPdfLastChar; ++c) font.widths[c - kPdfFirstChar] = rf.advances[c] * 1000.0 / rf.emX;
  if (rf.emY > 0) {
    font.ascent = static_cast<int>(std::lround(rf.metrics.ascent * 1000.0 / rf.emY));
    // The realizer's descent is negated because PDF measures it upward from the baseline: 3 pixels
    // at emY 12 become -250.
    font.descent = -static_cast<int>(std::lround(rf.metrics.descent * 1000.0 / rf.emY));
  }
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
  if (!library || FT_New_Face(library, font.file.c_str(), font.faceIndex, &face) != 0) {
    // The file went after the font was realized: a descriptor of what the
    // realizer measured, a non-symbolic font the reader substitutes.
    out->postscriptName = "Font";
    out->flags = 32 | (font.serif ? 2 : 0);
    out->ascent = font.ascent;
    out->descent = font.descent;
    out->capHeight = font.ascent;
    out->bbox[0] = 0;
    out->bbox[1] = font.descent;
    out->bbox[2] = 1000;
    out->bbox[3] = font.ascent;
    out->stemV = 80;
    return false;
  }
  double upem = face->units_per_EM ? face->units_per_EM : 2048;
  // Scales font units to thousandths of the em: 1466 units of 2048 become 716.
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
  // sCapHeight exists from version 2 of the OS/2 table; for older tables or a zero value the
  // ascent stands in.
  out->capHeight = os2 && os2->version >= 2 && os2->sCapHeight ? units(os2->sCapHeight) : out->ascent;
  // The file tells no stem width; the usual estimate from the weight class.
  double weight = os2 ? os2->usWeightClass : ((face->style_flags & FT_STYLE_FLAG_BOLD) ? 700 : 400);
  // Weight 400 gives 43 and weight 700 gives 125. The lower limit of 0 keeps weights below 50 at
  // 10, where the square would otherwise rise again.
  out->stemV = static_cast<int>(std::lround(10 + 220 * std::pow(std::max(0.0, weight - 50) / 900, 2)));
  FT_Done_Face(face);
  std::vector<uint8_t> data;
  // The bytes are handed over only after a complete read. If that fails the result is still true,
  // with trueType left as it was, and the font is named without being embedded.
  if (embeddableFile(font.file, font.faceIndex) && readWholeFile(font.file, &data)) out->trueType = std::move(data);
  return true;
}

}  // namespace plat
