/*
 * Takes a document on a printer context from start to end, with the open PdfDocument kept in the
 * context. startDoc creates it, startPage opens a page, endPage writes the collected content, and
 * endDoc or abortDoc lets the file go; tests of `pdf` and `inPage` turn calls in the wrong order
 * away with kSpError. escape reaches the same functions through the printing escapes, where
 * newFrame and nextBand open a page themselves if none is open. The abort procedure and the
 * failures set for tests are consulted in newFrame, not in a direct call of endPage.
 */
#include "platform/gdi/print_job.h"

#include <algorithm>

#include "platform/gdi/device_context_state.h"
#include "platform/gdi/gdi_constants.h"
#include "platform/gdi/journal.h"
#include "platform/gdi/pdf_content.h"
#include "platform/gdi/pdf_document.h"

namespace plat {
namespace {

DeviceContext* printerOf(HDC handle) {
  DeviceContext* dc = findDC(handle);
  if (!dc || dc->kind != DcKind::Printer || dc->information) return nullptr;
  return dc;
}

std::string outputFile(const DeviceContext& dc, const DocInfo* info) {
  // An empty output name counts like a missing one and falls back to the port. "OUT\A.PDF" becomes
  // "OUT/A.PDF", while "LPT1:" ends in a colon and yields no path, which makes startDoc fail.
  std::string path = info && info->output && info->output[0] ? info->output : dc.port;
  std::replace(path.begin(), path.end(), '\\', '/');
  if (path.empty() || path.back() == ':') return {};
  return path;
}

bool& banding() {
  static bool band = true;
  return band;
}

PrinterFailure& failure() {
  static PrinterFailure f = PrinterFailure::None;
  return f;
}

// The spooler's result for the page that ends now; the abort procedure is
// asked first, with the spooler's trouble when there is some.
int spoolerResult(DeviceContext& dc, HDC handle) {
  int trouble = 0;
  if (failure() == PrinterFailure::OutOfDisk) trouble = kSpOutOfDisk;
  if (failure() == PrinterFailure::UserAbort) trouble = kSpUserAbort;
  if (failure() == PrinterFailure::PageError) trouble = kSpError;
  // A zero answer from the procedure replaces the trouble with kSpAppAbort. Any other answer does
  // not clear it: the trouble is still returned. The failure stays set until setPrinterFailure
  // changes it.
  if (dc.abortProc && !dc.abortProc(handle, trouble)) return kSpAppAbort;
  return trouble;
}

int orientation(HDC handle, DeviceContext& dc, const void* in, void* out) {
  if (in) {
    const auto* block = static_cast<const uint8_t*>(in);
    // The change is tried on a copy, so a mode without metrics leaves the context untouched.
    PrinterMode mode = dc.mode;
    mode.orientation = static_cast<int16_t>(block[0] | (block[1] << 8));
    mode.fields |= kDmOrientation;
    DeviceMetrics metrics;
    // Refused while a document is open, because startDoc has already fixed the page size of the
    // file from the old metrics.
    if (dc.pdf || !printerMetrics(mode, &metrics)) return kSpError;
    dc.mode = mode;
    dc.metrics = metrics;
    recordGdiCall("SetPrintOrient", handle, {mode.orientation});
  }
  // This comes after the change, so a call with both blocks gets the new orientation back.
  if (out) {
    auto* block = static_cast<uint8_t*>(out);
    std::fill(block, block + 20, 0);
    int16_t current = (dc.mode.fields & kDmOrientation) ? dc.mode.orientation : kOrientPortrait;
    block[0] = static_cast<uint8_t>(current);
    block[1] = static_cast<uint8_t>(current >> 8);
  }
  return 1;
}

int newFrame(HDC handle, DeviceContext& dc) {
  // With no page open one is started first, so a new frame without any drawing still yields a
  // blank page.
  if (!dc.inPage && startPage(handle) <= 0) return kSpError;
  int trouble = spoolerResult(dc, handle);
  if (trouble < 0) {
    abortDoc(handle);
    // The spooler's code goes back to the caller, not the 1 that abortDoc returns for its own
    // success.
    return trouble;
  }
  return endPage(handle);
}

int nextBand(HDC handle, DeviceContext& dc, void* out) {
  if (!dc.pdf) return kSpError;
  auto* band = static_cast<Rect*>(out);
  // bandGiven tells the two calls of a page apart. The first opens the page if needed and hands
  // out the whole printable area; the second hands out an empty rectangle and ends the page
  // through newFrame.
  if (!dc.inPage || !dc.bandGiven) {
    if (!dc.inPage && startPage(handle) <= 0) return kSpError;
    dc.bandGiven = true;
    if (band) *band = Rect{0, 0, dc.metrics.horzRes, dc.metrics.vertRes};
    return 1;
  }
  if (band) *band = Rect{};
  dc.bandGiven = false;
  return newFrame(handle, dc);
}

// Device pixels, y down from the printable corner, onto the page's points,
// y up from the physical corner.
PdfMatrix pageTransform(const DeviceMetrics& m) {
  double sx = 72.0 / m.dpiX, sy = 72.0 / m.dpiY;
  // At 600 dpi with offsets of 150 pixels and a physical height of 6600, device point (0, 0) lands
  // at (18, 774) points, and y = 100 lands at 762.
  return {sx, 0, 0, -sy, m.offsetX * sx, (m.physicalHeight - m.offsetY) * sy};
}

int nextJobNumber() {
  static int job = 0;
  // Wraps from 32767 to 1, so a job number stays positive and cannot be taken for a failure.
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
  std::string name = info && info->docName ? info->docName : "";
  // The file is created before the context is changed, so a failed start leaves the context as it
  // was.
  std::shared_ptr<PdfDocument> pdf = PdfDocument::create(path, name, width, height);
  if (!pdf) return kSpError;
  dc->pdf = std::move(pdf);
  dc->content.reset();
  dc->pagesByEscape = false;
  dc->output = path;
  dc->pages = 0;
  dc->inPage = false;
  dc->bandGiven = false;
  recordGdiCall("StartDoc", handle, {}, name);
  return nextJobNumber();
}

int startPage(HDC handle) {
  DeviceContext* dc = printerOf(handle);
  if (!dc || !dc->pdf || dc->inPage) return kSpError;
  beginPrinterPage(*dc);
  recordGdiCall("StartPage", handle, {dc->pages + 1});
  return 1;
}

int endPage(HDC handle) {
  DeviceContext* dc = printerOf(handle);
  if (!dc || !dc->pdf || !dc->inPage) return kSpError;
  dc->content->endText();
  bool ok = dc->pdf->writePage(*dc->content, pageTransform(dc->metrics));
  dc->content.reset();
  dc->inPage = false;
  dc->bandGiven = false;
  // The page counts even when writing it failed; the failure shows in the result.
  ++dc->pages;
  recordGdiCall("EndPage", handle, {dc->pages});
  return ok ? 1 : kSpError;
}

int endDoc(HDC handle) {
  DeviceContext* dc = printerOf(handle);
  if (!dc || !dc->pdf) return kSpError;
  // The result of this page can be ignored: finish also reports write failures from before.
  if (dc->inPage) endPage(handle);
  bool ok = dc->pdf->finish();
  dc->pdf.reset();
  recordGdiCall("EndDoc", handle, {dc->pages});
  return ok ? 1 : kSpError;
}

int abortDoc(HDC handle) {
  DeviceContext* dc = printerOf(handle);
  if (!dc || !dc->pdf) return kSpError;
  dc->pdf->abandon();
  dc->pdf.reset();
  dc->content.reset();
  dc->inPage = false;
  recordGdiCall("AbortDoc", handle, {dc->pages});
  return 1;
}

int escape(HDC handle, int code, int inCount, const void* in, void* out) {
  DeviceContext* dc = findDC(handle);
  if (!dc || dc->kind != DcKind::Printer) return 0;
  const DeviceMetrics& m = dc->metrics;
  switch (code) {
    case kEscGetPhysPageSize:
      if (out) *static_cast<Point*>(out) = Point{m.physicalWidth, m.physicalHeight};
      return 1;
    case kEscGetPrintingOffset:
      if (out) *static_cast<Point*>(out) = Point{m.offsetX, m.offsetY};
      return 1;
    case kEscGetSetPrintOrient:
      if (in && inCount < 4) return kSpError;
      return orientation(handle, *dc, in, out);
    default: break;
  }
  // The escapes above also work on an information context, as they need no document. Those below
  // are refused there, and an unknown code gives 0 on either kind.
  switch (code) {
    case kEscSetAbortProc:
    case kEscStartDoc:
    case kEscNewFrame:
    case kEscNextBand:
    case kEscEndDoc:
    case kEscAbortDoc:
      if (dc->information) return kSpError;
      break;
    default: return 0;
  }
  switch (code) {
    case kEscSetAbortProc: dc->abortProc = in ? *static_cast<const AbortProc*>(in) : nullptr; return 1;
    case kEscStartDoc: {
      DocInfo info;
      // `in` is read as a terminated string whatever inCount says. The output stays null, so the
      // document goes to the printer's port.
      info.docName = static_cast<const char*>(in);
      int result = startDoc(handle, &info);
      // Set after startDoc, which clears the flag on success.
      dc->pagesByEscape = result > 0;
      return result;
    }
    case kEscNewFrame: return newFrame(handle, *dc);
    case kEscNextBand: return nextBand(handle, *dc, out);
    case kEscEndDoc: return endDoc(handle);
    case kEscAbortDoc: return abortDoc(handle);
    default: return 0;
  }
}

void setPrinterFailure(PrinterFailure f) { failure() = f; }
PrinterFailure printerFailure() { return failure(); }
void setPrintersBand(bool band) { banding() = band; }
bool printersBand() { return banding(); }

int printedPageCount(HDC handle) {
  DeviceContext* dc = printerOf(handle);
  // The count outlives endDoc and abortDoc and is reset by the next successful startDoc.
  return dc ? dc->pages : 0;
}

std::string printOutputPath(HDC handle) {
  DeviceContext* dc = printerOf(handle);
  return dc ? dc->output : std::string();
}

}  // namespace plat
