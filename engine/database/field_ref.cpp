/*
 * Passes uses on to the field object, counting those it grants; without a field both calls answer
 * 0.
 */
#include "engine/database/field_ref.h"

#include "engine/database/table_field.h"

int16_t FieldObjectRef::addUse() {
  if (!field_ || !field_->acquire()) return 0;
  ++useCount_;
  return 1;
}

int16_t FieldObjectRef::releaseUse() {
  if (!field_) return 0;
  if (useCount_ > 0) --useCount_;
  return field_->release();
}
