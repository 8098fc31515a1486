#include "platform/gdi/drawing.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/gdi/brush_pattern.h"
#include "platform/gdi/device_context_state.h"
#include "platform/gdi/gdi_constants.h"
#include "platform/gdi/journal.h"

namespace plat {
namespace {

struct PenUse {
  bool visible = false;
  double width = 1;
  bool inside = false;
};

// Sets the pen on cairo. Styled pens are one pixel wide, as the system
// draws them; a width of 0 is one device pixel at any mapping.
PenUse applyPen(cairo_t* cr, const DeviceContext& dc) {
  PenUse use;
  const GdiObject* pen = findObject(dc.state.pen, ObjectKind::Pen);
  if (!pen || pen->pen.style == kPsNull) return use;
  use.visible = true;
  int32_t w = pen->pen.width.x;
  use.width = w == 0 ? 1 : std::max<int32_t>(1, dc.state.mapping.widthToDevice(w));
  use.inside = pen->pen.style == kPsInsideFrame;
  static const double kDash[] = {18, 6};
  static const double kDot[] = {3, 3};
  static const double kDashDot[] = {9, 6, 3, 6};
  static const double kDashDotDot[] = {9, 3, 3, 3, 3, 3};
  bool styled = pen->pen.style >= kPsDash && pen->pen.style <= kPsDashDotDot;
  if (styled) use.width = 1;
  switch (pen->pen.style) {
    case kPsDash: cairo_set_dash(cr, kDash, 2, 0); break;
    case kPsDot: cairo_set_dash(cr, kDot, 2, 0); break;
    case kPsDashDot: cairo_set_dash(cr, kDashDot, 4, 0); break;
    case kPsDashDotDot: cairo_set_dash(cr, kDashDotDot, 6, 0); break;
    default: break;
  }
  cairo_set_line_width(cr, use.width);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  setSourceColor(cr, pen->pen.color);
  return use;
}

void fillDeviceRect(cairo_t* cr, const Rect& r, ColorRef color) {
  setSourceColor(cr, color);
  cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
  cairo_fill(cr);
}

void fillDeviceRect(cairo_t* cr, const Rect& r, HBRUSH brush, const DcState& state) {
  if (!setBrushSource(cr, brush, state)) return;
  cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
  cairo_fill(cr);
}

// Draws with `paint` on the context's surface and records the call with the
// pen and brush it drew with; false, with nothing recorded, when the context
// cannot draw.
template <typename Paint>
bool drawCall(HDC handle, const char* op, std::vector<int32_t> args, Paint paint) {
  DeviceContext* dc = findDC(handle);
  if (!dc) return false;
  DrawSession session(*dc);
  if (!session.ok()) return false;
  GdiCall call;
  call.op = op;
  call.dc = handle;
  call.args = std::move(args);
  call.from = dc->state.current;
  paint(*dc, session.cr());
  if (const GdiObject* pen = findObject(dc->state.pen, ObjectKind::Pen)) call.pen = pen->pen;
  if (const GdiObject* brush = findObject(dc->state.brush, ObjectKind::Brush)) call.brush = brush->brush;
  recordGdiCall(std::move(call));
  return true;
}

}  // namespace

bool moveTo(HDC handle, int32_t x, int32_t y, Point* previous) {
  DeviceContext* dc = findDC(handle);
  if (!dc) return false;
  if (previous) *previous = dc->state.current;
  dc->state.current = {x, y};
  return true;
}

bool getCurrentPosition(HDC handle, Point* out) {
  DeviceContext* dc = findDC(handle);
  if (!dc || !out) return false;
  *out = dc->state.current;
  return true;
}

bool lineTo(HDC handle, int32_t x, int32_t y) {
  return drawCall(handle, "LineTo", {x, y}, [x, y](DeviceContext& dc, cairo_t* cr) {
    Point from = dc.state.mapping.toDevice(dc.state.current);
    Point to = dc.state.mapping.toDevice({x, y});
    PenUse pen = applyPen(cr, dc);
    if (pen.visible) {
      // Odd widths sit on pixel centres so that a one-pixel line is one pixel.
      double shift = std::fmod(pen.width, 2.0) == 1.0 ? 0.5 : 0.0;
      cairo_move_to(cr, from.x + shift, from.y + shift);
      cairo_line_to(cr, to.x + shift, to.y + shift);
      cairo_stroke(cr);
    }
    dc.state.current = {x, y};
  });
}

bool rectangle(HDC handle, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  Rect box{left, top, right, bottom};
  return drawCall(handle, "Rectangle", {left, top, right, bottom}, [box](DeviceContext& dc, cairo_t* cr) {
    Rect r = toDeviceRect(dc, box);
    fillDeviceRect(cr, r, dc.state.brush, dc.state);
    PenUse pen = applyPen(cr, dc);
    if (!pen.visible || r.empty()) return;
    double inset = pen.inside ? pen.width / 2.0 : 0.5;
    cairo_rectangle(cr, r.left + inset, r.top + inset, r.right - r.left - 2 * inset, r.bottom - r.top - 2 * inset);
    cairo_stroke(cr);
  });
}

bool ellipse(HDC handle, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  Rect box{left, top, right, bottom};
  return drawCall(handle, "Ellipse", {left, top, right, bottom}, [box](DeviceContext& dc, cairo_t* cr) {
    Rect r = toDeviceRect(dc, box);
    if (r.empty()) return;
    auto path = [&](double inset) {
      double rx = (r.right - r.left) / 2.0 - inset, ry = (r.bottom - r.top) / 2.0 - inset;
      if (rx <= 0 || ry <= 0) return false;
      cairo_save(cr);
      cairo_translate(cr, (r.left + r.right) / 2.0, (r.top + r.bottom) / 2.0);
      cairo_scale(cr, rx, ry);
      cairo_new_path(cr);
      cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
      cairo_restore(cr);
      return true;
    };
    if (path(0) && setBrushSource(cr, dc.state.brush, dc.state)) cairo_fill(cr);
    PenUse pen = applyPen(cr, dc);
    if (pen.visible && path(pen.inside ? pen.width / 2.0 : 0.5)) cairo_stroke(cr);
  });
}

bool fillRect(HDC handle, const Rect& rect, HBRUSH brush) {
  if (!findObject(brush, ObjectKind::Brush)) return false;
  std::vector<int32_t> args{rect.left, rect.top, rect.right, rect.bottom, static_cast<int32_t>(brush)};
  return drawCall(handle, "FillRect", std::move(args), [rect, brush](DeviceContext& dc, cairo_t* cr) {
    fillDeviceRect(cr, toDeviceRect(dc, rect), brush, dc.state);
  });
}

bool frameRect(HDC handle, const Rect& rect, HBRUSH brush) {
  if (!findObject(brush, ObjectKind::Brush)) return false;
  std::vector<int32_t> args{rect.left, rect.top, rect.right, rect.bottom, static_cast<int32_t>(brush)};
  return drawCall(handle, "FrameRect", std::move(args), [rect, brush](DeviceContext& dc, cairo_t* cr) {
    Rect r = toDeviceRect(dc, rect);
    if (r.empty()) return;
    int32_t bx = std::max<int32_t>(1, dc.state.mapping.widthToDevice(1));
    int32_t by = std::max<int32_t>(1, dc.state.mapping.heightToDevice(1));
    fillDeviceRect(cr, {r.left, r.top, r.right, std::min(r.bottom, r.top + by)}, brush, dc.state);
    fillDeviceRect(cr, {r.left, std::max(r.top, r.bottom - by), r.right, r.bottom}, brush, dc.state);
    fillDeviceRect(cr, {r.left, r.top, std::min(r.right, r.left + bx), r.bottom}, brush, dc.state);
    fillDeviceRect(cr, {std::max(r.left, r.right - bx), r.top, r.right, r.bottom}, brush, dc.state);
  });
}

ColorRef getPixel(HDC handle, int32_t x, int32_t y) {
  DeviceContext* dc = findDC(handle);
  if (!dc) return 0xFFFFFFFF;
  cairo_surface_t* surface = targetSurface(*dc);
  Point p = dc->state.mapping.toDevice({x, y});
  ColorRef color;
  if (!surface) return 0xFFFFFFFF;
  cairo_surface_flush(surface);
  return readSurfacePixel(surface, p.x, p.y, &color) ? color : 0xFFFFFFFF;
}

bool setPixel(HDC handle, int32_t x, int32_t y, ColorRef color) {
  return drawCall(handle, "SetPixel", {x, y, static_cast<int32_t>(color)}, [=](DeviceContext& dc, cairo_t* cr) {
    Point p = dc.state.mapping.toDevice({x, y});
    fillDeviceRect(cr, {p.x, p.y, p.x + 1, p.y + 1}, color);
  });
}

}  // namespace plat
