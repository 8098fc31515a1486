/*
 * Finds a font file for a logical font, measures it in device pixels and keeps the result. A
 * request is first compared with up to eight recent ones, then looked up by a text key among the
 * kept fonts; a miss there goes on to fontconfig, FreeType and cairo. The name is settled to a
 * family before a file is matched, so different unknown names can end in one font. The caches are
 * function statics without locks, so calls must not overlap between threads.
 */
#include "platform/gdi/font_realizer.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_ADVANCES_H

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <strings.h>

#include "platform/keyboard/ansi_unicode.h"
#include "platform/gdi/gdi_constants.h"

namespace plat {
namespace {

struct Alias {
  const char* name;      // the face name asked for
  const char* family;    // the free family that has its metrics
  const char* reported;  // the face the system reports for it
};

// Searched with case ignored and before the installed families, so a row wins even where the real
// font is installed. Asking for "Helv" draws with Liberation Sans and reports "MS Sans Serif". The
// last column also feeds offeredFaceNames.
constexpr Alias kAliases[] = {
    {"Arial", "Liberation Sans", "Arial"},
    {"Helvetica", "Liberation Sans", "Arial"},
    {"Helv", "Liberation Sans", "MS Sans Serif"},
    {"MS Sans Serif", "Liberation Sans", "MS Sans Serif"},
    {"System", "Liberation Sans", "System"},
    {"Small Fonts", "Liberation Sans", "Small Fonts"},
    {"Times New Roman", "Liberation Serif", "Times New Roman"},
    {"Times", "Liberation Serif", "Times New Roman"},
    {"Tms Rmn", "Liberation Serif", "MS Serif"},
    {"MS Serif", "Liberation Serif", "MS Serif"},
    {"Courier New", "Liberation Mono", "Courier New"},
    {"Courier", "Liberation Mono", "Courier"},
    {"Terminal", "Liberation Mono", "Terminal"},
    {"Fixedsys", "Liberation Mono", "Fixedsys"},
};

struct Choice {
  std::string family;
  std::string reported;
};

struct MatchedFile {
  std::string path;
  int index = 0;
  bool synthesizeBold = false;
  bool synthesizeItalic = false;
  bool monospace = false;
};

// Weights of the lowercase letters and the blank in running text, per
// thousand; the average character width is taken with them, so a font that
// shares Arial's advances reports Arial's average.
constexpr int kLetterWeights[26] = {64, 14, 27, 35, 100, 20, 14, 42, 63, 3,  6,  35, 20,
                                    56, 56, 17, 4,  49, 56, 71, 31, 10, 18, 3,  18, 2};
// The 26 letter weights add up to 834 and this makes 1000, the divisor in weightedAverageUnits; a
// change to one weight must be balanced by another.
constexpr int kBlankWeight = 166;

// Nothing here releases faces or cairoFaces, so those pointers stay good when fonts is cleared.
// The two maps grow with the files and synthesis variants used, not with the sizes asked for.
struct Library {
  FT_Library ft = nullptr;
  FcConfig* config = nullptr;
  std::map<std::string, FT_Face> faces;                 // by path and index
  std::map<std::string, cairo_font_face_t*> cairoFaces;  // by path, index and synthesis
  std::map<std::string, Choice> choices;  // by face name (blind to case) and pitch and family
  // By the family chosen, so that any number of unknown names that fall
  // back alike share their fonts.
  std::map<std::string, std::unique_ptr<RealizedFont>> fonts;
};

// A report may ask for any number of face names and sizes; past these
// counts the lookups start again empty rather than grow without end. The
// realized fonts are only used within the text call that asked for them, so
// none is held when they go.
constexpr size_t kMaxChoices = 256;
constexpr size_t kMaxRealizedFonts = 256;

Library& library() {
  static Library lib;
  if (!lib.ft && FT_Init_FreeType(&lib.ft) != 0) lib.ft = nullptr;
  if (!lib.config) lib.config = FcInitLoadConfigAndFonts();
  return lib;
}

// Fixed pitch is tested first and wins over the family: 0x11, fixed and roman, gives Liberation
// Mono, while 0x12, variable and roman, gives Liberation Serif.
Choice fallbackFor(uint8_t pitchAndFamily) {
  uint8_t pitch = pitchAndFamily & 0x03;
  uint8_t family = pitchAndFamily & 0xF0;
  if (pitch == kFixedPitch || family == kFfModern) return {"Liberation Mono", "Courier New"};
  if (family == kFfRoman) return {"Liberation Serif", "Times New Roman"};
  return {"Liberation Sans", "Arial"};
}

// The family name as installed when fontconfig knows a family of that name.
std::string installedFamily(const char* name) {
  Library& lib = library();
  if (!lib.config) return {};
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name));
  FcObjectSet* os = FcObjectSetBuild(FC_FAMILY, nullptr);
  FcFontSet* set = FcFontList(lib.config, pattern, os);
  std::string found;
  for (int i = 0; set && i < set->nfont && found.empty(); ++i) {
    FcChar8* family = nullptr;
    // A font can carry several family names, so each is tried until one equals the request but for
    // case.
    for (int n = 0; FcPatternGetString(set->fonts[i], FC_FAMILY, n, &family) == FcResultMatch; ++n) {
      if (strcasecmp(reinterpret_cast<const char*>(family), name) == 0) {
        found = reinterpret_cast<const char*>(family);
        break;
      }
    }
  }
  if (set) FcFontSetDestroy(set);
  FcObjectSetDestroy(os);
  FcPatternDestroy(pattern);
  return found;
}

// The order decides: an empty name goes straight to the fallback; any other tries the alias table,
// then the installed families, and the fallback last. An installed family is reported in its
// installed spelling, not the caller's.
Choice chooseFamily(const LogFont& font) {
  const char* name = font.faceName;
  if (name[0] == 0) return fallbackFor(font.pitchAndFamily);
  for (const Alias& a : kAliases) {
    if (strcasecmp(a.name, name) == 0) return {a.family, a.reported};
  }
  std::string installed = installedFamily(name);
  if (!installed.empty()) return {installed, installed};
  return fallbackFor(font.pitchAndFamily);
}

// realizeByKey repeats the 600 limit in its key; the two must change together, or a bold and a
// regular request could share one font.
bool isBold(const LogFont& font) { return font.weight >= 600; }

bool matchFile(const std::string& family, const LogFont& font, MatchedFile* out) {
  Library& lib = library();
  if (!lib.config) return false;
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, isBold(font) ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, font.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  // FcFontMatch expects both substitutions to have run on the pattern. It answers the nearest
  // font, not an exact one, so weight and slant are read back below to see what was really found.
  FcConfigSubstitute(lib.config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(lib.config, pattern, &result);
  FcPatternDestroy(pattern);
  if (!match) return false;
  FcChar8* file = nullptr;
  int index = 0, weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN, spacing = FC_PROPORTIONAL;
  bool ok = FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch;
  if (ok) {
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
    FcPatternGetInteger(match, FC_SLANT, 0, &slant);
    FcPatternGetInteger(match, FC_SPACING, 0, &spacing);
    out->path = reinterpret_cast<const char*>(file);
    out->index = index;
    // A bold request that finds a regular file is emboldened; a file at demibold or above is used
    // as it is. An oblique file counts as italic, since just a roman one gets slanted.
    out->synthesizeBold = isBold(font) && weight < FC_WEIGHT_DEMIBOLD;
    out->synthesizeItalic = font.italic && slant == FC_SLANT_ROMAN;
    out->monospace = spacing == FC_MONO;
  }
  FcPatternDestroy(match);
  return ok;
}

// One FT_Face per file and index serves all sizes, so its current size is shared state that build
// must set anew. A failed open is not kept and is tried again on the next request.
FT_Face loadFace(const MatchedFile& file) {
  Library& lib = library();
  if (!lib.ft) return nullptr;
  std::string key = file.path + "#" + std::to_string(file.index);
  auto it = lib.faces.find(key);
  if (it != lib.faces.end()) return it->second;
  FT_Face face = nullptr;
  if (FT_New_Face(lib.ft, file.path.c_str(), file.index, &face) != 0) return nullptr;
  lib.faces[key] = face;
  return face;
}

// The FT_Face must outlive the cairo face made from it; the map in loadFace sees to that. The key
// for an emboldened first face ends in "#0b".
cairo_font_face_t* cairoFaceFor(FT_Face face, const MatchedFile& file) {
  Library& lib = library();
  std::string key = file.path + "#" + std::to_string(file.index) + (file.synthesizeBold ? "b" : "") +
                    (file.synthesizeItalic ? "i" : "");
  auto it = lib.cairoFaces.find(key);
  if (it != lib.cairoFaces.end()) return it->second;
  cairo_font_face_t* cf = cairo_ft_font_face_create_for_ft_face(face, FT_LOAD_NO_HINTING);
  unsigned synth = (file.synthesizeBold ? CAIRO_FT_SYNTHESIZE_BOLD : 0) |
                   (file.synthesizeItalic ? CAIRO_FT_SYNTHESIZE_OBLIQUE : 0);
  if (synth) cairo_ft_font_face_set_synthesize(cf, synth);
  lib.cairoFaces[key] = cf;
  return cf;
}

// The answer is in font units, because of FT_LOAD_NO_SCALE, and so does not depend on the size
// last set on the face. If every advance is 1229, the average is 1229.
double weightedAverageUnits(FT_Face face) {
  long total = 0;
  auto advance = [face](char32_t c) -> long {
    FT_UInt g = FT_Get_Char_Index(face, c);
    FT_Fixed a = 0;
    if (FT_Get_Advance(face, g, FT_LOAD_NO_SCALE, &a) != 0) return 0;
    return static_cast<long>(a);
  };
  for (int i = 0; i < 26; ++i) total += advance(U'a' + i) * kLetterWeights[i];
  total += advance(U' ') * kBlankWeight;
  double avg = total / 1000.0;
  if (avg <= 0) {
    TT_OS2* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    avg = os2 ? os2->xAvgCharWidth : face->max_advance_width / 2.0;
  }
  return avg;
}

// Outside the Liberation families the request itself can decide the bits, which is why
// pitchAndFamily has to be part of the key in realizeByKey.
uint8_t familyBits(const Choice& choice, const MatchedFile& file, const LogFont& font) {
  if (choice.family == "Liberation Sans") return kFfSwiss;
  if (choice.family == "Liberation Serif") return kFfRoman;
  if (choice.family == "Liberation Mono" || file.monospace) return kFfModern;
  uint8_t asked = font.pitchAndFamily & 0xF0;
  return asked ? asked : kFfSwiss;
}

int16_t clamp16(double v) {
  long r = std::lround(v);
  return static_cast<int16_t>(std::clamp<long>(r, -32768, 32767));
}

std::unique_ptr<RealizedFont> build(const LogFont& font, const Choice& choice, const MatchedFile& file,
                                    FT_Face face, int32_t deviceHeight, int32_t deviceWidth, int dpiX,
                                    int dpiY) {
  auto rf = std::make_unique<RealizedFont>();
  rf->faceName = choice.reported;
  rf->family = choice.family;
  rf->file = file.path;
  rf->faceIndex = file.index;
  rf->synthesizedBold = file.synthesizeBold;
  rf->synthesizedItalic = file.synthesizeItalic;
  double upem = face->units_per_EM ? face->units_per_EM : 2048;
  TT_OS2* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  TT_HoriHeader* hhea = static_cast<TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
  double winAscent = os2 ? os2->usWinAscent : face->ascender;
  double winDescent = os2 ? os2->usWinDescent : -face->descender;
  if (winAscent + winDescent <= 0) winAscent = upem;

  double emY;
  // A negative height is the em itself: -13 gives 13 pixels. A positive one is the whole cell: 16
  // with ascent 1854, descent 434 and 2048 units per em gives 16 * 2048 / 2288, about 14.3. Zero
  // gives 12 points, which is 16 pixels at 96 dpi.
  if (deviceHeight < 0) emY = -static_cast<double>(deviceHeight);
  else if (deviceHeight > 0) emY = deviceHeight * upem / (winAscent + winDescent);
  else emY = std::lround(12.0 * dpiY / 72.0);
  emY = std::clamp(emY, 1.0, 16384.0);
  double avgUnits = weightedAverageUnits(face);
  double emX = emY;
  // emY cancels out, leaving deviceWidth * upem / avgUnits, the em at which the average character
  // is deviceWidth wide: 10 * 2048 / 1024 is 20.
  if (deviceWidth > 0) emX = std::clamp(emY * deviceWidth / (avgUnits * emY / upem), 1.0, 16384.0);
  rf->emX = emX;
  rf->emY = emY;

  TextMetric& tm = rf->metrics;
  tm.ascent = clamp16(winAscent * emY / upem);
  tm.descent = clamp16(winDescent * emY / upem);
  // Rounding ascent and descent separately could miss the requested cell by a pixel, so the
  // descent takes what the ascent leaves: a cell of 16 with an ascent of 13 gives 3.
  if (deviceHeight > 0) tm.descent = static_cast<int16_t>(std::max<int32_t>(0, deviceHeight - tm.ascent));
  tm.height = static_cast<int16_t>(tm.ascent + tm.descent);
  tm.internalLeading = static_cast<int16_t>(std::max<long>(0, tm.height - std::lround(emY)));
  if (hhea) {
    // The line gap counts only beyond what the win box already adds to the hhea box. A gap of 67
    // with equal boxes stays 67; a win box 100 units taller gives -33, which is raised to 0.
    double gap = hhea->Line_Gap - ((winAscent + winDescent) - (hhea->Ascender - hhea->Descender));
    tm.externalLeading = clamp16(std::max(0.0, gap) * emY / upem);
  }
  tm.aveCharWidth = clamp16(avgUnits * emX / upem);
  tm.maxCharWidth = clamp16(face->max_advance_width * emX / upem);
  tm.weight = static_cast<int16_t>(os2 && !file.synthesizeBold ? os2->usWeightClass : (isBold(font) ? 700 : 400));
  tm.italic = font.italic ? 1 : 0;
  tm.underlined = font.underline ? 1 : 0;
  tm.struckOut = font.strikeOut ? 1 : 0;
  tm.firstChar = 0x20;
  tm.lastChar = 0xFF;
  tm.defaultChar = 0x1F;
  tm.breakChar = 0x20;
  bool fixed = FT_IS_FIXED_WIDTH(face) || file.monospace;
  // Liberation Sans comes out as 0x20 | 0x04 | 0x02 | 0x01, which is 0x27, and Liberation Mono as
  // 0x36.
  tm.pitchAndFamily = static_cast<uint8_t>(familyBits(choice, file, font) | kTmpfTrueType | kTmpfVector |
                                           (fixed ? 0 : kTmpfFixedPitch));
  tm.charSet = kAnsiCharset;
  tm.digitizedAspectX = static_cast<int16_t>(dpiX);
  tm.digitizedAspectY = static_cast<int16_t>(dpiY);

  // FreeType's position is negative below the baseline; turning the sign makes it a distance
  // downward.
  rf->underlineOffset = -face->underline_position * emY / upem;
  rf->underlineThickness = std::max(1.0, std::round(face->underline_thickness * emY / upem));
  rf->strikeoutOffset = (os2 ? os2->yStrikeoutPosition : upem * 0.26) * emY / upem;
  rf->strikeoutThickness = std::max(1.0, std::round((os2 ? os2->yStrikeoutSize : face->underline_thickness) * emY / upem));

  // Advances are whole device pixels, hinted at this size, so that measuring
  // and drawing agree to the pixel.
  FT_Set_Char_Size(face, static_cast<FT_F26Dot6>(emX * 64), static_cast<FT_F26Dot6>(emY * 64), 72, 72);
  // The size was set at 72 dpi, where a point is a pixel. Advances come in 1/64 pixel, and adding
  // 32 before the shift rounds to the nearest: 459 becomes 491 >> 6, which is 7.
  for (int c = 0; c < 256; ++c) {
    FT_UInt g = FT_Get_Char_Index(face, ansiCharToUnicode(static_cast<char>(c)));
    rf->glyphs[c] = g;
    if (FT_Load_Glyph(face, g, FT_LOAD_DEFAULT) != 0) continue;
    rf->advances[c] = static_cast<int16_t>((face->glyph->advance.x + 32) >> 6);
  }
  if (file.synthesizeBold) {
    for (int16_t& a : rf->advances) a = static_cast<int16_t>(a + 1);
  }
  rf->face = cairoFaceFor(face, file);
  return rf;
}

}  // namespace

// Keeps the order of kAliases and drops repeats: 14 rows give 10 names, since Arial and Helvetica,
// for example, both report "Arial".
std::vector<std::string> offeredFaceNames(bool printer) {
  std::vector<std::string> names;
  for (const Alias& a : kAliases) {
    std::string name = printer ? printerFaceName(a.reported) : std::string(a.reported);
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  }
  return names;
}

// The result can be the argument itself, so it may live no longer than the string passed in;
// offeredFaceNames copies it within the same expression.
const std::string& printerFaceName(const std::string& reported) {
  static const std::string kHelv = "Helv", kTmsRmn = "Tms Rmn";
  if (reported == "MS Sans Serif") return kHelv;
  if (reported == "MS Serif") return kTmsRmn;
  return reported;
}

namespace {

// The family a face name is drawn with, looked up once per name.
const Choice& choiceFor(const LogFont& font) {
  Library& lib = library();
  char face[kLfFaceSize + 1] = {};
  std::memcpy(face, font.faceName, kLfFaceSize);
  for (char* p = face; *p; ++p) *p = static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
  // Pitch and family belong in the key because the fallback depends on them: one unknown name
  // asked for as roman and as fixed needs two entries.
  std::string key = std::string(face) + "|" + std::to_string(font.pitchAndFamily);
  auto it = lib.choices.find(key);
  if (it != lib.choices.end()) return it->second;
  // This ends the references handed out earlier. realizeByKey calls here once and drops its
  // reference on return, so it never holds one across a clear.
  if (lib.choices.size() >= kMaxChoices) lib.choices.clear();
  it = lib.choices.emplace(key, chooseFamily(font)).first;
  return it->second;
}

}  // namespace

namespace {

// The last fonts asked for, by exactly what was asked: a report asks for
// the same few fonts for every text it measures and draws, and building
// the lookup key each time would cost more than the text itself.
struct RecentFont {
  LogFont font;
  int32_t deviceHeight = 0, deviceWidth = 0;
  int dpiX = 0, dpiY = 0;
  // Null marks an empty slot; otherwise the font belongs to Library::fonts.
  const RealizedFont* realized = nullptr;
};
constexpr size_t kRecentFonts = 8;

struct Recent {
  RecentFont fonts[kRecentFonts];
  size_t next = 0;
  size_t last = 0;  // the one answered last, asked again most often
};

Recent& recent() {
  static Recent r;
  return r;
}

// Names are compared byte for byte, so "arial" and "Arial" differ here, yet realizeByKey then
// brings both to the same kept font. An empty slot matches nothing.
bool sameRequest(const RecentFont& r, const LogFont& font, int32_t deviceHeight, int32_t deviceWidth, int dpiX,
                 int dpiY) {
  return r.realized && r.deviceHeight == deviceHeight && r.deviceWidth == deviceWidth && r.dpiX == dpiX &&
         r.dpiY == dpiY && r.font.height == font.height && r.font.width == font.width &&
         r.font.escapement == font.escapement && r.font.orientation == font.orientation &&
         r.font.weight == font.weight && r.font.italic == font.italic && r.font.underline == font.underline &&
         r.font.strikeOut == font.strikeOut && r.font.charSet == font.charSet &&
         r.font.outPrecision == font.outPrecision && r.font.clipPrecision == font.clipPrecision &&
         r.font.quality == font.quality && r.font.pitchAndFamily == font.pitchAndFamily &&
         std::memcmp(r.font.faceName, font.faceName, kLfFaceSize) == 0;
}

const RealizedFont* realizeByKey(const LogFont& font, int32_t deviceHeight, int32_t deviceWidth, int dpiX,
                                 int dpiY) {
  Library& lib = library();
  const Choice& choice = choiceFor(font);
  // Regular Arial with pitch and family 34, height -13 and 96 dpi gives "Liberation
  // Sans|Arial|0000|34|-13x0@96,96". Whatever matchFile and build read from the request must be in
  // the key; escapement and character set are not read there, so requests differing in those share
  // a font.
  std::string key = choice.family + "|" + choice.reported + "|" + std::to_string(font.weight >= 600) +
                    std::to_string(font.italic != 0) + std::to_string(font.underline != 0) +
                    std::to_string(font.strikeOut != 0) + "|" + std::to_string(font.pitchAndFamily) + "|" +
                    std::to_string(deviceHeight) + "x" + std::to_string(deviceWidth) + "@" + std::to_string(dpiX) +
                    "," + std::to_string(dpiY);
  auto it = lib.fonts.find(key);
  if (it != lib.fonts.end()) return it->second.get();

  MatchedFile file;
  if (!matchFile(choice.family, font, &file)) return nullptr;
  FT_Face ftFace = loadFace(file);
  if (!ftFace) return nullptr;
  auto rf = build(font, choice, file, ftFace, deviceHeight, deviceWidth, dpiX, dpiY);
  // Taken before the move below; the font keeps its address when the map becomes its owner.
  const RealizedFont* result = rf.get();
  if (lib.fonts.size() >= kMaxRealizedFonts) {
    lib.fonts.clear();
    recent() = Recent{};  // they pointed into the fonts just dropped
  }
  lib.fonts[key] = std::move(rf);
  return result;
}

}  // namespace

const RealizedFont* realizeFont(const LogFont& font, int32_t deviceHeight, int32_t deviceWidth, int dpiX,
                                int dpiY) {
  Recent& r = recent();
  if (sameRequest(r.fonts[r.last], font, deviceHeight, deviceWidth, dpiX, dpiY)) return r.fonts[r.last].realized;
  for (size_t i = 0; i < kRecentFonts; ++i) {
    if (!sameRequest(r.fonts[i], font, deviceHeight, deviceWidth, dpiX, dpiY)) continue;
    r.last = i;
    return r.fonts[i].realized;
  }
  const RealizedFont* realized = realizeByKey(font, deviceHeight, deviceWidth, dpiX, dpiY);
  if (!realized) return nullptr;
  // Slots are refilled in rotation, slot 0 following slot 7. realizeByKey may just have reset the
  // list in place, in which case next is 0 here.
  r.fonts[r.next] = RecentFont{font, deviceHeight, deviceWidth, dpiX, dpiY, realized};
  r.last = r.next;
  r.next = (r.next + 1) % kRecentFonts;
  return realized;
}

size_t realizedFontCount() { return library().fonts.size(); }

}  // namespace plat
