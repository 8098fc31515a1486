#pragma once
// The records older data-file drivers read in place of the engine's: ranges
// of one stretch for drivers before 1.14, and index records without their
// last two words for drivers before 1.3. The converted records live only for
// the length of one driver call.
#include <cstdint>
#include <vector>

#include "ovqlpe/driver.h"

// One PhysDbRangeRecord11 per engine range, in the same order, with the
// array of their addresses. A range carries its values over only when it has
// exactly one stretch; one that loses its bounds (or a null address in the
// engine's array) keeps every record (include 1), so that the driver drops
// nothing the selection keeps.
class OldRangeRecords {
 public:
  // false when memory runs out.
  bool build(PhysDbRangeRecord* const* ranges, uint16_t count);
  PhysDbRangeRecord11* first() { return records_.empty() ? nullptr : records_.data(); }
  void** addresses() { return addresses_.empty() ? nullptr : addresses_.data(); }

 private:
  std::vector<PhysDbRangeRecord11> records_;
  std::vector<void*> addresses_;
};

// Hands a driver before 1.3 the index info with records of the old form: the
// info's record address points at converted copies while this object lives,
// and at the caller's records again afterwards.
class OldIndexRecords {
 public:
  OldIndexRecords() = default;
  OldIndexRecords(const OldIndexRecords&) = delete;
  OldIndexRecords& operator=(const OldIndexRecords&) = delete;
  ~OldIndexRecords();
  // false when memory runs out (the info is left as it was). Null: nothing.
  bool convert(PhysDbIndexInfo* info);

 private:
  PhysDbIndexInfo* info_ = nullptr;
  void* callersRecords_ = nullptr;
  std::vector<PhysDbIndexRecord10> records_;
};

// The old form of one index record, and the new form of an old one (whose
// missing words are 1).
PhysDbIndexRecord10 oldIndexRecord(const PhysDbIndexRecord& record);
PhysDbIndexRecord newIndexRecord(const PhysDbIndexRecord10& record);
