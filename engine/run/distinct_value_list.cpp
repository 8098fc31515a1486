/*
 * Collects distinct values by building a node for each value given and letting addNode compare it
 * with the held ones. addNode takes ownership of the node and either links or frees it, so no
 * caller may touch it afterwards. Adding a new value walks the whole list, so its cost grows with
 * the number held.
 */
#include "engine/run/distinct_value_list.h"

#include <cstring>
#include <new>

#include "engine/foundation/field_value_compare.h"

DistinctValueList::~DistinctValueList() {
  while (head_) {
    Node* next = head_->next;
    delete[] head_->text;
    delete head_;
    head_ = next;
  }
}

bool DistinctValueList::Node::isEqual(const Node& other) const {
  // Kinds are compared first, so word 1 and long word 1 count as two values, and only the member
  // that the kind uses is read.
  if (kind != other.kind) return false;
  switch (kind) {
    case kNumber: return number == other.number;
    case kText: return compareStringValues(text, other.text, 0xFFFF, 0, 0) == 0;
    default: return word == other.word;
  }
}

int16_t DistinctValueList::addNode(Node* node) {
  for (Node* held = head_; held; held = held->next) {
    if (held->isEqual(*node)) {
      delete[] node->text;
      delete node;
      // A duplicate also gives 1: the result tells that memory sufficed, not that size_ grew.
      return 1;
    }
  }
  node->next = head_;
  head_ = node;
  ++size_;
  return 1;
}

int16_t DistinctValueList::addValue(Kind kind, double number, uint32_t word) {
  Node* node = new (std::nothrow) Node;
  if (!node) return 0;
  node->kind = kind;
  node->number = number;
  node->word = word;
  return addNode(node);
}

int16_t DistinctValueList::addNumber(double number) { return addValue(kNumber, number, 0); }

int16_t DistinctValueList::addWord(uint16_t word) { return addValue(kWord, 0, word); }

int16_t DistinctValueList::addLongWord(uint32_t word) { return addValue(kLongWord, 0, word); }

int16_t DistinctValueList::addText(const char* text) {
  Node* node = new (std::nothrow) Node;
  if (!node) return 0;
  size_t length = std::strlen(text);
  node->kind = kText;
  node->text = new (std::nothrow) char[length + 1];
  if (!node->text) {
    delete node;
    return 0;
  }
  std::memcpy(node->text, text, length + 1);
  return addNode(node);
}
