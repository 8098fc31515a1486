/*
 * Bisects a block of pointers over the half-open range from low up to high, once for an insertion
 * slot and once for an equal element.
 */
#include "platform/classlib/sorted_search.h"

namespace plat {
namespace {

bool lessThan(const Object& left, const Object* right) {
  return right != nullptr && left.isA() == right->isA() && left.isLessThan(*right);
}

}  // namespace

int32_t sortedInsertionIndex(Object* const* entries, int32_t count, const Object& element) {
  int32_t low = 0;
  int32_t high = count;
  while (low < high) {
    int32_t middle = low + (high - low) / 2;
    // Only a strictly smaller element moves left: adding 5 to 3, 5, 5, 8 ends at index 3, behind
    // its equals.
    if (lessThan(element, entries[middle])) {
      high = middle;
    } else {
      low = middle + 1;
    }
  }
  return low;
}

int32_t sortedFindIndex(Object* const* entries, int32_t count, const Object& key) {
  if (isErrorObject(&key)) return -1;
  int32_t low = 0;
  int32_t high = count;
  while (low < high) {
    int32_t middle = low + (high - low) / 2;
    const Object* stored = entries[middle];
    if (stored != nullptr && stored->isA() == key.isA() && stored->isEqual(key)) return middle;
    // A null entry or one of another class is not greater, so the search goes right.
    if (lessThan(key, stored)) {
      high = middle;
    } else {
      low = middle + 1;
    }
  }
  return -1;
}

}  // namespace plat
