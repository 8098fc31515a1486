#pragma once
// The cross-tab of a cross-tab report as an area of the page layout: the
// rows of the current record's grid are its lines, each as tall as the grid
// laid it out (crosstab_grid_layout.h), and a row's cells are drawn like
// fields on one baseline, each within its column with its field's format,
// font and alignment. The template band itself never prints.
#include <cstdint>

#include "engine/report/sections/band_header.h"
#include "engine/run/page_area.h"

class CrossTabCell;
class CrossTabGrid;
class ReportRun;
class ReportSection;
struct FormattedValueParts;
struct PageSurfaces;

class CrossTabPageArea : public PageArea {
 public:
  // The section is the cross-tab band: its format and its print-time
  // formulas; the run formats the cells' values as it formats every field.
  CrossTabPageArea(CrossTabGrid& grid, ReportSection& section, ReportRun& run, const PageSurfaces& surfaces);

  SectionFormat format() const override { return format_; }
  // The whole grid, for keep together and print at bottom of page.
  int16_t height() override;
  // The rows take their own room: nothing further.
  int16_t extent() override { return 0; }
  int16_t lineCount() override;
  int16_t lineHeight(int16_t line) override;
  bool evaluatePrintTimeFormulas() override;
  bool drawLine(int16_t line, int16_t x, int16_t y, bool drawn, PageLineResult& result) override;

 private:
  // The cell's value formatted by the run with its field's format; false
  // when it prints nothing (no value, or a zero its format suppresses).
  bool formatCell(const CrossTabCell& cell, FormattedValueParts& parts);

  CrossTabGrid& grid_;
  ReportSection& section_;
  SectionFormat format_;
  ReportRun& run_;
  const PageSurfaces& surfaces_;
};
