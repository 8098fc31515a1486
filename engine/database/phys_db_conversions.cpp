#include "engine/database/phys_db_conversions.h"

#include <cstddef>
#include <cstring>
#include <new>

namespace {

PhysDbRangeRecord11 oldRangeRecord(const PhysDbRangeRecord* range) {
  PhysDbRangeRecord11 record{};
  record.valueType = PHYSDB_VALUE_STRING;
  record.lowerFlag = 1;
  record.upperFlag = 1;
  record.include = 1;
  if (!range) return record;
  record.fieldName = range->fieldName;
  record.valueType = range->valueType;
  record.length = range->length;
  if (range->boundCount != 1 || !range->bounds) return record;
  record.lower = range->bounds[0].lower;
  record.lowerFlag = range->bounds[0].lowerFlag;
  record.upper = range->bounds[0].upper;
  record.upperFlag = range->bounds[0].upperFlag;
  // Only a range that keeps its one stretch keeps "values outside": without
  // its bounds the flag would make the driver skip records the selection
  // wants.
  record.include = range->include;
  return record;
}

}  // namespace

bool OldRangeRecords::build(PhysDbRangeRecord* const* ranges, uint16_t count) {
  try {
    records_.resize(count);
    addresses_.resize(count);
  } catch (const std::bad_alloc&) {
    return false;
  }
  for (uint16_t i = 0; i < count; ++i) {
    records_[i] = oldRangeRecord(ranges ? ranges[i] : nullptr);
    addresses_[i] = &records_[i];
  }
  return true;
}

// The old record is the new one without its last two words, so the two
// forms share their first bytes.
static_assert(offsetof(PhysDbIndexRecord, indexWord2) == sizeof(PhysDbIndexRecord10));

PhysDbIndexRecord10 oldIndexRecord(const PhysDbIndexRecord& record) {
  PhysDbIndexRecord10 old;
  std::memcpy(&old, &record, sizeof old);
  return old;
}

PhysDbIndexRecord newIndexRecord(const PhysDbIndexRecord10& old) {
  PhysDbIndexRecord record;
  std::memcpy(&record, &old, sizeof old);
  record.indexWord2 = 1;
  record.indexWord3 = 1;
  return record;
}

bool OldIndexRecords::convert(PhysDbIndexInfo* info) {
  if (!info) return true;
  const auto* records = static_cast<const PhysDbIndexRecord*>(info->records);
  try {
    records_.reserve(info->indexCount);
  } catch (const std::bad_alloc&) {
    return false;
  }
  for (uint16_t i = 0; records && i < info->indexCount; ++i) records_.push_back(oldIndexRecord(records[i]));
  info_ = info;
  callersRecords_ = info->records;
  info->records = records_.empty() ? nullptr : records_.data();
  return true;
}

OldIndexRecords::~OldIndexRecords() {
  if (info_) info_->records = callersRecords_;
}
