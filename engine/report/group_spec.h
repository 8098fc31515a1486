#pragma once
// The group setting of one group: the field whose changes start a new group,
// the condition (a date or boolean group condition, else 0) and the sort
// direction of the group.
#include <cstdint>

class FieldDefinition;

struct GroupSpec {
  FieldDefinition* conditionField = nullptr;
  int16_t condition = 0;
  int16_t direction = 0;
};
