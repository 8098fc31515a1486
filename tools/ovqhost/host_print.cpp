#include "host_print.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

#include "ovqlpe.h"
// Only the PDF printer's names, which every platform lists; the host calls
// nothing of the platform.
#include "platform/gdi/printer_list.h"

namespace {

namespace fs = std::filesystem;

// The error text of a job (0: the engine's last error), or a note when the
// engine cannot give it.
std::string errorText(int16_t job) {
  uint32_t handle = 0;
  int16_t length = 0;
  if (!PEGetErrorText(job, &handle, &length) || length <= 0) return "(no text)";
  std::string text(static_cast<size_t>(length), '\0');
  if (!PEGetHandleString(handle, text.data(), length)) return "(no text)";
  text.resize(static_cast<size_t>(length - 1));
  return text;
}

// Tells what failed with the engine's code and text; the exit status.
int engineFailed(FILE* progress, const std::string& what, int16_t job) {
  std::fprintf(progress, "ovqhost: %s: error %d, %s\n", what.c_str(), PEGetErrorCode(job), errorText(job).c_str());
  return 1;
}

// The engine is open for as long as this lives.
class EngineOpen {
 public:
  EngineOpen() : open_(PEOpenEngine() != 0) {}
  ~EngineOpen() {
    if (open_) PECloseEngine();
  }
  EngineOpen(const EngineOpen&) = delete;
  EngineOpen& operator=(const EngineOpen&) = delete;
  bool isOpen() const { return open_; }

 private:
  bool open_;
};

// A job is open on the report for as long as this lives.
class JobOpen {
 public:
  explicit JobOpen(const std::string& report) : job_(PEOpenPrintJob(report.c_str())) {}
  ~JobOpen() {
    if (job_ != 0) PEClosePrintJob(job_);
  }
  JobOpen(const JobOpen&) = delete;
  JobOpen& operator=(const JobOpen&) = delete;
  int16_t job() const { return job_; }

 private:
  int16_t job_;
};

std::string pageRange(const HostCommandLine& line) {
  std::string first = std::to_string(line.firstPage != 0 ? line.firstPage : 1);
  std::string last = line.lastPage != 0 ? std::to_string(line.lastPage) : "the last";
  return "pages " + first + " to " + last;
}

// The printer writes into the port's file when it starts the document, so
// the port names the file absolutely, whatever directory the engine is in
// by then.
std::string absoluteOutput(const std::string& output) {
  std::error_code error;
  fs::path path = fs::absolute(output, error);
  return error ? output : path.lexically_normal().string();
}

// The PDF printer into the output file, the page range, the printer as the
// destination; false when the engine refused one of them.
int16_t setUpPrint(int16_t job, const HostCommandLine& line, const std::string& output) {
  if (!PESelectPrinter(job, plat::kPdfPrinterDriver, plat::kPdfPrinterDevice, output.c_str(), nullptr)) return 0;
  if (line.firstPage != 0 || line.lastPage != 0) {
    // A page of 0 keeps the job's: the first page 1, the last to the end.
    // Copies 0 and collation 2 keep the job's as well.
    PEPrintOptions options = {PE_SIZEOF_PRINT_OPTIONS, line.firstPage, line.lastPage, 0, PE_DEFAULT_COLLATION};
    if (!PESetPrintOptions(job, &options)) return 0;
  }
  return PEOutputToPrinter(job, 0);
}

void tellRecordCounts(int16_t job, FILE* progress) {
  PEJobInfo info = {};
  info.StructSize = PE_SIZEOF_JOB_INFO_COUNTS;
  if (PEGetJobStatus(job, &info) < 0 || info.StructSize < PE_SIZEOF_JOB_INFO_COUNTS) return;
  std::fprintf(progress, "ovqhost: records read %u, selected %u, printed %u\n",
               static_cast<unsigned>(info.NumRecordsRead), static_cast<unsigned>(info.NumRecordsSelected),
               static_cast<unsigned>(info.NumRecordsPrinted));
}

int runJob(int16_t job, const HostCommandLine& line, FILE* progress) {
  std::string output = absoluteOutput(line.output);
  if (!setUpPrint(job, line, output)) {
    return engineFailed(progress, "cannot print on " + std::string(plat::kPdfPrinterDevice), job);
  }
  std::fprintf(progress, "ovqhost: printing %s on \"%s\" into %s\n", pageRange(line).c_str(),
               plat::kPdfPrinterDevice, output.c_str());
  int16_t started = PEStartPrintJob(job, 1);
  tellRecordCounts(job, progress);
  if (!started) {
    if (PEGetJobStatus(job, nullptr) == PE_JOB_CANCELLED && PEGetErrorCode(job) == PE_ERROR_NONE) {
      std::fprintf(progress, "ovqhost: the print was cancelled\n");
      return 1;
    }
    return engineFailed(progress, "printing " + line.report + " failed", job);
  }
  std::error_code error;
  uintmax_t size = fs::file_size(output, error);
  if (error) {
    std::fprintf(progress, "ovqhost: the engine printed, but %s was not written\n", output.c_str());
    return 1;
  }
  std::fprintf(progress, "ovqhost: wrote %s (%ju bytes)\n", output.c_str(), size);
  return 0;
}

}  // namespace

int printWithEngine(const HostCommandLine& line, FILE* progress) {
  EngineOpen engine;
  if (!engine.isOpen()) return engineFailed(progress, "the engine did not open", 0);
  int16_t version = PEGetVersion(PE_VERSION_KIND_ENGINE);
  std::fprintf(progress, "ovqhost: engine %d.%d, opening %s\n", (version >> 8) & 0xFF, version & 0xFF,
               line.report.c_str());
  JobOpen job(line.report);
  if (job.job() == 0) return engineFailed(progress, "cannot open " + line.report, 0);
  return runJob(job.job(), line, progress);
}
