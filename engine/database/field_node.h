#pragma once
// The fields a report reads through the drivers: one FieldNode per field in
// use, in a list whose head the Database keeps (Database::fieldNodes). A
// node is a plain 16-byte record reached by a handle (definition_records.h).
// The service layer finds or appends nodes by FieldInfo handle and counts
// uses; the reading plan (reading_plan.h) writes where the field's value
// lies in the combined record.
#include <cstdint>

#include "engine/database/definition_records.h"

struct FieldNode {
  DefinitionHandle fieldInfo;
  uint16_t useCount;  // the field is in use while it is not 0
  uint16_t index;     // in its part of the combined record
  uint16_t offset;    // byte offset in that part
  uint16_t entry;     // number of its reading entry
  DefinitionHandle next;
};
static_assert(sizeof(FieldNode) == 16);

int16_t lockFieldNode(DefinitionHandle node, FieldNode*& record);
int16_t unlockFieldNode(DefinitionHandle node);

// The first node holding the FieldInfo handle; found false when none does.
int16_t findFieldNode(DefinitionHandle head, DefinitionHandle fieldInfo, bool& found, DefinitionHandle& node);
// A new node (use count 0) for the field at the end of the list.
int16_t appendFieldNode(DefinitionHandle& head, DefinitionHandle fieldInfo, DefinitionHandle& node);
// Frees every node; the head becomes null.
void freeFieldNodes(DefinitionHandle& head);
