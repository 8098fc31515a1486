#pragma once
// Record 0x1012, the setting of a group, 8 bytes: 4 bytes always 0 (the
// place of the condition field), the condition word, the direction word.
// When the group has a condition field its definition follows (0x1007 and
// the records of its kind). readGroupSpec and writeGroupSpec keep the
// reader and the writer in step.
#include <cstdint>

#include "engine/report/group_spec.h"

class FieldManager;
class RecordStream;

constexpr uint16_t kGroupSpecRecord = 0x1012;
constexpr uint16_t kGroupSpecLength = 8;

// The setting and its field (read through the manager; the caller takes the
// field over). False for a short or missing record or a field definition
// that cannot be read; any other next record leaves no condition field.
bool readGroupSpec(RecordStream* stream, FieldManager* manager, GroupSpec& spec);
bool writeGroupSpec(RecordStream* stream, const GroupSpec& spec);
