/*
 * Walks, extends and frees a singly linked list of field records reached by handle. A record is
 * locked only while its fields are read, and its next handle is copied out first, so a walk holds
 * one record at a time.
 */
#include "engine/database/field_node.h"

int16_t lockFieldNode(DefinitionHandle node, FieldNode*& record) { return lockDefinitionRecord(node, record); }

int16_t unlockFieldNode(DefinitionHandle node) { return unlockDefinitionRecord(node); }

int16_t findFieldNode(DefinitionHandle head, DefinitionHandle fieldInfo, bool& found, DefinitionHandle& node) {
  found = false;
  node = kNullDefinition;
  for (DefinitionHandle h = head; h != kNullDefinition;) {
    FieldNode* record = nullptr;
    if (int16_t error = lockFieldNode(h, record)) return error;
    // Both values are copied while the lock is held, because record may not be used after the
    // unlock.
    const DefinitionHandle next = record->next;
    const bool match = record->field == fieldInfo;
    unlockFieldNode(h);
    if (match) {
      found = true;
      node = h;
      return 0;
    }
    h = next;
  }
  return 0;
}

int16_t appendFieldNode(DefinitionHandle& head, DefinitionHandle fieldInfo, DefinitionHandle& node) {
  node = kNullDefinition;
  DefinitionHandle made = kNullDefinition;
  if (int16_t error = newDefinitionRecord<FieldNode>(made)) return error;
  static_cast<FieldNode*>(definitionData(made))->field = fieldInfo;
  if (int16_t error = appendDefinitionRecord<FieldNode>(head, made)) {
    // The new record is in no list yet, so it is freed here, and node stays null for the caller.
    freeDefinition(made);
    return error;
  }
  node = made;
  return 0;
}

void freeFieldNodes(DefinitionHandle& head) {
  while (head != kNullDefinition) {
    FieldNode* record = nullptr;
    if (lockFieldNode(head, record)) break;  // a dead handle ends the list
    DefinitionHandle next = record->next;
    freeDefinition(head);
    head = next;
  }
  head = kNullDefinition;
}
