#pragma once
// A Database's record of one field of its own tables that the report uses:
// the nodes form a singly linked list whose head the Database holds
// (Database::fieldNodes), each a 16-byte record reached by its handle
// (definition_records.h). The node is identified by its field's FieldInfo
// handle; the service layer finds or appends nodes and counts uses, and the
// reading plan (reading_plan.h) fills index, offset and file index.
#include <cstdint>

#include "engine/database/definition_records.h"

struct FieldNode {
  DefinitionHandle field;  // the field's FieldInfo
  uint16_t useCount;       // in use while not 0
  uint16_t index;          // within its part of the combined record
  uint16_t offset;         // byte offset of the value within that part
  uint16_t fileIndex;      // the reading entry that delivers the field
  DefinitionHandle next;
};
static_assert(sizeof(FieldNode) == 16);

int16_t lockFieldNode(DefinitionHandle node, FieldNode*& record);
int16_t unlockFieldNode(DefinitionHandle node);

// The first node holding the FieldInfo handle; found false when none does.
int16_t findFieldNode(DefinitionHandle head, DefinitionHandle field, bool& found, DefinitionHandle& node);
// A new node (use count 0) for the field at the end of the list.
int16_t appendFieldNode(DefinitionHandle& head, DefinitionHandle field, DefinitionHandle& node);
// Frees every node; the head becomes null.
void freeFieldNodes(DefinitionHandle& head);
