// The cross-tab levels of a cross-tab report's grouping: one per row
// grouping (all rows first) and, in each, one per column grouping, each
// totalling the summary the template shows where its rows and columns meet.
#include <gtest/gtest.h>

#include <memory>

#include "engine/foundation/field_value_type.h"
#include "engine/report/crosstab/crosstab_cell_field.h"
#include "engine/report/crosstab/crosstab_group.h"
#include "engine/report/crosstab/crosstab_section.h"
#include "engine/report/field_manager.h"
#include "engine/report/summary_field_definition.h"
#include "engine/run/crosstab_column_level.h"
#include "engine/run/crosstab_row_level.h"
#include "engine/run/group_controller.h"
#include "tests/report/crosstab_fixture.h"
#include "tests/run/run_fakes.h"

namespace {

// Builds a GroupController over a report with one cross-tab section, whose rows are grouped by
// year and columns by region, and checks the levels it makes. SetUp prepares the section and the
// report before a test calls build(), and tests that need another setup change it before that
// call. A level is found by column and row index, where -1 stands for all of them, and its summary
// is compared by pointer with the one in the matching template cell. The fixture owns the section
// and the controller; the report is only handed a pointer to the section.
class CrossTabLevels : public crosstabtest::CrossTabTest {
 protected:
  void SetUp() override {
    CrossTabTest::SetUp();
    band = regionByYear();
    ASSERT_NE(band, nullptr);
    // Years in descending order.
    GroupSpec years = rowGroup()->getSpec();
    years.direction = 1;
    // The spec was copied out, so the new direction counts only once it is set back.
    rowGroup()->setSpec(years);
    report.sections.push_back(band.get());
    report.setReportKind(kCrossTabReport);
  }
  void TearDown() override {
    // The controller was built on the report and the run, so it goes first; then the report drops
    // its pointer to the section before the section is deleted.
    controller.reset();
    report.sections.clear();
    band.reset();
    CrossTabTest::TearDown();
  }
  int16_t build() {
    // A new controller for each call, so a test can change the report and build again without
    // levels from the earlier build.
    controller = std::make_unique<GroupController>(&report, &run, nullptr, 0);
    return controller->build(PointerArray{});
  }
  // The summary in the template's cell.
  SummaryFieldDefinition* summaryAt(int16_t row, int16_t column) const {
    // Takes the row first, unlike findCrossTabLevel(), which takes the column first. The cast is
    // unchecked, so the position must be that of a summary cell.
    CrossTabCellField* cell = band->getCell(row, column);
    return cell ? static_cast<SummaryFieldDefinition*>(cell->getFieldDefinition()) : nullptr;
  }
  CrossTabGroup* columnGroup() const { return static_cast<CrossTabGroup*>(band->getColumnGroups().at(0)); }
  CrossTabGroup* rowGroup() const { return static_cast<CrossTabGroup*>(band->getRowGroups().at(0)); }
  static std::vector<plat::Object*> summariesOf(const GroupLevel* level) {
    std::vector<plat::Object*> list;
    for (uint16_t i = 0; i < level->getSummaryFields().count(); ++i) list.push_back(level->getSummaryFields().at(i));
    return list;
  }

  std::unique_ptr<CrossTabSection> band;
  runtest::TestRun run;
  std::unique_ptr<GroupController> controller;
};

TEST_F(CrossTabLevels, EachCombinationOfRowsAndColumnsTotalsItsTemplateSummary) {
  ASSERT_EQ(build(), 1);
  EXPECT_EQ(controller->getCrossTabSection(), band.get());
  // The data line is row 1 and column 1; the total lines are the groups'.
  const int16_t totalRow = rowGroup()->getTotalPosition();
  const int16_t totalColumn = columnGroup()->getTotalPosition();
  struct Case {
    int16_t column, row;
    SummaryFieldDefinition* summary;
    FieldDefinition* groupField;
  };
  // Column 0 with row -1 is a region over all years, so its summary stands in the total row at
  // column 1. When both are grouped, the level carries the column's field, region; year shows only
  // where the column is -1.
  const Case cases[] = {
      {-1, -1, summaryAt(totalRow, totalColumn), nullptr},  // the grand total
      {0, -1, summaryAt(totalRow, 1), region},              // each region over all years
      {-1, 0, summaryAt(1, totalColumn), year},             // each year over all regions
      {0, 0, summaryAt(1, 1), region},                      // each cell
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "column " << c.column << " row " << c.row);
    CrossTabLevel* level = controller->findCrossTabLevel(c.column, c.row);
    ASSERT_NE(level, nullptr);
    ASSERT_NE(c.summary, nullptr);
    EXPECT_EQ(level->getCombinationSummary(), c.summary);
    EXPECT_EQ(summariesOf(level), std::vector<plat::Object*>{c.summary});
    EXPECT_EQ(level->getSummarySection(), band.get());
    // The grand total groups by nothing and has no spec, so the checks below, which read through
    // the spec, are skipped for it.
    if (!c.groupField) {
      EXPECT_EQ(level->getGroupSpec(), nullptr);
      continue;
    }
    ASSERT_NE(level->getGroupSpec(), nullptr);
    EXPECT_EQ(level->getGroupSpec()->conditionField, c.groupField);
    EXPECT_EQ(level->getValueType(), c.groupField->getValueType());
  }
  EXPECT_EQ(controller->findCrossTabRowLevel(0)->getGroupSpec()->direction, 1);
  EXPECT_EQ(controller->findCrossTabLevel(0, -1), controller->findCrossTabRowLevel(-1)->getFirstColumn());
  // There is one grouping in each direction, so -1 and 0 are the only indexes with a level.
  EXPECT_EQ(controller->findCrossTabLevel(1, 0), nullptr);
  EXPECT_EQ(controller->findCrossTabLevel(0, 1), nullptr);
  EXPECT_EQ(controller->findCrossTabRowLevel(1), nullptr);
}

TEST_F(CrossTabLevels, AGroupWithoutTotalsGivesItsCoarserLevelsNoSummary) {
  rowGroup()->setHasTotal(0);
  ASSERT_EQ(build(), 1);
  // The level for all rows still exists without the total row; only its summary is missing, and
  // the same holds for its column level.
  EXPECT_EQ(controller->findCrossTabRowLevel(-1)->getCombinationSummary(), nullptr);
  EXPECT_TRUE(summariesOf(controller->findCrossTabRowLevel(-1)).empty());
  EXPECT_EQ(controller->findCrossTabLevel(0, -1)->getCombinationSummary(), nullptr);
  EXPECT_NE(controller->findCrossTabLevel(0, 0)->getCombinationSummary(), nullptr);
}

TEST_F(CrossTabLevels, OnlyACrossTabReportHasThem) {
  report.setReportKind(0);
  // The section is still in the report here, so the report's kind alone decides that no cross-tab
  // levels are made.
  ASSERT_EQ(build(), 1);
  EXPECT_EQ(controller->getCrossTabSection(), nullptr);
  EXPECT_EQ(controller->findCrossTabLevel(-1, -1), nullptr);
  // A cross-tab report without its cross-tab band cannot be grouped.
  report.setReportKind(kCrossTabReport);
  report.sections.clear();
  EXPECT_EQ(build(), 0);
}

}  // namespace
