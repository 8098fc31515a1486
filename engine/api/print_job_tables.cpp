// A job's tables and files: each operation checks the table or file number
// against the report's count and forwards to the report, which answers the
// database layer's code; a failure becomes the job's error code instead of
// being reported as success.
#include "engine/api/print_job.h"
#include "engine/database/driver_status.h"
#include "engine/database/table_logon_service.h"
#include "engine/report/report_definition.h"
#include "ovqlpe.h"

namespace {

// The job error of a failed call: the layer's code mapped, 0 for success.
uint16_t jobCodeOf(int16_t status) { return engineCodeOfTableError(status); }

// Sets the job error: 506 when the report cannot tell its tables or n is
// not below their number.
bool tableNumberValid(PrintJob& job, ReportDefinition* report, int16_t n) {
  uint16_t count = 0;
  if (!report || report->getNTables(count) != 0 || n < 0 || n >= static_cast<int16_t>(count)) {
    job.setErrorCode(PE_ERROR_INVALID_FILE_NUMBER);
    return false;
  }
  return true;
}

bool fileNumberValid(PrintJob& job, ReportDefinition* report, int16_t n) {
  uint16_t count = 0;
  if (!report || report->getNFiles(count) != 0 || n < 0 || n >= static_cast<int16_t>(count)) {
    job.setErrorCode(PE_ERROR_INVALID_FILE_NUMBER);
    return false;
  }
  return true;
}

// 1 for success; else 0 with the mapped code as the job error.
int16_t answer(PrintJob& job, int16_t status) {
  job.setErrorCode(jobCodeOf(status));
  return status == 0 ? 1 : 0;
}

}  // namespace

int16_t PrintJob::getNTables() {
  uint16_t count = 0;
  int16_t status = report_ ? report_->getNTables(count) : static_cast<int16_t>(kDbInternalError);
  if (!answer(*this, status)) return -1;
  return static_cast<int16_t>(count);
}

int16_t PrintJob::getNthTableType(int16_t n, char* driverName, char* description, uint16_t& kind) {
  if (!tableNumberValid(*this, report_, n)) return 0;
  bool sqlTable = false;
  int16_t status = report_->getNthTableType(static_cast<uint16_t>(n), driverName, description, sqlTable);
  kind = sqlTable ? PE_DT_SQL : PE_DT_STANDARD;
  return answer(*this, status);
}

int16_t PrintJob::getNthTableSessionInfo(int16_t n, char* userId) {
  if (!tableNumberValid(*this, report_, n)) return 0;
  return answer(*this, report_->getNthTableSessionInfo(static_cast<uint16_t>(n), userId));
}

int16_t PrintJob::setNthTableSessionInfo(int16_t n, const char* userId, const char* password,
                                         uint32_t sessionHandle, bool propagate) {
  if (!tableNumberValid(*this, report_, n)) return 0;
  return answer(*this,
                report_->setNthTableSessionInfo(static_cast<uint16_t>(n), userId, password, sessionHandle, propagate));
}

int16_t PrintJob::getNthTableLogOnInfo(int16_t n, char* server, char* databaseName, char* userId) {
  if (!tableNumberValid(*this, report_, n)) return 0;
  return answer(*this, report_->getNthTableLogOnInfo(static_cast<uint16_t>(n), server, databaseName, userId));
}

int16_t PrintJob::setNthTableLogOnInfo(int16_t n, const char* server, const char* databaseName,
                                       const char* userId, const char* password, bool propagate) {
  if (!tableNumberValid(*this, report_, n)) return 0;
  return answer(*this, report_->setNthTableLogOnInfo(static_cast<uint16_t>(n), server, databaseName, userId,
                                                     password, propagate));
}

int16_t PrintJob::getNthTableLocation(int16_t n, char* location) {
  if (!tableNumberValid(*this, report_, n)) return 0;
  return answer(*this, report_->getNthTableLocation(static_cast<uint16_t>(n), location));
}

// The report drops its saved data once the location is taken.
int16_t PrintJob::setNthTableLocation(int16_t n, const char* location) {
  if (!tableNumberValid(*this, report_, n)) return 0;
  return answer(*this, report_->setNthTableLocation(static_cast<uint16_t>(n), location));
}

// The test answers an engine code itself.
int16_t PrintJob::testNthTableConnectivity(int16_t n) {
  if (!tableNumberValid(*this, report_, n)) return 0;
  int16_t code = report_->testNthTableConnectivity(static_cast<uint16_t>(n));
  errorCode_ = static_cast<uint16_t>(code);
  return code == 0 ? 1 : 0;
}

int16_t PrintJob::getNFiles() {
  uint16_t count = 0;
  int16_t status = report_ ? report_->getNFiles(count) : static_cast<int16_t>(kDbInternalError);
  if (!answer(*this, status)) return -1;
  return static_cast<int16_t>(count);
}

int16_t PrintJob::getNthFileName(int16_t n, std::string& name) {
  name.clear();
  if (!fileNumberValid(*this, report_, n)) return 0;
  if (!answer(*this, report_->getNthFileName(static_cast<uint16_t>(n), name))) return 0;
  return name.empty() ? 0 : 1;
}

// The report drops its saved data, so that the next start reads the
// database again.
int16_t PrintJob::setNthFileName(int16_t n, const char* name) {
  if (!fileNumberValid(*this, report_, n)) return 0;
  if (report_->setNthFileName(static_cast<uint16_t>(n), name) != 0) {
    errorCode_ = PE_ERROR_INVALID_FILE_NAME;
    return 0;
  }
  errorCode_ = 0;
  return 1;
}

void PrintJob::setReportForTesting(ReportDefinition* report) {
  deleteReport();
  report_ = report;
}
