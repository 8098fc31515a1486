#pragma once
// The nodes of a left-nested chain (continuesChain, parse_node.h), so that
// a walk follows the chain in a loop instead of by recursion: a + b + c
// holds its first "+" as the first child of the second, and a chain of
// thousands of terms would otherwise take a stack frame per term.
//
// Walks visit the chain as the recursion would: the lowest node's first
// child, then from the lowest node up each node's second child and the
// node itself.
#include <cstddef>
#include <vector>

#include "engine/formula/compiler/node_slot.h"
#include "engine/formula/compiler/parse_node.h"

class ParseChain {
 public:
  // The node and, while continuesChain holds, its first child; a node that
  // heads no chain gives a chain of itself alone.
  explicit ParseChain(ParseNode* head);

  size_t size() const { return nodes_.size(); }
  // 0 is the head, size() - 1 the lowest node.
  ParseNode* at(size_t index) const { return nodes_[index]; }
  ParseNode* lowest() const { return nodes_.back(); }
  // The slot that holds the node at the index: the head's slot for the
  // head, else the first child of the node above it.
  NodeSlot slotOf(size_t index, NodeSlot headSlot) const;

 private:
  std::vector<ParseNode*> nodes_;
};

// Gives each element slot of a list (an argument list or an array's
// elements, continuesList in parse_node.h) to the visit in source order, in
// a loop: a list of thousands of elements takes no stack frame per element.
// Stops at the first visit that answers false. A list of one element is
// the element's own slot.
template <class Visit>
bool visitListElements(NodeSlot list, Visit visit) {
  ParseNode* link = list.get();
  if (!link || link->kind != kNodeArgumentLink) return visit(list);
  for (;;) {
    if (!visit(NodeSlot::firstOf(link))) return false;
    if (!continuesList(link)) return visit(NodeSlot::secondOf(link));
    link = link->second();
  }
}
