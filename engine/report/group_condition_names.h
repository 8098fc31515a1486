#pragma once
// The names of the group conditions as formulas write them: date conditions
// 0-7 ("daily" .. "annually") and boolean conditions 0-6 ("any change" ..
// "next is No").
#include <cstdint>

constexpr int16_t kDateConditionCount = 8;
constexpr int16_t kBooleanConditionCount = 7;

// The boolean group conditions: when a record starts a new group. Keep in
// step with kBooleanNames in group_condition_names.cpp.
enum BooleanGroupCondition : int16_t {
  kBooleanAnyChange = 0,
  kBooleanChangeToYes = 1,
  kBooleanChangeToNo = 2,
  kBooleanEveryYes = 3,
  kBooleanEveryNo = 4,
  kBooleanNextIsYes = 5,
  kBooleanNextIsNo = 6,
};

// The name of a condition code, null outside the table.
const char* dateConditionName(int16_t code);
const char* booleanConditionName(int16_t code);
// The code of a name (compared without regard to case); false when unknown.
bool parseDateCondition(const char* text, int16_t& code);
bool parseBooleanCondition(const char* text, int16_t& code);
