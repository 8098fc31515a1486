/*
 * Carries out raster operations between device contexts. The public calls meet in transfer, which
 * learns from the operation's truth table whether a brush and a source are needed, maps both
 * rectangles to device pixels and picks the painter. blendPixels computes bitmap pixels one by one
 * for any operation; paintOnPage turns the few operations that need no destination pixels into
 * cairo fills and copies for printer pages and metafiles. bitBlt, stretchBlt and patBlt write to
 * the journal after transfer has succeeded, which includes calls that had nothing to paint.
 */
#include "platform/gdi/raster_ops.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "platform/gdi/brush_pattern.h"
#include "platform/gdi/device_context_state.h"
#include "platform/gdi/gdi_constants.h"
#include "platform/gdi/journal.h"

namespace plat {
namespace {

constexpr ColorRef kWhite = 0xFFFFFF;

// The low byte of the raster operation's high word is its truth table: bit
// (P << 2 | S << 1 | D) gives the result for those inputs.
uint8_t truthTable(uint32_t rop) { return static_cast<uint8_t>(rop >> 16); }
// An input matters when flipping its bit in the index changes the result. Here entries two apart
// are compared, and 0x33 picks those with S = 0. For 0xCC (kSrcCopy) the two sides differ
// everywhere; for 0xF0 (kPatCopy) the masked difference is 0, so no source is needed.
bool usesSource(uint8_t t) { return (((t >> 2) ^ t) & 0x33) != 0; }
bool usesPattern(uint8_t t) { return (((t >> 4) ^ t) & 0x0F) != 0; }
bool usesDest(uint8_t t) { return (((t >> 1) ^ t) & 0x55) != 0; }

// Joins one term for each set bit of the table, working on all 24 colour bits at once. Table 0x88
// has bits 3 and 7 set, which leaves s & d whatever p is: 0xFF00FF and 0x00FFFF give 0x0000FF. The
// final mask removes the high byte that the complements fill.
uint32_t evaluate(uint8_t t, uint32_t p, uint32_t s, uint32_t d) {
  uint32_t result = 0;
  for (int i = 0; i < 8; ++i) {
    if (!((t >> i) & 1)) continue;
    result |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
  }
  return result & 0xFFFFFF;
}

struct Span {
  Point origin;  // device position of the logical origin corner
  int32_t width; // device width, negative when mirrored
  int32_t height;
};

// Both corners are mapped and then subtracted, rather than the size being scaled, so adjoining
// rectangles share an edge after rounding. The sign of the result keeps any mirroring.
Span deviceSpan(const DeviceContext& dc, int32_t x, int32_t y, int32_t w, int32_t h) {
  Point a = dc.state.mapping.toDevice({x, y});
  Point b = dc.state.mapping.toDevice({x + w, y + h});
  return {a, b.x - a.x, b.y - a.y};
}

// Orders the edges so that loops and clips can run from low to high; the span itself is still
// needed to tell the direction.
Rect normalized(const Span& s) {
  return {std::min(s.origin.x, s.origin.x + s.width), std::min(s.origin.y, s.origin.y + s.height),
          std::max(s.origin.x, s.origin.x + s.width), std::max(s.origin.y, s.origin.y + s.height)};
}

GdiObject* bitmapOf(const DeviceContext& dc) { return findObject(dc.bitmap, ObjectKind::Bitmap); }

// The brush of an operation that uses the pattern; null when the context
// has no brush that paints.
const GdiObject* patternBrush(const DeviceContext& dc) {
  const GdiObject* b = findObject(dc.state.brush, ObjectKind::Brush);
  return b && b->brush.style != kBsNull ? b : nullptr;
}

struct Source {
  DeviceContext* dc = nullptr;
  cairo_surface_t* surface = nullptr;  // read from; a copy when it is also the destination
  Span span{};
  bool mono = false;
};

// Destination pixels computed one by one; a pixel that the brush leaves (a
// gap of a hatch in the transparent mode) is left.
bool blendPixels(DeviceContext& dst, const Span& to, const Source& src, uint8_t table, const GdiObject* brush) {
  cairo_surface_t* target = targetSurface(dst);
  if (!target || cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE) return false;
  GdiObject* dstBitmap = bitmapOf(dst);
  bool dstMono = dstBitmap && dstBitmap->bitsPixel == 1;
  Rect area = normalized(to);
  Rect bounds{0, 0, cairo_image_surface_get_width(target), cairo_image_surface_get_height(target)};
  // The area is cut to the surface and the clip before the loop, so a huge rectangle costs no more
  // than its visible part.
  if (dst.state.clipped) bounds = {std::max(bounds.left, dst.state.clip.left), std::max(bounds.top, dst.state.clip.top),
                                   std::min(bounds.right, dst.state.clip.right), std::min(bounds.bottom, dst.state.clip.bottom)};
  area = {std::max(area.left, bounds.left), std::max(area.top, bounds.top), std::min(area.right, bounds.right),
          std::min(area.bottom, bounds.bottom)};
  // cairo may hold drawing back, so both surfaces are flushed before their pixels are accessed
  // directly; mark_dirty afterwards tells it that the target has changed.
  cairo_surface_flush(target);
  if (src.surface) cairo_surface_flush(src.surface);
  for (int32_t py = area.top; py < area.bottom; ++py) {
    for (int32_t px = area.left; px < area.right; ++px) {
      ColorRef p = 0, s = 0, d = 0;
      if (brush && !brushPixel(*brush, dst.state, px, py, &p)) continue;
      if (src.surface) {
        // Samples at the pixel's centre. With a target origin of 10, width 4 and a source 2 wide,
        // pixel 10 gives u = 0.125 and source column 0, pixel 12 gives 0.625 and column 1. A
        // mirrored target has a negative width and a higher origin, which turns the order round
        // without a separate case.
        double u = (px + 0.5 - to.origin.x) / to.width;
        double v = (py + 0.5 - to.origin.y) / to.height;
        // floor, not a plain cast: a cast would round -0.5 up to 0 and read a pixel that lies
        // outside the span.
        int32_t sx = static_cast<int32_t>(std::floor(src.span.origin.x + u * src.span.width));
        int32_t sy = static_cast<int32_t>(std::floor(src.span.origin.y + v * src.span.height));
        // Where the source has no pixel to read, the destination keeps its own.
        if (!readSurfacePixel(src.surface, sx, sy, &s)) continue;
        // A monochrome source takes the destination's colours, white as background and black as
        // text. In the other direction the source's background colour decides: pixels equal to it
        // become white, all others black.
        if (src.mono && !dstMono) s = s == kWhite ? dst.state.bkColor : dst.state.textColor;
        if (!src.mono && dstMono) s = s == src.dc->state.bkColor ? kWhite : 0;
      }
      if (usesDest(table)) readSurfacePixel(target, px, py, &d);
      ColorRef r = evaluate(table, p, s, d);
      // Blending can leave other colours, but a monochrome bitmap holds two, so whatever is not
      // pure white becomes black.
      if (dstMono) r = r == kWhite ? kWhite : 0;
      writeSurfacePixel(target, px, py, r);
    }
  }
  cairo_surface_mark_dirty(target);
  return true;
}

// A printer page or a metafile takes a plain copy or a plain fill; a brush
// other than a solid one only as it is (kPatCopy).
bool paintOnPage(DeviceContext& dst, const Span& to, const Source& src, uint8_t table, const GdiObject* brush) {
  // Pages and metafiles record drawing and have no pixels to read back, so operations that depend
  // on the destination fail here.
  if (usesDest(table)) return false;
  if (usesSource(table) && table != truthTable(kSrcCopy)) return false;
  DrawSession session(dst);
  if (!session.ok()) return false;
  cairo_t* cr = session.cr();
  Rect r = normalized(to);
  cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
  if (!usesSource(table)) {
    if (brush && brush->brush.style != kBsSolid) {
      if (table != truthTable(kPatCopy)) return false;
      // When the brush sets no source there is nothing to fill, which counts as done and not as a
      // failure.
      if (!setBrushSource(cr, brush->handle, dst.state)) return true;
    } else {
      // With no source or destination in play the whole area has one colour. Table 0xFF gives
      // white and 0x00 black even without a brush; 0x0F inverts the brush colour, so black paints
      // white.
      setSourceColor(cr, evaluate(table, brush ? brush->brush.color : 0, 0, 0));
    }
    cairo_fill(cr);
    return true;
  }
  // The source size divides the scale below, so an empty source cannot be stretched.
  if (src.span.width == 0 || src.span.height == 0) return false;
  // The rectangle becomes the clip while coordinates are still device pixels. The translation and
  // scale then lay the source span over it, and a negative scale mirrors the picture.
  cairo_clip(cr);
  cairo_translate(cr, to.origin.x, to.origin.y);
  cairo_scale(cr, static_cast<double>(to.width) / src.span.width, static_cast<double>(to.height) / src.span.height);
  cairo_set_source_surface(cr, src.surface, -src.span.origin.x, -src.span.origin.y);
  // Nearest keeps the pixels hard-edged when stretched, instead of blending neighbours.
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_paint(cr);
  return true;
}

bool transfer(HDC destHandle, int32_t x, int32_t y, int32_t w, int32_t h, HDC sourceHandle, int32_t xs,
              int32_t ys, int32_t ws, int32_t hs, uint32_t rop) {
  DeviceContext* dst = findDC(destHandle);
  if (!dst || !canDraw(*dst)) return false;
  uint8_t table = truthTable(rop);
  Span to = deviceSpan(*dst, x, y, w, h);
  // An empty target succeeds without looking at the brush or the source.
  if (to.width == 0 || to.height == 0) return true;
  const GdiObject* brush = nullptr;
  if (usesPattern(table)) {
    brush = patternBrush(*dst);
    if (!brush) return true;  // a null brush paints nothing
  }

  Source src;
  cairo_surface_t* copy = nullptr;
  if (usesSource(table)) {
    src.dc = findDC(sourceHandle);
    if (!src.dc) return false;
    src.surface = targetSurface(*src.dc);
    if (!src.surface || cairo_surface_get_type(src.surface) != CAIRO_SURFACE_TYPE_IMAGE) return false;
    src.span = deviceSpan(*src.dc, xs, ys, ws, hs);
    GdiObject* srcBitmap = bitmapOf(*src.dc);
    src.mono = srcBitmap && srcBitmap->bitsPixel == 1;
    // Pixels already written would otherwise be read again as source when the areas overlap. The
    // copy has the full size of the surface, so the source coordinates hold for it unchanged.
    if (src.surface == targetSurface(*dst)) {
      // Reading and writing the same pixels: read from a copy.
      copy = cairo_surface_create_similar_image(src.surface, CAIRO_FORMAT_RGB24,
                                                cairo_image_surface_get_width(src.surface),
                                                cairo_image_surface_get_height(src.surface));
      cairo_t* cr = cairo_create(copy);
      cairo_set_source_surface(cr, src.surface, 0, 0);
      cairo_paint(cr);
      cairo_destroy(cr);
      src.surface = copy;
    }
  }
  // A page and a metafile record what is painted (PDF, a recording); only
  // bitmaps have pixels to blend.
  const bool painted = dst->kind == DcKind::Printer || dst->kind == DcKind::Metafile;
  bool ok = painted ? paintOnPage(*dst, to, src, table, brush) : blendPixels(*dst, to, src, table, brush);
  // The copy is the one surface this function owns; the others belong to their contexts and must
  // not be released here.
  if (copy) cairo_surface_destroy(copy);
  return ok;
}

}  // namespace

bool bitBlt(HDC dest, int32_t x, int32_t y, int32_t width, int32_t height, HDC source, int32_t xSource,
            int32_t ySource, uint32_t rop) {
  // Width and height are logical units of each context; differing mappings
  // stretch the copy.
  if (!transfer(dest, x, y, width, height, source, xSource, ySource, width, height, rop)) {
    return false;
  }
  recordGdiCall("BitBlt", dest, {x, y, width, height, static_cast<int32_t>(source), xSource, ySource,
                                 static_cast<int32_t>(rop)});
  return true;
}

bool stretchBltUnrecorded(HDC dest, int32_t x, int32_t y, int32_t width, int32_t height, HDC source,
                          int32_t xSource, int32_t ySource, int32_t widthSource, int32_t heightSource, uint32_t rop) {
  return transfer(dest, x, y, width, height, source, xSource, ySource, widthSource, heightSource, rop);
}

bool stretchBlt(HDC dest, int32_t x, int32_t y, int32_t width, int32_t height, HDC source, int32_t xSource,
                int32_t ySource, int32_t widthSource, int32_t heightSource, uint32_t rop) {
  if (!transfer(dest, x, y, width, height, source, xSource, ySource, widthSource, heightSource, rop)) return false;
  recordGdiCall("StretchBlt", dest, {x, y, width, height, static_cast<int32_t>(source), xSource, ySource,
                                     widthSource, heightSource, static_cast<int32_t>(rop)});
  return true;
}

bool patBlt(HDC dc, int32_t x, int32_t y, int32_t width, int32_t height, uint32_t rop) {
  // There is no source context in this call, so an operation that needs one is refused before
  // transfer looks for it.
  if (usesSource(truthTable(rop))) return false;
  if (!transfer(dc, x, y, width, height, 0, 0, 0, 0, 0, rop)) return false;
  GdiCall call;
  call.op = "PatBlt";
  call.dc = dc;
  call.args = {x, y, width, height, static_cast<int32_t>(rop)};
  // The brush the pattern came from.
  if (const GdiObject* brush = findObject(findDC(dc)->state.brush, ObjectKind::Brush)) call.brush = brush->brush;
  recordGdiCall(std::move(call));
  return true;
}

}  // namespace plat
