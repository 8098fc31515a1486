#pragma once
// The operands of one opcode or built-in call, popped off the value stack
// in source order (the last one was on top). Whatever is not handed on is
// freed when the holder goes, so every exit path of an operation frees its
// operands, as the evaluator's rules ask, before the next one runs.
#include "engine/formula/runtime/value_stack.h"

class PoppedCells {
 public:
  static constexpr int kMaxCells = 3;

  // Pops `count` cells (at most kMaxCells; the caller checks the depth).
  PoppedCells(ValueStack& stack, int count) : stack_(stack), count_(count > kMaxCells ? kMaxCells : count) {
    for (int i = count_ - 1; i >= 0; --i) cells_[i] = stack.pop();
  }
  ~PoppedCells() { release(); }
  PoppedCells(const PoppedCells&) = delete;
  PoppedCells& operator=(const PoppedCells&) = delete;

  int count() const { return count_; }
  // Cell i in source order; null when it was not given.
  ValueCell* operator[](int i) const { return i < count_ ? cells_[i] : nullptr; }
  // True when cell i is there and of the kind.
  bool is(int i, int16_t kind) const { return (*this)[i] && cells_[i]->kind == kind; }
  bool isNumeric(int i) const { return (*this)[i] && isNumericCellKind(cells_[i]->kind); }
  // Hands the cell on: it is no longer freed here.
  ValueCell* take(int i) {
    ValueCell* cell = cells_[i];
    cells_[i] = nullptr;
    return cell;
  }
  void release() {
    for (ValueCell*& cell : cells_) {
      stack_.freeCell(cell);
      cell = nullptr;
    }
  }
  // Frees the cells, then records the message (0: none): false for the
  // caller to return.
  bool fail(uint16_t message) {
    release();
    if (message) stack_.recordError(message);
    return false;
  }
  // Frees the other cells and pushes cell i as the result.
  bool pushBack(int i) {
    ValueCell* cell = take(i);
    release();
    return stack_.pushCell(cell);
  }
  // The result in cell i, which takes the kind and the value.
  bool pushNumeric(int i, int16_t kind, double value);

 private:
  ValueStack& stack_;
  int count_;
  ValueCell* cells_[kMaxCells] = {};
};
