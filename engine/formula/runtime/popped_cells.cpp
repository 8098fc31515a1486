/*
 * Stores a finite result in an operand cell and pushes it, or fails with the overflow message.
 */
#include "engine/formula/runtime/popped_cells.h"

#include <cmath>

#include "engine/formula/formula_messages.h"

bool PoppedCells::pushNumeric(int i, int16_t kind, double value) {
  if (!std::isfinite(value)) return fail(kMsgNumericOverflow);
  ValueCell* cell = take(i);
  cell->kind = kind;
  cell->number = value;
  release();
  return stack_.pushCell(cell);
}
