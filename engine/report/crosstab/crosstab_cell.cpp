/*
 * Builds run cells from template cell fields: the base constructor copies x and width out of the
 * field's printer layout, and the summary cell adds a counted reference to its value source. Later
 * changes to a cell's x or width stay in the cell.
 */
#include "engine/report/crosstab/crosstab_cell.h"

#include "engine/report/crosstab/crosstab_cell_field.h"
#include "engine/report/lines/text_line.h"

namespace {

// The field's printer value, measuring its line once when it is unknown.
template <typename Ask>
int16_t askPrinter(CrossTabCellField* field, Ask ask, int16_t fallback) {
  int16_t value = 0;
  if (!field) return fallback;
  if (ask(field, value)) return value;
  // One measuring per question: if the second ask fails too, the fallback stands, such as 1440 for
  // a width.
  if (field->getOwnerLine()) field->getOwnerLine()->measureLayout(kPrinterDevice);
  return ask(field, value) ? value : fallback;
}

}  // namespace

CrossTabCell::CrossTabCell(CrossTabCellField* field) : field_(field) {
  x_ = askPrinter(
      field, [](CrossTabCellField* f, int16_t& v) { return f->getOffset(kPrinterDevice, v) != 0; }, 0);
  width_ = askPrinter(
      field, [](CrossTabCellField* f, int16_t& v) { return f->FieldInReport::getWidth(kPrinterDevice, v) != 0; },
      kDefaultCellWidth);
}

CrossTabSummaryCell::CrossTabSummaryCell(CrossTabCellField* field, CrossTabSummarySource* summary)
    : CrossTabCell(field), summary_(summary) {
  if (summary_) summary_->addRef();
}

CrossTabSummaryCell::~CrossTabSummaryCell() {
  if (summary_) summary_->release();
}

const void* CrossTabSummaryCell::getValue() const { return summary_ ? summary_->getResult() : nullptr; }
