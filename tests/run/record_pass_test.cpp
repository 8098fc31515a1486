// Record passes over records laid out at fixed offsets and kept in a real
// store: footers placed at their group's last record with that group's
// totals by both grouping passes, groups ordered by their summaries, boolean
// groups in order of appearance, and failures ending with their codes.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/foundation/field_value_type.h"
#include "engine/foundation/print_error.h"
#include "engine/report/group_condition_names.h"
#include "engine/report/sort_field.h"
#include "engine/report/summary_field_definition.h"
#include "engine/run/group_area_pair.h"
#include "engine/run/group_controller.h"
#include "engine/run/group_pass_maker.h"
#include "engine/run/group_sorting_pass.h"
#include "engine/run/kept_pass.h"
#include "engine/run/record_buffer.h"
#include "engine/run/sort_manager.h"
#include "engine/run/tracking_pass.h"
#include "platform/kernel/memory.h"
#include "tests/report/field_fakes.h"
#include "tests/run/data_run.h"
#include "tests/run/pass_record_layout.h"
#include "tests/run/run_fakes.h"

namespace {

using fieldtest::FakeReport;
using fieldtest::FakeSection;
using runtest::DataRun;
using runtest::FieldLine;
using runtest::ValueField;

using passtest::getLong;
using passtest::kRecordSize;
using passtest::kSlot;
using passtest::Row;

void* recordOf(const Row& row, uint32_t sequence) {
  const std::vector<uint8_t> bytes = passtest::recordBytes(row, sequence);
  void* record = plat::heapAlloc(bytes.size());
  std::memcpy(record, bytes.data(), bytes.size());
  return record;
}

// What the output saw at one record: where it stands and the footer sums
// (times 100, as summaries of integers give them; -1 when unknown).
struct Seen {
  int32_t region;
  int32_t amount;
  int16_t state;
  int16_t ending;
  double inner;
  double outer;
  double grand;
  bool operator==(const Seen&) const = default;
};

// A report that keeps a pass as the report definition does.
class KeepingReport : public FakeReport {
 public:
  void setSavedPassData(plat::Object* first, plat::Object* second) override {
    ReportDefinition::setSavedPassData(first, second);
  }
};

class RecordPassTest : public ::testing::Test {
 protected:
  RecordPassTest() {
    run_.offsets = {{&region_, passtest::kRegionOffset},
                    {&city_, passtest::kCityOffset},
                    {&amount_, passtest::kAmountOffset},
                    {&flag_, passtest::kFlagOffset}};
  }
  ~RecordPassTest() override {
    controller_.reset();
    lines_.clear();
    for (SortField* field : report_.groupSortFields) delete field;
  }

  void addGroup(FieldDefinition* field, int16_t condition = 0) {
    auto* header = bands_.emplace_back(std::make_unique<FakeSection>(kGroupHeaderArea, true)).get();
    auto* footer = bands_.emplace_back(std::make_unique<FakeSection>(kGroupFooterArea, true)).get();
    header->spec = footer->spec = GroupSpec{field, condition, 0};
    report_.groups.emplace_back(header, footer);
  }
  FakeSection* footer(int group) { return static_cast<FakeSection*>(report_.groups[group].second); }
  SummaryFieldDefinition* sumIn(FakeSection* band) {
    const int16_t scope = band->getCode() == kGrandTotalArea ? kGrandTotalScope : kGroupScope;
    auto& summary = summaries_.emplace_back(
        std::make_unique<SummaryFieldDefinition>(nullptr, band, -1, &amount_, scope, kSummarySum));
    auto& line = lines_.emplace_back(std::make_unique<FieldLine>(std::initializer_list<FieldDefinition*>{
        summary.get()}));
    band->lines.push_back(line.get());
    return summary.get();
  }
  SummaryFieldDefinition* grandTotal() {
    auto* band = bands_.emplace_back(std::make_unique<FakeSection>(kGrandTotalArea, false)).get();
    report_.sections.push_back(band);
    return sumIn(band);
  }
  // The store orders by the given keys, then by reading order.
  std::unique_ptr<SortManager> newStore(std::vector<SortKey> keys) {
    SortManagerSettings settings;
    settings.recordSize = kRecordSize;
    settings.sequenceOffset = passtest::kSequenceOffset;
    auto store = std::make_unique<SortManager>(settings);
    SortSpec spec;
    spec.keyCount = static_cast<uint8_t>(keys.size());
    EXPECT_EQ(store->setSortOrder(spec, keys.data()), kSortOk);
    return store;
  }
  static std::vector<SortKey> byRegionAndCity() {
    return passtest::regionAndCityKeys();
  }
  GroupController& build(std::vector<SortKey> keys = byRegionAndCity()) {
    store_ = newStore(keys);
    controller_ = std::make_unique<GroupController>(&report_, &run_, compareStringValues, 0);
    PointerArray sortFields;
    report_.copyGroupSortFields(sortFields);
    EXPECT_EQ(controller_->build(sortFields), 1);
    sortFields.destroyAll();
    controller_->setStore(store_.get());
    return *controller_;
  }
  // The steps of a new pass up to the end of the records; 0 at the first
  // that fails.
  static int16_t feed(StoringPass& pass, const std::vector<Row>& rows) {
    if (!pass.prepare() || !pass.prepareGroups()) return 0;
    uint32_t sequence = 0;
    for (const Row& row : rows) {
      RecordBuffer buffer;
      buffer.setData(recordOf(row, sequence++));
      if (!pass.addRecord(&buffer)) return 0;
    }
    return pass.endOfRecords();
  }
  double summary(StoringPass& pass, const SummaryFieldDefinition* field, RecordBuffer& buffer) {
    const void* value = nullptr;
    if (!field || !pass.getSummaryValue(field, &buffer, value) || !value) return -1;
    double number = 0;
    std::memcpy(&number, value, sizeof number);
    return number;
  }
  // Every record the pass hands out, with the footer sums shown only where
  // a footer prints (the record ends a group) and the grand total at the
  // last record.
  std::vector<Seen> readAll(StoringPass& pass, const SummaryFieldDefinition* inner,
                            const SummaryFieldDefinition* outer, const SummaryFieldDefinition* grand) {
    std::vector<Seen> seen;
    RecordBuffer buffer;
    for (int guard = 0; guard < 10000; ++guard) {
      EXPECT_EQ(pass.readRecord(&buffer), 1);
      if (buffer.getState() == kRecordNoMore) break;
      Seen s{getLong(buffer.getData(), passtest::kRegionOffset), getLong(buffer.getData(), passtest::kAmountOffset),
             buffer.getState(), buffer.getGroupsEnding(), -1, -1, -1};
      if (buffer.getGroupsEnding() >= 1) s.inner = summary(pass, inner, buffer);
      if (buffer.getGroupsEnding() >= 2) s.outer = summary(pass, outer, buffer);
      seen.push_back(s);
    }
    if (!seen.empty()) seen.back().grand = summary(pass, grand, buffer);
    return seen;
  }

  ValueField region_{kValueInt32, 4};
  ValueField city_{kValueInt32, 4};
  ValueField amount_{kValueInt32, 4};
  ValueField flag_{kValueBoolean, 2};
  DataRun run_;
  KeepingReport report_;
  std::vector<std::unique_ptr<FakeSection>> bands_;
  std::vector<std::unique_ptr<SummaryFieldDefinition>> summaries_;
  std::vector<std::unique_ptr<FieldLine>> lines_;
  std::unique_ptr<SortManager> store_;
  std::unique_ptr<GroupController> controller_;
};

TEST_F(RecordPassTest, BothGroupingPassesPlaceFootersAtTheLastRecordOfTheirGroupWithItsTotals) {
  addGroup(&region_);
  addGroup(&city_);
  SummaryFieldDefinition* regionSum = sumIn(footer(0));
  SummaryFieldDefinition* citySum = sumIn(footer(1));
  SummaryFieldDefinition* grand = grandTotal();
  const std::vector<Row> rows = {{2, 1, 5}, {1, 1, 10}, {1, 2, 20}, {2, 1, 7}, {1, 1, 1}, {2, 3, 4}};
  // In store order: city 1 of region 1 ends at its second record, city 2
  // and region 1 together, and so on; the grand total at the end.
  const std::vector<Seen> expected = {
      {1, 10, kRecordOrdinary, 0, -1, -1, -1},  {1, 1, kRecordEndsGroups, 1, 1100, -1, -1},
      {1, 20, kRecordEndsGroups, 2, 2000, 3100, -1}, {2, 5, kRecordOrdinary, 0, -1, -1, -1},
      {2, 7, kRecordEndsGroups, 1, 1200, -1, -1}, {2, 4, kRecordEndsGroups, 2, 400, 1600, 4700},
  };
  GroupController& controller = build();
  std::unique_ptr<StoringPass> tracking(makeGroupPass(&controller, nullptr));
  ASSERT_NE(dynamic_cast<TrackingPass*>(tracking.get()), nullptr);
  ASSERT_EQ(feed(*tracking, rows), 1);
  EXPECT_EQ(readAll(*tracking, citySum, regionSum, grand), expected);
  tracking.reset();

  GroupController& again = build();
  GroupSortingPass sorting(&again, nullptr);
  ASSERT_EQ(feed(sorting, rows), 1);
  EXPECT_EQ(readAll(sorting, citySum, regionSum, grand), expected);
  // Kept by the report, the pass prints again over the saved records
  // without reading a record.
  ASSERT_EQ(store_->startReading(), kSortOk);
  ASSERT_EQ(sorting.beginOutput(), 1);
  EXPECT_EQ(readAll(sorting, citySum, regionSum, grand), expected);
  EXPECT_EQ(sorting.getError(), 0);
}

TEST_F(RecordPassTest, GroupsSortedByTheirSummaryAscendingAndDescending) {
  addGroup(&region_);
  SummaryFieldDefinition* sum = sumIn(footer(0));
  const std::vector<Row> rows = {{1, 0, 50}, {2, 0, 5}, {3, 0, 20}, {2, 0, 7}};
  struct Case {
    uint16_t storedDirection;  // a sort field's word: 1 ascending
    std::vector<int32_t> amounts;
  };
  for (const Case& c : {Case{1, {5, 7, 20, 50}}, Case{0, {50, 20, 5, 7}}}) {
    SCOPED_TRACE(c.storedDirection);
    for (SortField* field : report_.groupSortFields) delete field;
    report_.groupSortFields = {new SortField(sum, c.storedDirection)};
    GroupController& controller = build();
    std::unique_ptr<StoringPass> pass(makeGroupPass(&controller, nullptr));
    ASSERT_NE(dynamic_cast<GroupSortingPass*>(pass.get()), nullptr);
    ASSERT_EQ(feed(*pass, rows), 1);
    std::vector<int32_t> amounts;
    std::vector<int16_t> endings;
    for (const Seen& s : readAll(*pass, sum, nullptr, nullptr)) {
      amounts.push_back(s.amount);
      endings.push_back(s.ending);
    }
    // Region 2's records stay in store order inside their group.
    EXPECT_EQ(amounts, c.amounts);
    const std::vector<int16_t> ascending = {0, 1, 1, 1};
    const std::vector<int16_t> descending = {1, 1, 0, 1};
    EXPECT_EQ(endings, c.storedDirection ? ascending : descending);
  }
}

TEST_F(RecordPassTest, GroupsSortedBySummaryReadTheirRecordsByNumberAcrossSpilledBatches) {
  addGroup(&region_);
  SummaryFieldDefinition* sum = sumIn(footer(0));
  report_.groupSortFields = {new SortField(sum, 0)};
  // 2500 records in three batches; region r holds the records i with
  // i % 5 == r, each worth r + 1, so region 4 has the largest sum.
  std::vector<Row> rows;
  for (int32_t i = 0; i < 2500; ++i) rows.push_back({i % 5, 0, i % 5 + 1});
  GroupController& controller = build();
  std::unique_ptr<StoringPass> pass(makeGroupPass(&controller, nullptr));
  ASSERT_EQ(feed(*pass, rows), 1);
  ASSERT_GT(store_->recordsInBatches(), 0u);
  std::vector<int32_t> regions;
  size_t records = 0;
  for (const Seen& s : readAll(*pass, sum, nullptr, nullptr)) {
    ++records;
    if (s.ending) {
      regions.push_back(s.region);
      EXPECT_EQ(s.inner, 500.0 * (s.region + 1) * 100);
    }
  }
  EXPECT_EQ(records, rows.size());
  EXPECT_EQ(regions, (std::vector<int32_t>{4, 3, 2, 1, 0}));
  EXPECT_EQ(pass->getError(), 0);
}

TEST_F(RecordPassTest, BooleanGroupsEveryYesPrintInTheOrderTheyAppeared) {
  addGroup(&flag_, kBooleanEveryYes);
  SummaryFieldDefinition* sum = sumIn(footer(0));
  GroupAreaPair pair(1);
  pair.setValueOffset(kSlot);
  pair.setPresenceBit(2);
  run_.areaPairs[0] = &pair;
  GroupController& controller = build({SortKey{kValueUInt32, 4, kSlot, 2, 0, 0, 0}});
  std::unique_ptr<StoringPass> pass(makeGroupPass(&controller, nullptr));
  ASSERT_NE(dynamic_cast<GroupSortingPass*>(pass.get()), nullptr);
  // No, Yes | No, No, Yes | No: a Yes record ends its group.
  ASSERT_EQ(feed(*pass, {{0, 0, 1, 0}, {0, 0, 2, 1}, {0, 0, 3, 0}, {0, 0, 4, 0}, {0, 0, 5, 1}, {0, 0, 6, 0}}), 1);
  std::vector<std::pair<int32_t, double>> footers;
  for (const Seen& s : readAll(*pass, sum, nullptr, nullptr)) {
    if (s.ending) footers.emplace_back(s.amount, s.inner);
  }
  EXPECT_EQ(footers, (std::vector<std::pair<int32_t, double>>{{2, 300}, {5, 1200}, {6, 600}}));
}

TEST_F(RecordPassTest, AFailureInsideThePassEndsWithItsCode) {
  struct Case {
    const char* what;
    bool booleanGroup;
    uint16_t slot;
    bool failReads;
    bool otherStore;
    uint16_t code;
  };
  const Case cases[] = {
      // A slot that reaches past the 28-byte record is refused, not written.
      {"slot past the record", true, kRecordSize - 2, false, false, kPrintInternalError},
      {"group value unreadable", false, kSlot, true, false, kPrintInvalidGroupCondition},
      // A kept pass over a store with fewer records than its groups hold.
      {"kept pass over other records", false, kSlot, false, true, kSortCannotRead},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    report_.groups.clear();
    if (c.booleanGroup) {
      addGroup(&flag_, kBooleanEveryYes);
    } else {
      addGroup(&region_);
    }
    sumIn(footer(0));
    GroupAreaPair pair(1);
    pair.setValueOffset(c.slot);
    run_.areaPairs[0] = &pair;
    run_.failReads = false;
    GroupController& controller = build();
    GroupSortingPass pass(&controller, nullptr);
    run_.failReads = c.failReads;
    int16_t ok = feed(pass, {{1, 1, 1}, {2, 1, 2}, {2, 1, 3}});
    if (c.otherStore) {
      ASSERT_EQ(ok, 1);
      std::unique_ptr<SortManager> fewer = newStore(byRegionAndCity());
      void* record = recordOf({1, 1, 1}, 0);
      ASSERT_EQ(fewer->addRecord(record), kSortOk);
      ASSERT_EQ(fewer->endOfRecords(0), kSortOk);
      controller.setStore(fewer.get());
      ok = pass.beginOutput();
      controller.setStore(store_.get());
    }
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(pass.getError(), c.code);
  }
}

TEST_F(RecordPassTest, MemoryRunningOutForANewGroupEndsWithItsCode) {
  addGroup(&region_);
  sumIn(footer(0));
  GroupController& controller = build();
  GroupSortingPass pass(&controller, nullptr);
  ASSERT_EQ(pass.prepare(), 1);
  ASSERT_EQ(pass.prepareGroups(), 1);
  RecordBuffer first;
  RecordBuffer second;
  first.setData(recordOf({1, 0, 1}, 0));
  second.setData(recordOf({2, 0, 2}, 1));
  ASSERT_EQ(pass.addRecord(&first), 1);
  plat::setAllocationFailure(0, true);
  EXPECT_EQ(pass.addRecord(&second), 0);
  plat::setAllocationFailure(-1);
  EXPECT_EQ(pass.getError(), kPrintNotEnoughMemory);
  // The record the store never took stays with its buffer.
  EXPECT_NE(second.getData(), nullptr);
  EXPECT_EQ(store_->totalRecords(), 1u);
}

TEST_F(RecordPassTest, AReportWithoutGroupsTracksTotalsWhileRecordsPrint) {
  SummaryFieldDefinition* grand = grandTotal();
  GroupController& controller = build();
  std::unique_ptr<StoringPass> pass(makeGroupPass(&controller, nullptr));
  ASSERT_NE(dynamic_cast<TrackingPass*>(pass.get()), nullptr);
  ASSERT_EQ(feed(*pass, {{1, 0, 3}, {1, 0, 4}}), 1);
  RecordBuffer buffer;
  std::vector<double> running;
  while (pass->readRecord(&buffer) && buffer.getState() != kRecordNoMore) running.push_back(summary(*pass, grand, buffer));
  EXPECT_EQ(running, (std::vector<double>{300, 700}));
}

TEST_F(RecordPassTest, TheReportKeepsAPassWithItsSavedRecordsForTheNextPrint) {
  addGroup(&region_);
  SummaryFieldDefinition* sum = sumIn(footer(0));
  const std::vector<Row> rows = {{2, 0, 5}, {1, 0, 10}, {2, 0, 7}};
  build();
  GroupController* controller = controller_.release();
  StoringPass* pass = new GroupSortingPass(controller, nullptr);
  ASSERT_EQ(feed(*pass, rows), 1);
  const std::vector<Seen> first = readAll(*pass, sum, nullptr, nullptr);
  // Without saved records the report keeps nothing and the run still owns
  // the pass.
  EXPECT_FALSE(keepPassWithReport(&report_, pass, controller));
  EXPECT_EQ(takeUpKeptPass(&report_, &run_, nullptr, store_.get()), nullptr);
  SortManager* store = store_.release();
  report_.setSavedRecords(store);
  ASSERT_TRUE(keepPassWithReport(&report_, pass, controller));

  // The next print: a new run over the saved records takes the pass up and
  // prints the same groups with the same totals without adding a record.
  DataRun next;
  next.offsets = run_.offsets;
  ASSERT_EQ(store->startReading(), kSortOk);
  StoringPass* kept = takeUpKeptPass(&report_, &next, nullptr, store);
  ASSERT_EQ(kept, pass);
  EXPECT_EQ(controller->getRun(), &next);
  ASSERT_EQ(kept->beginOutput(), 1);
  EXPECT_EQ(readAll(*kept, sum, nullptr, nullptr), first);
}

}  // namespace
