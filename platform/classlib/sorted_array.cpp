/*
 * Keeps an array in ascending order by asking the shared bisection for the slot of a new element,
 * and looks elements up by bisection as well.
 */
#include "platform/classlib/sorted_array.h"

#include "platform/classlib/precondition.h"
#include "platform/classlib/sorted_search.h"

namespace plat {

void SortedArray::add(Object* element) {
  OVQ_PRECONDITION(element != nullptr && element->isSortable());
  insertEntry(sortedInsertionIndex(entries(), count(), *element), element);
}

void SortedArray::addAt(Object* /*element*/, int /*index*/) {
  // The negated literal is false, so this check fails on any call and its text becomes the
  // reported condition.
  OVQ_PRECONDITION(!"a sorted array inserts by order, not at an index");
}

int16_t SortedArray::find(const Object* key) const {
  if (key == nullptr) return kNotFound;
  int32_t index = sortedFindIndex(entries(), count(), *key);
  return index < 0 ? kNotFound : static_cast<int16_t>(index);
}

}  // namespace plat
