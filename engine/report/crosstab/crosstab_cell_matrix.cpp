/*
 * Holds the grid of template cells and keeps it matched to the band, where row r is text line r. A
 * field enters through setCell, which puts it on its line, gives it a box and links it to the
 * matrix; forget undoes the box, the link and the entry but neither deletes the field nor takes it
 * off its line. The link lets a field destroyed elsewhere empty its own entry through
 * ownerChanged. Rows are inserted and deleted together with their lines, while columns add or
 * remove no lines.
 */
#include "engine/report/crosstab/crosstab_cell_matrix.h"

#include <memory>
#include <new>

#include "engine/foundation/object_link_registry.h"
#include "engine/foundation/record_stream.h"
#include "engine/report/crosstab/crosstab_cell_field.h"
#include "engine/report/crosstab/crosstab_section.h"
#include "engine/report/field_record.h"
#include "engine/report/sections/section_line.h"
#include "platform/classlib/array.h"

CrossTabCellMatrix::CrossTabCellMatrix(CrossTabSection* owner, int16_t rows, int16_t columns)
    : owner_(owner), cells_(rows, columns) {}

// Fields are not deleted here; each only loses its box and its link, so that its later destruction
// does not notify a matrix that is gone.
CrossTabCellMatrix::~CrossTabCellMatrix() {
  for (int16_t r = 0; r < getNRows(); ++r) {
    for (int16_t c = 0; c < getNColumns(); ++c) forget(r, c);
  }
}

// Each side is also an array of the container library, whose entries are
// bounded: a side past that bound (a row of 16384 cells, or any count with
// the other side 0) would stop the host in the container's precondition.
bool CrossTabCellMatrix::sizeFits(int32_t rows, int32_t columns) {
  // The sides are checked before the product, which keeps the 32-bit multiplication from
  // overflowing.
  return rows >= 0 && columns >= 0 && rows <= plat::Array::kMaxEntries && columns <= plat::Array::kMaxEntries &&
         rows * columns <= kMaxCrossTabMatrixEntries;
}

bool CrossTabCellMatrix::inside(int16_t row, int16_t column) const {
  return row >= 0 && column >= 0 && row < getNRows() && column < getNColumns();
}

CrossTabCellField* CrossTabCellMatrix::getCell(int16_t row, int16_t column) const {
  return inside(row, column) ? static_cast<CrossTabCellField*>(cells_.at(row, column)) : nullptr;
}

void CrossTabCellMatrix::forget(int16_t row, int16_t column) {
  CrossTabCellField* field = getCell(row, column);
  if (!field) return;
  unlinkObjects(field, this);
  field->removeCellBox();
  cells_.setAt(nullptr, row, column);
}

void CrossTabCellMatrix::ownerChanged(LinkedObject* owner, uint16_t event, void* data) {
  LinkedObject::ownerChanged(owner, event, data);
  if (event != kEventOwnerDestroyed) return;
  for (int16_t r = 0; r < getNRows(); ++r) {
    for (int16_t c = 0; c < getNColumns(); ++c) {
      if (cells_.at(r, c) == owner) forget(r, c);
    }
  }
}

void CrossTabCellMatrix::placeOnLine(CrossTabCellField* field, int16_t row) {
  auto* line = dynamic_cast<SectionLine*>(owner_->getNthLine(row));
  // A field that already names this line is taken to be on it and is not added again, which is why
  // swapCells and readCells clear the owner line first.
  if (line && field->getOwnerLine() != line) {
    field->setOwnerLine(line);
    line->addField(field);
  }
}

void CrossTabCellMatrix::setCell(CrossTabCellField* field, int16_t row, int16_t column) {
  if (!inside(row, column) || !owner_ || !dynamic_cast<SectionLine*>(owner_->getNthLine(row))) return;
  CrossTabCellField* old = getCell(row, column);
  if (old == field && field) return;
  // The forget comes first: it drops the link while the old field is still alive, so removing or
  // deleting that field does not call back into ownerChanged.
  if (old) {
    forget(row, column);
    if (old->getOwnerLine()) {
      old->getOwnerLine()->removeField(old, 1);
    } else {
      delete old;
    }
  }
  if (!field) return;
  cells_.setAt(field, row, column);
  field->setOwner(owner_);
  placeOnLine(field, row);
  // Needs the owner and the line set above, and must precede setX and setWidth, which otherwise
  // find no box to move. The device form of setWidth rounds up to the unit, so a measured 1441 is
  // stored as 1500.
  field->createCellBox();
  field->setX(0);
  field->setWidth(kDisplayDevice, field->getWidth());
  linkObjects(field, this);
}

void CrossTabCellMatrix::swapCells(int16_t row1, int16_t column1, int16_t row2, int16_t column2) {
  if (!inside(row1, column1) || !inside(row2, column2)) return;
  CrossTabCellField* a = getCell(row1, column1);
  CrossTabCellField* b = getCell(row2, column2);
  for (CrossTabCellField* f : {a, b}) {
    if (!f) continue;
    f->removeCellBox();
    // Both fields leave their lines before either is placed. The 0 matters, as the field is used
    // again below; the links stay, since both fields remain in the matrix.
    if (f->getOwnerLine()) f->getOwnerLine()->removeField(f, 0);
    f->setOwnerLine(nullptr);
  }
  cells_.setAt(b, row1, column1);
  cells_.setAt(a, row2, column2);
  // Each field gets a new box on its new line, where it stands.
  auto place = [this](CrossTabCellField* f, int16_t row) {
    if (!f) return;
    placeOnLine(f, row);
    f->createCellBox();
    f->setX(f->getX());
    f->setWidth(f->getWidth());
  };
  place(b, row1);
  place(a, row2);
}

bool CrossTabCellMatrix::insertRow(int16_t row) {
  if (!owner_ || !sizeFits(getNRows() + 1, getNColumns())) return false;
  if (!owner_->insertLine(row, owner_->getDefaultFieldFont(), 0)) return false;
  if (cells_.insertRow(row)) return true;
  // Takes the new line out again, so that rows and lines still match after a failure.
  owner_->deleteLine(row);
  return false;
}

bool CrossTabCellMatrix::insertColumn(int16_t column) {
  return sizeFits(getNRows(), getNColumns() + 1) && cells_.insertColumn(column);
}

void CrossTabCellMatrix::deleteRow(int16_t row) {
  if (row < 0 || row >= getNRows()) return;
  // The entries are let go before the line is deleted; the fields are not taken off it one by one
  // as in deleteColumn.
  for (int16_t c = 0; c < getNColumns(); ++c) forget(row, c);
  cells_.removeRow(row);
  if (owner_) owner_->deleteLine(row);
}

void CrossTabCellMatrix::deleteColumn(int16_t column) {
  if (column < 0 || column >= getNColumns()) return;
  for (int16_t r = 0; r < getNRows(); ++r) {
    CrossTabCellField* field = getCell(r, column);
    if (!field) continue;
    forget(r, column);
    if (field->getOwnerLine()) {
      field->getOwnerLine()->removeField(field, 1);
    } else {
      delete field;
    }
  }
  cells_.removeColumn(column);
}

// Kept in step with readCrossTabCellMatrix.
int16_t CrossTabCellMatrix::writeTo(RecordStream* stream) {
  if (!writeWordRecord(stream, kCrossTabMatrixRecord,
                       {static_cast<uint16_t>(getNRows()), static_cast<uint16_t>(getNColumns())})) {
    return 0;
  }
  return writeCells(stream);
}

int16_t CrossTabCellMatrix::writeCells(RecordStream* stream) {
  for (int16_t r = 0; r < getNRows(); ++r) {
    for (int16_t c = 0; c < getNColumns(); ++c) {
      CrossTabCellField* field = getCell(r, c);
      if (field ? !field->writeTo(stream) : !writeEmptyCrossTabCell(stream)) return 0;
    }
  }
  return 1;
}

int16_t CrossTabCellMatrix::readCells(RecordStream* stream, CrossTabSection* owner) {
  for (int16_t r = 0; r < getNRows(); ++r) {
    for (int16_t c = 0; c < getNColumns(); ++c) {
      CrossTabCellField* field = nullptr;
      if (!readCrossTabCellField(stream, owner, owner->getNthLine(r), field)) return 0;
      if (!field) continue;
      // The reader made the field for the row's line; the entry puts it there.
      field->setOwnerLine(nullptr);
      // setCell resets x to 0 and replaces the stored width with a rounded one, so the loaded
      // values are noted here and put back after it. The raw getter is used because getStoredWidth
      // may measure.
      const int16_t x = field->getX();
      const int16_t stored = field->getRawStoredWidth();
      setCell(field, r, c);
      field->setX(x);
      field->setStoredWidth(stored);
    }
  }
  return 1;
}

// Kept in step with CrossTabCellMatrix::writeTo.
CrossTabCellMatrix* readCrossTabCellMatrix(RecordStream* stream, CrossTabSection* owner) {
  FieldRecord record;
  if (!owner || !record.read(stream, kCrossTabMatrixRecord) || record.length() < kCrossTabMatrixLength) {
    return nullptr;
  }
  const int16_t rows = record.signedWord(0);
  const int16_t columns = record.signedWord(2);
  // Every row is a line of the band, and the entries are bounded.
  if (!CrossTabCellMatrix::sizeFits(rows, columns) || rows != owner->getNLines()) return nullptr;
  std::unique_ptr<CrossTabCellMatrix> matrix(new (std::nothrow) CrossTabCellMatrix(owner, rows, columns));
  // On failure the unique_ptr destroys the matrix, whose destructor detaches the fields read so
  // far.
  if (!matrix || matrix->getNRows() != rows || !matrix->readCells(stream, owner)) return nullptr;
  return matrix.release();
}
