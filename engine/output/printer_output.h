#pragma once
// The page output that prints a run's pages on the report's printer through
// the printing escapes. Pages are drawn on the printer directly when it does
// not band and one copy is asked for; otherwise each page is recorded and
// its picture printed, once per band, once per copy, and kept for the later
// copies when they are collated. Only one printer output prints at a time in
// the whole engine; the abort procedure asks that one whether it was
// cancelled.
#include <cstdint>

#include "engine/foundation/pointer_array.h"
#include "engine/run/page_output.h"

class PrinterOutput : public PageOutput {
 public:
  static constexpr plat::ClassId kClassId = 5759;

  // Makes the printer's twips device context and works out the banding,
  // whether pages are recorded and the print offset.
  PrinterOutput(PrintJobServices* job, plat::WindowHandle owner, PrinterSetup* printerSetup, const char* title,
                const PrintJobOptions& options, const PageMargins& margins, bool onDisk, int16_t partCount);
  // Deletes the context and the recorded pages; a document still open is
  // aborted, and its partial file goes with it.
  ~PrinterOutput() override;

  plat::ClassId isA() const override { return kClassId; }

  // Opens the printed document: 389 without a printer, 388 while another
  // output prints.
  PrintError startJob() override;
  // Prints the collated copies still owed and closes the document. After a
  // failure the document is aborted instead, so that no partial file is
  // left to pass for a finished print.
  PrintError endJob() override;
  // Notes a failure of the page, for endJob.
  PrintError startPage() override;
  // Finishes the page and prints it.
  PrintError endPage() override;
  plat::HDC getPartDC(int16_t part) override;
  plat::HDC getInfoContext() override { return dc_; }

  // Prints the pictures first to last (0-based, inclusive) of a list of
  // recorded pages with the copies and collation of the output: 388 when
  // first lies past the end; last is lowered to the last page.
  virtual PrintError printPages(const PointerArray& pages, int16_t first, int16_t last);
  // Ends a page drawn directly on the device.
  virtual PrintError newFrame();
  virtual PrintError printRecordedPage(PagePicture* page);

  bool isBanding() const { return banding_; }
  plat::Point printOffset() const { return offset_; }

 private:
  PrintError noteFailure(PrintError error);
  void setPrintOrigin();
  void resetMapping();
  PrintError printCollatedCopies();
  void closeDocument(PrintError* error);
  void stopPrinting();

  plat::HDC dc_ = 0;
  bool banding_ = false;
  bool abortProcInstalled_ = false;
  bool documentOpen_ = false;
  PrintError failure_ = kPrintOk;
  PointerArray recordedPages_{0, 8};
  plat::Point offset_{};
};

// The spooler's result as a print error: above 0 success; out of memory
// 385, out of disk 386, either abort 387, anything else 390.
PrintError mapSpoolerError(int result);
// The output now printing, or none.
PrinterOutput* printingOutput();

// The abort procedure of the engine's prints: false (stop) when the output
// now printing was cancelled, or when none prints.
extern "C" __attribute__((visibility("default"))) int16_t PRINTABORTPROC(plat::HDC dc, int16_t code);
