// How many groups end with the current record, from the states of the
// current and the next record.
#include "engine/run/group_breaks.h"

#include <gtest/gtest.h>

#include "engine/run/record_buffer.h"

namespace {

TEST(GroupBreaks, GroupsEndingAfterTheCurrentRecord) {
  struct Case {
    const char* what;
    int16_t current, ending, next;
    int16_t want;
  };
  const Case cases[] = {
      {"ordinary record inside its groups", kRecordOrdinary, 0, kRecordOrdinary, 0},
      {"the innermost group ends", kRecordEndsGroups, 1, kRecordOrdinary, 1},
      {"two of three end", kRecordEndsGroups, 2, kRecordOrdinary, 2},
      {"more than there are groups", kRecordEndsGroups, 9, kRecordOrdinary, 3},
      // A report with one record: the next buffer is empty, so every
      // group's footer prints after it.
      {"the last record", kRecordOrdinary, 0, kRecordNoMore, 3},
      {"no record", kRecordNoMore, 0, kRecordNoMore, 3},
  };
  for (const Case& c : cases) {
    RecordBuffer current, next;
    current.setState(c.current);
    current.setGroupsEnding(c.ending);
    next.setState(c.next);
    EXPECT_EQ(groupsEndingAfter(&current, &next, 3), c.want) << c.what;
  }
  RecordBuffer ends;
  ends.setState(kRecordEndsGroups);
  ends.setGroupsEnding(1);
  EXPECT_EQ(groupsEndingAfter(&ends, nullptr, 3), 1);
  EXPECT_EQ(groupsEndingAfter(&ends, nullptr, 0), 0);
  EXPECT_EQ(groupsEndingAfter(nullptr, nullptr, 3), 0);
}

}  // namespace
