/*
 * Builds, links and frees parse tree nodes, where the kind decides which member of the value union
 * is in use. A constructor or fromToken makes a node, setFirst and setSecond hang children on it
 * and recompute its height, and takeFirst and takeSecond hand a child back to the caller. Freeing
 * also goes by kind, so the kind must not change while the node still owns text, a field reference
 * or children. Children are freed through destroyParseTree, which relinks nodes in a loop.
 */
#include "engine/formula/compiler/parse_node.h"

#include <algorithm>

#include "engine/foundation/string_helpers.h"
#include "engine/report/field_definition.h"
#include "platform/kernel/memory.h"

// A kind missing from this list counts as holding children, so its value is then read and
// destroyed as two node pointers.
bool isLeafNodeKind(int16_t kind) {
  switch (kind) {
    case kNodeNumber:
    case kNodeBoolean:
    case kNodeString:
    case kNodeField:
    case kNodeFunctionName:
    case kNodeWord:
    case kNodeVariable:
    case kNodeInteger:
    case kNodeDate:
    case kNodeIntegerRange:
    case kNodeDateRange:
      return true;
    default:
      return false;
  }
}

namespace {

// The left-nested level an operator belongs to; 0 for a node that makes
// no chain.
int chainLevel(int16_t kind) {
  switch (kind) {
    case kNodeSequence: return 1;
    case kNodeOr: return 2;
    case kNodeAnd: return 3;
    case kNodePlus:
    case kNodeMinus: return 4;
    case kNodeMultiply:
    case kNodeDivide:
    case kNodePercent: return 5;
    case kNodeSubscript: return 6;
    default: return 0;
  }
}

bool ownsText(int16_t kind) { return kind == kNodeString || kind == kNodeWord || kind == kNodeVariable; }

// Deletes a node that holds no children any more.
void deleteAlone(ParseNode* node) {
  // The destructor would otherwise destroy the second child, which destroyParseTree goes on to
  // visit.
  if (node->holdsChildren()) node->value.children = {nullptr, nullptr};
  delete node;
}

}  // namespace

bool continuesChain(const ParseNode* node) {
  const ParseNode* child = node ? node->first() : nullptr;
  if (!child) return false;
  const int level = chainLevel(node->kind);
  // Level 0 must be ruled out first, or two nested calls, both level 0, would pass for a chain.
  return level != 0 && chainLevel(child->kind) == level;
}

bool continuesList(const ParseNode* node) {
  if (!node || node->kind != kNodeArgumentLink) return false;
  const ParseNode* rest = node->second();
  return rest && rest->kind == kNodeArgumentLink;
}

void* ParseNode::operator new(size_t size) noexcept { return plat::heapAlloc(size); }

void ParseNode::operator delete(void* block) noexcept { plat::heapFree(block); }

ParseNode::ParseNode(int16_t nodeKind, uint16_t startAt, uint16_t endAt) : kind(nodeKind), start(startAt), end(endAt) {
  value.children = {nullptr, nullptr};
}

ParseNode::~ParseNode() { releaseValue(); }

void ParseNode::releaseValue() {
  if (holdsChildren()) {
    ParseNode* one = value.children.first;
    ParseNode* two = value.children.second;
    value.children = {nullptr, nullptr};
    destroyParseTree(one);
    destroyParseTree(two);
    return;
  }
  if (ownsText(kind)) {
    plat::heapFree(value.text);
    value.text = nullptr;
  } else if (kind == kNodeField && value.field) {
    FieldDefinition* field = value.field;
    value.field = nullptr;
    field->release();
  }
}

ParseNode* ParseNode::fromToken(const FormulaToken& token) {
  auto* node = new ParseNode(token.kind, token.start, token.end);
  if (!node) return nullptr;
  node->valueType = token.valueType;
  node->valueLength = token.valueLength;
  if (ownsText(token.kind)) {
    // A null token text is copied as an empty string, so null here can only mean that memory ran
    // out.
    node->value.text = duplicateString(token.value.text ? token.value.text : "");
    if (!node->value.text) {
      delete node;
      return nullptr;
    }
    return node;
  }
  node->value = token.value;
  if (token.kind == kNodeField && token.value.field) token.value.field->addRef();
  // The token's value was copied whole, so the child pointers are cleared before anything can
  // follow or destroy them.
  if (node->holdsChildren()) node->value.children = {nullptr, nullptr};
  return node;
}

void ParseNode::setFirst(ParseNode* child) {
  // Writing children into a leaf would overwrite its value in the union, so the call changes
  // nothing and the child stays with the caller.
  if (!holdsChildren()) return;
  value.children.first = child;
  refreshHeight();
}

void ParseNode::setSecond(ParseNode* child) {
  if (!holdsChildren()) return;
  value.children.second = child;
  refreshHeight();
}

ParseNode* ParseNode::takeFirst() {
  ParseNode* child = first();
  // Emptying the slot passes ownership to the caller: destroying this node later leaves the child
  // alive.
  setFirst(nullptr);
  return child;
}

ParseNode* ParseNode::takeSecond() {
  ParseNode* child = second();
  setSecond(nullptr);
  return child;
}

const char* ParseNode::text() const { return ownsText(kind) ? value.text : nullptr; }

void ParseNode::resetAs(int16_t newKind) {
  // Must run before the kind changes, because the old kind tells what there is to free.
  releaseValue();
  kind = newKind;
  value.children = {nullptr, nullptr};
  height = 1;
}

void ParseNode::refreshHeight() {
  if (!holdsChildren()) {
    height = 1;
    return;
  }
  // Stops at the largest 16-bit value, since wrapping to 0 would make a very deep tree look
  // shallow.
  auto above = [](uint16_t below) { return below == UINT16_MAX ? below : static_cast<uint16_t>(below + 1); };
  const ParseNode* one = value.children.first;
  const ParseNode* two = value.children.second;
  height = 1;
  // In a + b + c the lower "+" has height 2 and the upper one stays at 2; in a + b * c the "*" is
  // a second child of height 2, so the "+" gets 3. Nodes above this one are not updated.
  if (one) height = continuesChain(this) ? std::max<uint16_t>(one->height, 2) : above(one->height);
  if (two) height = std::max(height, continuesList(this) ? std::max<uint16_t>(two->height, 2) : above(two->height));
}

// Rotates first children up into the chain of second children, so every
// node is deleted once it has no first child; the whole rest of the tree
// always hangs below the node in hand.
void destroyParseTree(ParseNode* root) {
  ParseNode* node = root;
  while (node) {
    if (!node->holdsChildren()) {
      delete node;
      return;
    }
    ParseNode* left = node->value.children.first;
    if (left && !left->holdsChildren()) {
      node->value.children.first = nullptr;
      delete left;
      continue;
    }
    if (left) {
      // For (a + b) + c, the upper "+" takes b as its first child and becomes the second child of
      // the lower "+". Then a, the lower "+", b, the upper "+" and c are deleted in that order.
      node->value.children.first = left->value.children.second;
      left->value.children.second = node;
      node = left;
      continue;
    }
    ParseNode* right = node->value.children.second;
    deleteAlone(node);
    node = right;
  }
}
