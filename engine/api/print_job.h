#pragma once
// The engine's side of one job number: the report the job opened, where and
// how it is to be printed, its status and its error code. It opens the
// report, starts the run and receives the run's result, changes the report
// for the host and forwards the host's page commands to the preview window.
//
// Lifecycle, run, destinations and the preview window: print_job.cpp; the
// report changes: print_job_report_changes.cpp.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/api/job_export_settings.h"
#include "engine/foundation/linked_object.h"
#include "engine/foundation/print_job_options.h"
#include "engine/report/file/report_load_error.h"
#include "engine/run/print_job_services.h"
#include "platform/classlib/object.h"

namespace plat {
struct PrinterMode;
}

class FieldDefinition;
class FieldInfo;
class FormulaFieldDefinition;
class ReportDefinition;
struct PEExportOptions;
class JobRun;
class ReportSection;
struct PEJobInfo;
struct PESectionOptions;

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

// A placement word of this value lets the system choose.
constexpr int16_t kDefaultPlacement = static_cast<int16_t>(0x8000);
// An overlapped window with caption, system menu, sizing border and the
// minimize and maximize boxes.
constexpr uint32_t kDefaultPreviewStyle = 0x00CF0000;

// The engine error code of a load code.
uint16_t engineCodeOfLoadError(uint16_t loadError);

class PrintJob : public LinkedObject, public PrintJobServices {
 public:
  static constexpr plat::ClassId kClassId = 5839;

  // Stands in for the report reader in tests: answers the load code for a
  // path (0: a report came back). Empty restores the reader.
  using ReportLoader = std::function<uint16_t(const char* path)>;
  static void setReportLoaderForTesting(ReportLoader loader);

  PrintJob() = default;
  // Detaches the run and the preview window, frees the settings and deletes
  // the report and its database.
  ~PrintJob() override;
  PrintJob(const PrintJob&) = delete;
  PrintJob& operator=(const PrintJob&) = delete;

  plat::ClassId isA() const override { return kClassId; }

  // What the run and the preview window call (PrintJobServices).
  void setRun(JobRun* run) override { run_ = run; }
  void setPreviewWindow(PrintWindow* window) override { previewWindow_ = window; }
  void runFinished(JobRun* run, bool completed) override;
  void clearPreviewWindow() override { previewWindow_ = nullptr; }
  void markCancelled() override { status_ = kJobCancelled; }
  void getWindowAttributes(PreviewWindowAttributes& out) override { out = windowAttributes_; }
  ReportDefinition* getReport() override { return report_; }
  const PrintJobOptions& getPrintOptions() const override { return options_; }
  const char* getWindowTitle() override { return windowTitle_ ? windowTitle_->c_str() : nullptr; }
  char* copyReportFilePath() override;
  int16_t getShowPrintControls() override { return showPrintControls_; }
  void setErrorCode(uint16_t code) override { errorCode_ = code; }
  virtual uint16_t getErrorCode() const { return errorCode_; }

  // The host's parent window for the preview: an object standing for it
  // (none for a handle of 0, or when no object can be made). The job owns
  // it until the preview window made on it takes it (releaseParentWindow),
  // so a later start never deletes the parent of a window still open.
  virtual void setParentWindow(plat::WindowHandle window);
  virtual plat::Object* releaseParentWindow();
  plat::Object* parentWindow() const { return parentWindow_; }

  // 1 when the report was opened; else 0 with the mapped load code as the
  // job's error.
  virtual int16_t openReport(const char* path);
  // What the job answers when the report's database re-maps a database
  // field of the report (new information) or drops it (none): the field
  // takes the information and tells its dependents of a changed type or
  // size, or its dependents hear that it is gone. 0 when the report has no
  // such field, else 1. The database calls it once it can tell the job.
  virtual int16_t databaseFieldChanged(uint32_t field, const FieldInfo* info);
  // With the flag a copy of the report path, without it its drive and
  // directory with the trailing backslash; empty for no path.
  virtual std::string getReportPath(bool wholePath) const;

  // Destinations and print options. Every destination export goes
  // through setDestination, which first releases the export options the
  // job owns (print_job_export.cpp).
  virtual void setDestination(OutputDestination destination);
  OutputDestination destination() const { return destination_; }
  virtual int16_t outputToPrinter(int16_t copies);
  virtual int16_t outputToWindow(const char* title, int16_t left, int16_t top, int16_t width, int16_t height,
                                 uint32_t style, plat::WindowHandle parent);
  // An empty or missing title leaves none; false when out of memory.
  virtual bool setWindowTitle(const char* title);
  // Start page, stop page and copies of the record replace the job's when
  // not 0, a collation of 0 or 1 replaces it. The record is checked by the
  // export.
  virtual int16_t setPrintOptions(int16_t startPage, int16_t stopPage, int16_t copies, int16_t collation);

  // Runs the report to its end (the wait flag is not used): 1 when it
  // finished, else 0 with the job's error code.
  virtual int16_t start(int16_t waitFlag);
  // The run's answer while one is in progress, else 0.
  virtual int16_t cancel();
  // The status; with a record its counts and page information as far as
  // its size word covers (the size word becomes 2, 14 or 22). The record is
  // checked by the export.
  virtual int16_t getJobStatus(PEJobInfo* record);
  int16_t getJobStatus() const { return status_; }

  // The preview window: 519 in the job when none is open.
  virtual plat::WindowHandle getWindowHandle();
  virtual int16_t showNextPage();
  virtual int16_t showPreviousPage();
  virtual int16_t showFirstPage();
  virtual int16_t showLastPage();
  virtual int16_t showPrintControls(int16_t show);
  virtual void setShowPrintControls(int16_t flag) { showPrintControls_ = flag; }
  virtual int16_t printWindow();
  virtual int16_t closeWindow();
  PrintWindow* previewWindow() const { return previewWindow_; }

  // Report changes (print_job_report_changes.cpp). Texts handed out are
  // new heap texts (plat::heapFree); none on failure, with the job error.
  virtual char* getReportTitle();
  virtual int16_t setReportTitle(const char* title);
  virtual int16_t selectPrinter(const char* driver, const char* printer, const char* port,
                                const plat::PrinterMode* mode);
  virtual int16_t setMargins(int16_t left, int16_t right, int16_t top, int16_t bottom);
  virtual int16_t setRefreshData(int16_t flag);
  virtual int16_t setPrintDate(int16_t year, int16_t month, int16_t day);
  // -1 when failing.
  virtual int16_t getNSortFields();
  virtual int16_t getNthSortField(int16_t n, char*& name, int16_t& direction);
  virtual int16_t setNthSortField(int16_t n, const char* name, int16_t direction);
  virtual int16_t deleteNthSortField(int16_t n);
  virtual int16_t getNGroupSortFields();
  virtual int16_t getNthGroupSortField(int16_t n, char*& name, int16_t& direction);
  virtual int16_t setNthGroupSortField(int16_t n, const char* name, int16_t direction);
  virtual int16_t deleteNthGroupSortField(int16_t n);
  virtual char* getFormula(const char* name);
  virtual int16_t setFormula(const char* name, const char* text);
  virtual char* getSelectionFormula();
  virtual int16_t setSelectionFormula(const char* text);
  virtual char* getGroupSelectionFormula();
  virtual int16_t setGroupSelectionFormula(const char* text);
  virtual int16_t setMinimumSectionHeight(int16_t code, int16_t height);
  // The seven format words: -1 leaves the band's word, 1 sets it, any
  // other value clears it.
  virtual int16_t setSectionFormat(int16_t code, const int16_t (&words)[7]);
  virtual int16_t setLineHeight(int16_t code, int16_t line, int16_t height, int16_t ascent);
  virtual int16_t setFont(int16_t code, int16_t scope, const char* face, int16_t family, int16_t pitch,
                          int16_t charSet, int16_t pointSize, int16_t italic, int16_t underline, int16_t strikeout,
                          int16_t weight);
  virtual int16_t setNDetailCopies(int16_t copies);
  virtual int16_t setGroupCondition(int16_t code, const char* field, int16_t condition, int16_t direction);

  // The field a name in braces stands for, with one use for the caller: a
  // field with records of its own that is no memo (sort fields), or a
  // summary of group scope (group-sort fields). None with job error 509.
  virtual FieldDefinition* compileSortFieldName(const char* name);
  virtual FieldDefinition* compileGroupSortFieldName(const char* name);
  virtual FormulaFieldDefinition* findFormula(const char* name);
  // The band of an API section code; none with job error 518.
  virtual ReportSection* findSectionByCode(int16_t code);

  const std::string& reportPath() const { return reportPath_; }
  // The report read at open; none before, or with the tests' loader.
  ReportDefinition* report() const { return report_; }
  const PrintJobOptions& printOptions() const { return options_; }
  const PreviewWindowAttributes& windowAttributes() const { return windowAttributes_; }

 protected:
  // The object standing for the host's window; none where no window
  // object can be made.
  virtual plat::Object* wrapParentWindow(plat::WindowHandle window);
  // The export run for the job's export settings; none with the job error.
  virtual JobRun* makeExportRun();

 public:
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
  void deleteParentWindow();
  // True when the report lets the run go on (verified, or not asked for).
  bool verifyDatabaseBeforeRun();
  void runReport();
  // Runs what a maker made (none: the maker's error, or 500) and forgets
  // the run once it has deleted itself.
  void driveRun(JobRun* made);
  void useWindow();

  // Report changes.
  FieldDefinition* compileFieldName(const char* name, bool groupSort);
  int16_t setNthEntry(bool groupSort, int16_t n, const char* name, int16_t direction);
  int16_t getNthEntry(bool groupSort, int16_t n, char*& name, int16_t& direction);
  int16_t deleteNthEntry(bool groupSort, int16_t n);
  char* formulaText(FormulaFieldDefinition* formula);
  int16_t storeFormulaText(FormulaFieldDefinition* formula, const char* text);
  // Calls `change` on the band of the code, or on every band for code 0,
  // stopping at the first that fails; false then (518 for a missing band).
  bool forEachBand(int16_t code, const std::function<bool(ReportSection&)>& change);

  ReportDefinition* report_ = nullptr;
  JobRun* run_ = nullptr;
  PrintWindow* previewWindow_ = nullptr;
  PreviewWindowAttributes windowAttributes_;
  plat::Object* parentWindow_ = nullptr;
  std::optional<std::string> windowTitle_;
  uint16_t errorCode_ = 0;
  int16_t showPrintControls_ = 1;
  OutputDestination destination_ = kDestinationNone;
  PrintJobOptions options_;
  int16_t left_ = kDefaultPlacement;
  int16_t top_ = kDefaultPlacement;
  int16_t width_ = kDefaultPlacement;
  int16_t height_ = kDefaultPlacement;
  uint32_t style_ = kDefaultPreviewStyle;
  plat::WindowHandle parentHandle_ = 0;
  int16_t status_ = kJobOpened;
  std::string reportPath_;
  uint32_t recordsRead_ = 0;
  uint32_t recordsSelected_ = 0;
  uint32_t recordsPrinted_ = 0;
  JobExportSettings export_;
};
