#include "platform/gdi/print_job.h"

#include <cairo-pdf.h>

#include <algorithm>
#include <cstdio>

#include "platform/keyboard/ansi_unicode.h"
#include "platform/gdi/device_context_state.h"
#include "platform/gdi/gdi_constants.h"
#include "platform/gdi/journal.h"

namespace plat {
namespace {

DeviceContext* printerOf(HDC handle) {
  DeviceContext* dc = findDC(handle);
  if (!dc || dc->kind != DcKind::Printer || dc->information) return nullptr;
  return dc;
}

std::string outputFile(const DeviceContext& dc, const DocInfo* info) {
  std::string path = info && info->output && info->output[0] ? info->output : dc.port;
  std::replace(path.begin(), path.end(), '\\', '/');
  if (path.empty() || path.back() == ':') return {};
  return path;
}

int nextJobNumber() {
  static int job = 0;
  job = job >= 32767 ? 1 : job + 1;
  return job;
}

}  // namespace

int startDoc(HDC handle, const DocInfo* info) {
  DeviceContext* dc = printerOf(handle);
  if (!dc || dc->pdf) return kSpError;
  std::string path = outputFile(*dc, info);
  if (path.empty()) return kSpError;
  double width = dc->metrics.physicalWidth * 72.0 / dc->metrics.dpiX;
  double height = dc->metrics.physicalHeight * 72.0 / dc->metrics.dpiY;
  cairo_surface_t* pdf = cairo_pdf_surface_create(path.c_str(), width, height);
  if (cairo_surface_status(pdf) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(pdf);
    return kSpError;
  }
  std::string name = info && info->docName ? info->docName : "";
  if (!name.empty()) {
    cairo_pdf_surface_set_metadata(pdf, CAIRO_PDF_METADATA_TITLE, ansiToUtf8(name).c_str());
  }
  dc->pdf = pdf;
  dc->output = path;
  dc->pages = 0;
  dc->inPage = false;
  recordGdiCall("StartDoc", handle, {}, name);
  return nextJobNumber();
}

int startPage(HDC handle) {
  DeviceContext* dc = printerOf(handle);
  if (!dc || !dc->pdf || dc->inPage) return kSpError;
  dc->inPage = true;
  recordGdiCall("StartPage", handle, {dc->pages + 1});
  return 1;
}

int endPage(HDC handle) {
  DeviceContext* dc = printerOf(handle);
  if (!dc || !dc->pdf || !dc->inPage) return kSpError;
  cairo_surface_show_page(dc->pdf);
  dc->inPage = false;
  ++dc->pages;
  recordGdiCall("EndPage", handle, {dc->pages});
  return cairo_surface_status(dc->pdf) == CAIRO_STATUS_SUCCESS ? 1 : kSpError;
}

int endDoc(HDC handle) {
  DeviceContext* dc = printerOf(handle);
  if (!dc || !dc->pdf) return kSpError;
  if (dc->inPage) endPage(handle);
  cairo_surface_finish(dc->pdf);
  bool ok = cairo_surface_status(dc->pdf) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(dc->pdf);
  dc->pdf = nullptr;
  recordGdiCall("EndDoc", handle, {dc->pages});
  return ok ? 1 : kSpError;
}

int abortDoc(HDC handle) {
  DeviceContext* dc = printerOf(handle);
  if (!dc || !dc->pdf) return kSpError;
  cairo_surface_finish(dc->pdf);
  cairo_surface_destroy(dc->pdf);
  dc->pdf = nullptr;
  dc->inPage = false;
  std::remove(dc->output.c_str());
  recordGdiCall("AbortDoc", handle, {dc->pages});
  return 1;
}

int printedPageCount(HDC handle) {
  DeviceContext* dc = printerOf(handle);
  return dc ? dc->pages : 0;
}

std::string printOutputPath(HDC handle) {
  DeviceContext* dc = printerOf(handle);
  return dc ? dc->output : std::string();
}

}  // namespace plat
