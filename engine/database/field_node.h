#pragma once
// A Database's record of one field of its own tables that the report uses:
// the nodes form a singly linked list whose head the Database holds, each
// a 16-byte record reached by its handle (definition_records.h). The node
// is identified by its field's FieldInfo handle; the reader over linked
// files fills index, offset and file index.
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
