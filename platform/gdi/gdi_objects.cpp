/*
 * Creates, selects, describes and deletes drawing objects known by handle. A creator fills a
 * GdiObject and gives it to the object table, which answers the handle. Selecting a pen, brush,
 * font or bitmap stores its handle in the device context and moves a use count from the object
 * that leaves to the one that enters; deleteObject relies on that count to refuse objects still
 * selected. Stock objects are made on first request and survive deletion. Failures answer 0 or
 * false.
 */
#include "platform/gdi/gdi_objects.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/gdi/brush_pattern.h"
#include "platform/gdi/clipping.h"
#include "platform/gdi/device_context_state.h"

namespace plat {
namespace {

// Covers indexes 0 to 16, kSystemFixedFont being the highest. Indexes 9 and 15 have no object, so
// makeStock answers null for them.
constexpr int kStockCount = 17;

HGDIOBJ& stockSlot(int index) {
  static HGDIOBJ slots[kStockCount] = {};
  return slots[index];
}

std::unique_ptr<GdiObject> newObject(ObjectKind kind) {
  auto o = std::make_unique<GdiObject>();
  o->kind = kind;
  return o;
}

LogFont stockFont(int16_t height, int16_t weight, uint8_t charSet, uint8_t pitchAndFamily, const char* face) {
  LogFont f;
  f.height = height;
  f.weight = weight;
  f.charSet = charSet;
  f.pitchAndFamily = pitchAndFamily;
  std::strncpy(f.faceName, face, kLfFaceSize - 1);
  return f;
}

std::unique_ptr<GdiObject> makeStock(int index) {
  auto pen = [](uint16_t style, ColorRef c) {
    auto o = newObject(ObjectKind::Pen);
    o->pen = {style, {0, 0}, c};
    return o;
  };
  auto brush = [](uint16_t style, ColorRef c) {
    auto o = newObject(ObjectKind::Brush);
    o->brush = {style, c, 0};
    return o;
  };
  auto font = [](const LogFont& f) {
    auto o = newObject(ObjectKind::Font);
    o->font = f;
    return o;
  };
  switch (index) {
    case kWhiteBrush: return brush(kBsSolid, rgb(255, 255, 255));
    case kLtGrayBrush: return brush(kBsSolid, rgb(192, 192, 192));
    case kGrayBrush: return brush(kBsSolid, rgb(128, 128, 128));
    case kDkGrayBrush: return brush(kBsSolid, rgb(64, 64, 64));
    case kBlackBrush: return brush(kBsSolid, rgb(0, 0, 0));
    case kNullBrush: return brush(kBsNull, 0);
    case kWhitePen: return pen(kPsSolid, rgb(255, 255, 255));
    case kBlackPen: return pen(kPsSolid, rgb(0, 0, 0));
    case kNullPen: return pen(kPsNull, 0);
    case kOemFixedFont: return font(stockFont(12, kFwNormal, kOemCharset, kFixedPitch | kFfModern, "Terminal"));
    case kAnsiFixedFont: return font(stockFont(12, kFwNormal, kAnsiCharset, kFixedPitch | kFfModern, "Courier"));
    case kAnsiVarFont:
      return font(stockFont(12, kFwNormal, kAnsiCharset, kVariablePitch | kFfSwiss, "MS Sans Serif"));
    case kSystemFont:
    case kDeviceDefaultFont:
      return font(stockFont(16, kFwBold, kAnsiCharset, kVariablePitch | kFfSwiss, "System"));
    case kSystemFixedFont:
      return font(stockFont(15, kFwNormal, kAnsiCharset, kFixedPitch | kFfModern, "Fixedsys"));
    default: return nullptr;
  }
}

// The old count goes down before the new one goes up, so selecting the same object again leaves
// its count as it was. The slot is overwritten, so callers read the previous handle first.
void swapSelection(HGDIOBJ& slot, HGDIOBJ next, GdiObject* object) {
  if (GdiObject* old = findObject(slot)) --old->uses;
  slot = next;
  ++object->uses;
}

HGDIOBJ selectBitmap(DeviceContext& dc, GdiObject& bitmap) {
  if (dc.kind != DcKind::Memory) return 0;
  // Must come before the uses test: a bitmap already in this context has a count of its own and
  // would be refused. The uses test keeps a bitmap in one context at a time.
  if (dc.bitmap == bitmap.handle) return bitmap.handle;
  if (bitmap.uses > 0) return 0;
  HBITMAP previous = dc.bitmap;
  if (GdiObject* old = findObject(previous)) --old->uses;
  dc.bitmap = bitmap.handle;
  ++bitmap.uses;
  return previous;
}

}  // namespace

HPEN createPen(uint16_t style, int32_t width, ColorRef color) {
  return createPenIndirect(LogPen{style, {width, 0}, color});
}

HPEN createPenIndirect(const LogPen& pen) {
  if (pen.style > kPsInsideFrame) return 0;
  auto o = newObject(ObjectKind::Pen);
  o->pen = pen;
  // A negative width is stored as 0, so getLogPen gives back 0 for a pen created with -3.
  if (o->pen.width.x < 0) o->pen.width.x = 0;
  o->pen.width.y = 0;
  return addObject(std::move(o));
}

HBRUSH createSolidBrush(ColorRef color) { return createBrushIndirect(LogBrush{kBsSolid, color, 0}); }

HBRUSH createHatchBrush(int16_t hatch, ColorRef color) {
  return createBrushIndirect(LogBrush{kBsHatched, color, hatch});
}

HBRUSH createPatternBrush(HBITMAP bitmap) {
  auto o = newObject(ObjectKind::Brush);
  o->surface = copyBrushTile(bitmap, &o->bitsPixel);
  if (!o->surface) return 0;
  // Set directly, since createBrushIndirect refuses kBsPattern: that style needs the tile, which a
  // LogBrush does not carry.
  o->brush = {kBsPattern, 0, 0};
  return addObject(std::move(o));
}

HBRUSH createBrushIndirect(const LogBrush& brush) {
  bool hatched = brush.style == kBsHatched && brush.hatch >= kHsHorizontal && brush.hatch <= kHsDiagCross;
  if (brush.style != kBsSolid && brush.style != kBsNull && !hatched) return 0;
  auto o = newObject(ObjectKind::Brush);
  o->brush = brush;
  return addObject(std::move(o));
}

HFONT createFontIndirect(const LogFont& font) {
  auto o = newObject(ObjectKind::Font);
  o->font = font;
  // A caller's record may fill the whole name field; the font realizer reads the name as a C
  // string and needs the ending zero.
  o->font.faceName[kLfFaceSize - 1] = 0;
  return addObject(std::move(o));
}

HFONT createFont(int16_t height, int16_t width, int16_t escapement, int16_t orientation, int16_t weight,
                 uint8_t italic, uint8_t underline, uint8_t strikeOut, uint8_t charSet, uint8_t outPrecision,
                 uint8_t clipPrecision, uint8_t quality, uint8_t pitchAndFamily, const char* faceName) {
  LogFont f;
  f.height = height;
  f.width = width;
  f.escapement = escapement;
  f.orientation = orientation;
  f.weight = weight;
  f.italic = italic;
  f.underline = underline;
  f.strikeOut = strikeOut;
  f.charSet = charSet;
  f.outPrecision = outPrecision;
  f.clipPrecision = clipPrecision;
  f.quality = quality;
  f.pitchAndFamily = pitchAndFamily;
  // strncpy also fills the rest of the range with zeros, so equal names have equal bytes there, as
  // the whole-field comparison in sameRequest needs.
  if (faceName) std::strncpy(f.faceName, faceName, kLfFaceSize - 1);
  return createFontIndirect(f);
}

HRGN createRectRgn(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  auto o = newObject(ObjectKind::Region);
  // Corners may come in any order: 100, 50, 10, 20 is stored as 10, 20, 100, 50. Equal edges are
  // accepted and give an empty rectangle.
  o->region = {std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
  return addObject(std::move(o));
}

HGDIOBJ getStockObject(int index) {
  if (index < 0 || index >= kStockCount) return 0;
  HGDIOBJ& slot = stockSlot(index);
  // The kept handle is looked up again, so a slot that is still 0 or whose object has left the
  // table is filled anew.
  if (findObject(slot)) return slot;
  auto o = makeStock(index);
  if (!o) return 0;
  o->stock = true;
  slot = addObject(std::move(o));
  return slot;
}

HGDIOBJ selectObject(HDC dc, HGDIOBJ object) {
  DeviceContext* d = findDC(dc);
  GdiObject* o = findObject(object);
  if (!d || !o) return 0;
  HGDIOBJ previous = 0;
  switch (o->kind) {
    case ObjectKind::Pen:
      previous = d->state.pen;
      swapSelection(d->state.pen, object, o);
      return previous;
    case ObjectKind::Brush:
      previous = d->state.brush;
      swapSelection(d->state.brush, object, o);
      return previous;
    case ObjectKind::Font:
      previous = d->state.font;
      swapSelection(d->state.font, object, o);
      return previous;
    case ObjectKind::Bitmap:
      return selectBitmap(*d, *o);
    case ObjectKind::Region:
      // A region goes to the clipping code, and the answer is that call's result, not a previous
      // handle to select back later. No use count changes here.
      return static_cast<HGDIOBJ>(selectClipRgn(dc, object));
  }
  return 0;
}

bool deleteObject(HGDIOBJ object) {
  GdiObject* o = findObject(object);
  if (!o) return false;
  // Stock objects report success but stay, and this test precedes the uses test so that a selected
  // stock object also answers true.
  if (o->stock) return true;
  if (o->uses > 0) return false;
  removeObject(object);
  return true;
}

int getObjectType(HGDIOBJ object) {
  GdiObject* o = findObject(object);
  if (!o) return 0;
  switch (o->kind) {
    case ObjectKind::Pen: return kObjPen;
    case ObjectKind::Brush: return kObjBrush;
    case ObjectKind::Font: return kObjFont;
    case ObjectKind::Bitmap: return kObjBitmap;
    case ObjectKind::Region: return kObjRegion;
  }
  return 0;
}

bool getLogPen(HPEN pen, LogPen* out) {
  GdiObject* o = findObject(pen, ObjectKind::Pen);
  if (!o || !out) return false;
  *out = o->pen;
  return true;
}

// A pattern brush answers kBsPattern with color and hatch 0; its tile is not part of the record.
// On failure the output is left untouched.
bool getLogBrush(HBRUSH brush, LogBrush* out) {
  GdiObject* o = findObject(brush, ObjectKind::Brush);
  if (!o || !out) return false;
  *out = o->brush;
  return true;
}

bool getLogFont(HFONT font, LogFont* out) {
  GdiObject* o = findObject(font, ObjectKind::Font);
  if (!o || !out) return false;
  *out = o->font;
  return true;
}

HGDIOBJ getCurrentObject(HDC dc, int type) {
  DeviceContext* d = findDC(dc);
  if (!d) return 0;
  switch (type) {
    case kObjPen: return d->state.pen;
    case kObjBrush: return d->state.brush;
    case kObjFont: return d->state.font;
    case kObjBitmap: return d->bitmap;
    default: return 0;
  }
}

// A region is held as a single rectangle, so its box is the region itself.
bool getRgnBox(HRGN region, Rect* out) {
  GdiObject* o = findObject(region, ObjectKind::Region);
  if (!o || !out) return false;
  *out = o->region;
  return true;
}

}  // namespace plat
