// The summaries of a level and of one group instance: which records a group
// takes, and accumulators shared with the record buffers they are attached
// to.
#include <gtest/gtest.h>

#include "engine/foundation/day_number.h"
#include "engine/foundation/field_value_type.h"
#include "engine/report/group_condition_names.h"
#include "engine/report/group_spec.h"
#include "engine/report/summary_field_definition.h"
#include "engine/run/group_controller.h"
#include "engine/run/group_level.h"
#include "engine/run/group_summary_set.h"
#include "engine/run/summary_accumulator.h"
#include "tests/run/run_fakes.h"

namespace {

using runtest::bytesOf;
using runtest::TestRecord;
using runtest::TestRun;
using runtest::textBytes;
using runtest::ValueField;

// A level of a given group setting that totals the summaries it is given.
class SpecLevel : public GroupLevel {
 public:
  explicit SpecLevel(GroupController* controller) : GroupLevel(controller) {}
  ReportSection* getSummarySection() const override { return nullptr; }
  // Returns the member itself, so a test changes the level's setting by assigning spec, with no
  // new level needed.
  const GroupSpec* getGroupSpec() const override { return &spec; }
  int16_t prepare(const PointerArray&) override { return 1; }
  GroupSpec spec;
};

class GroupSetTest : public ::testing::Test {
 protected:
  // A group instance over a condition field of the type, holding a copy of
  // the value as its group value (none: no value).
  std::unique_ptr<GroupSummarySet> groupOf(ValueField& field, int16_t condition, const std::vector<uint8_t>* value,
                                           int16_t direction = 0) {
    // All groups of a test are built on the same level_, and this assignment replaces its setting.
    // A test therefore finishes its checks on one group before it asks for a group with another
    // condition or direction.
    level_.spec = GroupSpec{&field, condition, direction};
    auto set = std::make_unique<GroupSummarySet>(&level_);
    // The group adopts a duplicate, so the caller's vector stays separate from it. A null value
    // skips the step and leaves the group without a value, which is how the boolean cases get a
    // missing one.
    if (value) set->adoptGroupValue(::duplicateValue(value->data(), static_cast<uint16_t>(value->size())));
    return set;
  }

  // The order of these members matters: the controller takes the address of run_ and the level
  // takes that of controller_. Destruction runs in reverse, so nothing is left pointing at a
  // member that has already gone.
  TestRun run_;
  GroupController controller_{nullptr, &run_, nullptr, 0};
  SpecLevel level_{&controller_};
};

TEST_F(GroupSetTest, BooleanConditionsDecideWhenARecordStartsANewGroup) {
  // b: the group's value, c: the record's; N a missing value (counts as No).
  struct Case {
    int16_t condition;
    char b, c;
    bool newGroup;
  };
  // The Every conditions turn on the group's own value: with kBooleanEveryYes a group holding T
  // ends at the next record, whether that is T or F. The NextIs conditions turn on the record's
  // value alone. The ChangeTo conditions need both: kBooleanChangeToNo takes T then F as a new
  // group, but not F then F. The condition 9, which has no name here, is expected to act like any
  // change for the two pairs tried.
  const std::vector<Case> cases = {
      {kBooleanAnyChange, 'N', 'N', false},   {kBooleanAnyChange, 'T', 'N', true},
      {kBooleanAnyChange, 'F', 'T', true},    {kBooleanAnyChange, 'T', 'T', false},
      {kBooleanChangeToYes, 'F', 'T', true},  {kBooleanChangeToYes, 'T', 'F', false},
      {kBooleanChangeToYes, 'T', 'T', false}, {kBooleanChangeToYes, 'N', 'T', true},
      {kBooleanChangeToNo, 'T', 'F', true},   {kBooleanChangeToNo, 'T', 'N', true},
      {kBooleanChangeToNo, 'F', 'T', false},  {kBooleanChangeToNo, 'F', 'F', false},
      {kBooleanEveryYes, 'T', 'T', true},     {kBooleanEveryYes, 'T', 'F', true},
      {kBooleanEveryYes, 'F', 'T', false},    {kBooleanEveryNo, 'F', 'F', true},
      {kBooleanEveryNo, 'N', 'T', true},      {kBooleanEveryNo, 'T', 'F', false},
      {kBooleanNextIsYes, 'F', 'T', true},    {kBooleanNextIsYes, 'T', 'T', true},
      {kBooleanNextIsYes, 'T', 'F', false},   {kBooleanNextIsNo, 'T', 'F', true},
      {kBooleanNextIsNo, 'T', 'N', true},     {kBooleanNextIsNo, 'F', 'T', false},
      {9, 'T', 'F', true},                    {9, 'T', 'T', false},
  };
  ValueField flag(kValueBoolean, 2);
  const std::vector<uint8_t> yes = bytesOf<uint16_t>(1), no = bytesOf<uint16_t>(0);
  // Letters other than T and F give null, the missing value. The pointers lead into yes and no,
  // which live until the test ends.
  auto pick = [&](char v) { return v == 'T' ? &yes : v == 'F' ? &no : nullptr; };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.condition << " " << c.b << c.c);
    auto group = groupOf(flag, c.condition, pick(c.b));
    EXPECT_TRUE(group->isBoolean());
    const std::vector<uint8_t>* record = pick(c.c);
    // A new group is reported as exactly -1 and the same group as 0, so this checks the value and
    // not just its sign. A missing record value goes in as a null pointer.
    EXPECT_EQ(group->compareBooleanGroup(record ? record->data() : nullptr), c.newGroup ? -1 : 0);
  }
}

TEST_F(GroupSetTest, GroupValuesCompareByTheDatePeriodAndTheDirection) {
  ValueField date(kValueDate, 4);
  const auto march3 = bytesOf(dayNumberFromDate(2024, 3, 3));
  const auto march30 = bytesOf(dayNumberFromDate(2024, 3, 30));
  const auto april1 = bytesOf(dayNumberFromDate(2024, 4, 1));
  const int16_t monthly = 4, daily = 0;
  auto group = groupOf(date, monthly, &march3);
  EXPECT_FALSE(group->isBoolean());
  // With the monthly condition 3 March and 30 March fall in the same period and compare equal,
  // though the stored day numbers differ. 1 April lies in the next month, so the group's value
  // comes out as the smaller one.
  EXPECT_EQ(group->compareGroupValue(march30.data()), 0);
  EXPECT_LT(group->compareGroupValue(april1.data()), 0);
  // The same two March days as above differ once the condition is daily, which shows that the
  // period makes them equal and not the date field.
  EXPECT_NE(groupOf(date, daily, &march3)->compareGroupValue(march30.data()), 0);
  // Direction 1 turns the sign round: March against April gave a negative result with direction 0
  // and gives a positive one here.
  EXPECT_GT(groupOf(date, monthly, &march3, 1)->compareGroupValue(april1.data()), 0);
}

TEST_F(GroupSetTest, TextGroupValuesCompareThroughTheControllersCompare) {
  ValueField name(kValueString, 10);
  const auto lower = textBytes("abc"), upper = textBytes("ABC");
  // The controller was built with a null compare function, and in that state the two spellings
  // count as different.
  EXPECT_NE(groupOf(name, 0, &lower)->compareGroupValue(upper.data()), 0);
  // The replacement answers 0 for whatever it is given. If "abc" and "ABC" then compare equal, the
  // answer can only have come through the controller's function.
  controller_.rebind(&run_, [](const void*, const void*, uint16_t, uint16_t, uint16_t) -> int16_t { return 0; }, 0);
  EXPECT_EQ(groupOf(name, 0, &lower)->compareGroupValue(upper.data()), 0);
}

class SummarySetTest : public GroupSetTest {
 protected:
  ValueField amount_{kValueInt32, 4};
  // The three definitions read the same field and differ in their operation. A set totals just
  // those added to the level, so a test picks what it needs, and other_ stays out of the level to
  // stand for an unknown summary.
  SummaryFieldDefinition sum_{nullptr, nullptr, -1, &amount_, kGroupScope, kSummarySum};
  SummaryFieldDefinition count_{nullptr, nullptr, -1, &amount_, kGroupScope, kSummaryCount};
  SummaryFieldDefinition other_{nullptr, nullptr, -1, &amount_, kGroupScope, kSummaryMaximum};

  std::unique_ptr<TestRecord> recordOf(int32_t value) {
    auto record = std::make_unique<TestRecord>();
    // Values are keyed by the address of the field, so the record has a value for amount_ and for
    // no other field.
    record->values[&amount_] = bytesOf(value);
    return record;
  }
  // Reads the result as a double, the form a sum takes here; a count is a uint32_t and must not be
  // read through this. The -1 stands for a missing value and differs from the totals the tests
  // expect.
  static double sumIn(SummarySet& set, const SummaryFieldDefinition& field) {
    const void* value = nullptr;
    EXPECT_EQ(set.getValue(&field, value), 1);
    return value ? *static_cast<const double*>(value) : -1;
  }
};

TEST_F(SummarySetTest, ASetTotalsEachSummaryOfItsLevel) {
  // Both summaries join the level before build(), and the set then holds one accumulator for each,
  // two in all.
  level_.addSummaryField(&sum_);
  level_.addSummaryField(&count_);
  SummarySet set(&level_);
  ASSERT_EQ(set.build(), 1);
  EXPECT_EQ(set.getAccumulatorCount(), 2);
  for (int32_t v : {5, 7}) {
    ASSERT_EQ(set.addRecord(recordOf(v).get()), 1);
  }
  // The sum of an int32 field comes out as a double holding a hundred times the total: 5 and 7
  // make 12, read as 1200.0.
  EXPECT_EQ(sumIn(set, sum_), 1200.0);
  const void* count = nullptr;
  EXPECT_EQ(set.getValue(&count_, count), 1);
  EXPECT_EQ(*static_cast<const uint32_t*>(count), 2u);
  // The pointer still holds the address of the count from the call before. A summary the set
  // doesn't have must answer 0 and also clear the pointer, so that no old result is taken for its
  // value.
  EXPECT_EQ(set.getValue(&other_, count), 0);
  EXPECT_EQ(count, nullptr);
}

TEST_F(SummarySetTest, AGroupCountsOnlyTheRecordsItsSummariesTook) {
  level_.addSummaryField(&sum_);
  auto group = groupOf(amount_, 0, nullptr);
  ASSERT_EQ(group->build(), 1);
  auto record = recordOf(3);
  EXPECT_EQ(group->addRecord(record.get()), 1);
  // From here the reads of the run fail, so the same record that was taken a moment ago is refused
  // with 0. The group's record count stays at 1, because a refused record is not counted.
  run_.failReads = true;
  EXPECT_EQ(group->addRecord(record.get()), 0);
  EXPECT_EQ(group->getRecordCount(), 1u);
}

TEST_F(SummarySetTest, AttachedAccumulatorsOutliveTheirSetAndShowTheTotalsAtTheirRecord) {
  level_.addSummaryField(&sum_);
  auto set = std::make_unique<SummarySet>(&level_);
  ASSERT_EQ(set->build(), 1);
  auto first = recordOf(2), second = recordOf(3);
  ASSERT_EQ(set->addRecord(first.get()), 1);
  ASSERT_EQ(set->attachTo(first.get()), 1);
  // The second record is attached without being added, so it shares the accumulator while its
  // value 3 stays out of the total.
  ASSERT_EQ(set->attachTo(second.get()), 1);
  // With the set gone, only the two records still hold the accumulator. The reads through shared
  // below depend on that hold.
  set.reset();
  ASSERT_EQ(first->getAccumulators().count(), 1);
  auto* shared = static_cast<SummaryAccumulator*>(first->getAccumulators().at(0));
  EXPECT_EQ(shared, second->getAccumulators().at(0));
  const void* result = nullptr;
  shared->getResult(result);
  ASSERT_NE(result, nullptr);
  // Only the first record was added: 2 times 100 gives 200.0. A total of 500.0 would mean that
  // attaching had also added the second record.
  EXPECT_EQ(*static_cast<const double*>(result), 200.0);
  first->releaseAccumulators();
  EXPECT_EQ(first->getAccumulators().count(), 0);
  shared->getResult(result);  // still held by the second record
}

}  // namespace
