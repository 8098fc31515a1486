/*
 * Keeps a cross-tab band as three things in step: the ordered lists of column and row groups,
 * their counts, and a matrix of cells laid over the band's lines. Adding, removing or pivoting
 * groups first drops the edge line and rulers, then changes matrix lines, then renumbers the
 * groups' "..." and total positions, which the filling and layout code reads. rebuild sets widths
 * and x positions from the row labels rightward and makes the grid drawings anew. busy_ holds back
 * layouts set off by field events. The read and write functions at the end store the band and
 * check counts against the matrix.
 */
#include "engine/report/crosstab/crosstab_section.h"

#include <algorithm>
#include <memory>
#include <new>

#include "engine/foundation/message_box.h"
#include "engine/foundation/object_link_registry.h"
#include "engine/foundation/record_stream.h"
#include "engine/report/crosstab/crosstab_cell_field.h"
#include "engine/report/crosstab/crosstab_cell_matrix.h"
#include "engine/report/crosstab/crosstab_column_ruler.h"
#include "engine/report/crosstab/crosstab_grid_drawings.h"
#include "engine/report/crosstab/crosstab_definition.h"
#include "engine/report/crosstab/crosstab_group.h"
#include "engine/report/field_definition.h"
#include "engine/report/field_definition_reader.h"
#include "engine/report/field_manager.h"
#include "engine/report/field_record.h"
#include "engine/report/fonts/font_manager.h"
#include "engine/report/fonts/logical_font.h"
#include "engine/report/report_definition.h"
#include "engine/report/sections/section_factory.h"
#include "engine/report/string_constant_field_definition.h"
#include "engine/report/summary_field_definition.h"

namespace {

constexpr uint16_t kTotalStringId = 4432;
constexpr uint16_t kNameStringId = 4413;
constexpr uint16_t kAbbreviationStringId = 4414;
constexpr const char* kPlaceholderText = "...";
constexpr int16_t kBoldWeight = 700;

// Null when the band has no report; the functions that make definitions then make nothing.
FieldManager* managerOf(const ReportSection* band) {
  ReportDefinition* report = band->getOwner();
  return report ? report->getFieldManager() : nullptr;
}

// Takes a reference and links the holder as the field's dependent, so the field's changes arrive
// in the holder's ownerChanged. Each hold is to be matched by one letGo, or by the release in
// ownerChanged when the field is destroyed.
void hold(FieldDefinition* field, LinkedObject* holder) {
  field->addRef();
  linkObjects(field, holder);
}

// Undoes hold. The link goes first because the field may not be there any more once its reference
// is released.
void letGo(FieldDefinition* field, LinkedObject* holder) {
  unlinkObjects(field, holder);
  field->release();
}

}  // namespace

CrossTabSection::CrossTabSection(ReportDefinition* owner) : DetailSection(owner) {}

CrossTabSection::~CrossTabSection() {
  // Stays set for the whole destruction, so that field events set off by the deletions below do
  // not start a layout of a half-dismantled band.
  busy_ = 1;
  removeGridLines();
  releaseSummarizedField();
  // The matrix lets go of its fields first: the groups' labels on lines go
  // with the lines, the others with the groups.
  delete cellMatrix_;
  cellMatrix_ = nullptr;
  while (columnGroups_.count() > 0) columnGroups_.removeAt(columnGroups_.count() - 1, true);
  while (rowGroups_.count() > 0) rowGroups_.removeAt(rowGroups_.count() - 1, true);
  if (placeholderDefinition_) placeholderDefinition_->release();
}

// The member is cleared before the field is let go, so code reached from the release finds no
// summarized field instead of one on its way out.
void CrossTabSection::releaseSummarizedField() {
  FieldDefinition* old = summarizedField_;
  summarizedField_ = nullptr;
  if (old) letGo(old, this);
}

// The text lives in one static buffer shared by all cross-tabs and is overwritten by the next
// call, so a caller that keeps it must copy it. It is empty when the string cannot be loaded.
const char* CrossTabSection::getAbbreviation() const {
  static char text[8];
  if (!loadResourceString(kAbbreviationStringId, text, sizeof text)) text[0] = 0;
  return text;
}

char* CrossTabSection::getLongName() { return formatResourceString(kNameStringId, MessageArgs()); }

char* CrossTabSection::getShortName() { return getLongName(); }

// A destroyed owner is unlinked, and if it was the summarized field its reference is dropped as
// well; no layout follows. Other events up to the width change lay the template out again unless
// busy_ is set, which is how the section ignores the events its own layout causes.
void CrossTabSection::ownerChanged(LinkedObject* owner, uint16_t event, void* data) {
  DetailSection::ownerChanged(owner, event, data);
  if (event == kEventOwnerDestroyed) {
    unlinkObjects(owner, this);
    if (owner == summarizedField_) {
      summarizedField_ = nullptr;
      static_cast<FieldDefinition*>(owner)->release();
    }
    return;
  }
  if (event <= kEventFieldWidthChanged && !busy_) rebuild();
}

CrossTabGroup* CrossTabSection::columnGroup(int index) const {
  return static_cast<CrossTabGroup*>(columnGroups_.at(index));
}
CrossTabGroup* CrossTabSection::rowGroup(int index) const { return static_cast<CrossTabGroup*>(rowGroups_.at(index)); }

CrossTabCellField* CrossTabSection::getCell(int16_t row, int16_t column) const {
  return cellMatrix_ ? cellMatrix_->getCell(row, column) : nullptr;
}
int16_t CrossTabSection::getNMatrixRows() const { return cellMatrix_ ? cellMatrix_->getNRows() : 0; }
int16_t CrossTabSection::getNMatrixColumns() const { return cellMatrix_ ? cellMatrix_->getNColumns() : 0; }

// The old matrix goes even when the new one cannot be made: a size that does not fit or a failed
// allocation leaves no matrix and returns 0.
int16_t CrossTabSection::createCellMatrix(int16_t rows, int16_t columns) {
  delete cellMatrix_;
  cellMatrix_ = CrossTabCellMatrix::sizeFits(rows, columns) ? new (std::nothrow) CrossTabCellMatrix(this, rows, columns)
                                                            : nullptr;
  return cellMatrix_ ? 1 : 0;
}

// Sets the counts without touching the lists. The reader needs this: the counts come from the
// section record, and readGroups uses them to know how many group records follow. Elsewhere the
// counts change together with the lists.
void CrossTabSection::setCounts(uint16_t columnGroups, uint16_t rowGroups) {
  nColumnGroups_ = columnGroups;
  nRowGroups_ = rowGroups;
}

// One "..." definition serves all placeholder cells of the band. The reference taken here is held
// until the destructor; until this has succeeded, makePlaceholderField returns null and "..."
// cells stay empty.
bool CrossTabSection::makePlaceholderDefinition() {
  FieldManager* manager = managerOf(this);
  if (!manager) return false;
  placeholderDefinition_ = new (std::nothrow) StringConstantFieldDefinition(manager, kPlaceholderText);
  if (placeholderDefinition_) placeholderDefinition_->addRef();
  return placeholderDefinition_ != nullptr;
}

// Sums blockWidth, so a group with totals counts two lines and one without counts one: three
// groups of which two have totals give 5.
int32_t CrossTabSection::linesOf(const PointerArray& groups) {
  int32_t lines = 0;
  for (int i = 0; i < groups.count(); ++i) lines += static_cast<CrossTabGroup*>(groups.at(i))->blockWidth();
  return lines;
}

// The matrix has one header row for each column group, the data row, then the row groups' blocks;
// columns follow the same plan with the kinds exchanged. One column group with a total and two row
// groups, one of them with a total, need 1 + 1 + 3 = 5 rows and 1 + 2 + 2 = 5 columns.
bool CrossTabSection::matrixFitsGroups() const {
  return cellMatrix_ && getNMatrixRows() == 1 + nColumnGroups_ + linesOf(rowGroups_) &&
         getNMatrixColumns() == 1 + nRowGroups_ + linesOf(columnGroups_);
}

// Distance from the data column to the group's block. Blocks run from the innermost group outward,
// so the groups after this position come first. With two column groups that have totals, position
// 1 gives 1 and position 0 gives 1 + 2 = 3. The group itself is not counted, so the result is the
// same before and after it joins the list.
int16_t CrossTabSection::columnBlockOffset(int16_t position) const {
  int16_t offset = 1;
  for (int i = position + 1; i < columnGroups_.count(); ++i) offset += columnGroup(i)->blockWidth();
  return offset;
}

// The same distance for row groups, counted down from the data row.
int16_t CrossTabSection::rowBlockOffset(int16_t position) const {
  int16_t offset = 1;
  for (int i = position + 1; i < rowGroups_.count(); ++i) offset += rowGroup(i)->blockWidth();
  return offset;
}

// Numbers the "..." and total lines from the innermost group outward, starting just after the data
// line. With one row group and two column groups that have totals, the inner column group gets
// columns 2 and 3 and the outer one 4 and 5. A group without a total keeps its old total position,
// so hasTotal must be checked before that is used. Run this after each change of the lists or
// counts.
void CrossTabSection::assignPositions() {
  auto assign = [](const PointerArray& groups, int16_t next) {
    for (int i = groups.count() - 1; i >= 0; --i) {
      auto* group = static_cast<CrossTabGroup*>(groups.at(i));
      group->setEllipsisPosition(next++);
      if (group->hasTotal()) group->setTotalPosition(next++);
    }
  };
  assign(columnGroups_, static_cast<int16_t>(nRowGroups_ + 1));
  assign(rowGroups_, static_cast<int16_t>(nColumnGroups_ + 1));
}

// Visits the crossings of the data row and total rows with the data column and total columns. With
// one group of each kind, both with totals, these are rows 1 and 3 by columns 1 and 3, four cells.
// The positions must be up to date, and they are collected before the first visit.
template <typename Visit>
void CrossTabSection::forEachSummaryPosition(Visit visit) const {
  std::vector<int16_t> rows{static_cast<int16_t>(nColumnGroups_)};
  std::vector<int16_t> columns{static_cast<int16_t>(nRowGroups_)};
  for (int i = 0; i < rowGroups_.count(); ++i) {
    if (rowGroup(i)->hasTotal()) rows.push_back(rowGroup(i)->getTotalPosition());
  }
  for (int i = 0; i < columnGroups_.count(); ++i) {
    if (columnGroup(i)->hasTotal()) columns.push_back(columnGroup(i)->getTotalPosition());
  }
  for (int16_t r : rows) {
    for (int16_t c : columns) visit(r, c);
  }
}

// A new column group takes a header row at its position and two columns, "..." and total, since it
// is made with a total. Positions run from 0 (outermost) to the present count, which appends an
// innermost group. Returns 0 for another position, without a matrix or when memory or matrix lines
// cannot be had.
int16_t CrossTabSection::addColumnGroup(const GroupSpec& spec, uint16_t optionWord, int16_t position) {
  if (position < 0 || position > nColumnGroups_ || !cellMatrix_) return 0;
  removeGridLines();
  auto* group = new (std::nothrow) CrossTabGroup(this, spec, optionWord, 1, 1, true);
  if (!group) return 0;
  columnGroups_.addAt(group, position);
  ++nColumnGroups_;
  // Taken after the group has joined the list, so the groups now inside it are counted. Adding at
  // position 0 before one group with a total, with one row group, gives offset 3 and new columns 4
  // and 5.
  const int16_t offset = columnBlockOffset(position);
  const int16_t n = static_cast<int16_t>(nRowGroups_);
  if (!cellMatrix_->insertRow(position) || !cellMatrix_->insertColumn(n + offset) ||
      !cellMatrix_->insertColumn(n + offset + 1)) {
    return 0;
  }
  // The steps below read the new positions: fillPlaceholders the "..." lines and
  // ensureSummaryCells the total lines. With the old numbers they would fill another group's
  // lines.
  assignPositions();
  setCellOf(group->getLabelField(), position, n);
  fillPlaceholders();
  setCellOf(group->getTotalLabelField(), position, static_cast<int16_t>(n + offset + 1));
  ensureSummaryCells();
  return 1;
}

// A null field leaves the cell as it was, so callers can pass on the result of a failed make
// function. To empty a cell, call setCell on the matrix directly.
void CrossTabSection::setCellOf(CrossTabCellField* field, int16_t row, int16_t column) {
  if (field && cellMatrix_) cellMatrix_->setCell(field, row, column);
}

// Mirror of addColumnGroup: two rows below the inner groups' blocks and one label column at the
// position. The label sits in the data row and the "Total" label in the group's total row, both in
// the new column.
int16_t CrossTabSection::addRowGroup(const GroupSpec& spec, uint16_t optionWord, int16_t position) {
  if (position < 0 || position > nRowGroups_ || !cellMatrix_) return 0;
  removeGridLines();
  auto* group = new (std::nothrow) CrossTabGroup(this, spec, optionWord, 0, 1, true);
  if (!group) return 0;
  rowGroups_.addAt(group, position);
  ++nRowGroups_;
  const int16_t offset = rowBlockOffset(position);
  const int16_t k = static_cast<int16_t>(nColumnGroups_);
  if (!cellMatrix_->insertRow(k + offset) || !cellMatrix_->insertRow(k + offset + 1) ||
      !cellMatrix_->insertColumn(position)) {
    return 0;
  }
  assignPositions();
  setCellOf(group->getLabelField(), k, position);
  fillPlaceholders();
  setCellOf(group->getTotalLabelField(), static_cast<int16_t>(k + offset + 1), position);
  ensureSummaryCells();
  return 1;
}

// A group takes its "..." line and, with totals, the total line after it;
// a group without totals owns one line only, and deleting two would take
// the next group's line with it.
void CrossTabSection::deleteGroupLines(const CrossTabGroup* group, int16_t first, bool rows) {
  // Runs from the last line back to the first, so that a deletion does not shift the index of the
  // line still to go.
  for (int16_t i = group->blockWidth() - 1; i >= 0; --i) {
    rows ? cellMatrix_->deleteRow(first + i) : cellMatrix_->deleteColumn(first + i);
  }
}

// The matrix lines go while the group is still in the list, because deleteGroupLines asks it for
// its width; removeAt then deletes it. Only after the count is lowered can the remaining groups be
// renumbered. An invalid position is ignored.
void CrossTabSection::removeColumnGroup(int16_t position) {
  if (position < 0 || position >= nColumnGroups_ || !cellMatrix_) return;
  removeGridLines();
  CrossTabGroup* group = columnGroup(position);
  const int16_t offset = columnBlockOffset(position);
  cellMatrix_->deleteRow(position);
  deleteGroupLines(group, static_cast<int16_t>(nRowGroups_ + offset), false);
  columnGroups_.removeAt(position, true);
  --nColumnGroups_;
  assignPositions();
}

// The block's rows start at the data row plus the offset. As with columns, the lines are deleted
// before the group object and the count follow.
void CrossTabSection::removeRowGroup(int16_t position) {
  if (position < 0 || position >= nRowGroups_ || !cellMatrix_) return;
  removeGridLines();
  CrossTabGroup* group = rowGroup(position);
  const int16_t offset = rowBlockOffset(position);
  deleteGroupLines(group, static_cast<int16_t>(nColumnGroups_ + offset), true);
  cellMatrix_->deleteColumn(position);
  rowGroups_.removeAt(position, true);
  --nRowGroups_;
  assignPositions();
}

// Turns rows into columns by transposing the matrix and exchanging the group lists. Returns 0
// without a matrix or when a line cannot be inserted.
int16_t CrossTabSection::pivot() {
  if (!cellMatrix_) return 0;
  removeGridLines();
  const int16_t rows = getNMatrixRows();
  const int16_t columns = getNMatrixColumns();
  // The matrix is made square first so that each cell has a partner to swap with. A 4 by 6 matrix
  // gets rows 4 and 5, is transposed at 6 by 6, and then loses columns 4 and 5, leaving 6 by 4.
  const int16_t side = std::max(rows, columns);
  for (int16_t r = rows; r < side; ++r) {
    if (!cellMatrix_->insertRow(r)) return 0;
  }
  for (int16_t c = columns; c < side; ++c) {
    if (!cellMatrix_->insertColumn(c)) return 0;
  }
  // Visits the cells below the diagonal only; going over the whole square would swap each pair
  // twice and put everything back.
  for (int16_t k = 0; k < side; ++k) {
    for (int16_t l = 0; l < k; ++l) cellMatrix_->swapCells(k, l, l, k);
  }
  // The square's added lines are now on the other side.
  for (int16_t r = side - 1; r >= columns; --r) cellMatrix_->deleteRow(r);
  for (int16_t c = side - 1; c >= rows; --c) cellMatrix_->deleteColumn(c);
  std::swap(columnGroups_, rowGroups_);
  std::swap(nColumnGroups_, nRowGroups_);
  // The groups have changed roles with their lists, so each takes its new direction and its labels
  // the style of that role. Positions and widths follow below, since they depend on the new order.
  for (const PointerArray* list : {&columnGroups_, &rowGroups_}) {
    for (int i = 0; i < list->count(); ++i) {
      auto* group = static_cast<CrossTabGroup*>(list->at(i));
      const bool across = list == &columnGroups_;
      group->setAcross(across ? 1 : 0);
      for (FieldInReport* label : {static_cast<FieldInReport*>(group->getLabelField()),
                                   static_cast<FieldInReport*>(group->getTotalLabelField())}) {
        if (!label) continue;
        across ? group->styleAsColumnLabel(label) : group->styleAsRowLabel(label);
      }
    }
  }
  assignPositions();
  rebuild();
  return 1;
}

// The layout indexes cells by group positions, so it needs a summarized field, a field in each
// group and a matrix of exactly the size the groups call for. While one of these is lacking, for
// instance during editing, rebuild keeps the present geometry.
bool CrossTabSection::canLayOut() const {
  if (!summarizedField_ || !cellMatrix_ || !matrixFitsGroups()) return false;
  for (const PointerArray* list : {&columnGroups_, &rowGroups_}) {
    for (int i = 0; i < list->count(); ++i) {
      if (!static_cast<CrossTabGroup*>(list->at(i))->hasField()) return false;
    }
  }
  return true;
}

int16_t CrossTabSection::storedWidthAt(int16_t row, int16_t column) const {
  CrossTabCellField* field = getCell(row, column);
  return field ? field->getStoredWidth() : 0;
}

// A negative width moves the cell and leaves its width alone. An empty cell is skipped.
void CrossTabSection::placeCell(int16_t row, int16_t column, int16_t x, int16_t width) {
  CrossTabCellField* field = getCell(row, column);
  if (!field) return;
  field->setX(x);
  if (width >= 0) field->setWidth(kDisplayDevice, width);
}

void CrossTabSection::placeColumn(int16_t column, int16_t fromRow, int16_t x, int16_t width) {
  for (int16_t r = fromRow; r < getNMatrixRows(); ++r) placeCell(r, column, x, width);
}

namespace {

// Space between neighbouring columns. applyRulerWidth takes the same two units off a ruler's
// width.
constexpr int16_t kColumnGap = 2 * kCrossTabUnit;

// Running sums are kept in 32 bits because many wide columns can pass the 16-bit range; they are
// narrowed here. 40000 becomes 32767 and a negative value 0.
int16_t clampTwips(int32_t value) { return static_cast<int16_t>(std::clamp<int32_t>(value, 0, INT16_MAX)); }

}  // namespace

// Works from the innermost row group outward, with inner the width of the label columns already
// sized, gaps included. A "Total" label stretches over its own column and all inner ones; if it
// needs more, its own column is widened. With inner 500, a label of 300 and a total label of 1000,
// the column becomes 500 wide and the total 1000. The line span is 1 for the innermost label and 3
// for the next one out when the inner group has a total.
void CrossTabSection::sizeRowLabelColumns() {
  int32_t inner = 0;
  int16_t span = 1;
  for (int i = rowGroups_.count() - 1; i >= 0; --i) {
    CrossTabGroup* group = rowGroup(i);
    CrossTabCellField* label = group->getLabelField();
    CrossTabCellField* total = group->getTotalLabelField();
    int32_t width = label ? label->getStoredWidth() : 0;
    if (total && group->hasTotal() && total->getStoredWidth() > inner + width) width = total->getStoredWidth() - inner;
    if (total && group->hasTotal()) total->setWidth(kDisplayDevice, clampTwips(inner + width));
    if (label) {
      label->setWidth(kDisplayDevice, clampTwips(width));
      // The label's box reaches down over the inner groups' lines.
      label->setBoxLineSpan(span);
    }
    inner += width + kColumnGap;
    span = static_cast<int16_t>(span + group->blockWidth());
  }
}

// Places the columns from the outermost inward, starting one unit right of the left edge, and
// returns where the data column begins. It uses the widths set by sizeRowLabelColumns, which must
// have run.
int16_t CrossTabSection::placeRowLabelColumns() {
  int32_t x = leftX_ + kCrossTabUnit;
  for (int i = 0; i < rowGroups_.count(); ++i) {
    CrossTabGroup* group = rowGroup(i);
    CrossTabCellField* label = group->getLabelField();
    if (label) label->setX(clampTwips(x));
    if (group->getTotalLabelField() && group->hasTotal()) group->getTotalLabelField()->setX(clampTwips(x));
    x += (label ? label->getWidth() : 0) + kColumnGap;
  }
  return clampTwips(x);
}

// In a group's "..." row the cells from its own column inward take the place and width of the
// labels in the data row. Columns further left are passed over: there the boxes of the outer
// groups' labels reach down across the row.
void CrossTabSection::alignRowEllipsisCells() {
  const int16_t k = static_cast<int16_t>(nColumnGroups_);
  for (int i = 0; i < rowGroups_.count(); ++i) {
    const int16_t row = rowGroup(i)->getEllipsisPosition();
    for (int16_t c = static_cast<int16_t>(i); c < nRowGroups_; ++c) {
      CrossTabCellField* label = getCell(k, c);
      if (label) placeCell(row, c, label->getX(), label->getWidth());
    }
  }
}

int16_t CrossTabSection::layOutRowLabels() {
  sizeRowLabelColumns();
  const int16_t x = placeRowLabelColumns();
  alignRowEllipsisCells();
  return x;
}

// The widest of the given minimum, the cell in the data row and the cells in the row groups' total
// rows, so one width holds all summaries of the column. "..." rows do not count.
int16_t CrossTabSection::getColumnWidth(int16_t column, int16_t minimum) const {
  int16_t width = std::max(minimum, storedWidthAt(static_cast<int16_t>(nColumnGroups_), column));
  for (int i = 0; i < rowGroups_.count(); ++i) {
    if (rowGroup(i)->hasTotal()) width = std::max(width, storedWidthAt(rowGroup(i)->getTotalPosition(), column));
  }
  return width;
}

// All cells of the data column share one x, header labels included, but just the innermost column
// label takes the column's width. Outer labels head more columns and get their widths in
// layOutColumnGroupColumns, so the first pass gives -1 to leave widths alone.
void CrossTabSection::layOutDataColumn(int16_t x) {
  const int16_t n = static_cast<int16_t>(nRowGroups_);
  CrossTabCellField* innerLabel = nColumnGroups_ ? columnGroup(nColumnGroups_ - 1)->getLabelField() : nullptr;
  const int16_t width = getColumnWidth(n, innerLabel ? innerLabel->getStoredWidth() : 0);
  placeColumn(n, 0, x, -1);
  if (innerLabel) innerLabel->setWidth(kDisplayDevice, width);
  placeColumn(n, static_cast<int16_t>(nColumnGroups_), x, width);
}

// Goes on from the right edge of the data column, so layOutDataColumn must have run. x is the left
// edge of the next free column, and the groups are taken from the innermost outward, in the order
// of their blocks.
void CrossTabSection::layOutColumnGroupColumns() {
  const int16_t k = static_cast<int16_t>(nColumnGroups_);
  const int16_t n = static_cast<int16_t>(nRowGroups_);
  CrossTabCellField* data = getCell(k, n);
  int32_t x = data ? data->getX() + data->getWidth() + kColumnGap : 0;
  for (int i = columnGroups_.count() - 1; i >= 0; --i) {
    CrossTabGroup* group = columnGroup(i);
    const int16_t ellipsis = group->getEllipsisPosition();
    const int16_t ellipsisWidth = storedWidthAt(k, ellipsis);
    // Starts at the group's own header row; the rows above belong to outer groups, whose labels
    // stretch over this column.
    placeColumn(ellipsis, static_cast<int16_t>(i), clampTwips(x), ellipsisWidth);
    x += ellipsisWidth + kColumnGap;
    CrossTabCellField* total = group->getTotalLabelField();
    if (group->hasTotal()) {
      const int16_t column = group->getTotalPosition();
      const int16_t width = getColumnWidth(column, total ? total->getStoredWidth() : 0);
      if (total) {
        total->setX(clampTwips(x));
        // The label covers header rows i to k - 1: with two column groups the outer total label
        // spans 2 lines and the inner one 1. It is sized here because the cells placed below begin
        // at the data row.
        total->setWidth(kDisplayDevice, width);
        // Down over the header lines of the inner groups.
        total->setBoxLineSpan(static_cast<int16_t>(k - i));
      }
      placeColumn(column, k, clampTwips(x), width);
      x += width + kColumnGap;
    }
    if (i == 0) continue;
    // The next group out heads every column laid out so far.
    CrossTabCellField* outer = getCell(static_cast<int16_t>(i - 1), n);
    // x already includes the gap after the last column, so the gap is taken off again to end the
    // label at that column's right edge.
    if (outer) outer->setWidth(kDisplayDevice, clampTwips(x - kColumnGap - outer->getX()));
  }
}

// Lays the template out when every group names a field and a field is
// summarized; the band and the report lay out again.
void CrossTabSection::rebuild() {
  // The former value is put back at the end, not 0, so a caller that set busy_ around several
  // changes stays busy. The flag is not tested here: a direct call lays out even then.
  const int16_t wasBusy = busy_;
  busy_ = 1;
  if (canLayOut()) {
    removeGridLines();
    // The row labels come first, since the x they end at is where the data column starts; the
    // column groups in turn start from the data column's edge. Rulers and edge line are made when
    // the cells have their final places.
    layOutDataColumn(layOutRowLabels());
    layOutColumnGroupColumns();
    createEdgeLine();
    createColumnRulers();
  }
  invalidateHeights();
  ReportDefinition* report = getOwner();
  if (report) report->sectionLayoutChanged(this, -1);
  busy_ = wasBusy;
  // Sent after busy_ is restored, so dependents that respond by changing the cross-tab meet its
  // normal state.
  if (report) notifyDependents(report, kEventCrossTabRebuilt, this);
}

// The edge line and the rulers span lines a change of the matrix may
// delete: they go first, and the next layout makes them anew.
void CrossTabSection::removeGridLines() {
  removeEdgeLine();
  deleteRulers();
}

void CrossTabSection::createEdgeLine() {
  ReportDefinition* report = getOwner();
  if (!report || edgeLine_ || getNLines() == 0) return;
  const int16_t first = nRowGroups_ ? static_cast<int16_t>(nColumnGroups_) : int16_t{0};
  const DrawingAnchor start{this, getNthLine(first), leftX_, 0};
  const DrawingAnchor end{this, getNthLine(static_cast<int16_t>(getNLines() - 1)), leftX_, kAnchorBottom};
  if (!start.textLine || !end.textLine) return;
  auto* line = new (std::nothrow) CrossTabEdgeLine(this, start, end);
  if (addGridDrawing(report, line)) edgeLine_ = line;
}

void CrossTabSection::removeEdgeLine() {
  CrossTabEdgeLine* line = edgeLine_;
  edgeLine_ = nullptr;
  removeGridDrawing(getOwner(), line);
}

// Adds one ruler for each matrix column to those present, so the old ones must be deleted first or
// columns would have two.
void CrossTabSection::createColumnRulers() {
  for (int16_t c = 0; c < getNMatrixColumns(); ++c) {
    auto* ruler = new (std::nothrow) CrossTabColumnRuler(this, c);
    if (ruler) rulers_.add(ruler);
  }
}

void CrossTabSection::deleteRulers() {
  while (rulers_.count() > 0) rulers_.removeAt(rulers_.count() - 1, true);
}

// Gives the sizing cells of the ruler's column the dragged width less the two units of gap, not
// below 0, rounded up to a whole unit and capped at the largest whole unit that 16 bits hold. A
// ruler of five and a half units leaves three and a half, which becomes 4 units.
void CrossTabSection::applyRulerWidth(CrossTabColumnRuler* ruler) {
  if (!ruler) return;
  const int32_t width = std::max<int32_t>(ruler->getWidth() - 2 * kCrossTabUnit, 0);
  const int16_t raised = static_cast<int16_t>(
      std::min<int32_t>((width + kCrossTabUnit - 1) / kCrossTabUnit * kCrossTabUnit, INT16_MAX / kCrossTabUnit * kCrossTabUnit));
  // The ruler asking is one of those a layout deletes: the widths start
  // none while it is in use.
  const int16_t wasBusy = busy_;
  busy_ = 1;
  for (int16_t r = 0; r < getNMatrixRows(); ++r) {
    CrossTabCellField* cell = getCell(r, ruler->getColumn());
    if (cell && cell->isSizingCell()) cell->setWidth(kDisplayDevice, raised);
  }
  busy_ = wasBusy;
  invalidateHeights();
}

int16_t CrossTabSection::getCellX(int16_t row, int16_t column) const {
  CrossTabCellField* cell = getCell(row, column);
  return cell ? cell->getX() : int16_t{0};
}

void CrossTabSection::setCellX(int16_t row, int16_t column, int16_t x) {
  if (CrossTabCellField* cell = getCell(row, column)) cell->setX(x);
}

int16_t CrossTabSection::getCellWidth(int16_t row, int16_t column) const {
  CrossTabCellField* cell = getCell(row, column);
  return cell ? cell->getWidth() : int16_t{0};
}

void CrossTabSection::setCellWidth(int16_t row, int16_t column, int16_t width) {
  if (CrossTabCellField* cell = getCell(row, column)) cell->setWidth(width);
}

int16_t CrossTabSection::getCellStoredWidth(int16_t row, int16_t column) const { return storedWidthAt(row, column); }

void CrossTabSection::setCellLineSpan(int16_t row, int16_t column, int16_t lines) {
  if (CrossTabCellField* cell = getCell(row, column)) cell->setBoxLineSpan(lines);
}

bool CrossTabSection::isNumericField(FieldDefinition* field) { return field && field->isNumeric(); }

// Asks the field manager for a summary of the summarized field and wraps it in a cell field, not
// yet in the matrix. Null without a manager or summarized field. The link lets the section's
// ownerChanged hear of the cell's changes, such as a new width.
CrossTabSummaryField* CrossTabSection::makeSummaryField(int16_t operation) {
  FieldManager* manager = managerOf(this);
  if (!manager || !summarizedField_) return nullptr;
  FieldDefinition* summary = manager->getSummaryField(nullptr, summarizedField_, 0, operation);
  if (!summary) return nullptr;
  auto* field = new (std::nothrow) CrossTabSummaryField(summary, getDefaultFieldFont(), 0, nullptr);
  if (field) {
    field->setOwner(this);
    linkObjects(field, this);
  }
  return field;
}

// A numeric field is summed and any other counted. With no summarized field nothing is made and
// the cell keeps what it has.
void CrossTabSection::makeDefaultSummaryCell(int16_t row, int16_t column) {
  setCellOf(makeSummaryField(isNumericField(summarizedField_) ? kSummarySum : kSummaryCount), row, column);
}

// Fills just the empty summary positions, so summaries already there keep their operation when a
// group is added. rebuildSummaryCells by contrast replaces them all.
void CrossTabSection::ensureSummaryCells() {
  forEachSummaryPosition([this](int16_t r, int16_t c) {
    if (!getCell(r, c)) makeDefaultSummaryCell(r, c);
  });
}

void CrossTabSection::rebuildSummaryCells() {
  forEachSummaryPosition([this](int16_t r, int16_t c) { rebuildSummaryCell(r, c); });
}

// Puts a summary of the present summarized field in the cell and keeps the old operation where the
// new field allows it. A maximum stays a maximum on a text field, while an operation that needs
// numbers becomes a count. A cell without a summary gets the default one.
void CrossTabSection::rebuildSummaryCell(int16_t row, int16_t column) {
  if (!cellMatrix_) return;
  if (!summarizedField_) {
    // Goes to the matrix directly, because setCellOf ignores a null field and would leave the old
    // summary standing.
    cellMatrix_->setCell(nullptr, row, column);
    return;
  }
  CrossTabCellField* cell = getCell(row, column);
  auto* summary = cell ? dynamic_cast<SummaryFieldDefinition*>(cell->getFieldDefinition()) : nullptr;
  if (!summary) {
    makeDefaultSummaryCell(row, column);
    return;
  }
  int16_t operation = summary->getOperation();
  // Maximum, minimum, count and the distinct kinds above 8 hold for any
  // field; the others only for numbers.
  const bool anyField = operation == kSummaryMaximum || operation == kSummaryMinimum ||
                        operation == kSummaryCount || operation > 8;
  if (!anyField && !isNumericField(summarizedField_)) operation = kSummaryCount;
  setCellOf(makeSummaryField(operation), row, column);
}

// Passing the present field does nothing. Otherwise the new field is held before the old one is
// let go, and the summary cells are remade last because they are built from summarizedField_. Null
// empties them.
int16_t CrossTabSection::setSummarizedField(FieldDefinition* field) {
  if (field == summarizedField_) return 1;
  if (field) hold(field, this);
  releaseSummarizedField();
  summarizedField_ = field;
  rebuildSummaryCells();
  return 1;
}

CrossTabCellField* CrossTabSection::makePlaceholderField() {
  if (!placeholderDefinition_) return nullptr;
  auto* field = new (std::nothrow) CrossTabPlaceholderField(placeholderDefinition_, getDefaultFieldFont(), 0, nullptr);
  if (!field) return nullptr;
  field->setOwner(this);
  FieldFormatRecord format;
  field->getFormat(format);
  format.alignment = kAlignCenter;
  format.duplicateFlagWord = 1;
  field->setFormat(format);
  return field;
}

void CrossTabSection::makePlaceholderAt(int16_t row, int16_t column) {
  if (!getCell(row, column)) setCellOf(makePlaceholderField(), row, column);
}

// Fills each group's "..." line from the group's own header line or label column onward; earlier
// cells belong to outer groups. Occupied cells are kept, so the crossing of two "..." lines is
// filled once: with one group of each kind, both with totals, the matrix is 4 by 4 and row 2 and
// column 2 take 7 placeholders. Needs current positions.
void CrossTabSection::fillPlaceholders() {
  const int16_t rows = getNMatrixRows();
  const int16_t columns = getNMatrixColumns();
  for (int k = 0; k < columnGroups_.count(); ++k) {
    const int16_t column = columnGroup(k)->getEllipsisPosition();
    for (int16_t r = static_cast<int16_t>(k); r < rows; ++r) makePlaceholderAt(r, column);
  }
  for (int k = 0; k < rowGroups_.count(); ++k) {
    const int16_t row = rowGroup(k)->getEllipsisPosition();
    for (int16_t c = static_cast<int16_t>(k); c < columns; ++c) makePlaceholderAt(row, c);
  }
}

// The default field font with only the weight changed. Falls back to the default font itself when
// there is no font manager or no bold font comes back.
LogicalFont* CrossTabSection::boldFieldFont() {
  LogicalFont* font = getDefaultFieldFont();
  FontManager* fonts = getFontManager();
  if (!font || !fonts) return font;
  LogicalFont* bold = fonts->getFont(font->getFaceName(), font->getFamily(), font->getPitch(), font->getCharSet(),
                                     font->getPointSize(), font->isItalic(), font->isUnderlined(),
                                     font->isStruckOut(), kBoldWeight);
  return bold ? bold : font;
}

// Makes its own text definition for each label. Null without a manager, when the string cannot be
// loaded or when memory runs out.
CrossTabTotalLabelField* CrossTabSection::makeTotalLabelField() {
  FieldManager* manager = managerOf(this);
  char text[32];
  if (!manager || !loadResourceString(kTotalStringId, text, sizeof text)) return nullptr;
  auto* definition = new (std::nothrow) StringConstantFieldDefinition(manager, text);
  if (!definition) return nullptr;
  auto* field = new (std::nothrow) CrossTabTotalLabelField(definition, boldFieldFont(), 0, nullptr);
  if (!field) {
    // The field that would have held the definition was not made, so the definition has to be
    // disposed of here.
    discardUnheldDefinition(definition);
    return nullptr;
  }
  field->setOwner(this);
  return field;
}

void CrossTabSection::getDefinition(CrossTabDefinition& definition) const {
  definition = CrossTabDefinition();
  for (int i = 0; i < columnGroups_.count(); ++i) {
    definition.addColumnSpec(CrossTabGroupSpec(columnGroup(i)->getSpec(), columnGroup(i)->getOptionWord()));
  }
  for (int i = 0; i < rowGroups_.count(); ++i) {
    definition.addRowSpec(CrossTabGroupSpec(rowGroup(i)->getSpec(), rowGroup(i)->getOptionWord()));
  }
  definition.setSummarizedField(summarizedField_);
}

// Changes the cross-tab to the given definition by position: groups at existing positions get the
// new spec and option word, further ones are added at the end, and surplus ones removed. Going
// from two column groups to three changes 0 and 1 and adds 2; going to one changes 0 and removes
// 1. busy_ keeps the steps from laying out one by one; a single rebuild follows.
int16_t CrossTabSection::applyDefinition(const CrossTabDefinition& definition) {
  const int16_t wasBusy = busy_;
  busy_ = 1;
  removeGridLines();
  // Comes before the groups, because adding a group makes summary cells and these need the
  // summarized field.
  if (!setSummarizedField(definition.getSummarizedField())) return 0;
  const auto& columns = definition.getColumnSpecs();
  for (size_t i = 0; i < columns.size(); ++i) {
    if (static_cast<int>(i) < columnGroups_.count()) {
      columnGroup(static_cast<int>(i))->setSpec(columns[i].getSpec());
      columnGroup(static_cast<int>(i))->setOptionWord(columns[i].getOptionWord());
    } else if (!addColumnGroup(columns[i].getSpec(), columns[i].getOptionWord(), static_cast<int16_t>(i))) {
      return 0;
    }
  }
  const auto& rows = definition.getRowSpecs();
  for (size_t i = 0; i < rows.size(); ++i) {
    if (static_cast<int>(i) < rowGroups_.count()) {
      rowGroup(static_cast<int>(i))->setSpec(rows[i].getSpec());
      rowGroup(static_cast<int>(i))->setOptionWord(rows[i].getOptionWord());
    } else if (!addRowGroup(rows[i].getSpec(), rows[i].getOptionWord(), static_cast<int16_t>(i))) {
      return 0;
    }
  }
  while (nColumnGroups_ > columns.size()) removeColumnGroup(static_cast<int16_t>(columns.size()));
  while (nRowGroups_ > rows.size()) removeRowGroup(static_cast<int16_t>(rows.size()));
  busy_ = wasBusy;
  rebuild();
  return 1;
}

// Kept in step with readCrossTabSection.
int16_t CrossTabSection::writeHeader(RecordStream* stream) {
  return writeWordRecord(stream, kCrossTabSectionRecord,
                         {nColumnGroups_, nRowGroups_, static_cast<uint16_t>(leftX_)})
             ? 1
             : 0;
}

// Column groups first, then row groups. The records' order is what tells readGroups which list a
// group belongs to.
int16_t CrossTabSection::writeGroups(RecordStream* stream) {
  for (const PointerArray* list : {&columnGroups_, &rowGroups_}) {
    for (int i = 0; i < list->count(); ++i) {
      if (!static_cast<CrossTabGroup*>(list->at(i))->writeTo(stream)) return 0;
    }
  }
  return 1;
}

// The order is fixed by the readers: counts and left edge, band header, lines, graphics, matrix,
// groups. The base class's writeHeader is named in full because this class has its own. Without a
// matrix nothing is written and 0 is returned.
int16_t CrossTabSection::writeTo(RecordStream* stream) {
  if (!cellMatrix_ || !writeHeader(stream) || !DetailSection::writeHeader(stream) || !writeLines(stream) ||
      !writeGraphics(stream)) {
    return 0;
  }
  return cellMatrix_->writeTo(stream) && writeGroups(stream) ? 1 : 0;
}

// The first nColumnGroups_ records become column groups and the rest row groups, so setCounts must
// have run. Groups read before a failure are already in the lists, and the section's destructor
// deletes them.
bool CrossTabSection::readGroups(RecordStream* stream) {
  for (uint16_t i = 0; i < nColumnGroups_ + nRowGroups_; ++i) {
    CrossTabGroup* group = readCrossTabGroup(stream, this);
    if (!group) return false;
    (i < nColumnGroups_ ? columnGroups_ : rowGroups_).add(group);
  }
  return true;
}

// Groups are read without labels; this finds the labels in the matrix cells where addColumnGroup
// and addRowGroup put them. A cell of another kind leaves the group without that label. The total
// is looked up only for groups that have one, since the position is not assigned for others.
void CrossTabSection::linkGroupLabels() {
  assignPositions();
  const int16_t k = static_cast<int16_t>(nColumnGroups_);
  const int16_t n = static_cast<int16_t>(nRowGroups_);
  auto link = [this](CrossTabGroup* group, int16_t labelRow, int16_t labelColumn, int16_t totalRow,
                     int16_t totalColumn) {
    if (auto* label = dynamic_cast<CrossTabGroupLabelField*>(getCell(labelRow, labelColumn))) {
      group->setLabelField(label);
    }
    if (!group->hasTotal()) return;
    if (auto* total = dynamic_cast<CrossTabTotalLabelField*>(getCell(totalRow, totalColumn))) {
      group->setTotalLabelField(total);
    }
  };
  for (int16_t i = 0; i < k; ++i) link(columnGroup(i), i, n, i, columnGroup(i)->getTotalPosition());
  for (int16_t i = 0; i < n; ++i) link(rowGroup(i), k, i, rowGroup(i)->getTotalPosition(), i);
}

// The section's records do not name the summarized field, so it is taken from the summary in the
// data cell. setSummarizedField is not used because it would replace the summary cells just read.
// Without a summary there, summarizedField_ stays as it is.
void CrossTabSection::takeSummarizedFieldFromMatrix() {
  CrossTabCellField* cell = getCell(static_cast<int16_t>(nColumnGroups_), static_cast<int16_t>(nRowGroups_));
  auto* summary = cell ? dynamic_cast<SummaryFieldDefinition*>(cell->getFieldDefinition()) : nullptr;
  FieldDefinition* field = summary ? summary->getSummarizedField() : nullptr;
  if (!field || field == summarizedField_) return;
  hold(field, this);
  releaseSummarizedField();
  summarizedField_ = field;
}

// The matrix is checked against the groups before anything indexes it by
// their positions: a damaged file could name more groups than lines.
bool CrossTabSection::readBody(RecordStream* stream) {
  delete cellMatrix_;
  cellMatrix_ = readCrossTabCellMatrix(stream, this);
  if (!cellMatrix_ || !readGroups(stream) || !matrixFitsGroups()) return false;
  linkGroupLabels();
  takeSummarizedFieldFromMatrix();
  return true;
}

// The older form holds plain field definitions: the summarized field, then the column groups'
// fields, then the row groups'. They are gathered in a definition and the groups are built through
// applyDefinition, which also lays out. The loop counts in 32 bits so that the sum of two 16-bit
// counts cannot wrap.
bool CrossTabSection::readOldBody(RecordStream* stream, uint16_t columnGroups, uint16_t rowGroups) {
  FieldManager* manager = managerOf(this);
  CrossTabDefinition definition;
  auto readField = [&](FieldDefinition*& field) {
    ReportSection* section = nullptr;
    field = readFieldDefinition(stream, manager, section);
    return field != nullptr;
  };
  FieldDefinition* summarized = nullptr;
  if (!readField(summarized)) return false;
  definition.setSummarizedField(summarized);
  for (uint32_t i = 0; i < static_cast<uint32_t>(columnGroups) + rowGroups; ++i) {
    FieldDefinition* field = nullptr;
    if (!readField(field)) return false;
    i < columnGroups ? definition.addColumnSpec(CrossTabGroupSpec(field)) : definition.addRowSpec(CrossTabGroupSpec(field));
  }
  return applyDefinition(definition) != 0;
}

// The smallest cross-tab: one line and a single data cell, which is the 1 by 1 matrix
// matrixFitsGroups expects without groups. Null if a step fails; the band made so far is then
// deleted.
CrossTabSection* createCrossTabSection(ReportDefinition* report) {
  std::unique_ptr<CrossTabSection> band(new (std::nothrow) CrossTabSection(report));
  if (!band || !band->makePlaceholderDefinition()) return nullptr;
  if (!band->insertLine(0, band->getDefaultFieldFont(), 0) || !band->createCellMatrix(1, 1)) return nullptr;
  return band.release();
}

namespace {

// Enough groups for the largest matrix, and no more.
bool groupCountsFit(uint16_t columnGroups, uint16_t rowGroups) {
  // Tries the size with totals in all groups and the size with none. Two column groups and one row
  // group need 5 by 6 with totals and 4 by 4 without. This is a first limit before groups are
  // read; matrixFitsGroups compares the exact size afterwards.
  return CrossTabCellMatrix::sizeFits(1 + columnGroups + 2 * rowGroups, 1 + rowGroups + 2 * columnGroups) ||
         CrossTabCellMatrix::sizeFits(1 + columnGroups + rowGroups, 1 + rowGroups + columnGroups);
}

CrossTabSection* readCurrentForm(RecordStream* stream, ReportDefinition* report, const FieldRecord& record) {
  BandHeader header;
  if (!readBandHeader(stream, BandKind::Single, header) || header.code != kDetailsArea) return nullptr;
  std::unique_ptr<CrossTabSection> band(new (std::nothrow) CrossTabSection(report));
  if (!band || !band->makePlaceholderDefinition()) return nullptr;
  // Keeps events of the fields being read from laying out an unfinished band. The rebuild below
  // runs regardless of the flag, once everything is linked.
  band->setBusy(1);
  if (!band->ReportSection::readBody(stream, header.format, header.lineCount, header.graphicsCount)) return nullptr;
  band->setLeftX(record.signedWord(4));
  // Has to precede readBody, which reads as many groups as the counts say. word takes byte
  // offsets: 0 and 2 are the counts and 4 the left edge, as writeHeader puts them.
  band->setCounts(record.word(0), record.word(2));
  if (!band->readBody(stream)) return nullptr;
  band->rebuild();
  band->setBusy(0);
  return band.release();
}

CrossTabSection* readOlderForm(RecordStream* stream, ReportDefinition* report, const FieldRecord& record) {
  std::unique_ptr<CrossTabSection> band(createCrossTabSection(report));
  if (!band) return nullptr;
  band->setBusy(1);
  SectionFormat format;
  int16_t* words[] = {&format.visible,           &format.newPageBefore,        &format.newPageAfter,
                      &format.keepTogether,      &format.suppressBlankLines,   &format.resetPageNumberAfter,
                      &format.printAtBottomOfPage};
  // The seven format words follow the two counts, from byte 4 to byte 16, in the order of the
  // array above.
  for (size_t i = 0; i < 7; ++i) *words[i] = record.signedWord(4 + 2 * i);
  band->setFormat(format);
  // No rebuild is called here, because applyDefinition at the end of readOldBody has already laid
  // the band out.
  if (!band->readOldBody(stream, record.word(0), record.word(2))) return nullptr;
  band->setBusy(0);
  return band.release();
}

}  // namespace

// Kept in step with CrossTabSection::writeTo.
CrossTabSection* readCrossTabSection(RecordStream* stream, ReportDefinition* report) {
  // Done before the record is read, so the report keeps this kind even when null is returned.
  if (report) report->setReportKind(kCrossTabReportKind);
  FieldRecord record;
  if (!record.read(stream, kCrossTabSectionRecord)) return nullptr;
  // The record's length tells the two forms apart; any other length is refused.
  if (record.length() != kCrossTabSectionLength && record.length() != kCrossTabSectionOldLength) return nullptr;
  if (!groupCountsFit(record.word(0), record.word(2))) return nullptr;
  return record.length() == kCrossTabSectionLength ? readCurrentForm(stream, report, record)
                                                   : readOlderForm(stream, report, record);
}
