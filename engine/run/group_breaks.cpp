/*
 * Turns the states of two neighbouring records into a number of groups to close.
 */
#include "engine/run/group_breaks.h"

#include <algorithm>

#include "engine/run/record_buffer.h"

int16_t groupsEndingAfter(const RecordBuffer* current, const RecordBuffer* next, int16_t groupCount) {
  if (current == nullptr || groupCount <= 0) return 0;
  // Tested before the ordinary state, so an ordinary last record still closes every group.
  const bool atEnd = current->getState() == kRecordNoMore || (next != nullptr && next->getState() == kRecordNoMore);
  if (atEnd) return groupCount;
  if (current->getState() == kRecordOrdinary) return 0;
  // With 3 groups, a carried count of 5 gives 3.
  return std::clamp<int16_t>(current->getGroupsEnding(), 0, groupCount);
}
