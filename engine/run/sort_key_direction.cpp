/*
 * Inverts a sort field's direction word and keeps a group's, reducing both to 0 or 1.
 */
#include "engine/run/sort_key_direction.h"

#include "engine/report/group_spec.h"
#include "engine/report/sort_field.h"

int16_t sortKeyDirection(const SortField& field) { return field.getDirection() == 0 ? 1 : 0; }

int16_t groupKeyDirection(const GroupSpec& spec) { return spec.direction != 0 ? 1 : 0; }
