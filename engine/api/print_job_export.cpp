// A job's export destination: the export chosen by the host, by the export
// dialog or by the older output-to-file request, the options handed to the
// host and encoded for it, and the export started from the preview window.
#include <cstring>

#include "engine/api/print_job.h"
#include "engine/output/export_run.h"
#include "engine/output/export_services.h"
#include "ovqlpe.h"

namespace {

constexpr size_t kLibraryNameField = sizeof(PEExportOptions::formatDLLName);

// The field cut to its room, always terminated.
void copyName(char* field, const char* name) {
  std::strncpy(field, name ? name : "", kLibraryNameField - 1);
  field[kLibraryNameField - 1] = 0;
}

void writeChoice(PEExportOptions& record, const ExportChoiceSettings& choice) {
  copyName(record.formatDLLName, exportLibraryFileName(choice.formatLibrary));
  record.formatType = exportChoiceType(choice.formatChoice);
  copyName(record.destinationDLLName, exportLibraryFileName(choice.destinationLibrary));
  record.destinationType = exportChoiceType(choice.destinationChoice);
}

bool choiceComplete(const ExportChoiceSettings& choice) {
  return choice.formatLibrary && choice.formatChoice && choice.destinationLibrary && choice.destinationChoice;
}

// The choice without its options.
ExportChoiceSettings withoutOptions(ExportChoiceSettings choice) {
  choice.formatOptions = nullptr;
  choice.destinationOptions = nullptr;
  return choice;
}

}  // namespace

void PrintJob::setDestination(OutputDestination destination) {
  export_.releaseOptions();
  destination_ = destination;
}

int16_t PrintJob::outputToFile(const char* path, int16_t type, uint32_t options) {
  if (!path || !*path) {
    errorCode_ = PE_ERROR_INVALID_FILE_NAME;
    return 0;
  }
  setDestination(kDestinationExport);
  errorCode_ = setUpLegacyExport(path, type, options, export_.choice);
  if (errorCode_ != 0) {
    setDestination(kDestinationNone);
    return 0;
  }
  export_.ownedOptions = true;
  return 1;
}

int16_t PrintJob::getExportOptions(PEExportOptions& record) {
  if (!loadExportDlls()) {
    errorCode_ = PE_ERROR_EXPORT_DLL_MISSING;
    return 0;
  }
  // A choice the record names is where the dialog starts.
  ExportChoiceSettings choice;
  if (record.formatDLLName[0] && record.destinationDLLName[0]) {
    lookUpExportChoice(record.formatDLLName, record.formatType, record.destinationDLLName, record.destinationType,
                       choice);
  }
  if (!runExportDialog(0, choice) || !choiceComplete(choice)) {
    errorCode_ = PE_ERROR_CANCELLED;
    return 0;
  }
  writeChoice(record, choice);
  ExportRun* run = exportReport(*this, report_, withoutOptions(choice));
  if (!run) return 0;
  export_.freeHostCopies();
  void* format = nullptr;
  void* destination = nullptr;
  uint16_t formatLength = 0;
  uint16_t destinationLength = 0;
  bool gathered = run->getOptions(format, formatLength, destination, destinationLength);
  record.nFormatOptionsBytes = formatLength;
  record.nDestinationOptionsBytes = destinationLength;
  // The libraries' blocks may go with the run: the host's copies are made
  // while it is still there.
  const bool copied = gathered && export_.replaceHostCopies(format, formatLength, destination, destinationLength);
  delete run;
  if (!gathered) return 0;
  if (!copied) {
    errorCode_ = PE_ERROR_NOT_ENOUGH_MEMORY;
    return 0;
  }
  record.formatOptions = export_.hostFormatCopy;
  record.destinationOptions = export_.hostDestinationCopy;
  return 1;
}

// The host's option blocks are kept, not copied: they must stay valid until
// the job has run.
int16_t PrintJob::exportTo(PEExportOptions& record) {
  setDestination(kDestinationExport);
  uint16_t code = lookUpExportChoice(record.formatDLLName, record.formatType, record.destinationDLLName,
                                     record.destinationType, export_.choice);
  if (code != 0) {
    errorCode_ = code;
    setDestination(kDestinationNone);
    return 0;
  }
  export_.choice.formatOptions = record.formatOptions;
  export_.choice.destinationOptions = record.destinationOptions;
  export_.ownedOptions = false;
  return 1;
}

int16_t PrintJob::decodeExportOptions(PEExportOptions& record) {
  if (destination_ != kDestinationExport) {
    errorCode_ = PE_ERROR_NOT_EXPORT_DESTINATION;
    return 0;
  }
  writeChoice(record, export_.choice);
  ExportRun* run = exportReport(*this, report_, export_.choice);
  if (!run) return 0;
  // An earlier encoding goes back to the libraries first, so none is lost.
  if (export_.encodedFormat || export_.encodedDestination) {
    freeExportOptions(export_.choice, export_.encodedFormat, export_.encodedDestination);
  }
  bool encoded = run->encodeOptions(export_.encodedFormat, export_.encodedDestination);
  delete run;
  if (!encoded) return 0;
  record.formatOptions = export_.encodedFormat;
  record.destinationOptions = export_.encodedDestination;
  return 1;
}

JobRun* PrintJob::makeExportRun() { return exportReport(*this, report_, export_.choice); }

int16_t PrintJob::exportWithDialog(uint32_t parentWindow) {
  if (!loadExportDlls()) return 0;
  ExportChoiceSettings choice;
  if (!runExportDialog(parentWindow, choice) || !choiceComplete(choice)) return 0;
  if (!verifyDatabaseBeforeRun()) return 0;
  ExportRun* run = exportReport(*this, report_, withoutOptions(choice));
  if (!run) return 0;
  errorCode_ = 0;
  driveRun(run);
  return errorCode_ == 0 ? 1 : 0;
}
