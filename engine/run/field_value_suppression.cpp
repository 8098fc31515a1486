/*
 * Decides whether a field's value prints by testing, in order, that there is a value, that it is
 * no suppressed duplicate and that it is no suppressed zero. The zero test reads the raw bytes as
 * the C++ type chosen by the value type.
 */
#include "engine/run/field_value_suppression.h"

#include <cstring>

#include "engine/foundation/field_value_type.h"

namespace {

template <typename T>
bool zeroAs(const void* value) {
  // Copying the bytes makes no demand on the alignment of the value, as reading through a cast
  // pointer would. A double of -0.0 also counts as 0.
  T v{};
  std::memcpy(&v, value, sizeof v);
  return v == 0;
}

}  // namespace

bool isZeroValue(int16_t valueType, const void* value) {
  if (value == nullptr) return false;
  switch (valueType) {
    case kValueInt8:
      return zeroAs<int8_t>(value);
    case kValueUInt8:
      return zeroAs<uint8_t>(value);
    case kValueInt16:
      return zeroAs<int16_t>(value);
    case kValueUInt16:
      return zeroAs<uint16_t>(value);
    case kValueInt32:
      return zeroAs<int32_t>(value);
    case kValueUInt32:
      return zeroAs<uint32_t>(value);
    case kValueNumber:
    case kValueCurrency:
      return zeroAs<double>(value);
    default:
      return false;
  }
}

bool fieldValuePrints(const FieldFormatRecord& format, int16_t valueType, const void* value,
                      const FieldPrintState& state) {
  if (value == nullptr) return false;
  if (format.suppressIfDuplicate != 0 && !state.atPageOrGroupStart && state.sameAsPrevious) return false;
  if (format.suppressIfZero != 0 && isZeroValue(valueType, value)) return false;
  return true;
}
