// The cross-tab of a run: amounts by country and region down and by year
// across, collected into the value tree and laid out as a grid with every
// subtotal and the grand total; dates of one month in one column; a cancel
// while the grid is built leaves no grid.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/day_number.h"
#include "engine/foundation/field_value_type.h"
#include "engine/foundation/print_error.h"
#include "engine/report/crosstab/crosstab_cell.h"
#include "engine/report/crosstab/crosstab_grid.h"
#include "engine/report/crosstab/crosstab_section.h"
#include "engine/run/crosstab_dimension.h"
#include "engine/run/crosstab_level.h"
#include "engine/run/crosstab_row_level.h"
#include "engine/run/crosstab_run.h"
#include "engine/run/crosstab_value.h"
#include "engine/run/group_pass_maker.h"
#include "engine/run/group_sorting_pass.h"
#include "engine/run/sort_manager.h"
#include "engine/run/group_controller.h"
#include "engine/run/record_buffer.h"
#include "engine/run/run_progress.h"
#include "platform/kernel/memory.h"
#include "tests/report/crosstab_fixture.h"
#include "tests/run/data_run.h"

namespace {

// The record (60 bytes): the amount (a double, times 100) at 0, the country
// (20-byte text) at 8, the region (20-byte text) at 28, the year (a double)
// or the order date (a day number) at 48, the sequence number at 56.
constexpr uint16_t kRecordSize = 60;

struct Order {
  std::string country;
  std::string region;
  double year;
  double amount;
};

class CancellingRun : public RunProgress {
 public:
  void setStage(int16_t) override {}
  void showProgress(uint32_t, uint32_t, uint32_t) override { ++shown; }
  int16_t isCancelled() override { return shown >= cancelAfter ? 1 : 0; }
  int cancelAfter = 1000;
  int shown = 0;
};

class CrossTabRunTest : public crosstabtest::CrossTabTest {
 protected:
  void SetUp() override {
    CrossTabTest::SetUp();
    report.setReportKind(kCrossTabReportKind);
    db.add("orders", "country", kValueString, 20);
    db.add("orders", "date", kValueDate, 4);
    fields = {{"amount", amount}, {"region", region}, {"year", year}};
    for (const char* name : {"country", "date"}) {
      FieldDefinition* field = manager->findField((std::string("orders.") + name).c_str());
      ASSERT_NE(field, nullptr);
      field->addRef();
      fields[name] = field;
      added.push_back(field);
    }
    run.offsets = {{fields["amount"], 0}, {fields["country"], 8}, {fields["region"], 28},
                   {fields["year"], 48}, {fields["date"], 48}};
  }
  void TearDown() override {
    controller.reset();
    band.reset();
    for (FieldDefinition* field : added) field->release();
    CrossTabTest::TearDown();
  }
  // The cross-tab band with its groups, in the report's details area, and
  // a controller built over it.
  GroupController& build(std::vector<GroupSpec> rows, std::vector<GroupSpec> columns) {
    band.reset(createCrossTabSection(&report));
    EXPECT_NE(band, nullptr);
    band->setSummarizedField(fields["amount"]);
    for (size_t i = 0; i < columns.size(); ++i) band->addColumnGroup(columns[i], 0, static_cast<int16_t>(i));
    for (size_t i = 0; i < rows.size(); ++i) band->addRowGroup(rows[i], 0, static_cast<int16_t>(i));
    report.sections = {band.get()};
    controller = std::make_unique<GroupController>(&report, &run, compareStringValues, 0);
    PointerArray none;
    EXPECT_EQ(controller->build(none), 1);
    return *controller;
  }
  static void* recordOf(const Order& order, const void* last, size_t lastSize) {
    auto* b = static_cast<uint8_t*>(plat::heapAlloc(kRecordSize));
    std::memset(b, 0, kRecordSize);
    std::memcpy(b, &order.amount, 8);
    std::memcpy(b + 8, order.country.c_str(), order.country.size());
    std::memcpy(b + 28, order.region.c_str(), order.region.size());
    std::memcpy(b + 48, last, lastSize);
    return b;
  }
  // The orders of the first test.
  static std::vector<Order> orders() {
    return {{"B", "b1", 2001, 700},
            {"A", "a1", 2000, 1000},
            {"A", "a2", 2000, 500},
            {"A", "a1", 2001, 2000},
            {"B", "b1", 2001, 300}};
  }
  void add(CrossTabRun& crossTab, const std::vector<Order>& orders) {
    for (const Order& order : orders) {
      RecordBuffer buffer;
      buffer.setData(recordOf(order, &order.year, sizeof order.year));
      ASSERT_EQ(crossTab.addRecord(&buffer), 1);
    }
  }
  // The grid as text: a label's value (or "T" for a total label), a
  // summary's value divided by 100, "-" for an empty entry.
  static std::vector<std::string> shape(const CrossTabGrid& grid) {
    std::vector<std::string> rows;
    for (int16_t r = 0; r < grid.getNRows(); ++r) {
      std::string row;
      for (int16_t c = 0; c < grid.getNColumns(); ++c) {
        if (c) row += '|';
        CrossTabCell* cell = grid.getCell(r, c);
        if (!cell) {
          row += '-';
        } else if (cell->isLabelCell()) {
          const void* value = cell->getValue();
          if (!value) {
            row += 'T';
          } else if (c == 0 || c == 1 ? r > 0 : false) {
            row += static_cast<const char*>(value);
          } else {
            double year = 0;
            std::memcpy(&year, value, sizeof year);
            row += std::to_string(static_cast<int>(year));
          }
        } else {
          const void* value = cell->getValue();
          double amount = 0;
          if (value) std::memcpy(&amount, value, sizeof amount);
          row += value ? std::to_string(static_cast<int>(amount / 100)) : "null";
        }
      }
      rows.push_back(row);
    }
    return rows;
  }

  std::map<std::string, FieldDefinition*> fields;
  std::vector<FieldDefinition*> added;
  runtest::DataRun run;
  std::unique_ptr<CrossTabSection> band;
  std::unique_ptr<GroupController> controller;
};

TEST_F(CrossTabRunTest, TwoRowGroupsAndOneColumnGroupGiveEverySubtotalAndTheGrandTotal) {
  GroupController& controller =
      build({GroupSpec{fields["country"], 0, 0}, GroupSpec{fields["region"], 0, 0}}, {GroupSpec{fields["year"], 0, 0}});
  // The levels: all rows, country, region, each with the year below it.
  ASSERT_NE(controller.findCrossTabRowLevel(-1), nullptr);
  ASSERT_NE(controller.findCrossTabRowLevel(1), nullptr);
  EXPECT_EQ(controller.findCrossTabRowLevel(2), nullptr);
  ASSERT_NE(controller.findCrossTabLevel(0, 1), nullptr);
  EXPECT_EQ(controller.findCrossTabLevel(1, 1), nullptr);
  for (int16_t row : {-1, 0, 1}) {
    EXPECT_NE(controller.findCrossTabRowLevel(row)->getCombinationSummary(), nullptr);
    EXPECT_NE(controller.findCrossTabLevel(0, row)->getCombinationSummary(), nullptr);
  }

  CrossTabRun crossTab(&controller);
  ASSERT_EQ(crossTab.prepare(), 1);
  add(crossTab, orders());
  ASSERT_EQ(crossTab.measure(nullptr), 1);
  // One header row for the year plus the value lines (a1, a2, A's total,
  // b1, B's total) plus the grand total; two label columns, two years and
  // the total column.
  EXPECT_EQ(crossTab.getRowCount(), 7);
  EXPECT_EQ(crossTab.getColumnCount(), 5);
  std::unique_ptr<CrossTabGrid> grid(crossTab.makeGrid(nullptr));
  ASSERT_NE(grid, nullptr);
  const std::vector<std::string> expected = {
      "-|-|2000|2001|T",
      "A|a1|10|20|30",
      "-|a2|5|-|5",
      "-|T|15|20|35",
      "B|b1|-|10|10",
      "-|T|-|10|10",
      "T|-|15|30|45",
  };
  EXPECT_EQ(shape(*grid), expected);
  EXPECT_EQ(crossTab.getError(), 0);
}

// The last record carries the grid: the formatting pass prints it while
// that record is current, and never makes the one after the last current.
TEST_F(CrossTabRunTest, AReportWithoutGroupsHandsItsGridToTheLastRecord) {
  GroupController& controller =
      build({GroupSpec{fields["country"], 0, 0}, GroupSpec{fields["region"], 0, 0}}, {GroupSpec{fields["year"], 0, 0}});
  SortManagerSettings settings;
  settings.recordSize = kRecordSize;
  settings.sequenceOffset = 56;
  SortManager store(settings);
  SortSpec spec;
  ASSERT_EQ(store.setSortOrder(spec, nullptr), kSortOk);
  controller.setStore(&store);
  std::unique_ptr<StoringPass> pass(makeGroupPass(&controller, nullptr));
  auto* sorting = dynamic_cast<GroupSortingPass*>(pass.get());
  ASSERT_NE(sorting, nullptr);
  ASSERT_EQ(pass->prepare(), 1);
  ASSERT_EQ(pass->prepareGroups(), 1);
  ASSERT_NE(sorting->getCrossTab(), nullptr);
  for (const Order& order : orders()) {
    RecordBuffer buffer;
    buffer.setData(recordOf(order, &order.year, sizeof order.year));
    ASSERT_EQ(pass->addRecord(&buffer), 1);
  }
  ASSERT_EQ(pass->endOfRecords(), 1);
  RecordBuffer buffer;
  int records = 0;
  while (pass->readRecord(&buffer) && buffer.getState() != kRecordNoMore) {
    if (++records < 5) {
      EXPECT_EQ(buffer.getCrossTabResult(), nullptr);
      continue;
    }
    ASSERT_NE(buffer.getCrossTabResult(), nullptr);
    EXPECT_EQ(shape(*buffer.getCrossTabResult()).back(), "T|-|15|30|45");
  }
  EXPECT_EQ(records, 5);
  EXPECT_EQ(buffer.getCrossTabResult(), nullptr);
}

TEST_F(CrossTabRunTest, OneRowGroupWithoutColumnGroupsAndDatesOfOneMonthInOneColumn) {
  // One row group, no column groups: two columns, a line per value and the
  // grand total.
  {
    GroupController& controller = build({GroupSpec{fields["country"], 0, 0}}, {});
    CrossTabRun crossTab(&controller);
    ASSERT_EQ(crossTab.prepare(), 1);
    EXPECT_EQ(crossTab.getColumns(), nullptr);
    add(crossTab, {{"A", "", 0, 100}, {"B", "", 0, 200}, {"C", "", 0, 300}});
    ASSERT_EQ(crossTab.measure(nullptr), 1);
    EXPECT_EQ(crossTab.getRowCount(), 1 + 3);
    EXPECT_EQ(crossTab.getColumnCount(), 2);
  }
  // A monthly column condition: three dates of March and one of April.
  constexpr int16_t kMonthly = 4;
  GroupController& controller = build({}, {GroupSpec{fields["date"], kMonthly, 0}});
  CrossTabRun crossTab(&controller);
  ASSERT_EQ(crossTab.prepare(), 1);
  int32_t first = 0;
  int32_t last = 0;
  getPeriodBounds(100000, kMonthly, first, last);
  for (int32_t day : {first + 3, first, last, last + 1}) {
    RecordBuffer buffer;
    const Order order{"", "", 0, 100};
    buffer.setData(recordOf(order, &day, sizeof day));
    ASSERT_EQ(crossTab.addRecord(&buffer), 1);
  }
  ASSERT_EQ(crossTab.getColumns()->getValueCount(), 2);
  int32_t shown = 0;
  std::memcpy(&shown, crossTab.getColumns()->getValue(0)->getValue(), sizeof shown);
  EXPECT_EQ(shown, first);
}

TEST_F(CrossTabRunTest, ACancelWhileTheGridIsBuiltLeavesNoGrid) {
  GroupController& controller = build({GroupSpec{fields["country"], 0, 0}}, {GroupSpec{fields["year"], 0, 0}});
  CrossTabRun crossTab(&controller);
  ASSERT_EQ(crossTab.prepare(), 1);
  add(crossTab, {{"A", "", 2000, 100}, {"B", "", 2001, 200}});
  CancellingRun progress;
  ASSERT_EQ(crossTab.measure(&progress), 1);
  progress.cancelAfter = progress.shown + 1;
  EXPECT_EQ(crossTab.makeGrid(&progress), nullptr);
  EXPECT_EQ(crossTab.getError(), kPrintCancelled);
}

TEST_F(CrossTabRunTest, ACrossTabWithoutItsSummarizedFieldOrAGroupFieldIsRefused) {
  GroupController& controller = build({GroupSpec{fields["country"], 0, 0}}, {});
  band->setSummarizedField(nullptr);
  CrossTabRun withoutSummary(&controller);
  EXPECT_EQ(withoutSummary.prepare(), 0);
  EXPECT_EQ(withoutSummary.getError(), kPrintNoCrossTabSummary);

  GroupController& again = build({GroupSpec{nullptr, 0, 0}}, {});
  CrossTabRun withoutField(&again);
  EXPECT_EQ(withoutField.prepare(), 0);
  EXPECT_EQ(withoutField.getError(), kPrintInvalidCrossTabField);
}

}  // namespace
