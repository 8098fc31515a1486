// 1,000,000 records of 64 bytes stored in the sort manager and read back in
// key order, spilling to disk in batches of 1000 (and 4,000,000, whose merge
// is narrowed first, to show that the memory does not grow with the
// records), beside GNU sort ordering
// the same records written as text lines, on the same key, stably, in the
// same run. One generator makes both inputs (the store's side makes its
// records as it stores them; GNU sort's file is written before it is timed).
// The store's side reports records per second, the memory it added to the
// process (the high water mark of the resident set, reset before each run,
// less the resident set then) and the process's peak resident set; GNU sort
// is a process of its own and reports its time, with its default threads
// (argument 0) and with one (argument 1).
//
//   cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release
//   cmake --build build/release --target bench_sort
//   build/release/bin/bench_sort
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "engine/run/sort_manager.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/system.h"

namespace {

constexpr uint32_t kRecords = 1000000;
constexpr uint16_t kRecordSize = 64;
constexpr uint16_t kKeyOffset = 4;
constexpr uint16_t kKeySize = 16;
constexpr uint16_t kSequenceOffset = 20;
constexpr uint16_t kPayloadOffset = 24;
constexpr uint16_t kPayloadSize = kRecordSize - kPayloadOffset;

// Record i: presence bitmap (the key present), a 16-letter key, the
// sequence number, 40 digits of payload. The same for both sides.
class RecordGenerator {
 public:
  void make(uint32_t i, uint8_t* record) {
    uint64_t state = 0x9E3779B97F4A7C15ull * (i + 1);
    std::memset(record, 0, kKeyOffset);
    record[0] = 1;
    // Eight letters or digits from each 64-bit draw.
    for (uint16_t k = 0; k < kKeySize; k += 8) fill(record + kKeyOffset + k, next(state), 'A', 26);
    for (int b = 0; b < 4; ++b) record[kSequenceOffset + b] = static_cast<uint8_t>(i >> (8 * b));
    for (uint16_t k = 0; k < kPayloadSize; k += 8) fill(record + kPayloadOffset + k, next(state), '0', 10);
  }

 private:
  static void fill(uint8_t* at, uint64_t bits, char first, unsigned range) {
    for (int j = 0; j < 8; ++j) at[j] = static_cast<uint8_t>(first + ((bits >> (8 * j)) & 0xFF) % range);
  }
  static uint64_t next(uint64_t& state) {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
};

std::string g_folder;

void preparePlatform() {
  if (!g_folder.empty()) return;
  char pattern[] = "/tmp/ovq_sort_bench_XXXXXX";
  const char* root = mkdtemp(pattern);
  if (!root) return;
  g_folder = root;
  plat::setPlatformRoot(g_folder);
  plat::ensurePlatformDirectories();
  plat::setTempDirectory(g_folder);
}

long statusKilobytes(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const size_t length = std::strlen(field);
  while (std::getline(status, line)) {
    if (line.compare(0, length, field) == 0) return std::atol(line.c_str() + length + 1);
  }
  return 0;
}

// Lets the high water mark of the resident set start again from now.
void resetPeakMemory() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
}

void SortManagerStoreAndRead(benchmark::State& state) {
  preparePlatform();
  RecordGenerator generator;
  const SortKey key{11, kKeySize, kKeyOffset, 0, 0, 0, 0};
  const auto records = static_cast<uint32_t>(state.range(0));
  long peakKb = 0;
  long peakRssKb = 0;
  for (auto _ : state) {
    state.PauseTiming();
    resetPeakMemory();
    const long baseKb = statusKilobytes("VmRSS:");
    state.ResumeTiming();

    SortManagerSettings settings;
    settings.recordSize = kRecordSize;
    settings.sequenceOffset = kSequenceOffset;
    SortManager store(settings);
    SortSpec spec;
    spec.keyCount = 1;
    store.setSortOrder(spec, &key);
    for (uint32_t i = 0; i < records; ++i) {
      void* record = plat::heapAlloc(kRecordSize);
      generator.make(i, static_cast<uint8_t*>(record));
      if (store.addRecord(record) != kSortOk) {
        state.SkipWithError("addRecord failed");
        return;
      }
    }
    if (store.endOfRecords(0) != kSortOk || store.startReading() != kSortOk) {
      state.SkipWithError("ending the records failed");
      return;
    }
    uint8_t previous[kRecordSize] = {};
    uint8_t buffer[kRecordSize];
    void* into = buffer;
    uint32_t read = 0;
    for (int16_t got = 1;; ++read) {
      if (store.readNextRecord(&into, &got, kRecordSize) != kSortOk) {
        state.SkipWithError("readNextRecord failed");
        return;
      }
      if (!got) break;
      if (read > 0 && std::memcmp(previous + kKeyOffset, buffer + kKeyOffset, kKeySize) > 0) {
        state.SkipWithError("records out of order");
        return;
      }
      std::memcpy(previous, buffer, kRecordSize);
    }
    if (read != records) state.SkipWithError("records lost");
    peakKb = std::max(peakKb, statusKilobytes("VmHWM:") - baseKb);
    peakRssKb = std::max(peakRssKb, statusKilobytes("VmHWM:"));
  }
  state.counters["records/s"] = benchmark::Counter(records, benchmark::Counter::kIsIterationInvariantRate);
  // The memory the run added (a later repetition reuses what the first
  // freed) and the process's whole peak resident set.
  state.counters["added_kB"] = static_cast<double>(peakKb);
  state.counters["peak_rss_kB"] = static_cast<double>(peakRssKb);
}
BENCHMARK(SortManagerStoreAndRead)->Arg(kRecords)->Arg(4 * kRecords)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same records as lines "key<TAB>sequence<TAB>payload", written once.
const std::string& textInput() {
  static std::string path;
  if (!path.empty()) return path;
  preparePlatform();
  path = g_folder + "/records.txt";
  FILE* out = std::fopen(path.c_str(), "wb");
  RecordGenerator generator;
  uint8_t record[kRecordSize];
  for (uint32_t i = 0; i < kRecords; ++i) {
    generator.make(i, record);
    std::fprintf(out, "%.16s\t%u\t%.40s\n", reinterpret_cast<const char*>(record + kKeyOffset), i,
                 reinterpret_cast<const char*>(record + kPayloadOffset));
  }
  std::fclose(out);
  return path;
}

// GNU sort on one key field, stable, in the C locale; argument 1 limits it
// to one thread.
void GnuSortTextLines(benchmark::State& state) {
  const std::string& input = textInput();
  const std::string threads = state.range(0) ? " --parallel=1" : "";
  const std::string command = "LC_ALL=C sort -s -t '\t' -k1,1 -T " + g_folder + threads + " -o " + g_folder +
                              "/sorted.txt " + input;
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError("sort failed");
      return;
    }
  }
  state.counters["records/s"] = benchmark::Counter(kRecords, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(GnuSortTextLines)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
