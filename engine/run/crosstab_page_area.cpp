/*
 * Prints a grid whose cell positions and row heights are already set; nothing here computes them.
 * The page layout asks for heights line by line, and drawLine then finds a common baseline, has
 * the run format each cell and passes the text on to the field drawing. Grid, section, run and
 * surfaces are held by reference, so they must outlive the area.
 */
#include "engine/run/crosstab_page_area.h"

#include <algorithm>
#include <string>

#include "engine/foundation/formatted_value_parts.h"
#include "engine/report/crosstab/crosstab_cell.h"
#include "engine/report/crosstab/crosstab_cell_field.h"
#include "engine/report/crosstab/crosstab_grid.h"
#include "engine/report/field_definition.h"
#include "engine/report/string_constant_field_definition.h"
#include "engine/run/crosstab_grid_layout.h"
#include "engine/run/field_text_drawing.h"
#include "engine/report/report_section.h"
#include "engine/run/report_run.h"
#include "engine/run/section_page_area.h"
#include "platform/gdi/gdi_constants.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/text.h"

CrossTabPageArea::CrossTabPageArea(CrossTabGrid& grid, ReportSection& section, ReportRun& run,
                                   const PageSurfaces& surfaces)
    : grid_(grid), section_(section), format_(section.getFormat()), run_(run), surfaces_(surfaces) {}

int16_t CrossTabPageArea::height() {
  // Capped because the page layout counts in 16 bits: a grid of 40000 counts as 32767 instead of
  // turning negative.
  return static_cast<int16_t>(std::min<int32_t>(grid_.getTotalHeight(), INT16_MAX));
}

int16_t CrossTabPageArea::lineCount() { return grid_.getNRows(); }

int16_t CrossTabPageArea::lineHeight(int16_t line) {
  return static_cast<int16_t>(std::min<int32_t>(grid_.getRowHeight(line), INT16_MAX));
}

bool CrossTabPageArea::evaluatePrintTimeFormulas() {
  return run_.evaluatePrintTimeFormulas(run_.sectionFormulas(&section_));
}

bool CrossTabPageArea::formatCell(const CrossTabCell& cell, FormattedValueParts& parts) {
  CrossTabCellField* field = cell.getField();
  FieldDefinition* definition = field ? field->getFieldDefinition() : nullptr;
  if (!definition) return false;
  // The cell's own value goes first. A null that no constant text replaces still goes to the run,
  // whose answer decides whether the cell prints.
  const void* value = cell.getValue();
  // A total label shows its own text.
  if (!value && definition->isStringConstant()) value = static_cast<StringConstantFieldDefinition*>(definition)->getText();
  return run_.formatFieldText(field, value, parts);
}

bool CrossTabPageArea::drawLine(int16_t line, int16_t x, int16_t y, bool drawn, PageLineResult& result) {
  // The largest ascent in the row sets the baseline: with ascents 200 and 260 the text stands at y
  // + 260, so smaller fonts line up with the largest.
  int16_t ascent = 0;
  for (int16_t c = 0; c < grid_.getNColumns(); ++c) ascent = std::max(ascent, crossTabCellAscent(grid_.getCell(line, c)));
  const auto baseline = static_cast<int16_t>(y + ascent);
  const bool drawing = drawn && surfaces_.text != 0;
  if (drawing) plat::setTextAlign(surfaces_.text, plat::kTaBaseline);
  char body[kValueBodySize];
  for (int16_t c = 0; c < grid_.getNColumns(); ++c) {
    CrossTabCell* cell = grid_.getCell(line, c);
    if (!cell || !cell->getField()) continue;
    // Set before formatting, so a row whose values are all suppressed still reports that it has
    // fields.
    result.hasFields = true;
    FormattedValueParts parts;
    // One buffer serves the whole row; clearing it keeps the previous cell's text out of this one.
    body[0] = '\0';
    parts.body = body;
    if (!formatCell(*cell, parts)) continue;
    // Called even when the line is not drawn; the flag goes along and the result is still handed
    // over.
    drawFieldText(surfaces_, *cell->getField(), printedFieldText(parts), x + cell->getX(), cell->getWidth(), baseline,
                  drawn, result);
  }
  if (drawing) {
    // Puts the alignment back and selects the stock font, so later drawing on this surface does
    // not inherit the row's state.
    plat::setTextAlign(surfaces_.text, 0);
    plat::selectObject(surfaces_.text, plat::getStockObject(plat::kSystemFont));
  }
  return true;
}
