/*
 * Records a chain's nodes from the head down, so a walk can climb back up it by index.
 */
#include "engine/formula/compiler/parse_chain.h"

ParseChain::ParseChain(ParseNode* head) {
  for (ParseNode* node = head; node; node = node->first()) {
    nodes_.push_back(node);
    if (!continuesChain(node)) break;
  }
}

NodeSlot ParseChain::slotOf(size_t index, NodeSlot headSlot) const {
  return index == 0 ? headSlot : NodeSlot::firstOf(nodes_[index - 1]);
}
