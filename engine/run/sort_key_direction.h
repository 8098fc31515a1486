#pragma once
// The one place where the direction words of the report become the
// direction of a sort key. A sort field keeps its word as the report file
// has it, 1 for ascending and 0 for descending; a group's condition keeps 1
// for descending, as a key does. The run builds its keys through these.
#include <cstdint>

class SortField;
struct GroupSpec;

// The key's `descending` word for a sort field: 1 when the field sorts
// descending (its stored word 0), else 0.
int16_t sortKeyDirection(const SortField& field);
// The key's `descending` word for a group: 1 when the group is descending.
int16_t groupKeyDirection(const GroupSpec& spec);
