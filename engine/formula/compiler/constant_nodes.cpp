/*
 * Rewrites parse nodes in place or through the slot that holds them, so the parent's link stays
 * right while its child is converted, wrapped or unwrapped.
 */
#include "engine/formula/compiler/constant_nodes.h"

#include <cmath>

#include "engine/formula/formula_value_type.h"
#include "engine/report/field_definition.h"

// For a, b, c the tree is link(a, link(b, c)): the loop counts a and b, and c, which has no link
// of its own, makes 3. With capacity 2 only a and b are stored and the answer is still 3.
int16_t argumentSlots(NodeSlot list, NodeSlot* slots, int16_t capacity) {
  int16_t count = 0;
  NodeSlot at = list;
  while (at && at->kind == kNodeArgumentLink) {
    if (count < capacity) slots[count] = NodeSlot::firstOf(at.get());
    ++count;
    at = NodeSlot::secondOf(at.get());
  }
  if (!at) return count;
  if (count < capacity) slots[count] = at;
  return static_cast<int16_t>(count + 1);
}

bool integralValue(const ParseNode* node, int32_t& value) {
  if (!node) return false;
  if (node->kind == kNodeInteger) {
    value = node->value.integer;
    return true;
  }
  if (node->kind != kNodeNumber) return false;
  // Number constants are held times 100: 300 gives 3, while 250 gives 2.5 and is refused. The
  // range is tested before the cast, which is undefined for a double outside int32_t.
  double whole = node->value.number / 100;
  if (!std::isfinite(whole) || whole != std::trunc(whole) || whole < -2147483648.0 || whole > 2147483647.0) {
    return false;
  }
  value = static_cast<int32_t>(whole);
  return true;
}

void becomeLeaf(ParseNode* node, int16_t kind, int16_t type) {
  node->resetAs(kind);
  node->valueType = type;
  node->valueLength = 0;
}

void becomeField(ParseNode* node, FieldDefinition* field) {
  becomeLeaf(node, kNodeField, kFormulaUntyped);
  field->addRef();
  node->value.field = field;
}

bool wrapNode(NodeSlot slot, int16_t kind, int16_t type) {
  ParseNode* inner = slot.get();
  auto* outer = new ParseNode(kind, inner->start, inner->end);
  if (!outer) return false;
  outer->valueType = type;
  outer->valueLength = inner->valueLength;
  slot.set(nullptr);
  outer->setFirst(inner);
  slot.set(outer);
  return true;
}

void unwrapNode(NodeSlot slot) {
  ParseNode* outer = slot.get();
  // Taking the child out first keeps it from being destroyed with the outer node.
  ParseNode* inner = outer->takeFirst();
  slot.set(inner);
  destroyParseTree(outer);
}
