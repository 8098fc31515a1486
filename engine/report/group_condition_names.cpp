#include "engine/report/group_condition_names.h"

#include "platform/keyboard/collation.h"

namespace {

constexpr const char* kDateNames[kDateConditionCount] = {
    "daily", "weekly", "biweekly", "semimonthly", "monthly", "quarterly", "semiannually", "annually"};
// Indexed by BooleanGroupCondition (group_condition_names.h).
constexpr const char* kBooleanNames[kBooleanConditionCount] = {
    "any change", "change to Yes", "change to No", "every Yes", "every No", "next is Yes", "next is No"};

bool parseName(const char* text, const char* const* names, int16_t count, int16_t& code) {
  if (!text) return false;
  for (int16_t i = 0; i < count; ++i) {
    if (plat::compareAnsiNoCase(text, names[i]) == 0) {
      code = i;
      return true;
    }
  }
  return false;
}

}  // namespace

const char* dateConditionName(int16_t code) {
  return code >= 0 && code < kDateConditionCount ? kDateNames[code] : nullptr;
}

const char* booleanConditionName(int16_t code) {
  return code >= 0 && code < kBooleanConditionCount ? kBooleanNames[code] : nullptr;
}

bool parseDateCondition(const char* text, int16_t& code) {
  return parseName(text, kDateNames, kDateConditionCount, code);
}

bool parseBooleanCondition(const char* text, int16_t& code) {
  return parseName(text, kBooleanNames, kBooleanConditionCount, code);
}
