/*
 * Prints a run's pages through printer escapes on a device context the object owns. startJob
 * installs the abort procedure and opens the document, endPage sends or records each page, and
 * endJob prints remaining collated copies and finishes or aborts the document. Pages are recorded
 * when they must be played more than once, for bands or copies; otherwise they are drawn straight
 * on the printer. The first page failure is remembered and decides how the document ends. One
 * output at a time can be printing, because the abort procedure finds it through a single shared
 * slot.
 */
#include "engine/output/printer_output.h"

#include <cstdio>
#include <string>

#include "engine/foundation/message_box.h"
#include "engine/foundation/twips_mapping.h"
#include "platform/gdi/device_context.h"
#include "platform/gdi/gdi_constants.h"
#include "platform/gdi/mapping.h"
#include "platform/gdi/print_job.h"
#include "platform/kernel/memory.h"

namespace {

// The document name: product, separator and report title (string table:
// kDocumentNameId, kTitleSeparatorId).
constexpr uint16_t kDocumentNameId = 4168;
constexpr uint16_t kTitleSeparatorId = 4316;

// Returns a reference, so the same function reads and sets the slot. The abort procedure is given
// a device context and a code but no object, which is why the current output is kept here.
PrinterOutput*& nowPrinting() {
  static PrinterOutput* output = nullptr;
  return output;
}

int abortProcedure(plat::HDC dc, int code) { return PRINTABORTPROC(dc, static_cast<int16_t>(code)); }

std::string documentName(const std::string& title) {
  char separator[32] = "";
  // An untitled report leaves the separator empty, so the document name does not end in one.
  if (!title.empty()) loadResourceString(kTitleSeparatorId, separator, sizeof separator);
  char* name = formatResourceString(kDocumentNameId, separator, title.c_str());
  if (!name) return {};
  std::string text = name;
  plat::heapFree(name);
  return text;
}

}  // namespace

// Positive results are success. Zero and codes not listed count as a hardware error.
PrintError mapSpoolerError(int result) {
  if (result > 0) return kPrintOk;
  switch (result) {
    case plat::kSpOutOfMemory: return kPrintNotEnoughMemory;
    case plat::kSpOutOfDisk: return kPrintDiskFull;
    case plat::kSpAppAbort:
    case plat::kSpUserAbort: return kPrintCancelled;
    default: return kPrintHardwareError;
  }
}

PrinterOutput* printingOutput() { return nowPrinting(); }

extern "C" int16_t PRINTABORTPROC(plat::HDC, int16_t) {
  PrinterOutput* output = nowPrinting();
  if (!output) return 0;
  // 0 tells the spooler to stop and 1 to go on. An empty slot also answers 0, so the slot has to
  // be filled for as long as the document is printing.
  return output->isCancelled() ? 0 : 1;
}

PrinterOutput::PrinterOutput(PrintJobServices* job, plat::WindowHandle owner, PrinterSetup* printerSetup, const char* title,
                             const PrintJobOptions& options, const PageMargins& margins, bool onDisk,
                             int16_t partCount)
    : PageOutput(job, owner, printerSetup, title, options, margins, false, onDisk, partCount) {
  dc_ = printerSetup ? printerSetup->createTwipsDC() : 0;
  banding_ = dc_ && (plat::getDeviceCaps(dc_, plat::kRasterCaps) & plat::kRcBanding) != 0;
  // Banding replays the page for each band and copies replay it for each copy, so both need a
  // recorded picture instead of direct drawing.
  setRecording(banding_ || options.copies > 1);
  // Without the printer's own margins the 0x8000 markers would throw the
  // page off the paper: the page is then placed as if the printer could
  // print to the edge, the report's margins becoming device offsets.
  PageMargins printer{kPrinterMargin, kPrinterMargin, kPrinterMargin, kPrinterMargin};
  if (!printerSetup || !printerSetup->getMinimumMargins(&printer)) printer = PageMargins{};
  offset_ = plat::Point{printer.left - margins.left, printer.top - margins.top};
}

PrinterOutput::~PrinterOutput() {
  // Still open here means endJob did not close it, so the unfinished document is aborted while the
  // device context exists.
  if (documentOpen_) {
    plat::escape(dc_, plat::kEscAbortDoc, 0, nullptr, nullptr);
    documentOpen_ = false;
  }
  stopPrinting();
  recordedPages_.destroyAll();
  if (dc_) plat::deleteDC(dc_);
}

void PrinterOutput::stopPrinting() {
  abortProcInstalled_ = false;
  // An output that startJob refused because another was printing must not empty the other's slot
  // when it is destroyed.
  if (nowPrinting() == this) nowPrinting() = nullptr;
}

PrintError PrinterOutput::noteFailure(PrintError error) {
  // Only the first error is kept, while the current one is returned: after a full disk and then a
  // cancel, failure_ still says disk full.
  if (error != kPrintOk && failure_ == kPrintOk) failure_ = error;
  return error;
}

void PrinterOutput::setPrintOrigin() {
  // The origin is zeroed first because lpToDp adds the current one, and repeated calls would
  // otherwise push the page further each time. With a printer margin of 360 twips and a report
  // margin of 1440, offset_ is -1080 and the origin moves 1080 twips, which is 225 pixels at 300
  // dots per inch.
  plat::setViewportOrg(dc_, 0, 0);
  plat::Point origin{-offset_.x, -offset_.y};
  plat::lpToDp(dc_, &origin, 1);
  plat::setViewportOrg(dc_, origin.x, origin.y);
}

void PrinterOutput::resetMapping() {
  // The mapping comes first, since setPrintOrigin converts twips to pixels with it.
  setTwipsMapping(dc_, 100);
  setPrintOrigin();
}

PrintError PrinterOutput::startJob() {
  if (!dc_) {
    showErrorMessage(kPrintPrinterNotAvailable);
    return kPrintPrinterNotAvailable;
  }
  if (nowPrinting()) return kPrintInternalError;
  abortProcInstalled_ = true;
  // Set before the abort procedure is installed, so that a call to it finds this output and not an
  // empty slot, which would mean stop.
  nowPrinting() = this;
  plat::AbortProc procedure = &abortProcedure;
  int result = plat::escape(dc_, plat::kEscSetAbortProc, 0, &procedure, nullptr);
  if (result <= 0) {
    stopPrinting();
    return mapSpoolerError(result);
  }
  std::string name = documentName(title());
  result = plat::escape(dc_, plat::kEscStartDoc, static_cast<int>(name.size()), name.c_str(), nullptr);
  setPrintOrigin();
  if (result <= 0) {
    stopPrinting();
    return mapSpoolerError(result);
  }
  // Set only after the start succeeded, so a document that did not open is neither ended nor
  // aborted later. If the base call below fails, the document stays open for endJob or the
  // destructor.
  documentOpen_ = true;
  return PageOutput::startJob();
}

PrintError PrinterOutput::startPage() { return noteFailure(PageOutput::startPage()); }

PrintError PrinterOutput::endPage() {
  PrintError error = PageOutput::endPage();
  if (error) return noteFailure(error);
  // The page was drawn directly on the printer, so ending the frame is all that is left to do.
  if (!isRecording()) return noteFailure(newFrame());
  PagePicture* page = takePagePicture();
  error = printRecordedPage(page);
  if (error == kPrintOk && options().copies > 1) {
    if (options().collation == 1) {
      page->moveToDisk(false);
      recordedPages_.add(page);
      // recordedPages_ owns the picture now, and the null pointer keeps the delete below from
      // touching it.
      page = nullptr;
    } else {
      // One copy is already printed, so 3 copies pass through here twice.
      for (int16_t copy = 1; copy < options().copies && error == kPrintOk; ++copy) error = printRecordedPage(page);
    }
  }
  delete page;
  return noteFailure(error);
}

plat::HDC PrinterOutput::getPartDC(int16_t part) {
  if (part == 0 && !isRecording()) return dc_;
  return PageOutput::getPartDC(part);
}

PrintError PrinterOutput::newFrame() {
  int result = plat::escape(dc_, plat::kEscNewFrame, 0, nullptr, nullptr);
  resetMapping();
  return mapSpoolerError(result);
}

PrintError PrinterOutput::printRecordedPage(PagePicture* page) {
  int result = 1;
  if (banding_) {
    plat::Rect band;
    // Each call gives the next band, and an empty one ends the page. A page of three bands is
    // played three times, with the mapping set again before each, and the fourth call ends the
    // loop.
    result = plat::escape(dc_, plat::kEscNextBand, 0, nullptr, &band);
    while (result > 0 && !band.empty()) {
      resetMapping();
      page->play(dc_);
      result = plat::escape(dc_, plat::kEscNextBand, 0, nullptr, &band);
    }
  } else {
    page->play(dc_);
    result = plat::escape(dc_, plat::kEscNewFrame, 0, nullptr, nullptr);
  }
  resetMapping();
  return mapSpoolerError(result);
}

PrintError PrinterOutput::printCollatedCopies() {
  if (options().copies <= 1 || options().collation != 1) return kPrintOk;
  // Starts at 2 because endPage printed the first set as the pages came. For 3 copies of 2 pages
  // this adds pages 1, 2, 1, 2.
  for (int16_t copy = 2; copy <= options().copies; ++copy) {
    for (uint16_t i = 0; i < recordedPages_.count(); ++i) {
      PrintError error = printRecordedPage(static_cast<PagePicture*>(recordedPages_.at(i)));
      if (error) return error;
    }
  }
  return kPrintOk;
}

// Ends the document: finished when all went well, else aborted, so that
// the partial file goes and the print is never taken for done.
void PrinterOutput::closeDocument(PrintError* error) {
  if (!documentOpen_) return;
  // Cleared before the escapes, so the destructor does not abort a document that was already ended
  // or aborted.
  documentOpen_ = false;
  if (*error != kPrintOk) {
    plat::escape(dc_, plat::kEscAbortDoc, 0, nullptr, nullptr);
    return;
  }
  // Read while the document is still open, for removing the file if ending it fails.
  std::string file = plat::printOutputPath(dc_);
  int result = plat::escape(dc_, plat::kEscEndDoc, 0, nullptr, nullptr);
  if (result > 0) return;
  *error = mapSpoolerError(result);
  // A document the spooler could not finish is no print either.
  if (!file.empty()) std::remove(file.c_str());
}

PrintError PrinterOutput::endJob() {
  PrintError error = failure_;
  if (dc_) {
    if (error == kPrintOk) error = printCollatedCopies();
    closeDocument(&error);
    // Comes after closing the document, because the abort procedure may still be asked during the
    // last escape and needs the slot.
    stopPrinting();
  }
  PrintError base = PageOutput::endJob();
  failure_ = kPrintOk;
  // The base class ends its job whatever happened here, but an error of the printing itself takes
  // precedence over its result.
  return error ? error : base;
}

PrintError PrinterOutput::printPages(const PointerArray& pages, int16_t first, int16_t last) {
  int32_t count = pages.count();
  if (count == 0) return kPrintOk;
  if (first < 0 || first >= count) return kPrintInternalError;
  // A last page before the first or past the end means up to the final page: with 5 pages, 2 to 9
  // becomes 2 to 4. The pictures belong to the caller and are not deleted.
  if (last < first || last >= count) last = static_cast<int16_t>(count - 1);
  int32_t copies = options().copies > 0 ? options().copies : 1;
  int32_t total = copies * (last - first + 1);
  int32_t printed = 0;
  auto page = [&pages](int16_t i) { return static_cast<PagePicture*>(pages.at(i)); };
  if (options().collation == 1) {
    for (int32_t copy = 0; copy < copies; ++copy) {
      for (int16_t i = first; i <= last; ++i) {
        setRecordsRead(static_cast<uint32_t>(i + 1));
        // Counted per printed page, before it is sent: 2 copies of 3 pages make a total of 6, and
        // the first page shows 16.
        setPercentDone(static_cast<int16_t>(++printed * 100 / total));
        if (PrintError error = printRecordedPage(page(i))) return error;
      }
    }
    return kPrintOk;
  }
  for (int16_t i = first; i <= last; ++i) {
    setRecordsRead(static_cast<uint32_t>(i + 1));
    // All copies of the page are counted at once, so 2 copies of 3 pages show 33, 66 and 100.
    printed += copies;
    setPercentDone(static_cast<int16_t>(printed * 100 / total));
    for (int32_t copy = 0; copy < copies; ++copy) {
      if (PrintError error = printRecordedPage(page(i))) return error;
    }
  }
  return kPrintOk;
}
