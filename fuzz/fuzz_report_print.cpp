// Report files from outside bytes, printed: the input is opened as the
// engine opens a report, with SALES.DBF (six sales, tests/support/
// sales_report_fixture.h) and the bundled sample's CUSTOMER and ORDERS
// tables beside it as the data of any table whose directory is empty, and a report that loads is run to the printer by the
// page run: its formulas compiled, its records read, grouped, selected and
// formatted, its areas laid out on pages drawn into memory (no printer file
// is made). Nothing may crash, hang or leak, and a run that ends as done
// has printed no more records than it read.
#include <sanitizer/lsan_interface.h>
#include <unistd.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/database/database_layer.h"
#include "engine/database/driver_manager.h"
#include "engine/report/file/report_reader.h"
#include "engine/report/report_definition.h"
#include "engine/run/job_run.h"
#include "engine/run/page_format_run.h"
#include "engine/run/page_output.h"
#include "engine/run/page_output_maker.h"
#include "fuzz/support/fuzz_platform.h"
#include "platform/gdi/journal.h"
#include "platform/kernel/profile.h"
#include "platform/user/message_box.h"
#include "tests/run/recorded_job.h"
#include "tests/support/sales_report_fixture.h"
#include "tests/support/sample_report_fixture.h"

namespace {

// Pages recorded in memory: the run draws everything, nothing reaches a
// device. Pages that a report with graphics would keep on disk stay in
// memory too: copying each page's picture to its file took most of the
// target's time, and that copy reads nothing from the input.
PageOutput* memoryPages(int16_t destination, PrintJobServices* job, PrinterSetup* setup, const char* title,
                        const PrintJobOptions& options, const PageMargins& margins, bool /*onDisk*/, int16_t parts) {
  if (destination != kRunToPrinter) return nullptr;
  return new PageOutput(job, 0, setup, title, options, margins, true, false, parts);
}

// The folder of this program, where the build puts the data-file drivers.
std::string programDirectory() {
  char path[PATH_MAX] = {};
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  std::string self(path, n > 0 ? static_cast<size_t>(n) : 0);
  return self.substr(0, self.find_last_of('/') + 1);
}

const std::string& dataDirectory() {
  static const std::string directory = [] {
    const std::string root = ovqfuzz::platformRoot();
    plat::setMessageBoxResponder([](const plat::MessageBoxCall&) { return plat::kIdOk; });
    // The journal of drawing calls is for the tests; kept, it would grow
    // with every page drawn.
    plat::setGdiJournalEnabled(false);
    plat::writeProfileString("windows", "device", "PDF Printer,PDF,fuzz.pdf");
    if (initDatabaseLayer(programDirectory().c_str()) != 0) __builtin_trap();
    // The dBASE driver is loaded here, once, and stays loaded for the
    // process as the engine keeps its drivers until it closes; the table
    // that holds it goes at exit, so the leak checker is told to pass it
    // over. (Unloading it per input would take away the coverage counters
    // of its code.)
    __lsan_disable();
    FoundDriver driver;
    const int16_t loaded = findOrLoadDatabaseDriver("PDBDBF.DLL", driver, false);
    __lsan_enable();
    if (loaded != 0) __builtin_trap();
    setPageOutputMaker(&memoryPages);
    registerPageFormatRun();
    const std::string data = root + "/";
    salesreport::writeTable(data);
    for (const auto& [name, bytes] : samplereport::dataFiles()) {
      ovqfuzz::writeFile(data + name, bytes.data(), bytes.size());
    }
    return data;
  }();
  return directory;
}

// A bounded print: the first pages only.
void printReport(ReportDefinition* report) {
  runtest::RecordedJob job;
  job.options.lastPage = 4;
  if (JobRun* run = makeRun(job, report, kRunToPrinter, job.options)) {
    run->run();
    if (job.errorCode == 0 && !job.log.empty() && job.log.front() == "finished 1" && job.printed > job.read &&
        job.read != 0) {
      __builtin_trap();
    }
  }
  delete report;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& directory = dataDirectory();
  const std::string path = ovqfuzz::writeRootFile("PRINTED.RPT", data, size);
  ReportLoadError code = kReportLoaded;
  if (ReportDefinition* report = openReportFile(path.c_str(), directory.c_str(), 1, code)) printReport(report);
  // The record of shown boxes would keep each input's warnings for the leak
  // check to take for leaks.
  plat::clearShownMessageBoxes();
  if (!ovqfuzz::tempDirectoryEmpty()) __builtin_trap();
  return 0;
}
