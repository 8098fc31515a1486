/*
 * Creates, describes, saves and deletes the contexts that the drawing calls look up by handle. A
 * creating call fills in metrics, registers the context, then counts the bitmap and the stock
 * objects it holds; deletion undoes those counts before the memory goes. The use counts are shared
 * by current states, saved states and bitmaps, so each copy of a state needs its own count.
 * Display contexts that draw share one screen bitmap, made when first needed.
 */
#include "platform/gdi/device_context.h"

#include <cairo.h>
#include <strings.h>

#include <cmath>
#include <cstdio>

#include "platform/gdi/device_context_state.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/journal.h"
#include "platform/gdi/metafile.h"
#include "platform/gdi/print_job.h"

namespace plat {
namespace {

struct DisplayState {
  DisplaySettings settings;
  HBITMAP screen = 0;
};

DisplayState& display() {
  static DisplayState d;
  return d;
}

// With 36 and 36 the root of 2592 is about 50.9, which rounds to 51; double arithmetic keeps the
// squares from overflowing an int.
int aspectDiagonal(int x, int y) { return static_cast<int>(std::lround(std::sqrt(double(x) * x + double(y) * y))); }

DeviceMetrics displayMetrics() {
  const DisplaySettings& s = display().settings;
  DeviceMetrics m;
  m.technology = kDtRasDisplay;
  m.horzRes = m.physicalWidth = s.width;
  m.vertRes = m.physicalHeight = s.height;
  m.dpiX = s.dpiX;
  m.dpiY = s.dpiY;
  m.aspectX = s.aspectX;
  m.aspectY = s.aspectY;
  m.aspectXY = s.aspectXY;
  m.bitsPixel = s.bitsPixel;
  return m;
}

// The screen's pixels: one bitmap for every display context, never deleted.
HBITMAP screenBitmap() {
  DisplayState& d = display();
  // The lookup fails for handle 0, as after a change of settings or a reset, and a new screen is
  // then made at the current size.
  if (findObject(d.screen, ObjectKind::Bitmap)) return d.screen;
  d.screen = addBitmap(newImageSurface(d.settings.width, d.settings.height), 24);
  if (GdiObject* o = findObject(d.screen)) {
    // The stock mark keeps deleteDC from removing the screen when its last context goes, and keeps
    // it out of liveObjectCount.
    o->stock = true;
    // A new image surface starts out black, so the screen is painted white here.
    cairo_t* cr = cairo_create(o->surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_destroy(cr);
  }
  return d.screen;
}

// Sizes are portrait, in tenths of a millimetre: Letter is 215.9 by 279.4 mm. An unlisted paper
// leaves both outputs untouched.
bool paperSizeOf(int16_t paper, int* width, int* length) {
  switch (paper) {
    case kPaperLetter: *width = 2159; *length = 2794; return true;
    case kPaperLegal: *width = 2159; *length = 3556; return true;
    case kPaperA4: *width = 2100; *length = 2970; return true;
    case kPaperA3: *width = 2970; *length = 4200; return true;
    default: return false;
  }
}

int16_t modeField(const PrinterMode& mode, uint32_t bit, int16_t value, int16_t otherwise) {
  return (mode.fields & bit) ? value : otherwise;
}

// The PDF driver's margin in its private bytes; -1 when it keeps none.
int16_t privateMargin(const PrinterMode& mode, size_t at) {
  // Both margins take two bytes each, so a shorter block counts as having neither.
  if (mode.driverExtra.size() < 4) return -1;
  // Low byte first: bytes 0x2C, 0x01 give 300, and 0xFF, 0xFF give -1, which selects the default
  // margin.
  return static_cast<int16_t>(mode.driverExtra[at] | (mode.driverExtra[at + 1] << 8));
}

}  // namespace

// Turns paper size and resolution into pixels, then takes the margins off both sides. Letter at
// 300 dpi gives 2159 * 300 / 254 = 2550 by 3300 pixels; quarter-inch margins of 75 leave 2400 by
// 3150 printable. `out` is written only on success.
bool printerMetrics(const PrinterMode& mode, DeviceMetrics* out) {
  int width = 0, length = 0;
  int16_t paperWidth = modeField(mode, kDmPaperWidth, mode.paperWidth, 0);
  int16_t paperLength = modeField(mode, kDmPaperLength, mode.paperLength, 0);
  // Both measures must be present and positive; a width alone falls back to the paper size.
  if (paperWidth > 0 && paperLength > 0) {
    width = paperWidth;
    length = paperLength;
  } else if (!paperSizeOf(modeField(mode, kDmPaperSize, mode.paperSize, kPaperLetter), &width, &length)) {
    return false;
  }
  int16_t quality = modeField(mode, kDmPrintQuality, mode.printQuality, 300);
  int dpiX = quality > 0 ? quality : 300;
  int16_t yResolution = modeField(mode, kDmYResolution, mode.yResolution, 0);
  int dpiY = yResolution > 0 ? yResolution : dpiX;
  // The swap comes before the conversion to pixels, so each side is scaled by the resolution of
  // the axis it ends up on.
  if (modeField(mode, kDmOrientation, mode.orientation, kOrientPortrait) == kOrientLandscape) {
    std::swap(width, length);
  }
  DeviceMetrics m;
  m.technology = kDtRasPrinter;
  m.dpiX = dpiX;
  m.dpiY = dpiY;
  m.physicalWidth = mulDiv(width, m.dpiX, 254);
  m.physicalHeight = mulDiv(length, m.dpiY, 254);
  int16_t marginX = privateMargin(mode, 0), marginY = privateMargin(mode, 2);
  m.offsetX = marginX >= 0 ? marginX : m.dpiX / 4;
  m.offsetY = marginY >= 0 ? marginY : m.dpiY / 4;
  m.horzRes = m.physicalWidth - 2 * m.offsetX;
  m.vertRes = m.physicalHeight - 2 * m.offsetY;
  // Large margins can use up the whole sheet, and such a mode is refused.
  if (m.horzRes <= 0 || m.vertRes <= 0) return false;
  // A pixel's relative width grows as the horizontal resolution falls.
  m.aspectX = m.dpiY;
  m.aspectY = m.dpiX;
  m.aspectXY = aspectDiagonal(m.aspectX, m.aspectY);
  m.bitsPixel = 24;
  *out = m;
  return true;
}

namespace {

}  // namespace

// Overwrites the state without releasing what it held, so it suits a context whose state holds no
// counted objects yet.
void startState(DeviceContext& dc) {
  dc.state = DcState{};
  HGDIOBJ pen = getStockObject(kBlackPen), brush = getStockObject(kWhiteBrush), font = getStockObject(kSystemFont);
  dc.state.pen = pen;
  dc.state.brush = brush;
  dc.state.font = font;
  holdStateObjects(dc.state, 1);
}

namespace {

// Every failure returns before any use is counted, so a refused context leaves no counts behind.
HDC makeContext(const char* driver, const char* device, const char* output, const PrinterMode* mode,
                bool information) {
  auto dc = std::make_unique<DeviceContext>();
  dc->information = information;
  // The device name decides only when no driver is given.
  bool isDisplay = (driver && strcasecmp(driver, "DISPLAY") == 0) ||
                   (!driver && device && strcasecmp(device, "DISPLAY") == 0);
  if (isDisplay) {
    dc->kind = DcKind::Display;
    dc->metrics = displayMetrics();
    if (!information) dc->bitmap = screenBitmap();
  } else {
    if (!driver && !device) return 0;
    if (printerFailure() == PrinterFailure::NoContext) return 0;
    dc->kind = DcKind::Printer;
    if (!printerMetrics(mode ? *mode : PrinterMode{}, &dc->metrics)) return 0;
    dc->port = output ? output : "";
    dc->mode = mode ? *mode : PrinterMode{};
    dc->device = device ? device : "";
  }
  // The registry takes ownership in addDC, so the plain pointer is kept for the steps after the
  // move.
  DeviceContext* raw = dc.get();
  HDC handle = addDC(std::move(dc));
  if (!handle) return 0;
  // Printers and information contexts have bitmap 0, which finds no object and counts nothing.
  if (GdiObject* b = findObject(raw->bitmap)) ++b->uses;
  startState(*raw);
  return handle;
}

}  // namespace

DisplaySettings displaySettings() { return display().settings; }

// Existing contexts keep the metrics they copied and the bitmap they draw on; the new size shows
// in contexts made afterwards.
bool setDisplaySettings(const DisplaySettings& s) {
  if (s.width < 1 || s.height < 1 || s.dpiX < 1 || s.dpiY < 1 || s.aspectX < 1 || s.aspectY < 1 ||
      s.aspectXY < 1 || s.bitsPixel < 1) {
    return false;
  }
  DisplayState& d = display();
  d.settings = s;
  // The old screen goes once no display context draws on it.
  if (GdiObject* old = findObject(d.screen)) {
    // Without the stock mark, deleteDC may remove the old screen when its last user goes.
    old->stock = false;
    if (old->uses == 0) removeObject(d.screen);
  }
  d.screen = 0;
  return true;
}

HDC createDC(const char* driver, const char* device, const char* output, const PrinterMode* mode) {
  return makeContext(driver, device, output, mode, false);
}

HDC createIC(const char* driver, const char* device, const char* output, const PrinterMode* mode) {
  return makeContext(driver, device, output, mode, true);
}

HDC createCompatibleDC(HDC source) {
  DeviceMetrics metrics = displayMetrics();
  if (source) {
    DeviceContext* s = findDC(source);
    if (!s) return 0;
    metrics = s->metrics;
  }
  // The bitmap is made before the context, so a failed registration below has to remove it again.
  HBITMAP own = addBitmap(newImageSurface(1, 1), 1);
  if (!own) return 0;
  auto dc = std::make_unique<DeviceContext>();
  dc->kind = DcKind::Memory;
  dc->metrics = metrics;
  // A bitmap has no unprintable edge, so a printer's margins are not carried over.
  dc->metrics.offsetX = dc->metrics.offsetY = 0;
  // The second handle remembers the starting bitmap for deletion, even when another one is
  // selected by then.
  dc->bitmap = dc->ownBitmap = own;
  DeviceContext* raw = dc.get();
  HDC handle = addDC(std::move(dc));
  if (!handle) {
    removeObject(own);
    return 0;
  }
  ++findObject(own)->uses;
  startState(*raw);
  return handle;
}

HDC createSurfaceDC(HBITMAP surface) {
  GdiObject* b = findObject(surface, ObjectKind::Bitmap);
  if (!b) return 0;
  auto dc = std::make_unique<DeviceContext>();
  dc->kind = DcKind::Surface;
  // Resolution, aspect and colour depth come from the display; only the extents are the bitmap's.
  dc->metrics = displayMetrics();
  dc->metrics.horzRes = dc->metrics.physicalWidth = cairo_image_surface_get_width(b->surface);
  dc->metrics.vertRes = dc->metrics.physicalHeight = cairo_image_surface_get_height(b->surface);
  dc->bitmap = surface;
  DeviceContext* raw = dc.get();
  HDC handle = addDC(std::move(dc));
  if (!handle) return 0;
  ++b->uses;
  startState(*raw);
  return handle;
}

// The order matters: the running document is aborted while the handle still resolves, and all
// counts are dropped while the states that name the objects still exist.
bool deleteDC(HDC handle) {
  DeviceContext* dc = findDC(handle);
  if (!dc) return false;
  if (dc->pdf) abortDoc(handle);
  if (dc->recording) cairo_surface_destroy(dc->recording);
  holdStateObjects(dc->state, -1);
  for (const DcState& s : dc->saved) holdStateObjects(s, -1);
  GdiObject* bitmap = findObject(dc->bitmap);
  if (bitmap) --bitmap->uses;
  // A screen replaced by new display settings goes with its last context.
  if (bitmap && dc->kind == DcKind::Display && !bitmap->stock && bitmap->uses == 0) removeObject(dc->bitmap);
  // Copied out first, because removeDC frees the context that holds it.
  HBITMAP own = dc->ownBitmap;
  removeDC(handle);
  if (own) removeObject(own);
  return true;
}

int getDeviceCaps(HDC handle, int index) {
  DeviceContext* dc = findDC(handle);
  if (!dc) return 0;
  const DeviceMetrics& m = dc->metrics;
  switch (index) {
    case kDriverVersion: return 0x030A;
    case kTechnology: return m.technology;
    // Whole millimetres, from 25.4 to the inch: 960 pixels at 96 dpi give 960 * 254 / 960 = 254.
    case kHorzSize: return mulDiv(m.horzRes, 254, m.dpiX * 10);
    case kVertSize: return mulDiv(m.vertRes, 254, m.dpiY * 10);
    case kHorzRes: return m.horzRes;
    case kVertRes: return m.vertRes;
    case kBitsPixel: return m.bitsPixel;
    case kPlanes: return 1;
    case kNumBrushes: return -1;
    case kNumPens: return -1;
    case kNumFonts: return 0;
    // Up to 8 bits the count is a power of two, so 8 gives 256; deeper devices answer -1.
    case kNumColors: return m.bitsPixel > 8 ? -1 : (1 << m.bitsPixel);
    case kAspectX: return m.aspectX;
    case kAspectY: return m.aspectY;
    case kAspectXY: return m.aspectXY;
    case kLogPixelsX: return m.dpiX;
    case kLogPixelsY: return m.dpiY;
    case kRasterCaps: return kRcBitBlt | kRcBitmap64 | kRcStretchBlt | (dc->kind == DcKind::Printer && printersBand() ? kRcBanding : 0);
    case kPhysicalWidth: return m.physicalWidth;
    case kPhysicalHeight: return m.physicalHeight;
    case kPhysicalOffsetX: return m.offsetX;
    case kPhysicalOffsetY: return m.offsetY;
    case kScalingFactorX: return 0;
    case kScalingFactorY: return 0;
    default: return 0;
  }
}

bool isInformationContext(HDC handle) {
  DeviceContext* dc = findDC(handle);
  return dc && dc->information;
}

int saveDC(HDC handle) {
  DeviceContext* dc = findDC(handle);
  if (!dc) return 0;
  dc->saved.push_back(dc->state);
  // The state now exists twice, as the current one and as the saved copy, so its objects are
  // counted once more.
  holdStateObjects(dc->state, 1);
  return static_cast<int>(dc->saved.size());
}

bool restoreDC(HDC handle, int saved) {
  DeviceContext* dc = findDC(handle);
  if (!dc || saved == 0) return false;
  long depth = static_cast<long>(dc->saved.size());
  // With three saved states, 1 gives index 0, -1 gives index 2, and -4 gives -1, which is refused.
  long index = saved > 0 ? saved - 1 : depth + saved;
  if (index < 0 || index >= depth) return false;
  holdStateObjects(dc->state, -1);
  // Levels above the chosen one are dropped with their counts. The chosen level keeps its counts,
  // which pass to the current state as it leaves the stack; counting it again would keep its
  // objects in use for good.
  for (long i = index + 1; i < depth; ++i) holdStateObjects(dc->saved[i], -1);
  dc->state = dc->saved[index];
  dc->saved.resize(index);
  return true;
}

bool saveDCAsPng(HDC handle, const std::string& path) {
  DeviceContext* dc = findDC(handle);
  if (!dc || dc->information || dc->kind == DcKind::Printer) return false;
  GdiObject* b = findObject(dc->bitmap, ObjectKind::Bitmap);
  if (!b) return false;
  // Drawing that cairo still holds back must reach the pixels before they are written out.
  cairo_surface_flush(b->surface);
  return cairo_surface_write_to_png(b->surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

// Contexts go first, since deleteDC still looks up the objects they hold. Both loops run over
// copied handle lists, so removing entries does not disturb them.
void resetGdi() {
  for (HDC dc : allDCs()) deleteDC(dc);
  for (HGDIOBJ o : allObjects()) removeObject(o);
  display() = DisplayState{};
  clearGdiJournal();
  setGdiJournalEnabled(true);
  resetMetafiles();
  setPrinterFailure(PrinterFailure::None);
  setPrintersBand(true);
}

int liveDCCount() { return static_cast<int>(allDCs().size()); }

int liveObjectCount() {
  int n = 0;
  for (HGDIOBJ h : allObjects()) {
    if (!findObject(h)->stock) ++n;
  }
  return n;
}

}  // namespace plat
