/*
 * Turns down every export request with fixed answers, without looking at the arguments that name
 * libraries, types or paths. Functions that receive settings to fill reset them to null pointers
 * first, so a caller that ignores the refusal still finds no stale library or choice in them.
 */
#include "engine/output/export_services.h"

#include "engine/run/print_job_services.h"

// No export format or destination library exists yet.

bool loadExportDlls() { return false; }

uint16_t lookUpExportChoice(const char* /*formatLibraryName*/, uint32_t /*formatType*/,
                            const char* /*destinationLibraryName*/, uint32_t /*destinationType*/,
                            ExportChoiceSettings& choice) {
  choice = ExportChoiceSettings{};
  return kExportLibraryMissing;
}

bool runExportDialog(uint32_t /*parentWindow*/, ExportChoiceSettings& choice) {
  choice = ExportChoiceSettings{};
  return false;
}

uint16_t setUpLegacyExport(const char* /*path*/, int16_t /*type*/, uint32_t /*options*/,
                           ExportChoiceSettings& settings) {
  settings = ExportChoiceSettings{};
  return kExportLibraryMissing;
}

void freeExportOptions(const ExportChoiceSettings& /*choice*/, void*& formatOptions, void*& destinationOptions) {
  formatOptions = nullptr;
  destinationOptions = nullptr;
}

const char* exportLibraryFileName(const ExportLibrary* /*library*/) { return ""; }

uint32_t exportChoiceType(const ExportChoice* /*choice*/) { return 0; }

ExportRun* exportReport(PrintJobServices& job, ReportDefinition* /*report*/, const ExportChoiceSettings& /*settings*/) {
  // The null result alone carries no reason, so the job gets the error code before the return.
  job.setErrorCode(kExportLibraryMissing);
  return nullptr;
}
