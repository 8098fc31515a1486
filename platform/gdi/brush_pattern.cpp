/*
 * Works out the colour a brush gives a pixel, either one pixel at a time or as a repeating cairo
 * source. brushPixel holds the rule, and setBrushSource runs it over one tile unless the brush is
 * solid. Hatch gaps and monochrome patterns take their colours from the device context state at
 * the time of the call, so a source must be set again after those colours change. copyBrushTile
 * makes a tile-sized surface out of a bitmap.
 */
#include "platform/gdi/brush_pattern.h"

#include "platform/gdi/gdi_constants.h"

namespace plat {
namespace {

int tileIndex(int32_t v) {
  int r = static_cast<int>(v % kBrushTileSize);
  // C++ remainders keep the sign of the dividend, so without this a coordinate of -1 would give -1
  // instead of the tile's last cell.
  return r < 0 ? r + kBrushTileSize : r;
}

bool onHatch(int16_t hatch, int x, int y) {
  bool horizontal = y == 0, vertical = x == 0;
  bool down = x == y, up = x + y == kBrushTileSize - 1;
  switch (hatch) {
    case kHsHorizontal: return horizontal;
    case kHsVertical: return vertical;
    case kHsFDiagonal: return down;
    case kHsBDiagonal: return up;
    case kHsCross: return horizontal || vertical;
    case kHsDiagCross: return down || up;
    default: return false;
  }
}

ColorRef tilePixel(const GdiObject& brush, const DcState& state, int x, int y) {
  ColorRef c = 0;
  readSurfacePixel(brush.surface, x, y, &c);
  if (brush.bitsPixel != 1) return c;
  return c == rgb(255, 255, 255) ? state.bkColor : state.textColor;
}

}  // namespace

// False means the brush leaves this pixel as it is; out is then not written.
bool brushPixel(const GdiObject& brush, const DcState& state, int32_t x, int32_t y, ColorRef* out) {
  int tx = tileIndex(x), ty = tileIndex(y);
  switch (brush.brush.style) {
    case kBsSolid:
      *out = brush.brush.color;
      return true;
    case kBsHatched:
      if (onHatch(brush.brush.hatch, tx, ty)) {
        *out = brush.brush.color;
        return true;
      }
      // Only hatch gaps obey the background mode; a pattern brush paints all its pixels.
      if (state.bkMode == kTransparent) return false;
      *out = state.bkColor;
      return true;
    case kBsPattern:
      if (!brush.surface) return false;
      *out = tilePixel(brush, state, tx, ty);
      return true;
    default:
      return false;
  }
}

bool setBrushSource(cairo_t* cr, HBRUSH handle, const DcState& state) {
  const GdiObject* brush = findObject(handle, ObjectKind::Brush);
  if (!brush || brush->brush.style == kBsNull) return false;
  if (brush->brush.style == kBsSolid) {
    setSourceColor(cr, brush->brush.color);
    return true;
  }
  cairo_surface_t* tile = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kBrushTileSize, kBrushTileSize);
  // On failure cairo returns an error surface rather than null, hence the status check.
  if (cairo_surface_status(tile) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(tile);
    return false;
  }
  cairo_surface_flush(tile);
  unsigned char* data = cairo_image_surface_get_data(tile);
  int stride = cairo_image_surface_get_stride(tile);
  for (int y = 0; y < kBrushTileSize; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
    for (int x = 0; x < kBrushTileSize; ++x) {
      ColorRef c = 0;
      // Premultiplied ARGB: a pixel the brush leaves is all zero.
      row[x] = brushPixel(*brush, state, x, y, &c)
                   ? 0xFF000000u | (static_cast<uint32_t>(redOf(c)) << 16) |
                         (static_cast<uint32_t>(greenOf(c)) << 8) | blueOf(c)
                   : 0u;
    }
  }
  cairo_surface_mark_dirty(tile);
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(tile);
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
  cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
  cairo_set_source(cr, pattern);
  // The context holds its own reference to the pattern, and the pattern one to the tile, so both
  // local references can go.
  cairo_pattern_destroy(pattern);
  cairo_surface_destroy(tile);
  return true;
}

// The caller owns the returned surface; bitsPixel is written only on success.
cairo_surface_t* copyBrushTile(HBITMAP handle, uint8_t* bitsPixel) {
  const GdiObject* bitmap = findObject(handle, ObjectKind::Bitmap);
  if (!bitmap || !bitmap->surface) return nullptr;
  int w = cairo_image_surface_get_width(bitmap->surface), h = cairo_image_surface_get_height(bitmap->surface);
  cairo_surface_t* tile = newImageSurface(kBrushTileSize, kBrushTileSize);
  if (!tile || w <= 0 || h <= 0) {
    if (tile) cairo_surface_destroy(tile);
    return nullptr;
  }
  cairo_surface_flush(bitmap->surface);
  cairo_surface_flush(tile);
  for (int y = 0; y < kBrushTileSize; ++y) {
    for (int x = 0; x < kBrushTileSize; ++x) {
      ColorRef c = 0;
      // A smaller bitmap repeats and a larger one is cut to its top left corner: with w = 3,
      // columns 0 to 4 read 0, 1, 2, 0, 1.
      readSurfacePixel(bitmap->surface, x % w, y % h, &c);
      writeSurfacePixel(tile, x, y, c);
    }
  }
  cairo_surface_mark_dirty(tile);
  *bitsPixel = bitmap->bitsPixel;
  return tile;
}

}  // namespace plat
