/*
 * Keeps object pointers packed at the front of one heap block, with the error object in slots that
 * are vacated or not yet used. Additions pass through insertEntry, which grows a full block before
 * shifting entries up; removals pass through takeEntry, which closes the gap, except that a flush
 * without destruction clears the slots directly. Searches by equality share findMemberIndex, while
 * addressIndex compares bare pointers. Every change of the count goes through setCount, so the
 * last index stays in step.
 */
#include "platform/classlib/array.h"

#include <algorithm>
#include <new>

#include "platform/classlib/array_iterator.h"
#include "platform/classlib/precondition.h"

namespace plat {
namespace {

// Null matches nothing, not even null. Class ids are compared first because an isEqual override
// may assume its own class.
bool sameMember(const Object* stored, const Object* wanted) {
  if (stored == nullptr || wanted == nullptr) return false;
  return stored->isA() == wanted->isA() && stored->isEqual(*wanted);
}

}  // namespace

Array::Array(int size, uint16_t delta) : delta_(delta) {
  OVQ_PRECONDITION(size >= 0 && size <= kMaxEntries);
  allocate(size);
}

// Spare capacity is not copied: an array of 3 elements with room for 10 yields a copy with room
// for 3.
Array::Array(const Array& other) : Object(other), delta_(other.delta_) {
  allocate(std::max<int>(other.count_, 1));
  std::copy(other.entries_.get(), other.entries_.get() + other.count_, entries_.get());
  setCount(other.count_);
}

Array::~Array() = default;

// Size must be at least the current count, since all current elements are copied over. Size 0
// still allocates one slot, but the upper bound becomes -1 and the capacity 0.
void Array::allocate(int size) {
  // Running out of memory here is fatal: the engine never checks an add.
  std::unique_ptr<Object*[]> block(new (std::nothrow) Object*[size > 0 ? size : 1]);
  OVQ_PRECONDITION(block != nullptr);
  std::fill(block.get(), block.get() + size, errorObject());
  if (entries_) std::copy(entries_.get(), entries_.get() + count_, block.get());
  entries_ = std::move(block);
  upperBound_ = static_cast<int16_t>(lowerBound_ + size - 1);
}

void Array::growTo(int needed) {
  int old = capacity();
  if (needed <= old) return;
  OVQ_PRECONDITION(delta_ > 0);
  OVQ_PRECONDITION(needed <= kMaxEntries);
  // Rounds the shortfall up to whole deltas: capacity 10, delta 4 and 11 needed give 10 + (1 + 3)
  // / 4 * 4 = 14. The cap below can cut the last step short.
  int grown = old + (needed - old + delta_ - 1) / delta_ * delta_;
  allocate(std::min(grown, kMaxEntries));
}

void Array::setCount(int count) {
  count_ = static_cast<uint16_t>(count);
  lastIndex_ = static_cast<int16_t>(count - 1);
}

void Array::insertEntry(int index, Object* element) {
  OVQ_PRECONDITION(index >= 0 && index <= count_);
  if (count_ == capacity()) growTo(count_ + 1);
  // Read only after growTo, which may have replaced the block.
  Object** base = entries_.get();
  // Copies from the end backwards because the ranges overlap.
  std::copy_backward(base + index, base + count_, base + count_ + 1);
  base[index] = element;
  setCount(count_ + 1);
}

Object* Array::takeEntry(int index) {
  OVQ_PRECONDITION(isIndex(index));
  Object** base = entries_.get();
  Object* element = base[index];
  std::copy(base + index + 1, base + count_, base + index);
  base[count_ - 1] = errorObject();
  setCount(count_ - 1);
  return element;
}

int Array::findMemberIndex(const Object* element) const {
  for (int i = 0; i < count_; ++i) {
    if (sameMember(entries_[i], element)) return i;
  }
  return -1;
}

bool Array::shouldDestroy(DeleteMode mode) const {
  return mode == kDeleteDestroy || (mode == kDeleteDefault && ownsElements_);
}

uint16_t Array::hashValue() const {
  uint16_t sum = 0;
  for (int i = 0; i < count_; ++i) {
    if (entries_[i] != nullptr) sum = static_cast<uint16_t>(sum + entries_[i]->hashValue());
  }
  return sum;
}

// Capacity counts too: equal elements in arrays with room for 10 and for 3 compare as unequal.
bool Array::isEqual(const Object& other) const {
  const auto* array = dynamic_cast<const Array*>(&other);
  if (array == nullptr) return false;
  if (array->lowerBound_ != lowerBound_ || array->upperBound_ != upperBound_) return false;
  if (array->count_ != count_) return false;
  for (int i = 0; i < count_; ++i) {
    const Object* mine = entries_[i];
    const Object* theirs = array->entries_[i];
    // Two nulls count as equal here, which sameMember would deny.
    if (mine == nullptr && theirs == nullptr) continue;
    if (!sameMember(mine, theirs)) return false;
  }
  return true;
}

// The count is read again at each step, so elements the function appends are visited too.
void Array::forEach(IterFunc function, void* argument) {
  for (int i = 0; i < count_; ++i) function(entries_[i], argument);
}

Object* Array::firstThat(CondFunc condition, void* argument) {
  for (int i = 0; i < count_; ++i) {
    if (condition(entries_[i], argument) != 0) return entries_[i];
  }
  return errorObject();
}

Object* Array::lastThat(CondFunc condition, void* argument) {
  for (int i = count_ - 1; i >= 0; --i) {
    if (condition(entries_[i], argument) != 0) return entries_[i];
  }
  return errorObject();
}

void Array::flush(DeleteMode mode) {
  // Keeping the elements only resets the used slots; the block and its capacity remain.
  if (!shouldDestroy(mode)) {
    std::fill(entries_.get(), entries_.get() + count_, errorObject());
    setCount(0);
    return;
  }
  // One at a time from the front, so that each element has left the array
  // before its destructor runs, and an element that a destructor takes out
  // of the array is not destroyed a second time.
  while (count_ > 0) destroyObject(takeEntry(0));
}

std::unique_ptr<ArrayIterator> Array::initIterator() const {
  return std::make_unique<ArrayIterator>(*this);
}

void Array::add(Object* element) { insertEntry(count_, element); }

void Array::detachMember(Object* element, DeleteMode mode) {
  detachEntry(findMemberIndex(element), mode);
}

bool Array::hasMember(Object* element) const { return findMemberIndex(element) >= 0; }

Object* Array::findMember(Object* element) const {
  int index = findMemberIndex(element);
  return index < 0 ? errorObject() : entries_[index];
}

// A destructor that removes its own element shifts later ones down, so the index may then name a
// neighbour that must stay.
void Array::detachEntry(int index, DeleteMode mode) {
  if (!isIndex(index)) return;
  Object* element = entries_[index];
  if (shouldDestroy(mode)) {
    destroyObject(element);
    // The destructor may have changed this array; remove the entry that
    // still holds the destroyed pointer, if any (compared, never used).
    if (!(isIndex(index) && entries_[index] == element)) index = addressIndex(element);
    if (index < 0) return;
  }
  takeEntry(index);
}

int Array::addressIndex(const Object* element) const {
  for (int i = 0; i < count_; ++i) {
    if (entries_[i] == element) return i;
  }
  return -1;
}

void Array::addAt(Object* element, int index) {
  if (index < 0 || index > count_) return;
  insertEntry(index, element);
}

Object* Array::at(int index) const {
  OVQ_PRECONDITION(index >= 0 && index < count_);
  return entries_[index];
}

}  // namespace plat
