#pragma once
// A place in a parse tree that holds a node: the root pointer of a tree or
// one child of a node. The checker rewrites the tree through slots, so a
// node can be wrapped in a conversion or replaced by a constant in place.
#include "engine/formula/compiler/parse_node.h"

class NodeSlot {
 public:
  NodeSlot() = default;
  explicit NodeSlot(ParseNode*& root) : root_(&root) {}
  NodeSlot(ParseNode* parent, bool second) : parent_(parent), second_(second) {}
  static NodeSlot firstOf(ParseNode* parent) { return NodeSlot(parent, false); }
  static NodeSlot secondOf(ParseNode* parent) { return NodeSlot(parent, true); }

  ParseNode* get() const {
    if (root_) return *root_;
    if (!parent_) return nullptr;
    return second_ ? parent_->second() : parent_->first();
  }
  // Puts a node in the slot; the node held before is neither destroyed
  // nor detached from anything else.
  void set(ParseNode* node) const {
    if (root_) {
      *root_ = node;
    } else if (second_) {
      parent_->setSecond(node);
    } else {
      parent_->setFirst(node);
    }
  }
  explicit operator bool() const { return get() != nullptr; }
  ParseNode* operator->() const { return get(); }

 private:
  ParseNode** root_ = nullptr;
  ParseNode* parent_ = nullptr;
  bool second_ = false;
};
