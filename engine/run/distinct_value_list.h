#pragma once
// The distinct values a distinct count has seen, as a singly linked list
// (newest first). A node holds a double (numeric values), a 16-bit word
// (booleans), a 32-bit word (dates) or its own copy of a text.
#include <cstdint>

class DistinctValueList {
 public:
  enum Kind : int16_t { kNumber, kWord, kLongWord, kText };

  DistinctValueList() = default;
  ~DistinctValueList();
  DistinctValueList(const DistinctValueList&) = delete;
  DistinctValueList& operator=(const DistinctValueList&) = delete;

  // Each adds the value unless an equal one is held: 1, or 0 when memory
  // runs out. Texts are equal when the string compare gives 0.
  int16_t addNumber(double number);
  int16_t addWord(uint16_t word);
  int16_t addLongWord(uint32_t word);
  int16_t addText(const char* text);
  uint32_t size() const { return size_; }

 private:
  struct Node {
    Node* next = nullptr;
    Kind kind = kNumber;
    double number = 0;
    uint32_t word = 0;
    char* text = nullptr;
    bool isEqual(const Node& other) const;
  };

  int16_t addValue(Kind kind, double number, uint32_t word);
  // Puts the node at the head unless an equal one is held (then frees it).
  int16_t addNode(Node* node);

  Node* head_ = nullptr;
  uint32_t size_ = 0;
};
