/*
 * Owns all contexts and drawing objects and gives drawing calls a cairo context to work on. The
 * registry holds the memory, while the handle table maps a handle to a plain pointer into it, so
 * adding and removing must keep the two in step. A drawing call finds its context, opens a
 * DrawSession on the bitmap, recording or PDF content behind it, and lets the session's end
 * deliver the result. The pixel helpers at the end work on image surfaces directly.
 */
#include "platform/gdi/device_context_state.h"

#include <algorithm>
#include <map>

#include "platform/gdi/dib_drawing.h"
#include "platform/gdi/pdf_content.h"
#include "platform/gdi/pdf_document.h"

namespace plat {
namespace {

// Exactly 8192 x 8192, which still passes; at four bytes a pixel that is 256 MiB.
constexpr int64_t kMaxBitmapPixels = 64LL * 1024 * 1024;

// The maps hold pointers, so a context or object keeps its address while other entries come and
// go, and the handle table can rely on it.
struct Registry {
  std::map<HDC, std::unique_ptr<DeviceContext>> dcs;
  std::map<HGDIOBJ, std::unique_ptr<GdiObject>> objects;
};

Registry& registry() {
  static Registry r;
  return r;
}

// A handle that finds no object is skipped, so a state with empty selections can be counted too.
void holdObject(HGDIOBJ handle, int delta) {
  GdiObject* o = findObject(handle);
  if (o) o->uses += delta;
}

}  // namespace

// The handle table holds each context and object it was registered for
// (addDC, addObject), which the registry owns until the handle goes.
DeviceContext* findDC(HDC dc) { return static_cast<DeviceContext*>(lookupHandle(dc, HandleKind::DeviceContext)); }

GdiObject* findObject(HGDIOBJ object) {
  return static_cast<GdiObject*>(lookupHandle(object, HandleKind::GdiObject));
}

GdiObject* findObject(HGDIOBJ object, ObjectKind kind) {
  GdiObject* o = findObject(object);
  return o && o->kind == kind ? o : nullptr;
}

// The handle is registered before ownership moves; when that fails, the context is freed on
// return.
HDC addDC(std::unique_ptr<DeviceContext> dc) {
  linkDibDrawing();
  HDC handle = registerHandle(dc.get(), HandleKind::DeviceContext);
  if (!handle) return 0;
  dc->handle = handle;
  registry().dcs[handle] = std::move(dc);
  return handle;
}

void removeDC(HDC dc) {
  auto it = registry().dcs.find(dc);
  if (it == registry().dcs.end()) return;
  registry().dcs.erase(it);
  releaseHandle(dc);
}

HGDIOBJ addObject(std::unique_ptr<GdiObject> object) {
  HGDIOBJ handle = registerHandle(object.get(), HandleKind::GdiObject);
  if (!handle) {
    // GdiObject does not free its surface itself. The surface is taken over even on failure, so
    // the caller must not destroy it again.
    if (object->surface) cairo_surface_destroy(object->surface);
    return 0;
  }
  object->handle = handle;
  registry().objects[handle] = std::move(object);
  return handle;
}

// Neither the use count nor the stock mark is checked here; that is left to the caller.
void removeObject(HGDIOBJ object) {
  auto it = registry().objects.find(object);
  if (it == registry().objects.end()) return;
  if (it->second->surface) cairo_surface_destroy(it->second->surface);
  registry().objects.erase(it);
  releaseHandle(object);
}

std::vector<HDC> allDCs() {
  std::vector<HDC> out;
  for (auto& [h, d] : registry().dcs) out.push_back(h);
  return out;
}

std::vector<HGDIOBJ> allObjects() {
  std::vector<HGDIOBJ> out;
  for (auto& [h, o] : registry().objects) out.push_back(h);
  return out;
}

void holdStateObjects(const DcState& state, int delta) {
  holdObject(state.pen, delta);
  holdObject(state.brush, delta);
  holdObject(state.font, delta);
}

cairo_surface_t* targetSurface(DeviceContext& dc) {
  if (dc.information || dc.kind == DcKind::Printer) return nullptr;
  if (dc.kind == DcKind::Metafile) return dc.recording;
  GdiObject* bitmap = findObject(dc.bitmap, ObjectKind::Bitmap);
  return bitmap ? bitmap->surface : nullptr;
}

void beginPrinterPage(DeviceContext& dc) {
  dc.inPage = true;
  dc.content = std::make_shared<PdfContent>();
}

// For a printer running an escape document this is more than a lookup: the first call outside a
// page opens one, so even canDraw can begin a page.
PdfContent* pdfContentOf(DeviceContext& dc) {
  if (dc.information) return nullptr;
  if (dc.kind == DcKind::Printer) {
    if (dc.pdf && !dc.inPage && dc.pagesByEscape) beginPrinterPage(dc);
    return dc.inPage ? dc.content.get() : nullptr;
  }
  return dc.kind == DcKind::Metafile ? dc.content.get() : nullptr;
}

bool canDraw(DeviceContext& dc) { return targetSurface(dc) || pdfContentOf(dc); }

DrawSession::DrawSession(DeviceContext& dc) {
  content_ = pdfContentOf(dc);
  cairo_surface_t* surface = targetSurface(dc);
  // PDF content takes precedence over a surface. The recording has no bounds, so drawing of any
  // extent is kept.
  if (content_) {
    picture_ = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
    surface = picture_;
  }
  if (!surface) return;
  cr_ = cairo_create(surface);
  // The session then reports not ok, and the destructor still frees the recording.
  if (cairo_status(cr_) != CAIRO_STATUS_SUCCESS) {
    cairo_destroy(cr_);
    cr_ = nullptr;
    return;
  }
  if (dc.state.clipped) {
    const Rect& c = dc.state.clip;
    // An empty clip gives a rectangle without area, which lets nothing through.
    cairo_rectangle(cr_, c.left, c.top, c.right - c.left, c.bottom - c.top);
    cairo_clip(cr_);
  }
}

DrawSession::~DrawSession() {
  if (cr_) {
    // The target is fetched before its cairo context goes; the bitmap, recording or picture_ keeps
    // it alive for the flush.
    cairo_surface_t* surface = cairo_get_target(cr_);
    cairo_destroy(cr_);
    cairo_surface_flush(surface);
  }
  if (!picture_) return;
  // The picture is handed over only after the drawing is finished and flushed, and before this
  // session gives up its own reference.
  if (cr_) content_->picture(picture_);
  cairo_surface_destroy(picture_);
}

HBITMAP addBitmap(cairo_surface_t* surface, uint8_t bitsPixel) {
  // Lets a failed newImageSurface be passed straight in.
  if (!surface) return 0;
  auto o = std::make_unique<GdiObject>();
  o->kind = ObjectKind::Bitmap;
  o->surface = surface;
  o->bitsPixel = bitsPixel;
  return addObject(std::move(o));
}

void setSourceColor(cairo_t* cr, ColorRef color) {
  cairo_set_source_rgb(cr, redOf(color) / 255.0, greenOf(color) / 255.0, blueOf(color) / 255.0);
}

namespace {

// Null for a missing or non-image surface and for points outside it, so both pixel calls fail
// without touching memory.
uint32_t* pixelAddress(cairo_surface_t* surface, int x, int y) {
  if (!surface || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) return nullptr;
  if (x < 0 || y < 0 || x >= cairo_image_surface_get_width(surface) ||
      y >= cairo_image_surface_get_height(surface)) {
    return nullptr;
  }
  unsigned char* data = cairo_image_surface_get_data(surface);
  if (!data) return nullptr;
  // The stride is in bytes and may exceed four times the width, so the row is found in bytes
  // before x is added in pixels.
  return reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * cairo_image_surface_get_stride(surface)) + x;
}

}  // namespace

bool readSurfacePixel(cairo_surface_t* surface, int x, int y, ColorRef* out) {
  uint32_t* p = pixelAddress(surface, x, y);
  if (!p) return false;
  // Red lies in bits 16 to 23, green in 8 to 15, blue in the lowest: 0x00FF8000 gives 255, 128, 0.
  uint32_t v = *p;
  *out = rgb(static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v));
  return true;
}

bool writeSurfacePixel(cairo_surface_t* surface, int x, int y, ColorRef color) {
  uint32_t* p = pixelAddress(surface, x, y);
  if (!p) return false;
  *p = (static_cast<uint32_t>(redOf(color)) << 16) | (static_cast<uint32_t>(greenOf(color)) << 8) | blueOf(color);
  return true;
}

Rect toDeviceRect(const DeviceContext& dc, const Rect& logical) {
  Point a = dc.state.mapping.toDevice({logical.left, logical.top});
  Point b = dc.state.mapping.toDevice({logical.right, logical.bottom});
  // A mapping that flips an axis turns top and bottom or left and right around, hence the
  // ordering.
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

cairo_surface_t* newImageSurface(int width, int height) {
  if (width <= 0 || height <= 0 || width > 32767 || height > 32767) return nullptr;
  // A bitmap larger than this is a mistake of the caller, not a picture.
  if (static_cast<int64_t>(width) * height > kMaxBitmapPixels) return nullptr;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  // On failure cairo returns a surface in an error state rather than null, so the status has to be
  // asked.
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return nullptr;
  }
  cairo_t* cr = cairo_create(s);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  return s;
}

}  // namespace plat
