#include "engine/report/file/report_writer.h"

int16_t writeReportFile(ReportDefinition& /*report*/, const char* /*path*/) {
  // Not yet written: a file I/O failure.
  return 530;
}
