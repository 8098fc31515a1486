/*
 * Makes the grey boxes and lines of the cross-tab grid, hands them to the report and takes them
 * out again. A moved line first shifts its own anchors and then tells its owner: the edge line
 * gives the section a new left x, the ruler line gives its column a new width.
 */
#include "engine/report/crosstab/crosstab_grid_drawings.h"

#include <new>

#include "engine/report/crosstab/crosstab_column_ruler.h"
#include "engine/report/crosstab/crosstab_section.h"
#include "engine/report/report_definition.h"

ShapePen crossTabGridPen() { return ShapePen{kShapePenSingle, 0, kCrossTabGridColour}; }

bool addGridDrawing(ReportDefinition* report, LineInReport* line) {
  // On success the report has the line; on failure it is gone, so the caller may keep its pointer
  // only after true. A null line is accepted, which lets callers pass the result of a nothrow new
  // unchecked.
  if (line && report && report->addLine(line)) return true;
  delete line;
  return false;
}

bool addGridDrawing(ReportDefinition* report, BoxInReport* box) {
  if (box && report && report->addBox(box)) return true;
  delete box;
  return false;
}

void removeGridDrawing(ReportDefinition* report, const LineInReport* line) {
  // The drawing is looked up by its pointer, and a missing report or drawing shares the -1 of the
  // "not held" case.
  const int16_t index = line && report ? report->indexOfLine(line) : int16_t{-1};
  if (index >= 0) report->deleteNthLine(index);
}

void removeGridDrawing(ReportDefinition* report, const BoxInReport* box) {
  const int16_t index = box && report ? report->indexOfBox(box) : int16_t{-1};
  if (index >= 0) report->deleteNthBox(index);
}

CrossTabCellBox::CrossTabCellBox(const DrawingAnchor& start, const DrawingAnchor& end)
    : BoxInReport(start, end, new (std::nothrow) BoxShape) {
  BoxAttributes attributes;
  for (ShapePen& pen : attributes.pens) pen = crossTabGridPen();
  attributes.fill.pattern = kShapeFillNone;
  setAttributes(attributes);
}

CrossTabLine::CrossTabLine(const DrawingAnchor& start, const DrawingAnchor& end)
    : LineInReport(start, end, new (std::nothrow) LineShape) {
  LineAttributes attributes;
  attributes.pen = crossTabGridPen();
  setAttributes(attributes);
}

void CrossTabLine::moveToX(int16_t x) {
  // Both ends get the same x, which keeps the line vertical.
  start_.x = x;
  end_.x = x;
  normalizeAnchors();
}

CrossTabEdgeLine::CrossTabEdgeLine(CrossTabSection* owner, const DrawingAnchor& start, const DrawingAnchor& end)
    : CrossTabLine(start, end), owner_(owner) {}

void CrossTabEdgeLine::moveToX(int16_t x) {
  CrossTabLine::moveToX(x);
  // The x is read back with getX, so the section gets the position as it stands after
  // normalizeAnchors.
  if (owner_) owner_->setLeftX(getX());
}

CrossTabRulerLine::CrossTabRulerLine(CrossTabColumnRuler* owner, const DrawingAnchor& start, const DrawingAnchor& end)
    : CrossTabLine(start, end), owner_(owner) {}

void CrossTabRulerLine::moveToX(int16_t x) {
  CrossTabLine::moveToX(x);
  // The reverse of how the ruler places the line, at its x plus its width: for a column at x 200,
  // a line moved to 950 gives a width of 750.
  if (owner_) owner_->setWidth(static_cast<int16_t>(getX() - owner_->getX()));
}

int16_t CrossTabRulerLine::getMinimumX() const {
  // At this x the column is still 3 * kAnchorGrid wide; without an owner the limit is the
  // page-side 0.
  return owner_ ? static_cast<int16_t>(owner_->getX() + 3 * kAnchorGrid) : int16_t{0};
}
