/*
 * Draws and measures single-byte text on a device context. Each drawing or measuring call first
 * turns the selected font into a realized font with per-byte advances in device units, so output
 * and measurements share the same numbers. drawText then places the run, sends it either to cairo
 * (paintText) or to PDF operators (writeText), moves the current position if the alignment asks
 * for it, and last writes the journal record. The glyph offsets live in one static buffer shared
 * by all runs. The attribute setters and getters work on the same context state that the next
 * drawing call reads.
 */
#include "platform/gdi/text.h"

#include <cairo.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/keyboard/ansi_unicode.h"
#include "platform/gdi/device_context_state.h"
#include "platform/gdi/font_realizer.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/journal.h"
#include "platform/gdi/pdf_content.h"
#include "platform/gdi/pdf_fonts.h"

namespace plat {
namespace {

// A context whose font handle finds no font object falls back to the stock system font. The answer
// is still null if that cannot be found either, so callers check it.
const GdiObject* fontObjectOf(DeviceContext& dc) {
  GdiObject* f = findObject(dc.state.font, ObjectKind::Font);
  return f ? f : findObject(getStockObject(kSystemFont), ObjectKind::Font);
}

// Sizes are worked out again on each call, so a changed mapping or font selection takes effect
// with the next text call. Null means that no font could be found or realized, and callers then
// fail before drawing or measuring.
const RealizedFont* fontOf(DeviceContext& dc) {
  const GdiObject* f = fontObjectOf(dc);
  if (!f) return nullptr;
  const LogFont& lf = f->font;
  const Mapping& map = dc.state.mapping;
  // The height goes through the vertical scale, keeping its meaning (cell or
  // character height); a non-zero height never vanishes.
  int32_t h = lf.height;
  // Zero is passed on as zero, apart from any real size. For other heights the sign is taken off
  // for scaling and put back after: -1 on a mapping that scales it to 0 becomes -1, not 0.
  int32_t dh = 0;
  if (h != 0) {
    dh = std::max<int32_t>(1, map.heightToDevice(std::abs(h)));
    if (h < 0) dh = -dh;
  }
  // Width loses its sign, unlike height. Zero stays zero, and any other width gives at least one
  // device unit.
  int32_t dw = lf.width ? std::max<int32_t>(1, map.widthToDevice(std::abs(lf.width))) : 0;
  return realizeFont(lf, dh, dw, dc.metrics.dpiX, dc.metrics.dpiY);
}

// The cast to uint8_t matters wherever char is signed: byte 0xE9 would otherwise index the table
// at -23.
int32_t deviceWidthOf(const RealizedFont& rf, const char* text, int count) {
  int32_t w = 0;
  for (int i = 0; i < count; ++i) w += rf.advances[static_cast<uint8_t>(text[i])];
  return w;
}

// Device offsets of each character from the start of the run.
void glyphOffsets(const DeviceContext& dc, const RealizedFont& rf, Point origin, const char* text, int count,
                  const int32_t* dx, std::vector<double>& offsets, int32_t* totalWidth) {
  // One entry more than there are characters: offsets[i] is the left edge of character i and
  // offsets[count] the width of the run. An empty run has the single entry 0.
  offsets.assign(count + 1, 0.0);
  if (dx) {
    const Mapping& map = dc.state.mapping;
    int32_t startX = map.toDevice(origin).x;
    int32_t logical = origin.x;
    // Positions are mapped, not single advances, so rounding errors do not add up. With two
    // logical units to a pixel, four advances of 3 end at logical 12, device 6; rounding each 1.5
    // up to 2 would end at 8. The absolute value keeps offsets positive when the mapping runs x
    // leftward.
    for (int i = 0; i < count; ++i) {
      logical += dx[i];
      offsets[i + 1] = std::abs(map.toDevice({logical, origin.y}).x - startX);
    }
  } else {
    // The realized advances are already in device units, so they are summed without the mapping.
    for (int i = 0; i < count; ++i) offsets[i + 1] = offsets[i] + rf.advances[static_cast<uint8_t>(text[i])];
  }
  *totalWidth = static_cast<int32_t>(std::lround(offsets[count]));
}

// Draws the glyphs at explicit positions and hands cairo the matching UTF-8 along with them, so a
// target that keeps text can store the characters as well as their shapes.
void showRun(cairo_t* cr, const RealizedFont& rf, const char* text, int count, const std::vector<double>& offsets,
             double x, double baseline) {
  cairo_set_font_face(cr, rf.face);
  cairo_matrix_t m;
  cairo_matrix_init_scale(&m, rf.emX, rf.emY);
  cairo_set_font_matrix(cr, &m);
  cairo_font_options_t* options = cairo_font_options_create();
  // Metrics hinting would round font metrics to whole device units; the positions here come from
  // the offsets and should stand as computed.
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_set_font_options(cr, options);
  cairo_font_options_destroy(options);

  std::vector<cairo_glyph_t> glyphs(count);
  std::vector<cairo_text_cluster_t> clusters(count);
  std::string utf8;
  for (int i = 0; i < count; ++i) {
    uint8_t c = static_cast<uint8_t>(text[i]);
    glyphs[i] = {rf.glyphs[c], x + offsets[i], baseline};
    size_t before = utf8.size();
    utf8 += ansiToUtf8(std::string_view(&text[i], 1));
    // Each input byte makes one cluster of one glyph, but its UTF-8 may be longer than one byte,
    // so the length is measured. Cairo rejects the run if the cluster lengths do not add up to the
    // whole string.
    clusters[i] = {static_cast<int>(utf8.size() - before), 1};
  }
  cairo_show_text_glyphs(cr, utf8.data(), static_cast<int>(utf8.size()), glyphs.data(), count, clusters.data(),
                         count, static_cast<cairo_text_cluster_flags_t>(0));
}

// Where a run goes on the device: its reference point, the left end and
// baseline of its glyphs, each glyph's offset and the whole width.
struct TextPlace {
  Point origin;  // logical, where the run starts (the current position under update-CP)
  Point ref;     // device
  // A double because a centred run of odd width starts on a half unit.
  double startX = 0;
  double baseline = 0;
  int32_t width = 0;
  // One buffer serves every run (a text call draws one run and calls
  // nothing that draws text), so the hot path allocates nothing.
  std::vector<double>& offsets;
  // In tenths of a degree, counterclockwise; 900 makes the run climb straight up.
  int16_t escapement = 0;
};

// A TextPlace holds a reference to this buffer, so its offsets are good until the next placeText
// call overwrites them.
std::vector<double>& offsetsBuffer() {
  static std::vector<double> buffer;
  return buffer;
}

// Under update-CP the x and y arguments are ignored and the run starts at the current position.
// The offsets must be computed before the alignment is applied, since right and centre alignment
// need the width.
TextPlace placeText(DeviceContext& dc, const RealizedFont& rf, int32_t x, int32_t y, const char* text, int count,
                    const int32_t* dx) {
  const DcState& st = dc.state;
  TextPlace p{{}, {}, 0, 0, 0, offsetsBuffer(), 0};
  p.origin = (st.textAlign & kTaUpdateCp) ? st.current : Point{x, y};
  p.ref = st.mapping.toDevice(p.origin);
  glyphOffsets(dc, rf, p.origin, text, count, dx, p.offsets, &p.width);
  p.startX = p.ref.x;
  // kTaCenter serves as the mask of the horizontal field and shares bits with kTaRight, so the
  // masked value is compared whole; a plain bit test would take centred text for right-aligned.
  // kTaBaseline plays the same part for the vertical field below.
  uint16_t horizontal = st.textAlign & kTaCenter;
  // With the reference at 100 and a width of 31, the run starts at 100 for left, 69 for right and
  // 84.5 for centre.
  if (horizontal == kTaRight) p.startX = p.ref.x - p.width;
  else if (horizontal == kTaCenter) p.startX = p.ref.x - p.width / 2.0;
  // Device y grows downward. With the reference at 50, ascent 12 and descent 3, the baseline is 62
  // for top, 50 for baseline and 47 for bottom alignment.
  p.baseline = p.ref.y + rf.metrics.ascent;
  uint16_t vertical = st.textAlign & kTaBaseline;
  if (vertical == kTaBaseline) p.baseline = p.ref.y;
  else if (vertical == kTaBottom) p.baseline = p.ref.y - rf.metrics.descent;
  const GdiObject* fo = fontObjectOf(dc);
  p.escapement = fo ? fo->font.escapement : 0;
  return p;
}

// The order of steps counts: the rectangle is filled and clipped in unrotated device coordinates,
// before the translation and rotation that apply to the run. The background goes under the glyphs,
// the underline and strikeout over them.
void paintText(cairo_t* cr, const DcState& st, const RealizedFont& rf, const TextPlace& p, uint16_t options,
               const Rect* rect, const char* text, int count) {
  if (rect) {
    const Rect& r = *rect;
    if (options & kEtoOpaque) {
      setSourceColor(cr, st.bkColor);
      cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
      cairo_fill(cr);
    }
    if (options & kEtoClipped) {
      cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
      cairo_clip(cr);
    }
  }
  // Escapement turns the run about its reference point.
  cairo_translate(cr, p.ref.x, p.ref.y);
  // Negated because a positive cairo angle turns clockwise when y points down: escapement 900
  // becomes -pi/2, which points the run upward.
  if (p.escapement) cairo_rotate(cr, -p.escapement * M_PI / 1800.0);
  // From here on coordinates are relative to the reference point, which the translation made the
  // origin.
  double left = p.startX - p.ref.x;
  double base = p.baseline - p.ref.y;
  const TextMetric& tm = rf.metrics;
  // This background covers the cell of the run and turns with it, independently of the kEtoOpaque
  // rectangle, so a call may fill both.
  if (st.bkMode == kOpaque && count > 0) {
    setSourceColor(cr, st.bkColor);
    cairo_rectangle(cr, left, base - tm.ascent, p.width, tm.height);
    cairo_fill(cr);
  }
  setSourceColor(cr, st.textColor);
  if (count > 0) showRun(cr, rf, text, count, p.offsets, left, base);
  if (tm.underlined && count > 0) {
    // The offset counts downward from the baseline, and the strikeout's upward. Both lines take
    // the placed width, so they follow the caller's advances.
    cairo_rectangle(cr, left, base + rf.underlineOffset - rf.underlineThickness / 2, p.width, rf.underlineThickness);
    cairo_fill(cr);
  }
  if (tm.struckOut && count > 0) {
    cairo_rectangle(cr, left, base - rf.strikeoutOffset - rf.strikeoutThickness / 2, p.width,
                    rf.strikeoutThickness);
    cairo_fill(cr);
  }
}

// The same run as PDF operators; pdf_fonts.h gives the font the realized
// advances, so glyphs fall where cairo puts them, and where the offsets
// differ from those advances the run says by how much.
void writeText(PdfContent& out, const DcState& st, const RealizedFont& rf, const TextPlace& p, uint16_t options,
               const Rect* rect, const char* text, int count, const int32_t* dx) {
  bool clipText = rect && (options & kEtoClipped);
  // A PDF clip can be narrowed but not widened, and a transform stays in force, so either needs a
  // save and restore around the run. Runs with neither skip the pair.
  bool wrap = st.clipped || clipText || p.escapement;
  if (wrap) out.save();
  if (st.clipped) out.clipRect(st.clip.left, st.clip.top, st.clip.right - st.clip.left, st.clip.bottom - st.clip.top);
  if (rect && (options & kEtoOpaque)) {
    out.fillColor(st.bkColor);
    out.rectangle(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
    out.fill();
  }
  if (clipText) out.clipRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
  double left = p.startX, base = p.baseline;
  if (p.escapement) {
    double a = -p.escapement * M_PI / 1800.0;
    // Rotates about the origin, then moves it to the reference point, so left and base must become
    // relative to that point. Without escapement they stay in device coordinates.
    out.transform({std::cos(a), std::sin(a), -std::sin(a), std::cos(a), double(p.ref.x), double(p.ref.y)});
    left -= p.ref.x;
    base -= p.ref.y;
  }
  const TextMetric& tm = rf.metrics;
  if (count > 0) {
    if (st.bkMode == kOpaque) {
      out.fillColor(st.bkColor);
      out.rectangle(left, base - tm.ascent, p.width, tm.height);
      out.fill();
    }
    out.fillColor(st.textColor);
    PdfContent::TextRun run;
    run.font = pdfFontFor(rf);
    run.size = rf.emY;
    // The size carries the vertical em, and this ratio narrows or widens the glyphs: emX 10 with
    // emY 20 gives 0.5.
    run.hscale = rf.emX / rf.emY;
    run.skew = rf.synthesizedItalic ? 0.2 : 0;
    run.bold = rf.synthesizedBold;
    run.x = left;
    run.baseline = base;
    run.text = text;
    run.count = count;
    std::vector<double> adjust;
    // Without the caller's offsets only a control character (no width in
    // the font's table) moves differently.
    bool differs = dx != nullptr;
    for (int i = 0; i < count && !differs; ++i) differs = static_cast<uint8_t>(text[i]) < kPdfFirstChar;
    for (int i = 0; differs && i < count; ++i) {
      uint8_t c = static_cast<uint8_t>(text[i]);
      double natural = c >= kPdfFirstChar ? rf.advances[c] : 0;
      double moved = p.offsets[i + 1] - p.offsets[i];
      if (std::fabs(natural - moved) < 1e-6) continue;
      if (adjust.empty()) adjust.assign(count, 0.0);
      // In thousandths of the em, positive where the next glyph must move left. An advance of 10
      // stretched to 12 at emX 20 gives -100. The array is made at the first difference, so a run
      // without any leaves run.adjust unset.
      adjust[i] = (natural - moved) * 1000.0 / rf.emX;
    }
    if (!adjust.empty()) run.adjust = adjust.data();
    // Synthesized bold also needs a stroke in the text colour, a 24th of the em wide: 2 units for
    // emY 48.
    if (run.bold) {
      out.strokeColor(st.textColor);
      out.lineWidth(rf.emY / 24);
    }
    out.showText(run);
    if (tm.underlined) {
      out.rectangle(left, base + rf.underlineOffset - rf.underlineThickness / 2, p.width, rf.underlineThickness);
      out.fill();
    }
    if (tm.struckOut) {
      out.rectangle(left, base - rf.strikeoutOffset - rf.strikeoutThickness / 2, p.width, rf.strikeoutThickness);
      out.fill();
    }
  }
  if (wrap) out.restore();
}

// Common path of textOut and extTextOut; op is the name written to the journal. Bad arguments, a
// missing font or a missing target answer false before anything is drawn. A count of 0 is valid,
// even with null text, and still fills an opaque rectangle.
bool drawText(HDC handle, const char* op, int32_t x, int32_t y, uint16_t options, const Rect* rect,
              const char* text, int count, const int32_t* dx) {
  DeviceContext* dc = findDC(handle);
  if (!dc || count < 0 || (count > 0 && !text)) return false;
  const RealizedFont* rf = fontOf(*dc);
  if (!rf) return false;
  PdfContent* content = pdfContentOf(*dc);
  if (!content && !targetSurface(*dc)) return false;
  const DcState& st = dc->state;
  TextPlace place = placeText(*dc, *rf, x, y, text, count, dx);
  Rect deviceRect;
  if (rect) deviceRect = toDeviceRect(*dc, *rect);
  const Rect* r = rect ? &deviceRect : nullptr;
  // A font the PDF cannot embed prints as a picture of the text.
  if (content && pdfCanEmbed(*rf)) {
    writeText(*content, st, *rf, place, options, r, text, count, dx);
  } else {
    DrawSession session(*dc);
    if (!session.ok()) return false;
    paintText(session.cr(), st, *rf, place, options, r, text, count);
  }

  bool updateCp = (st.textAlign & kTaUpdateCp) != 0;
  uint16_t horizontal = st.textAlign & kTaCenter;
  Point ref = place.ref;
  int32_t width = place.width;
  Point origin = place.origin;
  // The position moves by the run's device width and is converted back to logical units: from 100
  // with width 31 to 131 for left alignment, 69 for right. Centred text leaves it where it was.
  if (updateCp) {
    if (horizontal == kTaLeft) dc->state.current = st.mapping.toLogical({ref.x + width, ref.y});
    else if (horizontal == kTaRight) dc->state.current = st.mapping.toLogical({ref.x - width, ref.y});
  }

  // Text is drawn more often than anything else: its record is not even
  // made while the journal is off.
  if (!gdiJournalEnabled()) return true;
  // The record holds logical values: the point where the run really started, which under update-CP
  // is not the x and y passed in, and the caller's rectangle before conversion.
  std::vector<int32_t> args{origin.x, origin.y};
  if (std::strcmp(op, "ExtTextOut") == 0) {
    args.push_back(options);
    if (rect) args.insert(args.end(), {rect->left, rect->top, rect->right, rect->bottom});
  }
  recordGdiCall(op, handle, std::move(args), std::string(text ? text : "", count), st.textAlign);
  return true;
}

// One attribute of the context's state: set (answering the previous value)
// and read; 0 for an unknown context.
template <typename T>
T exchange(HDC handle, T DcState::*member, T value) {
  DeviceContext* dc = findDC(handle);
  if (!dc) return T{};
  T previous = dc->state.*member;
  dc->state.*member = value;
  return previous;
}

template <typename T>
T field(HDC handle, T DcState::*member) {
  DeviceContext* dc = findDC(handle);
  return dc ? dc->state.*member : T{};
}

}  // namespace

// Just the low 24 bits are kept, so 0x01FF8040 is stored, and later answered, as 0x00FF8040.
ColorRef setTextColor(HDC dc, ColorRef color) { return exchange(dc, &DcState::textColor, color & 0x00FFFFFF); }
ColorRef getTextColor(HDC dc) { return field(dc, &DcState::textColor); }
ColorRef setBkColor(HDC dc, ColorRef color) { return exchange(dc, &DcState::bkColor, color & 0x00FFFFFF); }
ColorRef getBkColor(HDC dc) { return field(dc, &DcState::bkColor); }

int setBkMode(HDC dc, int mode) {
  if (mode != kTransparent && mode != kOpaque) return 0;
  return exchange(dc, &DcState::bkMode, mode);
}
int getBkMode(HDC dc) { return field(dc, &DcState::bkMode); }
uint16_t setTextAlign(HDC dc, uint16_t align) { return exchange(dc, &DcState::textAlign, align); }
uint16_t getTextAlign(HDC dc) { return field(dc, &DcState::textAlign); }

bool textOut(HDC dc, int32_t x, int32_t y, const char* text, int count) {
  return drawText(dc, "TextOut", x, y, 0, nullptr, text, count, nullptr);
}

bool extTextOut(HDC dc, int32_t x, int32_t y, uint16_t options, const Rect* rect, const char* text, int count,
                const int32_t* dx) {
  return drawText(dc, "ExtTextOut", x, y, options, rect, text, count, dx);
}

// Device advances are summed first and converted once, so the width is rounded once for the whole
// text, not per character. Empty text has width 0 and the full font height.
bool getTextExtent(HDC handle, const char* text, int count, Size* out) {
  DeviceContext* dc = findDC(handle);
  if (!dc || !out || count < 0 || (count > 0 && !text)) return false;
  const RealizedFont* rf = fontOf(*dc);
  if (!rf) return false;
  const Mapping& map = dc->state.mapping;
  *out = {map.widthToLogical(deviceWidthOf(*rf, text, count)), map.heightToLogical(rf->metrics.height)};
  return true;
}

bool getTextMetrics(HDC handle, TextMetric* out) {
  DeviceContext* dc = findDC(handle);
  if (!dc || !out) return false;
  const RealizedFont* rf = fontOf(*dc);
  if (!rf) return false;
  const Mapping& map = dc->state.mapping;
  auto h = [&map](int16_t v) { return static_cast<int16_t>(map.heightToLogical(v)); };
  auto w = [&map](int16_t v) { return static_cast<int16_t>(map.widthToLogical(v)); };
  // Works on a copy, since the realized metrics must stay in device units for drawing. Fields not
  // converted below, such as the underline flag, pass through unchanged.
  TextMetric tm = rf->metrics;
  tm.ascent = h(tm.ascent);
  tm.descent = h(tm.descent);
  // The height stays the sum of its parts after rounding each.
  tm.height = static_cast<int16_t>(tm.ascent + tm.descent);
  tm.internalLeading = h(tm.internalLeading);
  tm.externalLeading = h(tm.externalLeading);
  tm.aveCharWidth = w(tm.aveCharWidth);
  tm.maxCharWidth = w(tm.maxCharWidth);
  tm.overhang = w(tm.overhang);
  *out = tm;
  return true;
}

int getTextFace(HDC handle, char* buffer, int size) {
  DeviceContext* dc = findDC(handle);
  if (!dc || !buffer || size <= 0) return 0;
  const RealizedFont* rf = fontOf(*dc);
  if (!rf) {
    buffer[0] = 0;
    return 0;
  }
  const std::string& face = dc->kind == DcKind::Printer ? printerFaceName(rf->faceName) : rf->faceName;
  // One byte is kept for the terminator, which the result does not count: "Arial" with size 5
  // gives "Aria" and 4.
  size_t n = std::min(face.size(), static_cast<size_t>(size - 1));
  std::memcpy(buffer, face.data(), n);
  buffer[n] = 0;
  return static_cast<int>(n);
}

bool getCharWidth(HDC handle, uint8_t first, uint8_t last, int32_t* widths) {
  DeviceContext* dc = findDC(handle);
  if (!dc || !widths || first > last) return false;
  const RealizedFont* rf = fontOf(*dc);
  if (!rf) return false;
  // The caller's array needs last - first + 1 entries, 95 for 32..126. The counter is an int
  // because a uint8_t could never pass a last of 255.
  for (int c = first; c <= last; ++c) widths[c - first] = dc->state.mapping.widthToLogical(rf->advances[c]);
  return true;
}

}  // namespace plat
