#pragma once
// A two-dimensional table of object pointers: a list of rows, each row a
// PointerArray of cells. The table never destroys cell objects; its owner
// destroys them before the table goes.
#include <cstdint>

#include "engine/foundation/linked_object.h"
#include "engine/foundation/pointer_array.h"

class PointerTable : public LinkedObject {
 public:
  static constexpr plat::ClassId kClassId = 6975;

  // rows rows of columns null cells.
  PointerTable(int rows, int columns);
  ~PointerTable() override;
  PointerTable(const PointerTable&) = delete;
  PointerTable& operator=(const PointerTable&) = delete;

  plat::ClassId isA() const override { return kClassId; }

  // The element at the cell; a cell outside the table is a violated
  // precondition.
  plat::Object* at(int row, int column) const;
  // Replaces the cell's element; the previous one is detached, not destroyed.
  void setAt(plat::Object* element, int row, int column);
  // Inserts a row of null cells (as many as there are columns) before the
  // row at the index; index == rowCount appends. False when out of memory or
  // when the index lies beyond the rows (nothing is inserted then).
  bool insertRow(int index);
  // Inserts a null cell at the index in every row.
  bool insertColumn(int index);
  // Removes the row; its elements are not destroyed. An index outside the
  // rows is ignored.
  void removeRow(int index);
  // Removes the cell at the index from every row, detached, not destroyed.
  void removeColumn(int index);
  int rowCount() const { return rows_.count(); }
  // Row 0's count; a table without rows keeps the count its last row had
  // (or the one it was made with), so rows inserted later get as many cells.
  int columnCount() const;

 private:
  PointerArray* rowAt(int index) const { return static_cast<PointerArray*>(rows_.at(index)); }
  PointerArray* newRow(int columns) const;

  PointerArray rows_{8, 8};
  int columnsWithoutRows_ = 0;
};
