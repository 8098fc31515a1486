#pragma once
// Documents on a printer context. A document becomes one PDF file, a page of
// the device a page of the file; the file is the document's output when it
// names one, else the printer's port. "\" in the file name is taken as "/".
// A port that names a device ("LPT1:", "FILE:") has no file: the document
// cannot start. Results follow the system: > 0 success, kSpError failure.
#include <string>

#include "platform/gdi/gdi_types.h"

namespace plat {

struct DocInfo {
  const char* docName = nullptr;
  const char* output = nullptr;  // null: the printer's port
};

int startDoc(HDC dc, const DocInfo* info);
int startPage(HDC dc);
int endPage(HDC dc);
int endDoc(HDC dc);
// Ends the document without finishing it; its partial file is removed.
int abortDoc(HDC dc);

// The printing escapes on a printer context: start and end of a document, a
// new frame (the page ends), the next band, aborting, the abort procedure
// (`in` points at the procedure), the physical page size and the printing
// offset (`out` receives a Point in device pixels) and the orientation
// (`in`, when given, a 20-byte block whose first 32-bit word is the new
// orientation; `out`, when given, receives the current one the same way).
// A document started by STARTDOC begins each page with its first drawing
// (after STARTDOC or NEWFRAME), as the escapes have no page start.
// The page is one band: the first NEXTBAND of a page gives the page's
// printable rectangle, the next an empty one and ends the page. Results are
// the spooler's: > 0 success, kSpError, kSpAppAbort (the abort procedure
// said stop), kSpUserAbort, kSpOutOfDisk, kSpOutOfMemory; 0 for an escape
// the printer does not know.
using AbortProc = int (*)(HDC dc, int code);
int escape(HDC dc, int code, int inCount, const void* in, void* out);

// Failures that tests make happen: no printer context can be made; the
// spooler runs out of disk, the user aborts, or the page fails (kSpError)
// at the next page end.
enum class PrinterFailure { None, NoContext, OutOfDisk, UserAbort, PageError };
void setPrinterFailure(PrinterFailure failure);
PrinterFailure printerFailure();
// Printers band (RC_BANDING in their raster caps) unless a test makes them
// printers that take each page at once.
void setPrintersBand(bool band);
bool printersBand();

// Pages ended in the running (or last) document; the file it writes to.
int printedPageCount(HDC dc);
std::string printOutputPath(HDC dc);

}  // namespace plat
