// The exported functions that choose and describe a job's export. The
// record exports check the host's record before the job is called.
#include "engine/api/engine_entry.h"
#include "engine/api/host_record.h"
#include "ovqlpe.h"

namespace {

// The job of the number with its export options record checked: null when
// either fails (a record's failure is the job's error).
PrintJob* jobWithExportRecord(int16_t jobNumber, PEExportOptions* record) {
  PrintJob* job = getPrintJob(jobNumber, true);
  if (!job) return nullptr;
  uint16_t code = checkRecordSize(record, PE_SIZEOF_EXPORT_OPTIONS);
  if (code == 0) {
    code = checkTextFields({record->formatDLLName, record->destinationDLLName}, sizeof record->formatDLLName);
  }
  if (code != 0) {
    job->setErrorCode(code);
    return nullptr;
  }
  return job;
}

}  // namespace

extern "C" {

int16_t PEOutputToFile(int16_t job, const char* outputFilePath, int16_t type, uint32_t options) {
  PrintJob* printJob = getPrintJob(job, true);
  return printJob ? printJob->outputToFile(outputFilePath, type, options) : 0;
}

int16_t PEGetExportOptions(int16_t job, PEExportOptions* options) {
  PrintJob* printJob = jobWithExportRecord(job, options);
  return printJob ? printJob->getExportOptions(*options) : 0;
}

int16_t PEExportTo(int16_t job, PEExportOptions* options) {
  PrintJob* printJob = jobWithExportRecord(job, options);
  return printJob ? printJob->exportTo(*options) : 0;
}

int16_t PEDecodeExportOptions(int16_t job, PEExportOptions* options) {
  PrintJob* printJob = jobWithExportRecord(job, options);
  return printJob ? printJob->decodeExportOptions(*options) : 0;
}

}  // extern "C"
