/*
 * Skips an element that hasMember already finds, without telling the caller.
 */
#include "engine/foundation/unique_pointer_array.h"

void UniquePointerArray::add(plat::Object* element) {
  if (hasMember(element)) return;
  PointerArray::add(element);
}
