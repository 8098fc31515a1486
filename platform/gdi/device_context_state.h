#pragma once
// The inside of device contexts and drawing objects, shared by the files of
// the drawing layer and not meant for its callers. Every drawing call looks
// up its context here, opens a DrawSession on the context's target surface
// (in device pixels, clip applied) and closes it again, so no cairo state
// outlives a call and saving or restoring a context is a copy of DcState.
#include <cairo.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/device_context.h"
#include "platform/gdi/gdi_types.h"
#include "platform/gdi/mapping.h"

namespace plat {

class PdfContent;
class PdfDocument;

struct DeviceMetrics {
  int technology = kDtRasDisplay;
  int horzRes = 1024;
  int vertRes = 768;
  int dpiX = 96;
  int dpiY = 96;
  int aspectX = 36;
  int aspectY = 36;
  int aspectXY = 51;
  int physicalWidth = 1024;
  int physicalHeight = 768;
  int offsetX = 0;
  int offsetY = 0;
  int bitsPixel = 24;
};

enum class DcKind { Display, Surface, Memory, Printer, Metafile };

struct DcState {
  Mapping mapping;
  HPEN pen = 0;
  HBRUSH brush = 0;
  HFONT font = 0;
  ColorRef textColor = 0x000000;
  ColorRef bkColor = 0xFFFFFF;
  int bkMode = kOpaque;
  uint16_t textAlign = 0;
  Point current;
  bool clipped = false;
  Rect clip;  // device pixels, when clipped
};

struct DeviceContext {
  HDC handle = 0;
  DcKind kind = DcKind::Display;
  bool information = false;  // metrics only, nothing is drawn
  DeviceMetrics metrics;
  DcState state;
  std::vector<DcState> saved;
  HBITMAP bitmap = 0;         // what a display, surface or memory context draws on
  HBITMAP ownBitmap = 0;      // the 1x1 bitmap a memory context starts with
  std::string port;           // printer: where its documents go unless the job names a file
  std::string output;         // printer: the file of the running document
  std::shared_ptr<PdfDocument> pdf;  // printer: the running document
  // A printer: what its open page has drawn. A metafile recorded for a
  // printer: what it has drawn, played natively onto a printer's page.
  std::shared_ptr<PdfContent> content;
  bool inPage = false;
  int pages = 0;
  // Printer: the mode it was made with, its device name, and the state of
  // the escapes (print_job.cpp).
  PrinterMode mode;
  std::string device;
  int (*abortProc)(HDC, int) = nullptr;
  bool bandGiven = false;  // the page's one band has been handed out
  // A document started with the STARTDOC escape has no page calls: its
  // first drawing after STARTDOC or a NEWFRAME begins the page.
  bool pagesByEscape = false;
  // Metafile: the drawing recorded so far (metafile.cpp).
  cairo_surface_t* recording = nullptr;
};

// A new context's state: the stock pen, brush and font selected.
void startState(DeviceContext& dc);

// A printer's metrics under a mode; false for a paper or resolution the
// printer does not have.
bool printerMetrics(const PrinterMode& mode, DeviceMetrics* out);

enum class ObjectKind { Pen, Brush, Font, Bitmap, Region };

struct GdiObject {
  HGDIOBJ handle = 0;
  ObjectKind kind = ObjectKind::Pen;
  bool stock = false;
  int uses = 0;  // selections into contexts and saved context states
  LogPen pen;
  LogBrush brush;
  LogFont font;
  Rect region;  // device pixels
  cairo_surface_t* surface = nullptr;  // bitmap pixels (RGB24)
  uint8_t bitsPixel = 24;
};

DeviceContext* findDC(HDC dc);
GdiObject* findObject(HGDIOBJ object);
GdiObject* findObject(HGDIOBJ object, ObjectKind kind);
HDC addDC(std::unique_ptr<DeviceContext> dc);
// Frees the context's handle and memory; its selections must be dropped first.
void removeDC(HDC dc);
HGDIOBJ addObject(std::unique_ptr<GdiObject> object);
void removeObject(HGDIOBJ object);
// Every context and object of the registry (reset and leak checks).
std::vector<HDC> allDCs();
std::vector<HGDIOBJ> allObjects();

// Counts the objects of a state as used (delta 1) or no longer (delta -1).
void holdStateObjects(const DcState& state, int delta);

// The surface a context draws on now; null for an information context and
// for a printer, which draws into PDF content.
cairo_surface_t* targetSurface(DeviceContext& dc);
// The PDF content a printer's page or a printer's metafile draws into (it
// draws nothing else: a printer's metafile has no cairo recording); null
// for other contexts and for a printer outside a page. A document started
// by the STARTDOC escape begins its page here.
PdfContent* pdfContentOf(DeviceContext& dc);
// A printer's page begins: new content to draw into.
void beginPrinterPage(DeviceContext& dc);
// The context can draw now (a surface or a page).
bool canDraw(DeviceContext& dc);

// A cairo context on what the context draws on, in device pixels, clipped.
// Where the context draws PDF content (a printer's page, a printer's
// metafile), the drawing is recorded apart and placed in the content as a
// picture at the end of the session.
class DrawSession {
 public:
  explicit DrawSession(DeviceContext& dc);
  ~DrawSession();
  DrawSession(const DrawSession&) = delete;
  DrawSession& operator=(const DrawSession&) = delete;
  bool ok() const { return cr_ != nullptr; }
  cairo_t* cr() const { return cr_; }

 private:
  cairo_t* cr_ = nullptr;
  PdfContent* content_ = nullptr;
  cairo_surface_t* picture_ = nullptr;
};

// A bitmap object over the surface (taken over); 0 when it cannot be made.
HBITMAP addBitmap(cairo_surface_t* surface, uint8_t bitsPixel);

void setSourceColor(cairo_t* cr, ColorRef color);
// Pixels of RGB24 image surfaces as colours; reading outside answers false.
// The caller flushes before and marks dirty after, as cairo asks.
bool readSurfacePixel(cairo_surface_t* surface, int x, int y, ColorRef* out);
bool writeSurfacePixel(cairo_surface_t* surface, int x, int y, ColorRef color);
// The logical rectangle as device pixels, normalized.
Rect toDeviceRect(const DeviceContext& dc, const Rect& logical);
// A new RGB24 image surface filled with black; null when it cannot be made.
cairo_surface_t* newImageSurface(int width, int height);

}  // namespace plat
