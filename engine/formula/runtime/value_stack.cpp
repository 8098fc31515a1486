/*
 * Holds the heap-bound and less frequent half of the evaluator's stack: setup, teardown, the slow
 * way to make a cell, and the typed pushes. A push method takes a cell from the free list or the
 * heap, fills it and hands it to pushCell; freeing a cell sends its parts back through
 * freeOwnedParts. The three free lists are threaded through the memory of the things they hold, so
 * they need no storage of their own. Failures come back as false or null, and some also leave a
 * message in the shared error record.
 */
#include "engine/formula/runtime/value_stack.h"

#include <cstring>
#include <new>

#include "engine/formula/formula_error_info.h"
#include "engine/formula/formula_messages.h"
#include "platform/kernel/memory.h"

ValueStack::~ValueStack() {
  // Clearing comes first because it moves the remaining cells and their parts onto the free lists
  // that the loops below empty.
  if (entries_) clear();
  plat::heapFree(entries_);
  while (freeCells_) {
    ValueCell* next = freeCells_->nextFree;
    freeCells_->~ValueCell();
    plat::heapFree(freeCells_);
    freeCells_ = next;
  }
  while (freeTexts_) {
    char* next;
    // The link to the next buffer sits in the first bytes of this one, so it has to be read before
    // the buffer is freed.
    std::memcpy(&next, freeTexts_, sizeof next);
    plat::heapFree(freeTexts_);
    freeTexts_ = next;
  }
  while (freeLists_) {
    ValueCell** next = reinterpret_cast<ValueCell**>(freeLists_[0]);
    plat::heapFree(freeLists_);
    freeLists_ = next;
  }
}

bool ValueStack::allocate() {
  // A repeated call returns before reset, so cells already on the stack stay there.
  if (entries_) return true;
  entries_ = static_cast<ValueCell**>(plat::heapAlloc(kEntries * sizeof(ValueCell*)));
  if (!entries_) return false;
  std::memset(entries_, 0, kEntries * sizeof(ValueCell*));
  reset();
  return true;
}

// Leaves a depth of 1 with a null cell, which depth tells apart from an empty stack though pop
// gives null for both. Entry 0 is overwritten without being freed, so the stack must be allocated
// and cleared beforehand.
void ValueStack::setSingleNullEntry() {
  top_ = 0;
  entries_[0] = nullptr;
}

char* ValueStack::newTextBuffer() { return static_cast<char*>(plat::heapAlloc(kCellTextSize)); }

void ValueStack::giveTextBuffer(char* buffer) {
  if (!buffer) return;
  std::memcpy(buffer, &freeTexts_, sizeof freeTexts_);
  freeTexts_ = buffer;
}

// Lists of up to 24 entries (every array of the code) are recycled; larger
// ones, which only user functions return, come from the heap each time.
ValueCell** ValueStack::takeElementList(int count) {
  // Null for a count of 0 is no failure; makeCell checks n > 0 before it reads null as out of
  // memory.
  if (count <= 0) return nullptr;
  if (count <= kMaxArrayLiteral && freeLists_) {
    ValueCell** list = freeLists_;
    freeLists_ = reinterpret_cast<ValueCell**>(list[0]);
    // This also wipes the free-list link in slot 0, which would otherwise pass for an element
    // cell.
    std::memset(list, 0, kMaxArrayLiteral * sizeof(ValueCell*));
    return list;
  }
  // Small lists get full size so that any later small array can reuse them: a count of 3 takes 24
  // slots, a count of 30 takes 30.
  const int room = count <= kMaxArrayLiteral ? kMaxArrayLiteral : count;
  auto* list = static_cast<ValueCell**>(plat::heapAlloc(room * sizeof(ValueCell*)));
  if (list) std::memset(list, 0, room * sizeof(ValueCell*));
  return list;
}

// The count must be the one the list was taken with, since it alone decides between the heap and
// the free list.
void ValueStack::giveElementList(ValueCell** list, int count) {
  if (!list) return;
  if (count > kMaxArrayLiteral) {
    plat::heapFree(list);
    return;
  }
  list[0] = reinterpret_cast<ValueCell*>(freeLists_);
  freeLists_ = list;
}

ValueCell* ValueStack::makeCell(int16_t kind, int n) {
  if (!isValidCellKind(kind)) {
    recordError(kMsgFormulaCodeError);
    return nullptr;
  }
  ValueCell* cell = freeCells_;
  if (cell) {
    freeCells_ = cell->nextFree;
  } else {
    void* memory = plat::heapAlloc(sizeof(ValueCell));
    if (!memory) return nullptr;
    cell = new (memory) ValueCell();
    ++cellsAllocated_;
  }
  clearPayload(*cell);
  cell->kind = kind;
  switch (kind) {
    case kCellString:
      cell->text.buffer = takeTextBuffer();
      if (!cell->text.buffer) break;
      cell->text.buffer[0] = 0;
      cell->text.width = static_cast<uint16_t>(n & 0xff);
      return cell;
    case kCellArray:
      // The count is kept in 8 bits; 256 would be stored as 0 and its elements would never be
      // freed.
      if (n < 0 || n > 255) break;
      cell->array.count = static_cast<uint8_t>(n);
      cell->array.elements = takeElementList(n);
      if (n > 0 && !cell->array.elements) break;
      return cell;
    default:
      return cell;
  }
  // Out of memory for what the cell owns: the bare cell goes back.
  cell->kind = kCellNumber;
  freeCell(cell);
  return nullptr;
}

// Works by the cell's kind, so it must run before the kind is changed. Bounds and elements go
// through freeCell, which comes back here for nested ones and ignores null.
void ValueStack::freeOwnedParts(ValueCell& cell) {
  switch (cell.kind) {
    case kCellString:
      giveTextBuffer(cell.text.buffer);
      break;
    case kCellRange:
      freeCell(cell.range.low);
      freeCell(cell.range.high);
      break;
    case kCellArray:
      for (int i = 0; i < cell.array.count; ++i) freeCell(cell.array.elements[i]);
      giveElementList(cell.array.elements, cell.array.count);
      break;
    default:
      break;
  }
}

bool ValueStack::refuseCell(ValueCell* cell) {
  freeCell(cell);
  recordError(kMsgFormulaTooComplex);
  return false;
}

bool ValueStack::pushLong(int32_t value) {
  ValueCell* cell = allocateCell(kCellLong);
  if (!cell) return false;
  cell->longValue = value;
  return pushCell(cell);
}

bool ValueStack::pushDate(int32_t dayNumber) {
  ValueCell* cell = allocateCell(kCellDate);
  if (!cell) return false;
  cell->date = dayNumber;
  return pushCell(cell);
}

bool ValueStack::pushString(const char* text, uint16_t width) {
  if (!text) text = "";
  // The scan stops at the buffer size, a length pushText already refuses, so an overlong text is
  // not read to its end.
  return pushText(text, strnlen(text, kCellTextSize), width);
}

bool ValueStack::pushText(const char* text, size_t length, uint16_t width) {
  if (length > kMaxCellTextLength) {
    recordError(kMsgStringResultTooLong);
    return false;
  }
  if (width == 0) width = static_cast<uint16_t>(length + 1);
  ValueCell* cell = allocateCell(kCellString, width);
  if (!cell) return false;
  std::memcpy(cell->text.buffer, text, length);
  cell->text.buffer[length] = 0;
  // allocateCell kept just the low 8 bits of the width, so it is set again here: 300 becomes the
  // buffer size, not 44.
  cell->text.width = width > kCellTextSize ? kCellTextSize : width;
  return pushCell(cell);
}

// Both cells are taken over on every path; if one is null, the other is still freed.
bool ValueStack::pushRange(ValueCell* low, ValueCell* high) {
  ValueCell* cell = low && high ? allocateCell(kCellRange) : nullptr;
  if (!cell) {
    freeCell(low);
    freeCell(high);
    return false;
  }
  cell->range.boundKind = low->kind;
  cell->range.low = low;
  cell->range.high = high;
  return pushCell(cell);
}

bool ValueStack::pushArray(int count) {
  if (count < 0 || count > 255 || count > depth()) {
    recordError(kMsgFormulaCodeError);
    return false;
  }
  // The array is made before anything is popped, so a failure here leaves the operands on the
  // stack.
  ValueCell* cell = allocateCell(kCellArray, count);
  if (!cell) return false;
  // The top of the stack is the last element, hence the backward fill: a count of 3 fills slots 2,
  // 1, 0.
  for (int i = count - 1; i >= 0; --i) cell->array.elements[i] = pop();
  cell->array.elementKind = count > 0 ? cell->array.elements[0]->kind : kCellFree;
  return pushCell(cell);
}

bool ValueStack::pushReference(FormulaVariable* variable) {
  ValueCell* cell = allocateCell(kCellReference);
  if (!cell) return false;
  // Just the pointer is kept; freeing the cell leaves the variable alone.
  cell->reference = variable;
  return pushCell(cell);
}

void ValueStack::recordError(uint16_t id, const char* extraText) {
  if (!errors_ || errors_->hasMessage()) return;
  errors_->messageId = id;
  errors_->setExtraText(extraText);
}
