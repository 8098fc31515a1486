// A grouped report printed to PDF through the engine's exported functions,
// beside sqlite3 computing the same totals from the same data, in the same
// run. The report reads SALES.DBF (REGION, BRANCH, CLERK, AMOUNT), keeps the
// records whose AMOUNT is over 500 (about half), groups them by region,
// branch and clerk (5 x 8 x 25 groups) and prints a sum and a count of
// AMOUNT in every group's footer and in the grand total.
//
// Three cases over 10,000 and 1,000,000 records:
//  - EngineTotalsOnly: the report with its details band hidden
//    (PESetSectionFormat), so the pages hold only the group headers and
//    footers and the grand total: every record is still read, selected,
//    sorted, passed through the formatting pass and summed, but the PDF is
//    a few pages, as sqlite's answer is a few rows.
//  - EngineWholePrint: the same report with every selected record printed.
//  - SqliteGroupedTotals: one query over a table of the same rows giving
//    the same totals at the three levels and the grand total (the clerk
//    totals are computed once and summed up to the branches, the regions
//    and the whole; the rows are stepped through and their values read).
// Each engine case also reports its time over sqlite's for the same N
// (ratio_to_sqlite, and cpu_ratio_to_sqlite of the CPU times; sqlite's case
// runs first), and the selected records it counted are checked against
// sqlite's count.
//
// PeakMemory prints the whole report in a child process for each N (the
// child is this program, started with --print-once) and reports the
// children's peak resident sets (their VmHWM) and their ratio.
//
// The .dbf files and the sqlite databases are generated once, before
// anything is timed, and kept in $TMPDIR/ovq_bench_print for later runs.
//
//   cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release
//   cmake --build build/release --target bench_print ovqlpe pdbdbf
//   build/release/bin/bench_print --benchmark_repetitions=3 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "ovqlpe.h"
#include "platform/gdi/printer_list.h"
#include "tests/database/database_section_bytes.h"
#include "tests/support/dbase_fixture.h"
#include "tests/support/report_file_fixture.h"

namespace {

namespace fs = std::filesystem;
using reportfile::Bytes;
using reportfile::operator+;

constexpr uint32_t kRegions = 5, kBranches = 8, kClerks = 25;

// Record i of the table, the same for the .dbf and for sqlite: its
// three group codes and its amount (0.00 to 999.99) as the .dbf holds
// them. The records come in no group order.
struct Sale {
  char region[4];
  char branch[4];
  char clerk[5];
  char amount[10];
};

Sale saleOf(uint32_t i) {
  uint64_t z = 0x9E3779B97F4A7C15ull * (i + 1);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  Sale s;
  std::snprintf(s.region, sizeof s.region, "R%02u", static_cast<unsigned>(z % kRegions));
  std::snprintf(s.branch, sizeof s.branch, "B%02u", static_cast<unsigned>(z / kRegions % kBranches));
  std::snprintf(s.clerk, sizeof s.clerk, "C%03u", static_cast<unsigned>(z / (kRegions * kBranches) % kClerks));
  const unsigned cents = static_cast<unsigned>(z >> 32) % 100000;
  std::snprintf(s.amount, sizeof s.amount, "%6u.%02u", cents / 100, cents % 100);
  return s;
}

const std::vector<ovqtest::DbaseFixture::Field>& salesFields() {
  static const std::vector<ovqtest::DbaseFixture::Field> fields = {
      {"REGION", 'C', 3}, {"BRANCH", 'C', 3}, {"CLERK", 'C', 4}, {"AMOUNT", 'N', 9, 2}};
  return fields;
}

// The .dbf written record by record: the fixture's header with the count
// claimed, the records, the end mark.
void writeSalesTable(const std::string& path, uint32_t records) {
  ovqtest::DbaseFixture table(salesFields());
  table.claimRecords(records);
  ovqtest::DbaseFixture::Bytes head = table.dbf();
  head.pop_back();  // the end mark goes after the records
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(head.data()), static_cast<std::streamsize>(head.size()));
  std::string record;
  for (uint32_t i = 0; i < records; ++i) {
    const Sale s = saleOf(i);
    record.assign(" ");
    record.append(s.region).append(s.branch).append(s.clerk).append(s.amount);
    out.write(record.data(), static_cast<std::streamsize>(record.size()));
  }
  out.put(0x1A);
}

void writeSalesDatabase(const std::string& path, uint32_t records) {
  std::remove(path.c_str());
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_exec(db, "CREATE TABLE sales(region TEXT, branch TEXT, clerk TEXT, amount REAL); BEGIN;", nullptr,
               nullptr, nullptr);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO sales VALUES(?, ?, ?, ?)", -1, &insert, nullptr);
  for (uint32_t i = 0; i < records; ++i) {
    const Sale s = saleOf(i);
    sqlite3_bind_text(insert, 1, s.region, -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 2, s.branch, -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 3, s.clerk, -1, SQLITE_TRANSIENT);
    sqlite3_bind_double(insert, 4, std::strtod(s.amount, nullptr));
    sqlite3_step(insert);
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
  sqlite3_close(db);
}

// Report parts ----------------------------------------------------------------

// A placed field's format that follows the system defaults: numbers with
// the decimals given, rounded to them, grouped thousands, a leading minus;
// dates as month/day/year; left-aligned texts and right-aligned numbers;
// nothing suppressed.
Bytes plainFormat(int alignment, int decimals) {
  Bytes f(76, 0);
  placedtest::put16(f, 4, static_cast<uint16_t>(alignment));
  placedtest::put16(f, 6, 1);   // UseSystemDefaults
  placedtest::put16(f, 10, 1);  // NegativeType: leading
  placedtest::put16(f, 12, 1);  // ThousandSeparator
  placedtest::put16(f, 14, 1);  // LeadingZero
  f[16] = static_cast<uint8_t>(decimals);
  placedtest::put16(f, 17, decimals == 2 ? 9 : 2);  // RoundingType: 0.01 or 1
  f[29] = ',';
  f[30] = '.';
  placedtest::put16(f, 38, 2);  // Order: MDY
  placedtest::put16(f, 40, 1);  // DayType: leading zero
  placedtest::put16(f, 42, 1);  // MonthType: leading zero
  placedtest::put16(f, 44, 1);  // YearType: long
  placedtest::putText(f, 46, "/");
  placedtest::putText(f, 52, "/");
  placedtest::put16(f, 70, 1);  // show seconds
  return f;
}

constexpr int kLeft = 1, kRight = 3;

// A placed field's group: 0x1006 (offset, width, the format), its font,
// its definition.
Bytes placed(int x, int width, int alignment, const Bytes& definition, int decimals = 2) {
  return reportfile::record(0x1006, placedtest::placedFormatBody(static_cast<int16_t>(x), static_cast<int16_t>(width),
                                                                 plainFormat(alignment, decimals))) +
         reportfile::font() + definition;
}

Bytes tableField(const std::string& name) {
  return reportfile::definitionHeader() + reportfile::record(0x1008, reportfile::text("SALES." + name));
}

// Bands in print order: 0 page header, 1-3 the group headers (region,
// branch, clerk), 4 details, 5-7 the group footers (clerk, branch, region),
// 8 grand total, 9 page footer.
constexpr int kGrandTotalBand = 8;

Bytes totalsLine(const std::string& label, int band, int scope, const Bytes& key) {
  const Bytes amount = tableField("AMOUNT");
  std::vector<Bytes> fields;
  if (!key.empty()) fields.push_back(placed(1440, 720, kLeft, key));
  fields.push_back(
      placed(4320, 1440, kRight, reportfile::summary(0, scope, reportfile::kNumberType, reportfile::kNumberSize, band, amount)));
  fields.push_back(
      placed(6480, 1000, kRight, reportfile::summary(6, scope, reportfile::kNumberType, reportfile::kNumberSize, band, amount), 0));
  return reportfile::textLine(label, fields);
}

Bytes groupOn(const std::string& name, const std::string& label, int footerBand) {
  return reportfile::group(
      0, 0, tableField(name),
      reportfile::band(reportfile::kGroupHeader,
                       {reportfile::textLine(label, {placed(1440, 720, kLeft, tableField(name))})}),
      reportfile::band(reportfile::kGroupFooter, {totalsLine(label + " total", footerBand, 0, tableField(name))}));
}

// The report over SALES.DBF in `directory`.
Bytes salesReport(const std::string& directory) {
  ovqtest::SampleTable sales;
  sales.driver = "PDBDBF.DLL";
  sales.name = "SALES.DBF";
  sales.directory = directory;
  sales.alias = "SALES";
  // valueType, length, tableKind, driver words, placement, byte size.
  sales.fields = {{"REGION", {11, 4, 1, 0, 0, 1, 0, 4, 0}},
                  {"BRANCH", {11, 4, 1, 0, 0, 1, 1, 4, 0}},
                  {"CLERK", {11, 5, 1, 0, 0, 1, 2, 5, 0}},
                  {"AMOUNT", {reportfile::kNumberType, 8, 1, 0, 0, 1, 3, 8, 0}}};
  ovqtest::SectionSample section;
  section.verifyFlag = 1;
  section.tables = {sales};

  reportfile::File file;
  file.title = "Sales by region, branch and clerk";
  file.recordSelection = "{SALES.AMOUNT} > 500";
  file.database = reportfile::databaseSection(ovqtest::sectionBytes(section, 'S'));
  file.header.bands = 4;
  file.header.groups = 3;
  const std::vector<Bytes> detailFields = {
      placed(0, 720, kLeft, tableField("REGION")), placed(1440, 720, kLeft, tableField("BRANCH")),
      placed(2880, 720, kLeft, tableField("CLERK")), placed(4320, 1440, kRight, tableField("AMOUNT"))};
  file.rest = reportfile::formulaList({}) +
              reportfile::band(reportfile::kPageHeader,
                               {reportfile::textLine("Sales by region, branch and clerk",
                                                     {placed(7200, 1440, kLeft, reportfile::specialField(0))})}) +
              reportfile::band(reportfile::kDetails, {reportfile::textLine("", detailFields)}) +
              reportfile::band(reportfile::kGrandTotal, {totalsLine("Grand total", kGrandTotalBand, 1, {})}) +
              reportfile::band(reportfile::kPageFooter,
                               {reportfile::textLine("Page", {placed(1000, 600, kRight, reportfile::specialField(5), 0)})}) +
              groupOn("REGION", "Region", 7) + groupOn("BRANCH", "Branch", 6) + groupOn("CLERK", "Clerk", 5);
  return file.bytes();
}

// The data of one N, generated when the cache does not hold it yet.
class SalesData {
 public:
  explicit SalesData(uint32_t records) : records_(records) {
    const char* tmp = std::getenv("TMPDIR");
    dir_ = (fs::path(tmp && *tmp ? tmp : "/tmp") / "ovq_bench_print" / std::to_string(records)).string() + "/";
    fs::create_directories(dir_);
    const std::string ready = dir_ + "READY";
    if (!fs::exists(ready)) {
      writeSalesTable(dir_ + "SALES.DBF", records);
      writeSalesDatabase(dir_ + "sales.db", records);
      std::ofstream(ready) << records << "\n";
    }
    // The report is cheap: written again each run, so it follows this file.
    ovqtest::DbaseFixture::save(dir_ + "SALES.RPT", salesReport(dir_));
  }
  uint32_t records() const { return records_; }
  std::string report() const { return dir_ + "SALES.RPT"; }
  std::string sqlitePath() const { return dir_ + "sales.db"; }
  std::string pdf(const std::string& name) const { return dir_ + name + ".pdf"; }

 private:
  uint32_t records_;
  std::string dir_;
};

const SalesData& dataFor(uint32_t records) {
  static std::map<uint32_t, SalesData> cache;
  auto found = cache.find(records);
  if (found == cache.end()) found = cache.emplace(records, SalesData(records)).first;
  return found->second;
}

// The engine ------------------------------------------------------------------

// A platform root of this process's own (a fresh root lists the PDF
// printer), and the engine opened once; closeEngine closes it and removes
// the root.
std::string& platformRoot() {
  static std::string root;
  return root;
}

bool openEngine() {
  static int opened = -1;
  if (opened >= 0) return opened == 1;
  opened = 0;
  std::string pattern = (fs::temp_directory_path() / "ovq_bench_print_root_XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) return false;
  platformRoot() = pattern;
  setenv("OVQ_PLATFORM_ROOT", pattern.c_str(), 1);
  opened = PEOpenEngine() == 1 ? 1 : 0;
  return opened == 1;
}

void closeEngine() {
  if (platformRoot().empty()) return;
  PECloseEngine();
  std::error_code ec;
  fs::remove_all(platformRoot(), ec);
  platformRoot().clear();
}

std::string errorText(int16_t job) {
  uint32_t handle = 0;
  int16_t length = 0;
  std::string text = "error " + std::to_string(PEGetErrorCode(job));
  if (PEGetErrorText(job, &handle, &length) && length > 0) {
    std::vector<char> buffer(static_cast<size_t>(length));
    if (PEGetHandleString(handle, buffer.data(), length)) text += ": " + std::string(buffer.data());
  }
  return text;
}

// Prints the report to the PDF printer into `pdf`, with or without its
// details; fills the job's counts. Empty, or what went wrong.
std::string printReport(const SalesData& data, const std::string& pdf, bool details, PEJobInfo& info) {
  const int16_t job = PEOpenPrintJob(data.report().c_str());
  if (job == 0) return "opening the report: " + errorText(0);
  std::string failed;
  PESectionOptions hidden{PE_SIZEOF_SECTION_OPTIONS, 0, -1, -1, -1, -1, -1, -1};
  if (!PESelectPrinter(job, plat::kPdfPrinterDriver, plat::kPdfPrinterDevice, pdf.c_str(), nullptr) ||
      !PEOutputToPrinter(job, 1)) {
    failed = "choosing the PDF printer: " + errorText(job);
  } else if (!details && !PESetSectionFormat(job, 4000, &hidden)) {
    failed = "hiding the details: " + errorText(job);
  } else if (!PEStartPrintJob(job, 1)) {
    failed = "printing: " + errorText(job);
  } else {
    info.StructSize = PE_SIZEOF_JOB_INFO;
    if (PEGetJobStatus(job, &info) != PE_JOB_COMPLETED) failed = "the job did not complete: " + errorText(job);
  }
  PEClosePrintJob(job);
  return failed;
}

// sqlite ----------------------------------------------------------------------

// The clerks' totals once, summed up to the branches, the regions and the
// whole report.
constexpr const char* kTotalsQuery =
    "WITH clerks AS MATERIALIZED ("
    "  SELECT region, branch, clerk, SUM(amount) AS total, COUNT(amount) AS n"
    "  FROM sales WHERE amount > 500 GROUP BY region, branch, clerk) "
    "SELECT region, branch, clerk, total, n FROM clerks "
    "UNION ALL SELECT region, branch, NULL, SUM(total), SUM(n) FROM clerks GROUP BY region, branch "
    "UNION ALL SELECT region, NULL, NULL, SUM(total), SUM(n) FROM clerks GROUP BY region "
    "UNION ALL SELECT NULL, NULL, NULL, SUM(total), SUM(n) FROM clerks";

// Runs the query, reading every row's values; answers the grand total's
// count (the last row), or -1.
int64_t sqliteTotals(sqlite3* db, uint64_t& rows) {
  sqlite3_stmt* query = nullptr;
  if (sqlite3_prepare_v2(db, kTotalsQuery, -1, &query, nullptr) != SQLITE_OK) return -1;
  int64_t count = -1;
  uint64_t bytes = 0;
  while (sqlite3_step(query) == SQLITE_ROW) {
    ++rows;
    for (int c = 0; c < 3; ++c) bytes += static_cast<uint64_t>(sqlite3_column_bytes(query, c));
    benchmark::DoNotOptimize(sqlite3_column_double(query, 3));
    count = sqlite3_column_int64(query, 4);
  }
  benchmark::DoNotOptimize(bytes);
  sqlite3_finalize(query);
  return count;
}

// sqlite's mean time per query for each N, over every repetition so far;
// the engine's cases divide theirs by it.
struct Timing {
  double seconds = 0;
  double cpuSeconds = 0;
  uint64_t runs = 0;
  int64_t selected = -1;
};
std::map<uint32_t, Timing>& sqliteTimings() {
  static std::map<uint32_t, Timing> timings;
  return timings;
}

// The time and the process's CPU time an iteration takes, added up.
class Stopwatch {
 public:
  void start() {
    wall_ = std::chrono::steady_clock::now();
    cpu_ = std::clock();
  }
  void stop() {
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_).count();
    cpuSeconds += static_cast<double>(std::clock() - cpu_) / CLOCKS_PER_SEC;
  }
  double seconds = 0;
  double cpuSeconds = 0;

 private:
  std::chrono::steady_clock::time_point wall_;
  std::clock_t cpu_ = 0;
};

void SqliteGroupedTotals(benchmark::State& state) {
  const SalesData& data = dataFor(static_cast<uint32_t>(state.range(0)));
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(data.sqlitePath().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    state.SkipWithError("no sqlite database");
    sqlite3_close(db);
    return;
  }
  Timing& timing = sqliteTimings()[data.records()];
  uint64_t rows = 0;
  for (auto _ : state) {
    Stopwatch watch;
    watch.start();
    timing.selected = sqliteTotals(db, rows);
    watch.stop();
    timing.seconds += watch.seconds;
    timing.cpuSeconds += watch.cpuSeconds;
    ++timing.runs;
    if (timing.selected < 0) {
      state.SkipWithError("the query failed");
      break;
    }
  }
  sqlite3_close(db);
  state.counters["records/s"] = benchmark::Counter(data.records(), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["rows"] = static_cast<double>(rows) / static_cast<double>(state.iterations());
  state.counters["selected"] = static_cast<double>(timing.selected);
}

// The engine's cases ----------------------------------------------------------

void printCase(benchmark::State& state, bool details) {
  if (!openEngine()) {
    state.SkipWithError("the engine did not open");
    return;
  }
  const SalesData& data = dataFor(static_cast<uint32_t>(state.range(0)));
  const std::string pdf = data.pdf(details ? "whole" : "totals");
  Stopwatch watch;
  PEJobInfo info{};
  for (auto _ : state) {
    watch.start();
    const std::string failed = printReport(data, pdf, details, info);
    watch.stop();
    if (!failed.empty()) {
      state.SkipWithError(failed.c_str());
      return;
    }
  }
  const Timing& sqlite = sqliteTimings()[data.records()];
  if (sqlite.selected >= 0 && info.NumRecordsSelected != static_cast<uint64_t>(sqlite.selected)) {
    state.SkipWithError(("the engine selected " + std::to_string(info.NumRecordsSelected) + ", sqlite counted " +
                         std::to_string(sqlite.selected))
                            .c_str());
    return;
  }
  state.counters["records/s"] = benchmark::Counter(data.records(), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["selected"] = info.NumRecordsSelected;
  state.counters["printed"] = info.NumRecordsPrinted;
  std::error_code ec;
  state.counters["pdf_kB"] = static_cast<double>(fs::file_size(pdf, ec) / 1024);
  // Both times per run over sqlite's: on a loaded machine the CPU times'
  // ratio moves less.
  if (sqlite.runs > 0) {
    const double runs = static_cast<double>(state.iterations()), sqliteRuns = static_cast<double>(sqlite.runs);
    state.counters["ratio_to_sqlite"] = (watch.seconds / runs) / (sqlite.seconds / sqliteRuns);
    state.counters["cpu_ratio_to_sqlite"] = (watch.cpuSeconds / runs) / (sqlite.cpuSeconds / sqliteRuns);
  }
}

void EngineTotalsOnly(benchmark::State& state) { printCase(state, false); }
void EngineWholePrint(benchmark::State& state) { printCase(state, true); }

// Peak memory -----------------------------------------------------------------

// This program started again with --print-once N: the child's peak
// resident set in kB, which it writes on its output, or -1. (The child's
// getrusage through wait4 would not do: a child started from this process
// counts this process's resident set until it runs the new program.)
long childPeakKb(uint32_t records) {
  const std::string command = "'" + fs::canonical("/proc/self/exe").string() + "' --print-once " + std::to_string(records);
  FILE* child = popen(command.c_str(), "r");
  if (child == nullptr) return -1;
  long peak = -1;
  if (std::fscanf(child, "%ld", &peak) != 1) peak = -1;
  return pclose(child) == 0 ? peak : -1;
}

// The high water mark of this process's resident set, in kB.
long peakResidentKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return -1;
}

void PeakMemory(benchmark::State& state) {
  long small = 0, large = 0;
  dataFor(10000);
  dataFor(1000000);
  for (auto _ : state) {
    small = childPeakKb(10000);
    large = childPeakKb(1000000);
    if (small <= 0 || large <= 0) {
      state.SkipWithError("a child print failed");
      return;
    }
  }
  state.counters["peak_kB_10k"] = static_cast<double>(small);
  state.counters["peak_kB_1M"] = static_cast<double>(large);
  state.counters["ratio_1M_to_10k"] = static_cast<double>(large) / static_cast<double>(small);
}

// The child's part: the whole report printed once.
int printOnce(uint32_t records) {
  if (!openEngine()) {
    std::fprintf(stderr, "the engine did not open\n");
    closeEngine();
    return 1;
  }
  PEJobInfo info{};
  const SalesData& data = dataFor(records);
  const std::string failed = printReport(data, data.pdf("child"), true, info);
  closeEngine();
  if (failed.empty()) {
    std::printf("%ld\n", peakResidentKb());
    return 0;
  }
  std::fprintf(stderr, "%s\n", failed.c_str());
  return 1;
}

BENCHMARK(SqliteGroupedTotals)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(EngineTotalsOnly)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(EngineWholePrint)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--print-once") == 0) {
    return printOnce(static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 10)));
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  closeEngine();
  return 0;
}
