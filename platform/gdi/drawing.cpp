/*
 * Draws lines, shapes and single pixels by handing a small painting function to drawCall, which
 * finds the context, chooses between a cairo surface and a printer's PDF content, runs the
 * painting and records the call. The painting functions map logical coordinates to device pixels
 * themselves and read pen, brush and mapping from the context's state when they run. The current
 * position is the state that links calls: moveTo sets it, lineTo starts from it and moves it on.
 * Reading a pixel goes straight to the surface and is not recorded.
 */
#include "platform/gdi/drawing.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/gdi/brush_pattern.h"
#include "platform/gdi/device_context_state.h"
#include "platform/gdi/gdi_constants.h"
#include "platform/gdi/journal.h"
#include "platform/gdi/pdf_content.h"

namespace plat {
namespace {

// The selected pen reduced to what a stroke needs, with its width already in device pixels. The
// defaults describe a pen that draws nothing, which is also what a missing pen gives.
struct PenUse {
  bool visible = false;
  double width = 1;
  bool inside = false;
  uint16_t style = kPsSolid;
  ColorRef color = 0;
};

// Styled pens are one pixel wide, as the system draws them; a width of 0 is
// one device pixel at any mapping.
PenUse penOf(const DeviceContext& dc) {
  PenUse use;
  const GdiObject* pen = findObject(dc.state.pen, ObjectKind::Pen);
  if (!pen || pen->pen.style == kPsNull) return use;
  use.visible = true;
  use.style = pen->pen.style;
  use.color = pen->pen.color;
  int32_t w = pen->pen.width.x;
  // A thin pen under a shrinking mapping may come to 0 device pixels; the lower bound of 1 keeps
  // it visible.
  use.width = w == 0 ? 1 : std::max<int32_t>(1, dc.state.mapping.widthToDevice(w));
  use.inside = use.style == kPsInsideFrame;
  // The range test relies on the four styled pens having consecutive values. It comes after the
  // mapping so that it overrides whatever width that gave.
  if (use.style >= kPsDash && use.style <= kPsDashDotDot) use.width = 1;
  return use;
}

// The dash lengths of a styled pen, in device pixels; null for the others.
const double* dashOf(uint16_t style, int* count) {
  // Lengths alternate between drawn and skipped: 18 on, 6 off. The arrays are static because
  // callers get a pointer into them.
  static const double kDash[] = {18, 6};
  static const double kDot[] = {3, 3};
  static const double kDashDot[] = {9, 6, 3, 6};
  static const double kDashDotDot[] = {9, 3, 3, 3, 3, 3};
  switch (style) {
    case kPsDash: *count = 2; return kDash;
    case kPsDot: *count = 2; return kDot;
    case kPsDashDot: *count = 4; return kDashDot;
    case kPsDashDotDot: *count = 6; return kDashDotDot;
    default: *count = 0; return nullptr;
  }
}

// Decides whether a fill can go out as PDF operators. A handle that is no brush counts as painting
// nothing, and PdfCanvas::brush refuses it likewise; the two must agree, or a patterned brush sent
// to PDF would leave its area unpainted.
bool paintsSolidOrNothing(HBRUSH handle) {
  const GdiObject* brush = findObject(handle, ObjectKind::Brush);
  return !brush || brush->brush.style == kBsSolid || brush->brush.style == kBsNull;
}

// What the lines and boxes draw through, in device pixels: a cairo context,
// or a printer's PDF content, so that one geometry serves both.
class Canvas {
 public:
  // Callers choose color, brush or pen first, then build the path, then fill or stroke: PDF allows
  // no colour or line-width operator between a path and its painting. Fill before choosing the
  // pen, too, since cairo has one source for both and the pen replaces the brush there.
  virtual ~Canvas() = default;
  virtual void rectangle(double x, double y, double w, double h) = 0;
  virtual void line(double x0, double y0, double x1, double y1) = 0;
  virtual void color(ColorRef color) = 0;
  // False, with nothing set, when the brush paints nothing.
  virtual bool brush(HBRUSH brush, const DcState& state) = 0;
  virtual void fill() = 0;
  virtual void pen(const PenUse& pen) = 0;
  virtual void stroke() = 0;
};

class CairoCanvas : public Canvas {
 public:
  // The cairo context is borrowed: it belongs to the session in drawCall and must outlive the
  // canvas.
  explicit CairoCanvas(cairo_t* cr) : cr_(cr) {}
  void rectangle(double x, double y, double w, double h) override { cairo_rectangle(cr_, x, y, w, h); }
  void line(double x0, double y0, double x1, double y1) override {
    cairo_move_to(cr_, x0, y0);
    cairo_line_to(cr_, x1, y1);
  }
  void color(ColorRef color) override { setSourceColor(cr_, color); }
  bool brush(HBRUSH brush, const DcState& state) override { return setBrushSource(cr_, brush, state); }
  void fill() override { cairo_fill(cr_); }
  void pen(const PenUse& pen) override {
    int count = 0;
    const double* dash = dashOf(pen.style, &count);
    if (dash) cairo_set_dash(cr_, dash, count, 0);
    cairo_set_line_width(cr_, pen.width);
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_BUTT);
    setSourceColor(cr_, pen.color);
  }
  void stroke() override { cairo_stroke(cr_); }
  cairo_t* cr() const { return cr_; }

 private:
  cairo_t* cr_;
};

// Only solid brushes and null ones come here (paintsSolidOrNothing).
class PdfCanvas : public Canvas {
 public:
  explicit PdfCanvas(PdfContent& content) : out_(content) {}
  void rectangle(double x, double y, double w, double h) override { out_.rectangle(x, y, w, h); }
  void line(double x0, double y0, double x1, double y1) override {
    out_.moveTo(x0, y0);
    out_.lineTo(x1, y1);
  }
  void color(ColorRef color) override { out_.fillColor(color); }
  bool brush(HBRUSH handle, const DcState&) override {
    const GdiObject* b = findObject(handle, ObjectKind::Brush);
    if (!b || b->brush.style != kBsSolid) return false;
    out_.fillColor(b->brush.color);
    return true;
  }
  void fill() override { out_.fill(); }
  void pen(const PenUse& pen) override {
    int count = 0;
    const double* dash = dashOf(pen.style, &count);
    // Sent for unbroken pens as well, with style 0 and no lengths, because a dash pattern in PDF
    // stays in force until another replaces it and the content carries on from one call to the
    // next.
    out_.dash(dash ? pen.style : 0, dash, count);
    out_.lineWidth(pen.width);
    out_.strokeColor(pen.color);
  }
  void stroke() override { out_.stroke(); }

 private:
  PdfContent& out_;
};

// Sets the brush before adding the rectangle, so a brush that paints nothing leaves no unpainted
// path behind for a later stroke to pick up.
void fillDeviceRect(Canvas& canvas, const Rect& r, HBRUSH brush, const DcState& state) {
  if (!canvas.brush(brush, state)) return;
  canvas.rectangle(r.left, r.top, r.right - r.left, r.bottom - r.top);
  canvas.fill();
}

// Draws with `paint` on the context and records the call with the pen and
// brush it drew with; false, with nothing recorded, when the context cannot
// draw. A printer's page (and a printer's metafile) takes the drawing as
// PDF operators when it is `native`, else as a picture of it.
template <typename Paint>
bool drawCall(HDC handle, const char* op, std::vector<int32_t> args, bool native, Paint paint) {
  DeviceContext* dc = findDC(handle);
  if (!dc) return false;
  // Without PDF content, whether because `native` is false or because the context has none, the
  // painting gets a CairoCanvas; ellipse depends on this.
  PdfContent* content = native ? pdfContentOf(*dc) : nullptr;
  if (!content && !canDraw(*dc)) return false;
  GdiCall call;
  call.op = op;
  call.dc = handle;
  call.args = std::move(args);
  // Taken before painting, so that a recorded line keeps its starting point; lineTo moves the
  // position only after this function returns.
  call.from = dc->state.current;
  if (!content) {
    DrawSession session(*dc);
    if (!session.ok()) return false;
    CairoCanvas canvas(session.cr());
    paint(*dc, canvas);
  } else {
    const DcState& st = dc->state;
    if (st.clipped) {
      // A PDF clip can only be narrowed, never widened, so it is bracketed by save and restore;
      // otherwise it would also cut the drawings that follow.
      content->save();
      content->clipRect(st.clip.left, st.clip.top, st.clip.right - st.clip.left, st.clip.bottom - st.clip.top);
    }
    PdfCanvas canvas(*content);
    paint(*dc, canvas);
    if (st.clipped) content->restore();
  }
  // These are the pen and brush selected in the context. The brush handed to fillRect or frameRect
  // is not among them and is recorded as the fifth argument instead.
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
  // Kept in logical units and mapped only when a line is drawn, so a mapping changed in between
  // applies to the starting point as well.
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
  bool drawn = drawCall(handle, "LineTo", {x, y}, true, [x, y](DeviceContext& dc, Canvas& canvas) {
    Point from = dc.state.mapping.toDevice(dc.state.current);
    Point to = dc.state.mapping.toDevice({x, y});
    PenUse pen = penOf(dc);
    if (!pen.visible) return;
    canvas.pen(pen);
    // Odd widths sit on pixel centres so that a one-pixel line is one pixel.
    double shift = std::fmod(pen.width, 2.0) == 1.0 ? 0.5 : 0.0;
    canvas.line(from.x + shift, from.y + shift, to.x + shift, to.y + shift);
    canvas.stroke();
  });
  // A line with an invisible pen still counts as drawn and moves the position; a refused call
  // leaves it where it was.
  if (drawn) findDC(handle)->state.current = {x, y};
  return drawn;
}

bool rectangle(HDC handle, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  Rect box{left, top, right, bottom};
  // For an unknown context this asks about handle 0; the answer does not matter, since drawCall
  // then refuses the call.
  bool native = paintsSolidOrNothing(findDC(handle) ? findDC(handle)->state.brush : 0);
  return drawCall(handle, "Rectangle", {left, top, right, bottom}, native, [box](DeviceContext& dc, Canvas& canvas) {
    Rect r = toDeviceRect(dc, box);
    fillDeviceRect(canvas, r, dc.state.brush, dc.state);
    PenUse pen = penOf(dc);
    if (!pen.visible || r.empty()) return;
    canvas.pen(pen);
    // A stroke lies half on each side of its path. In a box from 0 to 10, an inside-frame pen of
    // width 4 is inset by 2 and covers 0 to 4 at the left edge, staying in the box. Other pens are
    // inset by 0.5: width 1 covers 0 to 1, while width 3 covers -1 to 2 and reaches outside.
    double inset = pen.inside ? pen.width / 2.0 : 0.5;
    canvas.rectangle(r.left + inset, r.top + inset, r.right - r.left - 2 * inset, r.bottom - r.top - 2 * inset);
    canvas.stroke();
  });
}

bool ellipse(HDC handle, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  Rect box{left, top, right, bottom};
  return drawCall(handle, "Ellipse", {left, top, right, bottom}, false, [box](DeviceContext& dc, Canvas& canvas) {
    // This cast holds because the call passes false for `native`, so the canvas is a cairo one
    // even on a printer.
    cairo_t* cr = static_cast<CairoCanvas&>(canvas).cr();
    Rect r = toDeviceRect(dc, box);
    if (r.empty()) return;
    // Builds the outline as a unit circle scaled to the box: 10 by 6 with inset 0.5 gives radii
    // 4.5 and 2.5 around (5, 3). The scale is undone before anything is stroked, as it would
    // otherwise stretch the pen's width; cairo keeps the path through the restore. False when the
    // inset leaves no radius, and then nothing is stroked.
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
    // With a null brush this path stays unfilled, and the cairo_new_path of the next outline
    // discards it.
    if (path(0) && setBrushSource(cr, dc.state.brush, dc.state)) cairo_fill(cr);
    PenUse pen = penOf(dc);
    if (!pen.visible) return;
    canvas.pen(pen);
    if (path(pen.inside ? pen.width / 2.0 : 0.5)) cairo_stroke(cr);
  });
}

bool fillRect(HDC handle, const Rect& rect, HBRUSH brush) {
  // Checked before drawCall, so a handle that is no brush draws nothing and records nothing.
  if (!findObject(brush, ObjectKind::Brush)) return false;
  std::vector<int32_t> args{rect.left, rect.top, rect.right, rect.bottom, static_cast<int32_t>(brush)};
  return drawCall(handle, "FillRect", std::move(args), paintsSolidOrNothing(brush),
                  [rect, brush](DeviceContext& dc, Canvas& canvas) {
                    fillDeviceRect(canvas, toDeviceRect(dc, rect), brush, dc.state);
                  });
}

bool frameRect(HDC handle, const Rect& rect, HBRUSH brush) {
  if (!findObject(brush, ObjectKind::Brush)) return false;
  std::vector<int32_t> args{rect.left, rect.top, rect.right, rect.bottom, static_cast<int32_t>(brush)};
  return drawCall(handle, "FrameRect", std::move(args), paintsSolidOrNothing(brush),
                  [rect, brush](DeviceContext& dc, Canvas& canvas) {
    Rect r = toDeviceRect(dc, rect);
    if (r.empty()) return;
    // One logical unit may differ in device pixels across and down, so the two thicknesses are
    // mapped apart, each at least 1.
    int32_t bx = std::max<int32_t>(1, dc.state.mapping.widthToDevice(1));
    int32_t by = std::max<int32_t>(1, dc.state.mapping.heightToDevice(1));
    // The clamps keep each band inside the box: at 2 pixels high with a thickness of 3, the top
    // and bottom bands both cover just those 2 rows.
    fillDeviceRect(canvas, {r.left, r.top, r.right, std::min(r.bottom, r.top + by)}, brush, dc.state);
    fillDeviceRect(canvas, {r.left, std::max(r.top, r.bottom - by), r.right, r.bottom}, brush, dc.state);
    fillDeviceRect(canvas, {r.left, r.top, std::min(r.right, r.left + bx), r.bottom}, brush, dc.state);
    fillDeviceRect(canvas, {std::max(r.left, r.right - bx), r.top, r.right, r.bottom}, brush, dc.state);
  });
}

ColorRef getPixel(HDC handle, int32_t x, int32_t y) {
  DeviceContext* dc = findDC(handle);
  if (!dc) return 0xFFFFFFFF;
  cairo_surface_t* surface = targetSurface(*dc);
  Point p = dc->state.mapping.toDevice({x, y});
  ColorRef color;
  if (!surface) return 0xFFFFFFFF;
  // Cairo may hold drawing back; flushing completes it before the pixel memory is read directly.
  cairo_surface_flush(surface);
  return readSurfacePixel(surface, p.x, p.y, &color) ? color : 0xFFFFFFFF;
}

bool setPixel(HDC handle, int32_t x, int32_t y, ColorRef color) {
  return drawCall(handle, "SetPixel", {x, y, static_cast<int32_t>(color)}, false,
                  [=](DeviceContext& dc, Canvas& canvas) {
                    Point p = dc.state.mapping.toDevice({x, y});
                    canvas.color(color);
                    // Placed in device coordinates, so it is one device pixel at any mapping. On a
                    // printer it goes out as a picture, since `native` is false.
                    canvas.rectangle(p.x, p.y, 1, 1);
                    canvas.fill();
                  });
}

}  // namespace plat
