#pragma once
// The evaluator's value stack of 60 cell pointers, the recycling of cells,
// text buffers and element lists, and the error record of the evaluation.
//
// Nothing a cell uses goes back to the heap before the stack is destroyed:
// freed cells, 255-byte text buffers and element lists of up to 24 entries
// wait on free lists for the next evaluation, so that a warm evaluator needs
// no heap traffic per record.
#include <cstdint>
#include <cstring>

#include "engine/formula/formula_error_info.h"
#include "engine/formula/runtime/value_cell.h"

class ValueStack {
 public:
  // The larger of the array literal's 24 elements and 50, plus 10.
  static constexpr int kEntries = (kMaxArrayLiteral > 50 ? kMaxArrayLiteral : 50) + 10;

  explicit ValueStack(FormulaErrorInfo* errors) : errors_(errors) {}
  // Frees the cells left on the stack, the stack, and every free cell,
  // text buffer and element list.
  ~ValueStack();
  ValueStack(const ValueStack&) = delete;
  ValueStack& operator=(const ValueStack&) = delete;

  // Allocates the zero-filled entries; false when out of memory.
  bool allocate();
  bool isAllocated() const { return entries_ != nullptr; }

  // Top -1 and entry 0 null. Call clear first: nothing is freed here.
  void reset() {
    top_ = -1;
    if (entries_) entries_[0] = nullptr;
  }
  // Pops and frees every cell.
  void clear() {
    while (top_ >= 0) freeCell(pop());
    if (entries_) entries_[0] = nullptr;
  }
  int16_t top() const { return top_; }
  int16_t depth() const { return static_cast<int16_t>(top_ + 1); }
  // The entry at the index (0 is the bottom), null when none.
  ValueCell* entry(int index) const {
    if (!entries_ || index < 0 || index > top_) return nullptr;
    return entries_[index];
  }
  // The top cell taken off the stack; null when the stack is empty (bad
  // code only).
  ValueCell* pop() {
    if (top_ < 0) return nullptr;
    ValueCell* cell = entries_[top_];
    entries_[top_] = nullptr;
    --top_;
    return cell;
  }
  ValueCell* peek() const { return top_ >= 0 ? entries_[top_] : nullptr; }
  // The cell below the top; null when the stack holds fewer than two.
  ValueCell* peekBelow() const { return top_ >= 1 ? entries_[top_ - 1] : nullptr; }
  // Pops and frees the top cell, for an operation that leaves its result
  // in the cell below.
  void dropTop() { freeCell(pop()); }
  // The two top cells become one boolean of the truth in the lower cell's
  // place (what that cell owned goes back): the result of a comparison made
  // where its operands stand, without taking them off.
  void collapseToBoolean(bool truth) {
    dropTop();
    ValueCell& cell = *entries_[top_];
    if (!ownsNothing(cell.kind)) freeOwnedParts(cell);
    clearPayload(cell);
    cell.kind = kCellBoolean;
    cell.boolean = truth ? 1 : 0;
  }
  // Sets the one null entry a value formula leaves when a value is missing.
  void setSingleNullEntry();

  // A cleared cell of the kind. A string gets an empty text buffer and the
  // width n (low 8 bits), an array room for n elements (all null). Null
  // when out of memory, or with 851 recorded for a kind outside 1-9.
  //
  // Cells that own nothing come straight off the free list here; the rest
  // take the long way.
  ValueCell* allocateCell(int16_t kind, int n = 0) {
    if (!freeCells_ || !isValidCellKind(kind) || kind == kCellArray) return makeCell(kind, n);
    if (kind == kCellString && !freeTexts_) return makeCell(kind, n);
    ValueCell* cell = freeCells_;
    freeCells_ = cell->nextFree;
    clearPayload(*cell);
    cell->kind = kind;
    if (kind == kCellString) {
      cell->text.buffer = takeTextBuffer();
      cell->text.buffer[0] = 0;
      cell->text.width = static_cast<uint16_t>(n & 0xff);
    }
    return cell;
  }
  // Back to the free list with everything it owns; null is ignored.
  void freeCell(ValueCell* cell) {
    if (!cell) return;
    if (!ownsNothing(cell->kind)) {
      freeOwnedParts(*cell);
    }
    cell->kind = kCellFree;
    cell->nextFree = freeCells_;
    freeCells_ = cell;
  }

  // Pushes the cell; on a full stack the cell is freed, 842 recorded and
  // the result is false.
  bool pushCell(ValueCell* cell) {
    if (!cell) return false;
    if (!entries_ || top_ + 1 >= kEntries) return refuseCell(cell);
    entries_[++top_] = cell;
    return true;
  }
  // Whether n more cells can be pushed.
  bool hasRoomFor(int n) const { return entries_ && top_ + n < kEntries; }
  bool pushNumeric(int16_t kind, double value) {
    ValueCell* cell = allocateCell(kind);
    if (!cell) return false;
    cell->number = value;
    return pushCell(cell);
  }
  bool pushNumber(double value) { return pushNumeric(kCellNumber, value); }
  bool pushCurrency(double value) { return pushNumeric(kCellCurrency, value); }
  bool pushLong(int32_t value);
  bool pushBoolean(int16_t value) {
    ValueCell* cell = allocateCell(kCellBoolean);
    if (!cell) return false;
    cell->boolean = value;
    return pushCell(cell);
  }
  bool pushDate(int32_t dayNumber);
  // A text of 255 or more characters records 839. The width is the given
  // one, or the length + 1 when 0.
  bool pushString(const char* text, uint16_t width = 0);
  // The same for a text whose length is known (no terminator needed).
  bool pushText(const char* text, size_t length, uint16_t width = 0);
  // A range of the two cells (owned from here on, freed on failure); its
  // bound kind is the low cell's kind.
  bool pushRange(ValueCell* low, ValueCell* high);
  // Pops n cells into a new array, the first in source order becoming the
  // first element; the element kind is that of the first element.
  bool pushArray(int count);
  bool pushReference(FormulaVariable* variable);

  // Keeps the first message of an evaluation: a later one changes nothing.
  void recordError(uint16_t id, const char* extraText = nullptr);
  bool hasError() const { return errors_ && errors_->hasMessage(); }
  FormulaErrorInfo* errorInfo() const { return errors_; }

  // Cells made from the heap so far (tests watch that a warm stack makes
  // no more).
  uint32_t cellsAllocated() const { return cellsAllocated_; }

 private:
  // Kinds whose cell holds no text buffer, bound cells or element list.
  static bool ownsNothing(int16_t kind) { return kind != kCellString && kind != kCellRange && kind != kCellArray; }
  // Every byte of the payload, so that no cell shows what its previous
  // use left.
  static void clearPayload(ValueCell& cell) { std::memset(static_cast<void*>(&cell.range), 0, sizeof cell.range); }
  // allocateCell for every case: a bad kind, an empty free list, a cell
  // that owns a buffer or list.
  ValueCell* makeCell(int16_t kind, int n);
  void freeOwnedParts(ValueCell& cell);
  bool refuseCell(ValueCell* cell);
  // A recycled text buffer, else one from the heap (null when out of
  // memory).
  char* takeTextBuffer() {
    if (!freeTexts_) return newTextBuffer();
    char* buffer = freeTexts_;
    std::memcpy(&freeTexts_, buffer, sizeof freeTexts_);
    return buffer;
  }
  char* newTextBuffer();
  void giveTextBuffer(char* buffer);
  ValueCell** takeElementList(int count);
  void giveElementList(ValueCell** list, int count);

  ValueCell** entries_ = nullptr;
  int16_t top_ = -1;
  ValueCell* freeCells_ = nullptr;
  char* freeTexts_ = nullptr;
  ValueCell** freeLists_ = nullptr;  // element lists of kMaxArrayLiteral entries
  FormulaErrorInfo* errors_;
  uint32_t cellsAllocated_ = 0;
};
