/*
 * Narrows file-layer errors to load codes; a code without its own case, even success, becomes
 * kLoadReportNotFound.
 */
#include "engine/report/file/report_load_error.h"

#include "engine/foundation/file_error.h"

ReportLoadError mapReportOpenError(uint16_t fileError) {
  switch (fileError) {
    case kFileAccessDenied: return kLoadAccessDenied;
    case kFileOle2NotLoaded: return kLoadOle2NotLoaded;
    default: return kLoadReportNotFound;
  }
}
