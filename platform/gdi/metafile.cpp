#include "platform/gdi/metafile.h"

#include <cairo-script-interpreter.h>
#include <cairo-script.h>
#include <cairo.h>

#include <cstdio>
#include <map>
#include <memory>

#include "platform/gdi/device_context_state.h"
#include "platform/gdi/journal.h"
#include "platform/gdi/pdf_content.h"
#include "platform/gdi/pdf_content_player.h"

namespace plat {
namespace {

struct Metafile {
  cairo_surface_t* recording = nullptr;  // in memory; null on disk and for a printer's
  std::string file;                      // on disk
  // Where the recording's page lies in its device pixels; a script keeps
  // the page's size but not its origin.
  double left = 0;
  double top = 0;
  double width = 0;
  double height = 0;
  int dpiX = 96;
  int dpiY = 96;
  // Recorded for a printer: the drawing as PDF content, which a printer's
  // page (or another printer's metafile) takes as it is, and which is
  // played into a cairo recording for any other context.
  std::shared_ptr<const PdfContent> content;

  ~Metafile() {
    if (recording) cairo_surface_destroy(recording);
  }
};

struct Registry {
  std::map<HMETAFILE, std::unique_ptr<Metafile>> metafiles;
  HMETAFILE next = 0x4D460001;
};

Registry& registry() {
  static Registry r;
  return r;
}

Metafile* findMetafile(HMETAFILE handle) {
  auto it = registry().metafiles.find(handle);
  return it == registry().metafiles.end() ? nullptr : it->second.get();
}

HMETAFILE addMetafile(std::unique_ptr<Metafile> metafile) {
  Registry& r = registry();
  HMETAFILE handle = r.next++;
  r.metafiles[handle] = std::move(metafile);
  return handle;
}

cairo_rectangle_t pageOf(const Metafile& m) { return {m.left, m.top, m.width, m.height}; }

bool writeScript(cairo_surface_t* recording, const std::string& file) {
  cairo_device_t* script = cairo_script_create(file.c_str());
  if (cairo_device_status(script) != CAIRO_STATUS_SUCCESS) {
    cairo_device_destroy(script);
    return false;
  }
  cairo_status_t status = cairo_script_from_recording_surface(script, recording);
  cairo_device_finish(script);
  if (status == CAIRO_STATUS_SUCCESS) status = cairo_device_status(script);
  cairo_device_destroy(script);
  return status == CAIRO_STATUS_SUCCESS;
}

// The script's first surface becomes the recording read back; the page
// keeps its place, so the script's drawing is shifted back by the origin.
struct ScriptReading {
  const Metafile* source = nullptr;
  cairo_surface_t* recording = nullptr;
};

cairo_surface_t* createScriptSurface(void* closure, cairo_content_t content, double width, double height, long) {
  auto* reading = static_cast<ScriptReading*>(closure);
  cairo_rectangle_t page{0, 0, width, height};
  cairo_surface_t* surface = cairo_recording_surface_create(content, &page);
  if (!reading->recording) reading->recording = cairo_surface_reference(surface);
  return surface;
}

cairo_surface_t* readScript(const Metafile& m) {
  ScriptReading reading{&m, nullptr};
  cairo_script_interpreter_t* csi = cairo_script_interpreter_create();
  cairo_script_interpreter_hooks_t hooks = {};
  hooks.closure = &reading;
  hooks.surface_create = createScriptSurface;
  cairo_script_interpreter_install_hooks(csi, &hooks);
  cairo_status_t status = cairo_script_interpreter_run(csi, m.file.c_str());
  cairo_status_t finished = cairo_script_interpreter_finish(csi);
  cairo_script_interpreter_destroy(csi);
  if (status != CAIRO_STATUS_SUCCESS || finished != CAIRO_STATUS_SUCCESS || !reading.recording) {
    if (reading.recording) cairo_surface_destroy(reading.recording);
    return nullptr;
  }
  // Back to the page's own origin, so that memory and disk recordings play
  // alike.
  cairo_rectangle_t page = pageOf(m);
  cairo_surface_t* placed = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &page);
  cairo_t* cr = cairo_create(placed);
  cairo_set_source_surface(cr, reading.recording, m.left, m.top);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_destroy(reading.recording);
  if (cairo_surface_status(placed) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(placed);
    return nullptr;
  }
  return placed;
}

// The recording to play: the one in memory, or one read from the file for
// this play only (owned by the caller then).
cairo_surface_t* recordingToPlay(const Metafile& m) {
  if (m.recording) return cairo_surface_reference(m.recording);
  if (!m.content) return readScript(m);
  cairo_rectangle_t page = pageOf(m);
  cairo_surface_t* recording = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &page);
  cairo_t* cr = cairo_create(recording);
  bool played = playPdfContent(cr, *m.content);
  cairo_destroy(cr);
  if (!played || cairo_surface_status(recording) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(recording);
    return nullptr;
  }
  return recording;
}

// Paints the recording with the transform from its device pixels to the
// context's already set on cr.
void paintRecording(cairo_t* cr, cairo_surface_t* recording) {
  cairo_set_source_surface(cr, recording, 0, 0);
  cairo_paint(cr);
}

// The transform from the recording's device pixels to the context's:
// stretched from `source` onto the target box, or inch for inch. False for
// an empty source or box.
bool playTransform(const DeviceContext& dc, const Metafile& m, const Rect* source, const Rect* target,
                   PdfMatrix* out, Rect* box) {
  if (!(source && target)) {
    *out = PdfMatrix::scaling(double(dc.metrics.dpiX) / m.dpiX, double(dc.metrics.dpiY) / m.dpiY);
    return true;
  }
  *box = toDeviceRect(dc, *target);
  double sw = source->right - source->left, sh = source->bottom - source->top;
  if (sw <= 0 || sh <= 0 || box->empty()) return false;
  *out = PdfMatrix::translation(-source->left, -source->top)
             .then(PdfMatrix::scaling((box->right - box->left) / sw, (box->bottom - box->top) / sh))
             .then(PdfMatrix::translation(box->left, box->top));
  return true;
}

// The recording's PDF content laid into the context's, under its clip (and
// the target box).
void playContent(DeviceContext& dc, PdfContent& into, const PdfContent& content, const PdfMatrix& m,
                 const Rect* box) {
  into.save();
  if (dc.state.clipped) {
    const Rect& c = dc.state.clip;
    into.clipRect(c.left, c.top, c.right - c.left, c.bottom - c.top);
  }
  if (box) into.clipRect(box->left, box->top, box->right - box->left, box->bottom - box->top);
  into.append(content, m);
  into.restore();
}

bool playRecording(DeviceContext& dc, const Metafile& m, const PdfMatrix& t, const Rect* box) {
  DrawSession session(dc);
  if (!session.ok()) return false;
  cairo_surface_t* recording = recordingToPlay(m);
  if (!recording) return false;
  cairo_t* cr = session.cr();
  if (box) {
    cairo_rectangle(cr, box->left, box->top, box->right - box->left, box->bottom - box->top);
    cairo_clip(cr);
  }
  cairo_matrix_t cm{t.a, t.b, t.c, t.d, t.e, t.f};
  cairo_transform(cr, &cm);
  paintRecording(cr, recording);
  cairo_surface_destroy(recording);
  return true;
}

bool play(HDC handle, HMETAFILE metafile, const Rect* source, const Rect* target) {
  DeviceContext* dc = findDC(handle);
  Metafile* m = findMetafile(metafile);
  if (!dc || !m) return false;
  PdfMatrix t;
  Rect box;
  bool stretched = source && target;
  if (!canDraw(*dc) || !playTransform(*dc, *m, source, target, &t, &box)) return false;
  PdfContent* content = pdfContentOf(*dc);
  if (content && m->content) playContent(*dc, *content, *m->content, t, stretched ? &box : nullptr);
  else if (!playRecording(*dc, *m, t, stretched ? &box : nullptr)) return false;
  recordGdiCall("PlayMetaFile", handle, stretched ? std::vector<int32_t>{target->left, target->top,
                                                                         target->right, target->bottom}
                                                  : std::vector<int32_t>{});
  return true;
}

}  // namespace

HDC createMetaFile(HDC reference) {
  DeviceMetrics metrics;
  if (reference) {
    DeviceContext* r = findDC(reference);
    if (!r) return 0;
    metrics = r->metrics;
  }
  // The page starts at the device origin (a printer's printable corner):
  // the script writer shifts the drawing of a recording laid into another
  // by that recording's origin, so a page kept on disk would play its parts
  // moved by the printer's unprintable margins. Nothing prints left of or
  // above the printable corner.
  cairo_rectangle_t page{0, 0, double(metrics.physicalWidth - metrics.offsetX),
                         double(metrics.physicalHeight - metrics.offsetY)};
  auto dc = std::make_unique<DeviceContext>();
  dc->kind = DcKind::Metafile;
  dc->metrics = metrics;
  // A printer's metafile records PDF content only; others a cairo recording.
  if (metrics.technology == kDtRasPrinter) {
    dc->content = std::make_shared<PdfContent>();
  } else {
    cairo_surface_t* recording = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &page);
    if (cairo_surface_status(recording) != CAIRO_STATUS_SUCCESS) {
      cairo_surface_destroy(recording);
      return 0;
    }
    dc->recording = recording;
  }
  DeviceContext* raw = dc.get();
  cairo_surface_t* recording = dc->recording;
  HDC handle = addDC(std::move(dc));
  if (!handle) {
    if (recording) cairo_surface_destroy(recording);
    return 0;
  }
  startState(*raw);
  return handle;
}

HMETAFILE closeMetaFile(HDC handle) {
  DeviceContext* dc = findDC(handle);
  if (!dc || dc->kind != DcKind::Metafile || !(dc->recording || dc->content)) return 0;
  auto m = std::make_unique<Metafile>();
  m->recording = dc->recording;
  dc->recording = nullptr;
  if (dc->content) dc->content->endText();
  m->content = std::move(dc->content);
  m->width = dc->metrics.physicalWidth - dc->metrics.offsetX;
  m->height = dc->metrics.physicalHeight - dc->metrics.offsetY;
  m->dpiX = dc->metrics.dpiX;
  m->dpiY = dc->metrics.dpiY;
  deleteDC(handle);
  return addMetafile(std::move(m));
}

HMETAFILE copyMetaFile(HMETAFILE source, const char* fileName) {
  Metafile* m = findMetafile(source);
  if (!m) return 0;
  auto copy = std::make_unique<Metafile>(
      Metafile{nullptr, {}, m->left, m->top, m->width, m->height, m->dpiX, m->dpiY, m->content});
  bool toDisk = fileName && *fileName;
  // A printer's metafile in memory is its content, which copies share.
  if (m->content && !toDisk) return addMetafile(std::move(copy));
  cairo_surface_t* recording = recordingToPlay(*m);
  if (!recording) return 0;
  if (toDisk) {
    std::string file = fileName;
    bool written = writeScript(recording, file);
    cairo_surface_destroy(recording);
    if (!written) {
      std::remove(file.c_str());
      return 0;
    }
    copy->file = file;
  } else {
    copy->recording = recording;
  }
  return addMetafile(std::move(copy));
}

bool deleteMetaFile(HMETAFILE metafile) { return registry().metafiles.erase(metafile) == 1; }

bool isDiskMetaFile(HMETAFILE metafile) {
  Metafile* m = findMetafile(metafile);
  return m && !m->file.empty();
}

bool playMetaFile(HDC dc, HMETAFILE metafile) { return play(dc, metafile, nullptr, nullptr); }

bool playMetaFileInRect(HDC dc, HMETAFILE metafile, const Rect& source, const Rect& target) {
  return play(dc, metafile, &source, &target);
}

int liveMetafileCount() { return static_cast<int>(registry().metafiles.size()); }

void resetMetafiles() { registry().metafiles.clear(); }

}  // namespace plat
