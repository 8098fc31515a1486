#pragma once
// The printed cross-tab of one run: rows x columns of cells (entries may be
// empty), filled by the run and owning every cell it is given.
#include <cstdint>
#include <vector>

#include "engine/foundation/linked_object.h"
#include "engine/foundation/pointer_table.h"

class CrossTabCell;
class TextLine;

class CrossTabGrid : public LinkedObject {
 public:
  static constexpr plat::ClassId kClassId = 7053;

  CrossTabGrid(int16_t rows, int16_t columns);
  // Deletes every cell.
  ~CrossTabGrid() override;
  CrossTabGrid(const CrossTabGrid&) = delete;
  CrossTabGrid& operator=(const CrossTabGrid&) = delete;

  plat::ClassId isA() const override { return kClassId; }

  // Null for an empty entry or one outside the grid.
  virtual CrossTabCell* getCell(int16_t row, int16_t column) const;
  // Takes the cell; the one it replaces is deleted. A cell for an entry
  // outside the grid is deleted at once.
  virtual void setCell(CrossTabCell* cell, int16_t row, int16_t column);
  virtual int16_t getNRows() const { return static_cast<int16_t>(cells_.rowCount()); }
  virtual int16_t getNColumns() const { return static_cast<int16_t>(cells_.columnCount()); }
  // The text line of the template field of the row's first cell; null for
  // a row without cells.
  virtual TextLine* getRowTextLine(int16_t row) const;
  // The room a row takes down to the next row: what the layout gave it, or
  // else the printer height of its text line (0 without one).
  virtual int32_t getRowHeight(int16_t row) const;
  // Nothing happens for a row outside the grid.
  virtual void setRowHeight(int16_t row, int32_t height);
  // The sum of the rows' heights.
  virtual int32_t getTotalHeight() const;

 private:
  PointerTable cells_;
  // Per row, -1 until the layout sets it.
  std::vector<int32_t> rowHeights_;
};
