#pragma once
// The group instances of one group level as a record pass keeps them. Each
// kind keeps the error code of its first failure, so that the pass can end
// the run with it instead of as done.
#include <cstdint>

#include "engine/foundation/linked_object.h"
#include "engine/run/first_failure.h"

class GroupBreakLevel;
class RecordBuffer;
class SortManager;

class GroupList : public LinkedObject, public FirstFailure {
 public:
  explicit GroupList(GroupBreakLevel* level) : level_(level) {}

  virtual int16_t prepare() { return 1; }
  virtual GroupBreakLevel* getLevel() const { return level_; }
  virtual int16_t addRecord(RecordBuffer* buffer) = 0;
  // Gives each group its range of record numbers from `counter` (keep 0), or
  // puts every group's cursor back to its first record (keep 1).
  virtual int16_t assignRecords(uint32_t& counter, int16_t keep) = 0;
  virtual int16_t sortGroups() = 0;
  virtual void rewind() = 0;
  virtual int16_t readRecord(SortManager* store, RecordBuffer* buffer) = 0;

 protected:
  GroupBreakLevel* level_;
};
