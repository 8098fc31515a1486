#pragma once
// The engine's side of one job number: the report the job opened, where it
// goes, its status and its error code. It opens the report, starts the run
// and receives the run's result.
//
// The runs and the outputs are not built yet: a start that reaches the run
// fails with "Operation not yet implemented.".
#include <cstdint>
#include <functional>
#include <string>

#include "engine/api/job_export_settings.h"
#include "engine/foundation/linked_object.h"
#include "engine/report/file/report_load_error.h"

class ReportDefinition;
struct PEExportOptions;

// 1 opened, 2 running, 3 finished, 4 failed, 5 cancelled; 3 to 5 are
// finished.
enum PrintJobStatus : int16_t {
  kJobOpened = 1,
  kJobRunning = 2,
  kJobFinished = 3,
  kJobFailed = 4,
  kJobCancelled = 5,
};

enum OutputDestination : int16_t {
  kDestinationNone = 0,
  kDestinationWindow = 1,
  kDestinationPrinter = 2,
  kDestinationExport = 3,
};

// The engine error code of a load code.
uint16_t engineCodeOfLoadError(uint16_t loadError);

class PrintJob : public LinkedObject {
 public:
  static constexpr plat::ClassId kClassId = 5839;

  // Stands in for the report reader in tests: answers the load code for a
  // path (0: a report came back). Empty restores the reader.
  using ReportLoader = std::function<uint16_t(const char* path)>;
  static void setReportLoaderForTesting(ReportLoader loader);
  // Stands in for the run in tests: called by start where the run would
  // run, with the job at status 2.
  using RunStandIn = std::function<void(PrintJob& job)>;
  static void setRunForTesting(RunStandIn run);

  PrintJob() = default;
  // Deletes the report and its database.
  ~PrintJob() override;
  PrintJob(const PrintJob&) = delete;
  PrintJob& operator=(const PrintJob&) = delete;

  plat::ClassId isA() const override { return kClassId; }

  virtual void runFinished(bool completed);
  virtual void markCancelled() { status_ = kJobCancelled; }
  virtual uint16_t getErrorCode() const { return errorCode_; }
  virtual void setErrorCode(uint16_t code) { errorCode_ = code; }
  // 1 when the report was opened; else 0 with the mapped load code as the
  // job's error.
  virtual int16_t openReport(const char* path);
  // Runs the report to its end (the wait flag is not used): 1 when it
  // finished or still runs, else 0.
  virtual int16_t start(int16_t waitFlag);
  // No run is ever in progress yet: 0.
  virtual int16_t cancel() { return 0; }
  virtual int16_t getJobStatus() const { return status_; }
  // Every destination change first releases the export options the job
  // owns.
  virtual void setDestination(OutputDestination destination);
  OutputDestination destination() const { return destination_; }
  const std::string& reportPath() const { return reportPath_; }
  // The report read at open; none before, or with the tests' loader.
  ReportDefinition* report() const { return report_; }

  // Tables, files and server log-on (print_job_tables.cpp); n counts from
  // 0. A table or file number not below the count is job error 506; a
  // failure of the database layer becomes the job error it maps to.
  // Texts are the host's fields of 128 bytes (the driver name 64, the
  // description and the location 256).
  // The count, or -1.
  virtual int16_t getNTables();
  virtual int16_t getNthTableType(int16_t n, char* driverName, char* description, uint16_t& kind);
  virtual int16_t getNthTableSessionInfo(int16_t n, char* userId);
  virtual int16_t setNthTableSessionInfo(int16_t n, const char* userId, const char* password,
                                         uint32_t sessionHandle, bool propagate);
  virtual int16_t getNthTableLogOnInfo(int16_t n, char* server, char* databaseName, char* userId);
  virtual int16_t setNthTableLogOnInfo(int16_t n, const char* server, const char* databaseName, const char* userId,
                                       const char* password, bool propagate);
  virtual int16_t getNthTableLocation(int16_t n, char* location);
  virtual int16_t setNthTableLocation(int16_t n, const char* location);
  virtual int16_t testNthTableConnectivity(int16_t n);
  // The count, or -1.
  virtual int16_t getNFiles();
  virtual int16_t getNthFileName(int16_t n, std::string& name);
  virtual int16_t setNthFileName(int16_t n, const char* name);

  // Export destination and saving (print_job_export.cpp). Records are
  // checked by the exports.
  virtual int16_t outputToFile(const char* path, int16_t type, uint32_t options);
  virtual int16_t getExportOptions(PEExportOptions& record);
  virtual int16_t exportTo(PEExportOptions& record);
  virtual int16_t decodeExportOptions(PEExportOptions& record);
  // The preview window's export command; the job's own destination and
  // export settings stay as they are.
  virtual int16_t exportWithDialog(uint32_t parentWindow);
  // Writes the report with its saved data into a report file, through a
  // temporary file beside it that then takes the file's name: 1, or 0 with
  // the writer's code as the job error and the previous file at that path
  // as it was (print_job_save.cpp).
  virtual int16_t saveReportAs(const char* path);
  const JobExportSettings& exportSettings() const { return export_; }
  // Stands in for the report file writer in tests: writes the report at the
  // path, answering 0 or an engine error code. Empty restores the writer.
  using ReportWriter = std::function<int16_t(ReportDefinition& report, const char* path)>;
  static void setReportWriterForTesting(ReportWriter writer);

  // Tests: the job takes the report (deleting the one it held).
  void setReportForTesting(ReportDefinition* report);

 private:
  uint16_t loadReport(const char* path);
  void deleteReport();

  uint16_t errorCode_ = 0;
  OutputDestination destination_ = kDestinationNone;
  int16_t status_ = kJobOpened;
  std::string reportPath_;
  ReportDefinition* report_ = nullptr;
  JobExportSettings export_;
};
