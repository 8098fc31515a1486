// Record passes over records whose bytes come from outside (a report's saved
// records): grouped by one or two groups or by a boolean condition, groups
// sorted by a summary or not, the boolean group's slot where the input puts
// it. Nothing may crash or leak; where both passes can print the report
// (no sorting by summary, no boolean group), the tracking pass and the
// group-sorting pass must place every group's end at the same record. The
// input:
//   byte 0     bit 0 two groups (region, city), bit 1 a boolean group on the
//              flag instead, bit 2 groups sorted by their amount's sum, bit 3
//              that sort descending
//   byte 1     the boolean condition (0-6, others any change)
//   bytes 2-7  the boolean group's slot: value offset, presence bit, bitmap
//              offset (16-bit little-endian each)
//   the rest   records of the tests' 28-byte layout
//              (tests/run/pass_record_layout.h), at most 3000; the sequence
//              number is the record's place, as the run writes it
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/foundation/field_value_compare.h"
#include "engine/report/sort_field.h"
#include "engine/report/summary_field_definition.h"
#include "engine/run/group_area_pair.h"
#include "engine/run/group_controller.h"
#include "engine/run/group_pass_maker.h"
#include "engine/run/group_sorting_pass.h"
#include "engine/run/record_buffer.h"
#include "engine/run/sort_manager.h"
#include "engine/run/tracking_pass.h"
#include "fuzz/support/fuzz_platform.h"
#include "platform/kernel/memory.h"
#include "tests/report/field_fakes.h"
#include "tests/run/data_run.h"
#include "tests/run/pass_record_layout.h"
#include "tests/run/value_field.h"

using namespace passtest;

namespace {

constexpr size_t kPrefix = 8;
constexpr size_t kMaxRecords = 3000;

uint16_t wordAt(const uint8_t* data) { return static_cast<uint16_t>(data[0] | data[1] << 8); }

struct Report {
  explicit Report(const uint8_t* data) {
    run.offsets = {{&region, kRegionOffset}, {&city, kCityOffset}, {&amount, kAmountOffset}, {&flag, kFlagOffset}};
    run.presence = {{&region, 0}, {&city, 1}};
    pair.setValueOffset(wordAt(data + 2));
    pair.setPresenceBit(wordAt(data + 4));
    pair.setBitmapOffset(wordAt(data + 6));
    run.areaPairs[0] = &pair;
    const uint8_t flags = data[0];
    if (flags & 2) {
      addGroup(&flag, static_cast<int16_t>(data[1]));
    } else {
      addGroup(&region, 0);
      if (flags & 1) addGroup(&city, 0);
    }
    sum = std::make_unique<SummaryFieldDefinition>(nullptr, bands[1].get(), -1, &amount, kGroupScope, kSummarySum);
    if (flags & 4) report.groupSortFields.push_back(new SortField(sum.get(), (flags & 8) ? 0 : 1));
  }
  ~Report() {
    for (SortField* field : report.groupSortFields) delete field;
  }
  void addGroup(FieldDefinition* field, int16_t condition) {
    auto* header = bands.emplace_back(std::make_unique<fieldtest::FakeSection>(kGroupHeaderArea, true)).get();
    auto* footer = bands.emplace_back(std::make_unique<fieldtest::FakeSection>(kGroupFooterArea, true)).get();
    header->spec = footer->spec = GroupSpec{field, condition, 0};
    report.groups.emplace_back(header, footer);
  }

  runtest::ValueField region{kValueInt32, 4};
  runtest::ValueField city{kValueInt32, 4};
  runtest::ValueField amount{kValueInt32, 4};
  runtest::ValueField flag{kValueBoolean, 2};
  runtest::DataRun run;
  GroupAreaPair pair{1};
  fieldtest::FakeReport report;
  std::vector<std::unique_ptr<fieldtest::FakeSection>> bands;
  std::unique_ptr<SummaryFieldDefinition> sum;
};

// Where the pass ended groups, one entry per record printed; empty when a
// step failed (which must have kept its code).
std::vector<int16_t> runPass(Report& report, bool sorting, const uint8_t* records, size_t count) {
  SortManagerSettings settings;
  settings.recordSize = kRecordSize;
  settings.sequenceOffset = kSequenceOffset;
  SortManager store(settings);
  const std::vector<SortKey> keys = regionAndCityKeys();
  SortSpec spec;
  spec.keyCount = static_cast<uint8_t>(keys.size());
  if (store.setSortOrder(spec, keys.data()) != kSortOk) return {};
  GroupController controller(&report.report, &report.run, compareStringValues, 0);
  PointerArray sortFields;
  report.report.copyGroupSortFields(sortFields);
  const int16_t built = controller.build(sortFields);
  sortFields.destroyAll();
  if (!built) return {};
  controller.setStore(&store);
  std::unique_ptr<StoringPass> pass(sorting ? new GroupSortingPass(&controller, nullptr)
                                            : makeGroupPass(&controller, nullptr));
  if (!pass) return {};
  std::vector<int16_t> endings;
  auto failed = [&]() {
    if (pass->getError() == 0) __builtin_trap();
    return std::vector<int16_t>{};
  };
  if (!pass->prepare() || !pass->prepareGroups()) return failed();
  for (size_t i = 0; i < count; ++i) {
    RecordBuffer buffer;
    void* record = plat::heapAlloc(kRecordSize);
    std::memcpy(record, records + i * kRecordSize, kRecordSize);
    putLong(static_cast<uint8_t*>(record) + kSequenceOffset, static_cast<uint32_t>(i));
    buffer.setData(record);
    if (!pass->addRecord(&buffer)) return failed();
  }
  if (!pass->endOfRecords()) return failed();
  RecordBuffer buffer;
  for (size_t i = 0; i <= count; ++i) {
    if (!pass->readRecord(&buffer)) return failed();
    if (buffer.getState() == kRecordNoMore) return endings;
    endings.push_back(buffer.getGroupsEnding());
  }
  // More records came back than went in.
  __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ovqfuzz::platformRoot();
  if (size < kPrefix) return 0;
  const size_t count = std::min((size - kPrefix) / kRecordSize, kMaxRecords);
  Report report(data);
  const std::vector<int16_t> made = runPass(report, false, data + kPrefix, count);
  if (data[0] & 6) return 0;
  // Both kinds group the same data; each must close every group once, at
  // the same records.
  const std::vector<int16_t> sorted = runPass(report, true, data + kPrefix, count);
  if (made.size() == count && sorted.size() == count && made != sorted) __builtin_trap();
  return 0;
}
