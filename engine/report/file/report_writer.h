#pragma once
// Writing a report into a report file. The report writes its records in the
// order the reader takes them (ReportDefinition::writeTo); this entry point
// chooses the container: a compound file when the report was read from one
// and holds OLE objects (their data live in sub-storages beside
// "CONTENTS"), else a flat record file.
#include <cstdint>

class ReportDefinition;

// Writes the report exactly at `path`, replacing a file there (the caller
// writes a temporary file and renames it into place when it replaces a
// report). 0, or an engine error
// code: 500 out of memory, 529 disk full, 546 OLE 2 not loaded, 530 for any
// other failure to create or write the file. A failed write leaves no file.
int16_t writeReportFile(ReportDefinition& report, const char* path);
