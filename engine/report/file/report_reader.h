#pragma once
// Reading a report file into a new ReportDefinition: the records before the
// report (ReportFilePreamble), then the report is made over them and reads
// its margins, formulas, sort lists, drawings and selection formulas in the
// file's order. Bands are not read yet: a file whose header counts any is
// refused with kLoadUnableToLoad rather than loaded without them.
#include <cstdint>

#include "engine/report/file/report_load_error.h"

class RecordStream;
class ReportDefinition;
namespace plat::ole {
class Storage;
}

// The report, or none with the load code in `code`. The storage (none for a
// flat file) is given to the report, which keeps its own reference. The
// report does not delete its database: whoever deletes the report closes it
// (closeDatabase with the report's getDatabase).
ReportDefinition* readReport(RecordStream& stream, plat::ole::Storage* storage, const char* baseDirectory,
                             uint16_t databaseFlags, ReportLoadError& code);
// Opens the file flat or compound (report_file_container.h) and reads it.
ReportDefinition* openReportFile(const char* path, const char* baseDirectory, uint16_t databaseFlags,
                                 ReportLoadError& code);
