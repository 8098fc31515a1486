#pragma once
// A sorted set of sortable objects in one global memory block, addressed as
// one huge array with 32-bit counts and indices, for the run's large sorted
// sets. Below 65536 entries the block doubles when full; from then on it
// grows by 65536 entries, so that very large sets do not double their memory.
// Unused entries are null.
#include <cstdint>

#include "engine/foundation/linked_object.h"
#include "platform/kernel/memory.h"

class HugeSortedArray : public LinkedObject {
 public:
  static constexpr plat::ClassId kClassId = 7007;

  // Initial capacities below 1 become 1. When the block cannot be had the
  // capacity is 0 and every insert is refused.
  explicit HugeSortedArray(int32_t initialCapacity);
  ~HugeSortedArray() override;
  HugeSortedArray(const HugeSortedArray&) = delete;
  HugeSortedArray& operator=(const HugeSortedArray&) = delete;

  plat::ClassId isA() const override { return kClassId; }

  bool isEmpty() const { return count_ == 0; }
  // The element at an index from 0 to count - 1; any other index is a
  // violated precondition.
  plat::Object* at(int32_t index) const;
  int32_t count() const { return count_; }
  int32_t capacity() const { return capacity_; }
  int32_t lastIndex() const { return lastIndex_; }

  // Puts the sortable element after every element that is not greater.
  // False when the block could not grow; the element is then not stored.
  bool insert(plat::Object* element);
  void remove(plat::Object* element, bool destroy) { removeAt(indexOf(element), destroy); }
  // Destroys the element first when destroy is set, then closes the gap.
  // An index outside the elements is ignored.
  void removeAt(int32_t index, bool destroy);
  void detach(plat::Object* element) { remove(element, false); }
  void detachAll() { flush(false); }
  void destroyAll() { flush(true); }
  // Empties the array, destroying the elements in index order when asked.
  void flush(bool destroy);
  void destroy(plat::Object* element) { remove(element, true); }
  void destroyAt(int32_t index) { removeAt(index, true); }
  bool hasMember(const plat::Object* element) const { return find(element) != nullptr; }
  // An element of the key's class id equal to it, found by bisection;
  // else null.
  plat::Object* find(const plat::Object* key) const;
  // Index of the entry holding this very pointer, else -1.
  int32_t indexOf(const plat::Object* element) const;

 private:
  // Grows the full block; false when it cannot.
  bool grow();

  int32_t count_ = 0;
  int32_t capacity_ = 0;
  int32_t lastIndex_ = -1;
  plat::GlobalHandle block_ = 0;
  plat::Object** entries_ = nullptr;
};
