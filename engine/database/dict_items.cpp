/*
 * Manages the field objects a dictionary table owns. They sit in one pointer array that
 * getFieldList hands out directly, so its holders see later changes. Here only the destructor
 * notifies dependents; the deleting methods just destroy, and detaching leaves the field alive.
 */
#include "engine/database/dict_items.h"

#include "engine/database/table_field.h"
#include "engine/foundation/block_string.h"
#include "engine/foundation/object_link_registry.h"

TableInDictionary::~TableInDictionary() {
  // All notices go out before any field is deleted, so a dependent can still reach the other
  // fields.
  for (uint16_t i = 0; i < fields_.count(); ++i) {
    if (auto* field = static_cast<LinkedObject*>(fields_.at(i))) notifyDependents(field, kEventOwnerDestroyed, nullptr);
  }
  fields_.destroyAll();
}

char* TableInDictionary::getName() const {
  char* text = nullptr;
  dupBlockStringToHeap(name_, text);
  return text;
}

void TableInDictionary::releaseFields() {
  // Stops at 0, where an unsigned decrement would wrap to 65535.
  if (useCount_ > 0) --useCount_;
}

int16_t TableInDictionary::getFieldList(PointerArray*& fields) {
  fields = &fields_;
  return 1;
}

int16_t TableInDictionary::addFieldFirst(DatabaseField* field) {
  fields_.addAt(field, 0);
  return 0;
}

int16_t TableInDictionary::detachField(DatabaseField* field) {
  fields_.detach(field);
  return 0;
}

int16_t TableInDictionary::deleteFieldByHandle(uint32_t handle) {
  for (uint16_t i = 0; i < fields_.count(); ++i) {
    auto* field = static_cast<DatabaseField*>(fields_.at(i));
    if (field && field->getFieldHandle() == handle) {
      fields_.destroyAt(i);
      return 0;
    }
  }
  return 0;
}

int16_t TableInDictionary::deleteAllFields() {
  fields_.destroyAll();
  return 0;
}

int16_t TableInDictionary::replaceFields(const PointerArray& fields) {
  // The argument must not be this table's own array, which is emptied here.
  fields_.destroyAll();
  for (uint16_t i = 0; i < fields.count(); ++i) fields_.add(fields.at(i));
  return 0;
}
