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

// Pages ended in the running (or last) document; the file it writes to.
int printedPageCount(HDC dc);
std::string printOutputPath(HDC dc);

}  // namespace plat
