// Where the cells of a run's cross-tab print: each column as wide as its
// widest cell and each row as tall as its tallest line, one after the other
// from the cross-tab's left x with a gap of 120 twips.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/report/crosstab/crosstab_cell.h"
#include "engine/report/crosstab/crosstab_cell_field.h"
#include "engine/report/crosstab/crosstab_grid.h"
#include "engine/report/lines/layout_device.h"
#include "engine/report/lines/text_line.h"
#include "engine/run/crosstab_grid_layout.h"
#include "tests/report/crosstab_fixture.h"

namespace {

using CrossTabGridLayout = crosstabtest::CrossTabTest;

TEST_F(CrossTabGridLayout, ColumnsAndRowsFollowEachOtherWithTheGap) {
  auto band = regionByYear();
  band->rebuild();
  CrossTabCellField* header = band->getCell(0, 1);
  CrossTabCellField* label = band->getCell(1, 0);
  ASSERT_TRUE(header && label);
  const int16_t headerHeight = header->getOwnerLine()->getHeight(kPrinterDevice);
  const int16_t labelHeight = label->getOwnerLine()->getHeight(kPrinterDevice);
  // Row, column, the field's line, the cell's own width; (0, 2) and (1, 1)
  // stay empty.
  struct Placed {
    int16_t row, column;
    CrossTabCellField* field;
    int16_t width;
  } cells[] = {{0, 0, label, 1000}, {0, 1, header, 800}, {1, 0, label, 1500}, {1, 2, label, 600}};
  CrossTabGrid grid(2, 3);
  for (const Placed& p : cells) {
    auto* cell = new CrossTabLabelCell(p.field, nullptr);
    cell->setWidth(p.width);
    grid.setCell(cell, p.row, p.column);
  }
  layOutCrossTabGrid(grid, 200);
  struct Expected {
    int16_t row, column, x, width;
  } expected[] = {{0, 0, 200, 1500}, {1, 0, 200, 1500}, {0, 1, 1820, 800}, {1, 2, 2740, 600}};
  for (const Expected& e : expected) {
    SCOPED_TRACE(testing::Message() << e.row << "," << e.column);
    EXPECT_EQ(grid.getCell(e.row, e.column)->getX(), e.x);
    EXPECT_EQ(grid.getCell(e.row, e.column)->getWidth(), e.width);
  }
  EXPECT_EQ(grid.getRowHeight(0), std::max(headerHeight, labelHeight) + kCrossTabCellGap);
  EXPECT_EQ(grid.getRowHeight(1), labelHeight + kCrossTabCellGap);
  EXPECT_EQ(grid.getTotalHeight(), grid.getRowHeight(0) + grid.getRowHeight(1));
}

}  // namespace
