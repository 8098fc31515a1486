#pragma once
// The names of the group conditions as formulas write them: date conditions
// 0-7 ("daily" .. "annually") and boolean conditions 0-6 ("any change" ..
// "next is No"); and their display names, loaded from the string resources
// while the engine is open.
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
// The code of a name (compared without regard to case); false when unknown
// or no text.
bool parseDateCondition(const char* text, int16_t& code);
bool parseBooleanCondition(const char* text, int16_t& code);

// String ids of the display names: the first of each table; the codes
// follow in order.
constexpr uint16_t kDateConditionDisplayNameId = 10496;
constexpr uint16_t kBooleanConditionDisplayNameId = 10752;

// Loads both display tables. At the first string that cannot be loaded an
// "Internal Error" box names its id, the tables are left empty and the
// result is false.
bool loadConditionNames();
void freeConditionNames();

// The display name of a code, null outside the table or while not loaded.
const char* dateConditionDisplayName(int16_t code);
const char* booleanConditionDisplayName(int16_t code);
// The code of a display name (compared without regard to case); false when
// unknown, no text or not loaded.
bool parseDateConditionDisplayName(const char* text, int16_t& code);
bool parseBooleanConditionDisplayName(const char* text, int16_t& code);
