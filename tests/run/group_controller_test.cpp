// The grouping of a report: a level per group over the report's bands, the
// summaries each level totals, and a controller kept from one print to the
// next.
#include <gtest/gtest.h>

#include <optional>

#include "engine/foundation/field_value_type.h"
#include "engine/report/sort_field.h"
#include "engine/report/summary_field_definition.h"
#include "engine/run/group_break_level.h"
#include "engine/run/group_controller.h"
#include "engine/run/report_total_level.h"
#include "engine/run/summary_set.h"
#include "tests/report/field_fakes.h"
#include "tests/run/run_fakes.h"

namespace {

using fieldtest::FakeReport;
using fieldtest::FakeSection;
using runtest::bytesOf;
using runtest::FieldLine;
using runtest::TestRecord;
using runtest::TestRun;
using runtest::ValueField;

// Members are destroyed in reverse order of declaration, so the summaries go before the bands and
// fields they were built on, and run_ and report_ go last. Keep new members in that order.
class GroupControllerTest : public ::testing::Test {
 protected:
  ~GroupControllerTest() override {
    // Lines and controllers let go of the summaries before these go.
    controller_.reset();
    lines_.clear();
    // The report's list holds plain pointers to sort fields the tests create with new, so the
    // fixture frees them, once the controller is gone.
    for (SortField* field : report_.groupSortFields) delete field;
  }

  // Groups 0 .. n-1 on the amount field, each a header and a footer band.
  void addGroups(int n) {
    for (int i = 0; i < n; ++i) {
      auto* header = bands_.emplace_back(std::make_unique<FakeSection>(kGroupHeaderArea, true)).get();
      auto* footer = bands_.emplace_back(std::make_unique<FakeSection>(kGroupFooterArea, true)).get();
      // The direction alternates 0, 1, 0 so that a level holding another group's spec shows up in
      // the checks.
      header->spec = footer->spec = GroupSpec{&amount_, 0, static_cast<int16_t>(i % 2)};
      // The pair goes into the report's groups only, not its sections; the grand total band below
      // goes the other way round.
      report_.groups.emplace_back(header, footer);
    }
  }
  FakeSection* header(int group) { return static_cast<FakeSection*>(report_.groups[group].first); }
  FakeSection* footer(int group) { return static_cast<FakeSection*>(report_.groups[group].second); }
  FakeSection* addGrandTotalBand() {
    auto& band = bands_.emplace_back(std::make_unique<FakeSection>(kGrandTotalArea, false));
    report_.sections.push_back(band.get());
    return band.get();
  }
  // A summary of the amount, placed in the band when `placed`.
  SummaryFieldDefinition* summaryIn(FakeSection* band, int16_t operation, bool placed = true) {
    // The scope follows the band: the grand total area totals the whole report, any other band its
    // group.
    int16_t scope = band->getCode() == kGrandTotalArea ? kGrandTotalScope : kGroupScope;
    auto& summary = summaries_.emplace_back(
        std::make_unique<SummaryFieldDefinition>(nullptr, band, -1, &amount_, scope, operation));
    // An unplaced summary sits in no line of its band, so scanning the bands cannot find it; it
    // reaches a level only through a sort field or addSummaryField.
    if (placed) {
      // An ordinary field comes first in the line, so collecting the summaries has to pick them
      // out from among other fields.
      auto& line = lines_.emplace_back(std::make_unique<FieldLine>(std::initializer_list<FieldDefinition*>{
          &other_, summary.get()}));
      band->lines.push_back(line.get());
    }
    return summary.get();
  }
  GroupController& build() {
    // A second call replaces the controller, so references and level pointers taken from an
    // earlier build must not be used after it.
    controller_ = std::make_unique<GroupController>(&report_, &run_, compareStringValues, 0);
    PointerArray sortFields;
    report_.copyGroupSortFields(sortFields);
    EXPECT_EQ(controller_->build(sortFields), 1);
    // The copied list is emptied as soon as the build is done; tests read the levels' sort fields
    // after this, so a level must not depend on the entries of the caller's list.
    sortFields.destroyAll();
    return *controller_;
  }
  static std::vector<plat::Object*> listOf(const PointerArray& list) {
    std::vector<plat::Object*> entries;
    for (uint16_t i = 0; i < list.count(); ++i) entries.push_back(list.at(i));
    return entries;
  }

  TestRun run_;
  FakeReport report_;
  ValueField amount_{kValueInt32, 4};
  ValueField other_{kValueString, 10};
  std::vector<std::unique_ptr<FakeSection>> bands_;
  std::vector<std::unique_ptr<SummaryFieldDefinition>> summaries_;
  std::vector<std::unique_ptr<FieldLine>> lines_;
  std::unique_ptr<GroupController> controller_;
};

TEST_F(GroupControllerTest, ALevelPerGroupBesideTheTotalLevel) {
  for (int groups : {0, 3}) {
    SCOPED_TRACE(groups);
    // Only the list of groups is emptied. The old bands stay in bands_, so the previous
    // controller's pointers hold until build replaces it.
    report_.groups.clear();
    addGroups(groups);
    GroupController& controller = build();
    ASSERT_NE(controller.getTotalLevel(), nullptr);
    EXPECT_EQ(controller.getTotalLevel()->getGroupSpec(), nullptr);
    ASSERT_EQ(controller.getNGroupLevels(), groups);
    for (int16_t i = 0; i < groups; ++i) {
      GroupBreakLevel* level = controller.getGroupLevel(i);
      EXPECT_EQ(level->getGroupIndex(), i);
      EXPECT_EQ(level->getHeaderSection(), header(i));
      EXPECT_EQ(level->getSummarySection(), footer(i));
      EXPECT_EQ(level->getGroupSpec()->direction, i % 2);
      EXPECT_EQ(controller.findLevelForSection(header(i)), level);
      EXPECT_EQ(controller.findLevelForSection(footer(i)), level);
      // The area pair is the run's for the level's group (an opaque marker
      // here, handed back as it is).
      run_.areaPair = reinterpret_cast<GroupAreaPair*>(&bands_);
      EXPECT_EQ(level->getAreaPair(), run_.areaPair);
      // The level must ask with its own group number, not just return whatever pair the run has.
      EXPECT_EQ(run_.askedAreaPair, i);
    }
    // One past the last group and -1 both give null rather than another level; with no groups,
    // index 0 is already past the end.
    EXPECT_EQ(controller.getGroupLevel(static_cast<int16_t>(groups)), nullptr);
    EXPECT_EQ(controller.getGroupLevel(-1), nullptr);
    EXPECT_EQ(controller.hasGroupSort(), 0);
  }
}

TEST_F(GroupControllerTest, ASummaryInAHeaderSetsThePrePassOneInAFooterDoesNot) {
  struct Case {
    bool inHeader;
    int16_t prePass;
  };
  for (Case c : {Case{true, 1}, Case{false, 0}}) {
    SCOPED_TRACE(c.inHeader);
    // Without this the second case would add groups 2 and 3, and header(1) would still name the
    // first case's band with its summary.
    report_.groups.clear();
    addGroups(2);
    // The footer's summary is created before the header's, yet the level must list the header's
    // first: the order comes from the bands, not from creation.
    SummaryFieldDefinition* inFooter = summaryIn(footer(1), kSummarySum);
    SummaryFieldDefinition* inHeader = c.inHeader ? summaryIn(header(1), kSummaryCount) : nullptr;
    GroupController& controller = build();
    EXPECT_EQ(controller.needsPrePass(), c.prePass);
    GroupBreakLevel* level = controller.getGroupLevel(1);
    std::vector<plat::Object*> expected = {inFooter};
    if (inHeader) expected.insert(expected.begin(), inHeader);
    EXPECT_EQ(listOf(level->getSummaryFields()), expected);
    EXPECT_EQ(level->hasSummaries(), 1);
    // Both summaries belong to group 1, so group 0 must stay without any.
    EXPECT_EQ(controller.getGroupLevel(0)->hasSummaries(), 0);
  }
}

TEST_F(GroupControllerTest, TheTotalLevelTotalsTheGrandTotalBandIfThereIsOne) {
  EXPECT_EQ(build().getTotalLevel()->getSummarySection(), nullptr);
  // build() has already stored the controller, so this reads the same one without building again.
  EXPECT_EQ(controller_->getTotalLevel()->getSummaryFields().count(), 0);

  FakeSection* total = addGrandTotalBand();
  SummaryFieldDefinition* sum = summaryIn(total, kSummarySum);
  ReportTotalLevel* level = build().getTotalLevel();
  EXPECT_EQ(level->getSummarySection(), total);
  EXPECT_EQ(listOf(level->getSummaryFields()), std::vector<plat::Object*>{sum});
  // A grand total is printed from its own band after the records, so it asks for no pass ahead of
  // printing.
  EXPECT_EQ(controller_->needsPrePass(), 0);
}

TEST_F(GroupControllerTest, AGroupSortFieldLandsInTheLevelOfItsSummarysGroup) {
  addGroups(2);
  // Left unplaced, so the sort field alone has to bring the summary into the level's list.
  SummaryFieldDefinition* sortBy = summaryIn(footer(1), kSummaryMaximum, false);
  report_.groupSortFields.push_back(new SortField(sortBy, 1));
  GroupController& controller = build();
  EXPECT_EQ(controller.hasGroupSort(), 1);
  GroupBreakLevel* level = controller.getGroupLevel(1);
  ASSERT_EQ(level->getGroupSortFields().count(), 1);
  auto* taken = static_cast<SortField*>(level->getGroupSortFields().at(0));
  EXPECT_EQ(taken->getField(), sortBy);
  EXPECT_EQ(taken->getDirection(), 1);
  EXPECT_EQ(listOf(level->getSummaryFields()), std::vector<plat::Object*>{sortBy});
  EXPECT_EQ(level->hasSummaries(), 1);
  EXPECT_EQ(controller.getGroupLevel(0)->getGroupSortFields().count(), 0);
}

TEST_F(GroupControllerTest, SummariesUsedByFormulasGoToTheLevelThatTotalsThem) {
  addGroups(2);
  FakeSection* total = addGrandTotalBand();
  // Built before any summary exists, so the lists start empty and each entry found below came
  // through addSummaryField.
  GroupController& controller = build();
  SummaryFieldDefinition* grand = summaryIn(total, kSummarySum, false);
  SummaryFieldDefinition* ofHeader = summaryIn(header(0), kSummarySum, false);
  SummaryFieldDefinition* ofFooter = summaryIn(footer(1), kSummaryCount, false);
  // This band belongs to no group of the report, so its summary matches no level and must turn up
  // in none of the three lists.
  FakeSection stray(kGroupFooterArea, true);
  SummaryFieldDefinition* unknown = summaryIn(&stray, kSummaryCount, false);
  for (SummaryFieldDefinition* summary : {grand, ofHeader, ofFooter, unknown}) controller.addSummaryField(summary);
  EXPECT_EQ(listOf(controller.getTotalLevel()->getSummaryFields()), std::vector<plat::Object*>{grand});
  EXPECT_EQ(listOf(controller.getGroupLevel(0)->getSummaryFields()), std::vector<plat::Object*>{ofHeader});
  EXPECT_EQ(listOf(controller.getGroupLevel(1)->getSummaryFields()), std::vector<plat::Object*>{ofFooter});
  EXPECT_EQ(controller.findLevelForSection(&stray), nullptr);
}

TEST_F(GroupControllerTest, BuildFailsWhenAGroupsBandsCannotBeFound) {
  addGroups(1);
  // Group 0 is sound and group 1 has neither band; one such group is enough to make the whole
  // build return 0.
  report_.groups.emplace_back(nullptr, nullptr);
  GroupController controller(&report_, &run_, nullptr, 0);
  PointerArray none;
  EXPECT_EQ(controller.build(none), 0);
}

TEST_F(GroupControllerTest, SameAsPreviousComparesThePreviousAndTheCurrentValue) {
  GroupController& controller = build();
  struct Case {
    const char* name;
    std::optional<int32_t> previous, current;
    bool previousRecord;
    int16_t same;
  };
  // An empty optional leaves the field out of the record, which reads as null. Two nulls count as
  // the same, but the first record is never a repeat because nothing precedes it.
  const std::vector<Case> cases = {
      {"first record", {}, 5, false, 0},  {"equal", 5, 5, true, 1},   {"both null", {}, {}, true, 1},
      {"one null", {}, 5, true, 0},       {"different", 4, 5, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestRecord previous, current;
    if (c.previous) previous.values[&amount_] = bytesOf(*c.previous);
    if (c.current) current.values[&amount_] = bytesOf(*c.current);
    run_.previous = c.previousRecord ? &previous : nullptr;
    run_.current = &current;
    EXPECT_EQ(controller.isSameAsPrevious(&amount_), c.same);
  }
}

TEST_F(GroupControllerTest, AKeptControllerServesTheNextPrintThroughItsNewRun) {
  addGroups(1);
  SummaryFieldDefinition* sortBy = summaryIn(footer(0), kSummarySum);
  report_.groupSortFields.push_back(new SortField(sortBy, 0));
  auto firstRun = std::make_unique<TestRun>();
  // The first run is on the heap so that it can be destroyed while the controller lives on.
  controller_ = std::make_unique<GroupController>(&report_, firstRun.get(), compareStringValues, 0);
  {
    // The first run's list goes with the first run.
    PointerArray sortFields;
    report_.copyGroupSortFields(sortFields);
    ASSERT_EQ(controller_->build(sortFields), 1);
    sortFields.destroyAll();
  }
  // From here the controller holds a pointer to a run that is gone; nothing may read through it
  // until rebind supplies the next one.
  firstRun.reset();

  TestRun secondRun;
  EXPECT_EQ(controller_->rebind(&secondRun, compareStringValues, 0), 1);
  EXPECT_EQ(controller_->getRun(), &secondRun);
  GroupBreakLevel* level = controller_->getGroupLevel(0);
  // rebind is given no sort list, so the level must have kept its sort field from the first build.
  ASSERT_EQ(level->getGroupSortFields().count(), 1);
  EXPECT_EQ(static_cast<SortField*>(level->getGroupSortFields().at(0))->getField(), sortBy);

  SummarySet totals(level);
  ASSERT_EQ(totals.build(), 1);
  TestRecord record;
  record.values[&amount_] = bytesOf<int32_t>(8);
  ASSERT_EQ(totals.addRecord(&record), 1);
  // The count shows that the summaries read the record through the new run.
  EXPECT_GT(secondRun.reads, 0);
  const void* value = nullptr;
  ASSERT_EQ(level->getGroupValueIn(&record, value), 1);
  EXPECT_EQ(*static_cast<const int32_t*>(value), 8);
  void* copy = nullptr;
  // Both ways of copying hand over a heap block that the caller frees; the value fetched above
  // points to storage the caller does not free.
  ASSERT_EQ(level->duplicateGroupValue(&record, copy), 1);
  EXPECT_EQ(*static_cast<const int32_t*>(copy), 8);
  plat::heapFree(copy);
  ASSERT_EQ(level->copyGroupValueIn(&record, copy), 1);
  EXPECT_EQ(*static_cast<const int32_t*>(copy), 8);
  plat::heapFree(copy);
  // The total level has no group, so there is no group value to read and the call returns 0.
  EXPECT_EQ(controller_->getTotalLevel()->getGroupValueIn(&record, value), 0);
}

}  // namespace
