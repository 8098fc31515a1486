#pragma once
// Where a report file's records are: a flat file is itself a record stream
// whose first record is the header (0x1000); any other file is opened as an
// OLE 2 compound file whose stream "CONTENTS" holds the same records. A
// plain file opened that way is carried into a temporary compound file;
// the file on disk is never rewritten for being read.
#include "engine/report/file/report_load_error.h"

class RecordStream;
namespace plat::ole {
class Storage;
}

struct ReportFileRecords {
  RecordStream* stream = nullptr;
  // The compound file the records came from; none for a flat file.
  plat::ole::Storage* storage = nullptr;
};

// The flat file's records, positioned at the header. kLoadOle2NotLoaded when
// the file opened but its first record is not the header (it may be a
// compound file); other failures are the mapped open error.
ReportLoadError openFlatReportRecords(const char* path, ReportFileRecords& records);
// The "CONTENTS" of the compound file at the path (kLoadReportNotFound
// without that stream).
ReportLoadError openReportStorageRecords(const char* path, ReportFileRecords& records);
// The flat form first, then the compound form when the file is no flat
// report file. On failure nothing stays open.
ReportLoadError openReportRecords(const char* path, ReportFileRecords& records);
// Closes the stream and releases the storage reference taken for opening.
void closeReportRecords(ReportFileRecords& records);
