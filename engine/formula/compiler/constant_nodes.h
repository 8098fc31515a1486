#pragma once
// The tree surgery of the checker beside the parser's helpers: argument
// lists walked as slots, nodes turned into leaves and fields, nodes wrapped
// and unwrapped in their slots.
#include <cstdint>

#include "engine/formula/compiler/node_slot.h"
#include "engine/formula/compiler/parse_tree_helpers.h"

class FieldDefinition;

// The slots of the first `capacity` elements of a list (right-nested links:
// each link holds an element first and the rest second); answers the count
// of all elements, which may exceed the capacity.
int16_t argumentSlots(NodeSlot list, NodeSlot* slots, int16_t capacity);

// The integer of a number or integer constant; false for other nodes or a
// number that is not whole.
bool integralValue(const ParseNode* node, int32_t& value);

// Turns the node into a leaf of the kind (children destroyed, positions
// kept) with the value type.
void becomeLeaf(ParseNode* node, int16_t kind, int16_t type);
// Turns the node into a field node holding one reference on the field.
void becomeField(ParseNode* node, FieldDefinition* field);
// Puts a node of the kind and type over the node in the slot, with its
// positions; false when out of memory.
bool wrapNode(NodeSlot slot, int16_t kind, int16_t type);
// Replaces a node in its slot by its first child and destroys the node.
void unwrapNode(NodeSlot slot);
