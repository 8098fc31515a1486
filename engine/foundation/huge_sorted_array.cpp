#include "engine/foundation/huge_sorted_array.h"

#include <algorithm>

#include "platform/classlib/precondition.h"
#include "platform/classlib/sorted_search.h"

namespace {

constexpr int32_t kGrowthStep = 65536;
constexpr uint32_t kMaxBlockBytes = UINT32_MAX;

}  // namespace

HugeSortedArray::HugeSortedArray(int32_t initialCapacity) {
  int32_t capacity = std::max<int32_t>(initialCapacity, 1);
  if (static_cast<uint64_t>(capacity) * sizeof(plat::Object*) > kMaxBlockBytes) return;
  block_ = plat::globalAlloc(plat::kMemFixed, static_cast<uint32_t>(capacity * sizeof(plat::Object*)));
  if (block_ == 0) return;
  entries_ = static_cast<plat::Object**>(plat::globalLock(block_));
  capacity_ = capacity;
  std::fill(entries_, entries_ + capacity_, nullptr);
}

HugeSortedArray::~HugeSortedArray() {
  if (block_ == 0) return;
  flush(false);
  plat::globalUnlock(block_);
  plat::globalFree(block_);
}

plat::Object* HugeSortedArray::at(int32_t index) const {
  OVQ_PRECONDITION(index >= 0 && index < count_);
  return entries_[index];
}

bool HugeSortedArray::grow() {
  if (capacity_ == 0) return false;
  int64_t wanted = capacity_ < kGrowthStep ? int64_t{capacity_} * 2 : int64_t{capacity_} + kGrowthStep;
  uint64_t bytes = static_cast<uint64_t>(wanted) * sizeof(plat::Object*);
  if (wanted > INT32_MAX || bytes > kMaxBlockBytes) return false;
  plat::globalUnlock(block_);
  bool grown = plat::globalReAlloc(block_, static_cast<uint32_t>(bytes), plat::kMemMoveable) != 0;
  // Locked again whether or not it grew; a failed reallocation leaves the
  // old block as it was.
  entries_ = static_cast<plat::Object**>(plat::globalLock(block_));
  if (!grown) return false;
  std::fill(entries_ + capacity_, entries_ + wanted, nullptr);
  capacity_ = static_cast<int32_t>(wanted);
  return true;
}

bool HugeSortedArray::insert(plat::Object* element) {
  OVQ_PRECONDITION(element != nullptr && element->isSortable());
  if (lastIndex_ + 1 == capacity_ && !grow()) return false;
  int32_t index = plat::sortedInsertionIndex(entries_, count_, *element);
  std::copy_backward(entries_ + index, entries_ + count_, entries_ + count_ + 1);
  entries_[index] = element;
  ++count_;
  lastIndex_ = count_ - 1;
  return true;
}

void HugeSortedArray::removeAt(int32_t index, bool destroy) {
  if (index < 0 || index >= count_) return;
  plat::Object* element = entries_[index];
  if (destroy && element != nullptr) {
    plat::destroyObject(element);
    // The destructor may have changed this array; close the gap of the
    // entry that still holds the destroyed pointer, if any.
    if (entries_[index] != element) index = indexOf(element);
    if (index < 0) return;
  }
  std::copy(entries_ + index + 1, entries_ + count_, entries_ + index);
  entries_[count_ - 1] = nullptr;
  --count_;
  lastIndex_ = count_ - 1;
}

void HugeSortedArray::flush(bool destroy) {
  if (destroy) {
    // Each entry is cleared before its element is destroyed, so a destructor
    // never meets its own dangling pointer in the array.
    for (int32_t i = 0; i < count_; ++i) {
      plat::Object* element = entries_[i];
      entries_[i] = nullptr;
      plat::destroyObject(element);
    }
  }
  std::fill(entries_, entries_ + capacity_, nullptr);
  count_ = 0;
  lastIndex_ = -1;
}

plat::Object* HugeSortedArray::find(const plat::Object* key) const {
  if (key == nullptr) return nullptr;
  int32_t index = plat::sortedFindIndex(entries_, count_, *key);
  return index < 0 ? nullptr : entries_[index];
}

int32_t HugeSortedArray::indexOf(const plat::Object* element) const {
  // Unused entries are null; null and the error object are never elements.
  if (element == nullptr || plat::isErrorObject(element)) return -1;
  for (int32_t i = 0; i < count_; ++i) {
    if (entries_[i] == element) return i;
  }
  return -1;
}
