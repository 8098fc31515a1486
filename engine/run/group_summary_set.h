#pragma once
// The summaries of one group instance together with its group value and
// record count: it decides whether a record still belongs to the group.
#include <cstdint>

#include "engine/run/summary_set.h"

class GroupSummarySet : public SummarySet {
 public:
  // isBoolean follows the value type of the level's condition field.
  explicit GroupSummarySet(GroupLevel* level);
  // Frees the group value.
  ~GroupSummarySet() override;

  // Counts the record when the summaries took it.
  int16_t addRecord(RecordBuffer* buffer) override;
  virtual const void* getGroupValue() const { return groupValue_; }
  // Non-zero when the value belongs to another group (by the condition
  // field's type, the group's date period and direction).
  virtual int16_t compareGroupValue(const void* value);
  // -1 when a record of this boolean value starts a new group by the
  // group's boolean condition, else 0. A missing value counts as No.
  virtual int16_t compareBooleanGroup(const void* value);

  // Takes over a value copy (freed with plat::heapFree), freeing the old.
  void adoptGroupValue(void* value);
  uint32_t getRecordCount() const { return recordCount_; }
  bool isBoolean() const { return isBoolean_ != 0; }

 protected:
  void* groupValue_ = nullptr;
  uint32_t recordCount_ = 0;
  int16_t isBoolean_ = 0;
};
