#pragma once
// The load codes of the report reader. Each code is also the id of its
// message text; the caption is kReportLoadCaptionId. The print job maps them
// to engine error codes (engineCodeOfLoadError).
#include <cstdint>

enum ReportLoadError : uint16_t {
  kReportLoaded = 0,
  kLoadReportNotFound = 1025,
  kLoadUnableToLoad = 1026,
  kLoadNoDefaultPrinter = 1027,
  kLoadNotEnoughMemory = 1028,
  kLoadAccessDenied = 1029,
  // The compound file cannot be opened because OLE 2 cannot be loaded; while
  // opening, also: the file is not a flat report file.
  kLoadOle2NotLoaded = 1030,
};

// "Orvanta Reports: Error Loading Report".
constexpr uint16_t kReportLoadCaptionId = 1024;

// The load code of a file-layer failure to open the report file: access
// denied and OLE 2 missing keep their meaning, everything else is a report
// that cannot be found.
ReportLoadError mapReportOpenError(uint16_t fileError);
