#pragma once
// The template of a cross-tab: rows x columns entries of cell fields, each
// row one text line of the cross-tab band. The fields belong to the lines
// that hold them; the matrix is linked to each so that a field deleted
// anywhere empties its entry.
//
// Record 0x1030, 4 bytes: rows, columns; then every entry row by row
// (crosstab_cell_field.h). writeTo and readCrossTabCellMatrix keep them in
// step.
#include <cstdint>

#include "engine/foundation/linked_object.h"
#include "engine/foundation/pointer_table.h"

class CrossTabCellField;
class CrossTabSection;
class RecordStream;

constexpr uint16_t kCrossTabMatrixRecord = 0x1030;
constexpr uint16_t kCrossTabMatrixLength = 4;
// The most entries a matrix takes; a template needs 1 + K + 2N rows and
// 1 + N + 2K columns, so this is far beyond any real cross-tab and keeps a
// damaged file from asking for millions of entries.
constexpr int32_t kMaxCrossTabMatrixEntries = 16384;

class CrossTabCellMatrix : public LinkedObject {
 public:
  static constexpr plat::ClassId kClassId = 7089;

  CrossTabCellMatrix(CrossTabSection* owner, int16_t rows, int16_t columns);
  // Lets go of every field it still holds; the lines keep them.
  ~CrossTabCellMatrix() override;
  CrossTabCellMatrix(const CrossTabCellMatrix&) = delete;
  CrossTabCellMatrix& operator=(const CrossTabCellMatrix&) = delete;

  plat::ClassId isA() const override { return kClassId; }
  // A field deleted elsewhere empties its entry.
  void ownerChanged(LinkedObject* owner, uint16_t event, void* data) override;

  // Null for an empty entry or one outside the matrix.
  virtual CrossTabCellField* getCell(int16_t row, int16_t column) const;
  // The field already there is deleted by its line; the new one goes onto
  // the row's line at x 0 with its width raised to the unit. Nothing happens
  // without the row's line or outside the matrix.
  virtual void setCell(CrossTabCellField* field, int16_t row, int16_t column);
  virtual void swapCells(int16_t row1, int16_t column1, int16_t row2, int16_t column2);
  // A new empty row with a new text line of the band at the same index.
  virtual bool insertRow(int16_t row);
  virtual bool insertColumn(int16_t column);
  // The row's fields and its text line go.
  virtual void deleteRow(int16_t row);
  virtual void deleteColumn(int16_t column);
  virtual int16_t getNRows() const { return static_cast<int16_t>(cells_.rowCount()); }
  virtual int16_t getNColumns() const { return static_cast<int16_t>(cells_.columnCount()); }
  virtual int16_t writeTo(RecordStream* stream);
  virtual int16_t writeCells(RecordStream* stream);
  virtual int16_t readCells(RecordStream* stream, CrossTabSection* owner);

  // Whether a matrix of the size may be made.
  static bool sizeFits(int32_t rows, int32_t columns);

 private:
  bool inside(int16_t row, int16_t column) const;
  // Unlinks the field and clears its entry; the field stays where it is.
  void forget(int16_t row, int16_t column);
  // Takes a field onto the row's line.
  void placeOnLine(CrossTabCellField* field, int16_t row);

  CrossTabSection* owner_;
  PointerTable cells_;
};

// Record 0x1030 and its cells onto the owner's lines; null for a short
// record, a size beyond the bound or the owner's lines, or a cell that does
// not read (the partial matrix is deleted).
CrossTabCellMatrix* readCrossTabCellMatrix(RecordStream* stream, CrossTabSection* owner);
