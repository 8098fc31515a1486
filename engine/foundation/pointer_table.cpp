/*
 * Keeps a table as a list of row arrays that it owns, while the objects in the cells are only
 * borrowed. Each new row is filled with null cells up to the current column count, so its cells
 * can be addressed at once. With no rows left to measure, the width comes from a separate count.
 */
#include "engine/foundation/pointer_table.h"

#include <algorithm>
#include <new>

#include "platform/kernel/memory.h"

PointerTable::PointerTable(int rows, int columns) : columnsWithoutRows_(std::max(columns, 0)) {
  for (int r = 0; r < rows; ++r) {
    PointerArray* cells = newRow(columnsWithoutRows_);
    // Stops at the first row that cannot be made, so the table may have fewer rows than asked for;
    // rowCount tells.
    if (cells == nullptr) break;
    rows_.add(cells);
  }
}

PointerTable::~PointerTable() {
  for (int r = rowCount() - 1; r >= 0; --r) removeRow(r);
}

PointerArray* PointerTable::newRow(int columns) const {
  if (!plat::allocationAllowed()) return nullptr;
  auto* cells = new (std::nothrow) PointerArray(std::min(columns, plat::Array::kMaxEntries), 8);
  if (cells == nullptr) return nullptr;
  for (int c = 0; c < columns; ++c) cells->add(nullptr);
  return cells;
}

int PointerTable::columnCount() const { return rowCount() == 0 ? columnsWithoutRows_ : rowAt(0)->count(); }

plat::Object* PointerTable::at(int row, int column) const { return rowAt(row)->at(column); }

void PointerTable::setAt(plat::Object* element, int row, int column) {
  PointerArray* cells = rowAt(row);
  cells->removeAt(column, false);
  cells->addAt(element, column);
}

bool PointerTable::insertRow(int index) {
  if (index < 0 || index > rowCount()) return false;
  PointerArray* cells = newRow(columnCount());
  if (cells == nullptr) return false;
  rows_.addAt(cells, index);
  return true;
}

bool PointerTable::insertColumn(int index) {
  if (rowCount() == 0) {
    if (index >= 0 && index <= columnsWithoutRows_) ++columnsWithoutRows_;
    return true;
  }
  for (int r = 0; r < rowCount(); ++r) rowAt(r)->addAt(nullptr, index);
  return true;
}

void PointerTable::removeRow(int index) {
  if (index < 0 || index >= rowCount()) return;
  // The last row takes the width with it, so it is saved first: removing the only row of a 1 by 5
  // table leaves columnCount at 5.
  if (rowCount() == 1) columnsWithoutRows_ = columnCount();
  rowAt(index)->detachAll();
  rows_.removeAt(index, true);
}

void PointerTable::removeColumn(int index) {
  if (rowCount() == 0) {
    if (index >= 0 && index < columnsWithoutRows_) --columnsWithoutRows_;
    return;
  }
  for (int r = 0; r < rowCount(); ++r) rowAt(r)->removeAt(index, false);
}
