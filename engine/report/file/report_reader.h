#pragma once
// Reading a report file into a new ReportDefinition: the records before the
// report (ReportFilePreamble), then the report is made over them and reads,
// in the file's order, its margins, formulas, sort lists, bands and groups,
// lines and boxes, saved data and the details band's column layout.
#include <cstdint>

#include "engine/report/file/report_load_error.h"

class RecordStream;
class ReportDefinition;
namespace plat::ole {
class Storage;
}

// The report, or none with the load code in `code`. The storage (none for a
// flat file) is given to the report, which keeps its own reference.
ReportDefinition* readReport(RecordStream& stream, plat::ole::Storage* storage, const char* baseDirectory,
                             uint16_t databaseFlags, ReportLoadError& code);
// Opens the file flat or compound (report_file_container.h) and reads it.
ReportDefinition* openReportFile(const char* path, const char* baseDirectory, uint16_t databaseFlags,
                                 ReportLoadError& code);
