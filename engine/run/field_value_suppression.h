#pragma once
// Whether a placed field's value prints at all under its format: a
// duplicated value that the format suppresses prints nothing, except on the
// first record of a page or of a group; a zero that the format suppresses
// prints nothing in a numeric field (value types 0 to 7).
#include <cstdint>

#include "engine/foundation/field_format_record.h"

// The value is 0: a signed or unsigned 8-, 16- or 32-bit integer equal to
// 0, or a double equal to 0; other types are never zero.
bool isZeroValue(int16_t valueType, const void* value);

struct FieldPrintState {
  // The field's new-page or new-group flag is set.
  bool atPageOrGroupStart = false;
  // The value equals the previous record's.
  bool sameAsPrevious = false;
};

// False: the field prints nothing for this value (none prints nothing).
bool fieldValuePrints(const FieldFormatRecord& format, int16_t valueType, const void* value,
                      const FieldPrintState& state);
