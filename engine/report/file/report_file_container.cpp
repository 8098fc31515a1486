/*
 * Opens a report file's records, trying the flat form before the compound one. Each opener clears
 * the result first and fills it only on success, closing what it had opened if a later step fails.
 * The caller ends with closeReportRecords.
 */
#include "engine/report/file/report_file_container.h"

#include "engine/foundation/compound_file.h"
#include "engine/foundation/file_layer.h"
#include "engine/foundation/record_stream.h"
#include "engine/report/file/report_record_tag.h"

ReportLoadError openFlatReportRecords(const char* path, ReportFileRecords& records) {
  records = {};
  RecordStream* stream = nullptr;
  FileErrorCode opened = openFileRecordStream(path, kFileAccessRead, kFileShareDenyWrite, stream);
  if (opened != kFileOk) return mapReportOpenError(opened);
  uint16_t tag = 0, length = 0;
  // Peeking leaves the header unread, so the next reader starts with it.
  if (stream->peekRecordHeader(tag, length) != kFileOk || tag != kTagReportHeader) {
    closeRecordStream(stream);
    return kLoadOle2NotLoaded;
  }
  records.stream = stream;
  return kReportLoaded;
}

ReportLoadError openReportStorageRecords(const char* path, ReportFileRecords& records) {
  records = {};
  plat::ole::Storage* storage = nullptr;
  FileErrorCode opened = openStorageFile(path, storage);
  if (opened != kFileOk) return mapReportOpenError(opened);
  RecordStream* stream = nullptr;
  if (openContentsStream(storage, stream) != kFileOk) {
    releaseStorage(storage);
    return kLoadReportNotFound;
  }
  records.stream = stream;
  records.storage = storage;
  return kReportLoaded;
}

ReportLoadError openReportRecords(const char* path, ReportFileRecords& records) {
  ReportLoadError flat = openFlatReportRecords(path, records);
  // Success and other errors are final; just this code leads to the second form.
  if (flat != kLoadOle2NotLoaded) return flat;
  return openReportStorageRecords(path, records);
}

void closeReportRecords(ReportFileRecords& records) {
  // The stream is closed before the storage it came from is released.
  if (records.stream) closeRecordStream(records.stream);
  releaseStorage(records.storage);
  records = {};
}
