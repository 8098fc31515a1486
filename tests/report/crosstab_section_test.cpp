// Cross-tab bands: the template's size and group positions for every mix of
// column and row groups, adding, removing and pivoting groups, record
// 0x102d in its current and older forms built from the layouts, a written
// cross-tab read back to the same bytes, the grey grid a layout draws and
// a cross-tab band read among a report's bands.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/foundation/field_value_type.h"
#include "engine/report/crosstab/crosstab_cell.h"
#include "engine/report/crosstab/crosstab_cell_field.h"
#include "engine/report/crosstab/crosstab_grid.h"
#include "engine/report/crosstab/crosstab_cell_matrix.h"
#include "engine/report/crosstab/crosstab_column_ruler.h"
#include "engine/report/crosstab/crosstab_grid_drawings.h"
#include "engine/report/crosstab/crosstab_group.h"
#include "engine/report/crosstab/crosstab_section.h"
#include "engine/report/field_manager.h"
#include "engine/report/formula_field_definition.h"
#include "engine/foundation/object_link_registry.h"
#include "engine/report/fonts/logical_font.h"
#include "engine/report/lines/text_line.h"
#include "engine/report/sections/section_factory.h"
#include "platform/kernel/memory.h"
#include "engine/report/summary_field_definition.h"
#include "tests/report/crosstab_fixture.h"
#include "tests/report/crosstab_record_layout.h"
#include "tests/report/field_fakes.h"
#include "tests/report/text_fixture.h"

namespace {

using fieldtest::ReadStream;
using fieldtest::Records;
using fieldtest::WriteStream;

// Each test builds its bands from the fixture's fields: amount is the number summarized, while
// region and year serve as conditions for the groups.
class CrossTabs : public crosstabtest::CrossTabTest {
 protected:
  // A failed write is recorded as a test failure but does not stop the test, so the string
  // returned may then hold just the bytes written up to that point.
  static std::string written(CrossTabSection& band) {
    WriteStream out;
    EXPECT_EQ(band.writeTo(out.get()), 1);
    return out.bytes();
  }
  // The matrix as letters: S summary, L label, T total, . placeholder, _ empty.
  static std::string shape(const CrossTabSection& band) {
    // Rows are joined by a slash, so "L.T/_._" is a matrix of two rows and three columns. The
    // kinds are tested in order and '.' is the fallback: a cell that is neither summary, group
    // label nor total label shows as a placeholder without isPlaceholder being asked.
    std::string out;
    for (int16_t r = 0; r < band.getNMatrixRows(); ++r) {
      if (r) out += '/';
      for (int16_t c = 0; c < band.getNMatrixColumns(); ++c) {
        CrossTabCellField* f = band.getCell(r, c);
        out += !f                  ? '_'
               : f->isSummaryCell() ? 'S'
               : f->isGroupLabel()  ? 'L'
               : f->isTotalLabel()  ? 'T'
                                    : '.';
      }
    }
    return out;
  }
  // PointerArray hands out untyped pointers, so the cast is unchecked: pass a band's column or row
  // group list and an index below its count.
  static CrossTabGroup* group(const PointerArray& list, int i) { return static_cast<CrossTabGroup*>(list.at(i)); }
};

TEST_F(CrossTabs, TemplateSizesAndPositionsPerGroupCounts) {
  // With C column and R row groups the matrix has C + 1 + 2R rows and R + 1 + 2C columns: header
  // lines, the data row or column, then a "..." and a total per group. For 2 and 1 that gives 2 +
  // 1 + 2 = 5 rows and 1 + 1 + 4 = 6 columns. The innermost group sits next to the data, so there
  // the inner column group has columns 2 and 3, and the outer one has 4 and 5.
  struct Case {
    int columns, rows;
    int matrixRows, matrixColumns;
    std::vector<std::pair<int, int>> columnPositions;  // (ellipsis, total), outermost first
    std::vector<std::pair<int, int>> rowPositions;
  } cases[] = {
      {0, 0, 1, 1, {}, {}},
      {1, 0, 2, 3, {{1, 2}}, {}},
      {0, 1, 3, 2, {}, {{1, 2}}},
      {1, 1, 4, 4, {{2, 3}}, {{2, 3}}},
      {2, 1, 5, 6, {{4, 5}, {2, 3}}, {{3, 4}}},
      {1, 2, 6, 5, {{3, 4}}, {{4, 5}, {2, 3}}},
      {2, 2, 7, 7, {{5, 6}, {3, 4}}, {{5, 6}, {3, 4}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.columns) + " column groups, " + std::to_string(c.rows) + " row groups");
    auto band = newCrossTab();
    ASSERT_EQ(band->setSummarizedField(amount), 1);
    // A group added later goes inside those already there, so index 0 stays the outermost, which
    // is the order columnPositions is written in.
    for (int i = 0; i < c.columns; ++i) ASSERT_EQ(band->addColumnGroup(GroupSpec{region, 0, 0}, 0, 0), 1);
    for (int i = 0; i < c.rows; ++i) ASSERT_EQ(band->addRowGroup(GroupSpec{year, 0, 0}, 0, 0), 1);
    EXPECT_EQ(band->getNMatrixRows(), c.matrixRows);
    EXPECT_EQ(band->getNMatrixColumns(), c.matrixColumns);
    // The band keeps one text line for each matrix row, so both counts must move together when
    // groups come and go.
    EXPECT_EQ(band->getNLines(), c.matrixRows);
    EXPECT_TRUE(band->matrixFitsGroups());
    for (int i = 0; i < c.columns; ++i) {
      EXPECT_EQ(group(band->getColumnGroups(), i)->getEllipsisPosition(), c.columnPositions[i].first);
      EXPECT_EQ(group(band->getColumnGroups(), i)->getTotalPosition(), c.columnPositions[i].second);
      // Column group i has its label on header line i, above the data column. The row labels take
      // the columns before that one, one per row group, so the data column's index equals the
      // number of row groups.
      EXPECT_EQ(band->getCell(static_cast<int16_t>(i), static_cast<int16_t>(c.rows)),
                group(band->getColumnGroups(), i)->getLabelField());
    }
    for (int i = 0; i < c.rows; ++i) {
      EXPECT_EQ(group(band->getRowGroups(), i)->getEllipsisPosition(), c.rowPositions[i].first);
      EXPECT_EQ(group(band->getRowGroups(), i)->getTotalPosition(), c.rowPositions[i].second);
    }
    // The data cell sums the number.
    CrossTabCellField* data = band->getCell(static_cast<int16_t>(c.columns), static_cast<int16_t>(c.rows));
    // The data cell stands below the column headers and right of the row labels, hence row C,
    // column R: (2, 1) for two column groups and one row group. The checks for null stop the test
    // before the pointers are used.
    ASSERT_NE(data, nullptr);
    auto* summary = dynamic_cast<SummaryFieldDefinition*>(data->getFieldDefinition());
    ASSERT_NE(summary, nullptr);
    EXPECT_EQ(summary->getOperation(), kSummarySum);
  }
}

TEST_F(CrossTabs, OneByOneTemplateHasAllItsCellKinds) {
  auto band = newCrossTab();
  // A band without groups or a summarized field still has a matrix of one row and one column,
  // whose single cell is empty.
  EXPECT_EQ(shape(*band), "_");
  band->setSummarizedField(amount);
  band->addColumnGroup(GroupSpec{region, 0, 0}, 0, 0);
  band->addRowGroup(GroupSpec{year, 0, 0}, 0, 0);
  // Header line, data row, "..." row, total row.
  EXPECT_EQ(shape(*band), "_L.T/LS.S/..../TS.S");
  // "Total" in the bold form of the band's field font.
  LogicalFont* fieldFont = band->getDefaultFieldFont();
  // Cell (0, 3) is the column group's total label. Fonts are compared by pointer: the total label
  // must have a font object of its own, while the group label at (0, 1) shares the band's field
  // font itself.
  LogicalFont* totalFont = band->getCell(0, 3)->getFont();
  EXPECT_NE(totalFont, fieldFont);
  EXPECT_EQ(totalFont->getWeight(), 700);
  EXPECT_STREQ(totalFont->getFaceName(), fieldFont->getFaceName());
  EXPECT_EQ(totalFont->getPointSize(), fieldFont->getPointSize());
  EXPECT_EQ(band->getCell(0, 1)->getFont(), fieldFont);
  // A string summarized: sums become counts.
  band->setSummarizedField(region);
  // The definition is fetched from the cell again after the summarized field changes, because the
  // earlier one need not be the one now in use.
  auto* summary = dynamic_cast<SummaryFieldDefinition*>(band->getCell(1, 1)->getFieldDefinition());
  ASSERT_NE(summary, nullptr);
  EXPECT_EQ(summary->getOperation(), kSummaryCount);
}

TEST_F(CrossTabs, RemovingAGroupTakesTheLinesItOwns) {
  auto band = newCrossTab();
  band->setSummarizedField(amount);
  band->addColumnGroup(GroupSpec{region, 0, 0}, 0, 0);
  band->addColumnGroup(GroupSpec{year, 0, 0}, 0, 0);
  band->addRowGroup(GroupSpec{year, 0, 0}, 0, 0);
  // The shape is taken from a second band with one group each way, as a string that outlives that
  // temporary band. Shapes show cell kinds and not fields, so it does not matter that year is the
  // column group left here.
  const std::string one = shape(*regionByYear());
  // Removing the outer of two column groups takes its header line, its "..." column and its total
  // column, so the matrix goes from 5 x 6 to 4 x 4.
  band->removeColumnGroup(0);
  EXPECT_EQ(band->getNColumnGroups(), 1);
  EXPECT_TRUE(band->matrixFitsGroups());
  EXPECT_EQ(shape(*band), one);
  EXPECT_EQ(band->getNLines(), band->getNMatrixRows());

  // With the last groups gone the matrix must shrink back to the single cell a new band starts
  // with.
  band->removeRowGroup(0);
  band->removeColumnGroup(0);
  EXPECT_EQ(band->getNMatrixRows(), 1);
  EXPECT_EQ(band->getNMatrixColumns(), 1);
}

TEST_F(CrossTabs, LayoutPlacesTheColumnsFromTheirWidths) {
  auto band = regionByYear();
  // Widths set while busy start no layout.
  band->setBusy(1);
  // The x before the changes is kept so that the check below can show that setWidth moved nothing
  // while the band was busy.
  const int16_t dataX = band->getCell(0, 1)->getX();
  struct Width {
    int16_t row, column, width;
  } widths[] = {{1, 0, 1200}, {3, 0, 600}, {0, 1, 600}, {1, 1, 900}, {1, 3, 900},
                {3, 1, 900},  {3, 3, 900}, {1, 2, 600}, {0, 3, 720}};
  // Some cells of a column are left out or given less than their neighbours on purpose, such as
  // 600 at (0, 1) against 900 at (1, 1). The layout then has to pick the widest and give it to the
  // whole column.
  for (const Width& w : widths) band->getCell(w.row, w.column)->setWidth(kDisplayDevice, w.width);
  EXPECT_EQ(band->getCell(0, 1)->getX(), dataX);
  band->setBusy(0);
  band->rebuild();
  // Each cell has a margin of 60 on both sides, so the next column starts 120 after the previous
  // cell ends: 60 + 1200 + 120 = 1380, 1380 + 900 + 120 = 2400 and 2400 + 600 + 120 = 3120. The
  // band's left x is 0 here.
  struct Expected {
    int16_t row, column, x, width;
  } expected[] = {
      {1, 0, 60, 1200},   {3, 0, 60, 1200},   {2, 0, 60, 1200},   // row labels from leftX + 60
      {0, 1, 1380, 900},  {1, 1, 1380, 900},  {2, 1, 1380, 900},  // the data column, its widest cell
      {0, 2, 2400, 600},  {3, 2, 2400, 600},                      // the column group's "..."
      {0, 3, 3120, 900},  {3, 3, 3120, 900},                      // its totals, widest of 720 and 900
  };
  for (const Expected& e : expected) {
    SCOPED_TRACE(std::to_string(e.row) + "," + std::to_string(e.column));
    EXPECT_EQ(band->getCell(e.row, e.column)->getX(), e.x);
    EXPECT_EQ(band->getCell(e.row, e.column)->getWidth(), e.width);
  }
}

// The cell widths of the layout test, for the (1, 1) and (2, 1) templates.
void giveWidths(CrossTabSection& band) {
  // The band stays busy for the whole loop, so no layout runs on a half-set matrix; the single
  // rebuild at the end places the columns.
  band.setBusy(1);
  for (int16_t r = 0; r < band.getNMatrixRows(); ++r) {
    for (int16_t c = 0; c < band.getNMatrixColumns(); ++c) {
      CrossTabCellField* f = band.getCell(r, c);
      // The placeholder test comes first, so a "..." in column 0 asks for 600 and not 1200. The
      // layout may still widen it to its column's width. Empty entries, such as the top left
      // corner, have no cell to size.
      if (f) f->setWidth(kDisplayDevice, f->isPlaceholder() ? 600 : c == 0 ? 1200 : 900);
    }
  }
  band.setBusy(0);
  band.rebuild();
}

TEST_F(CrossTabs, GridDrawingsFrameTheLaidOutTemplate) {
  struct Ruler {
    int16_t column, x, width, firstLine, lineCount;
    bool hasLine;
  };
  // A ruler's span is the cell width plus 60 on each side: 1200 + 120 = 1320 for the row labels
  // and 900 + 120 = 1020 for the data. The "..." column still takes 600 + 120 = 720, which is why
  // the column after it starts at 1320 + 1020 + 720 = 3060, though its own ruler has no line.
  // edgeFirstLine equals the number of column groups, the index of the data row.
  struct Case {
    int columnGroups;
    int16_t edgeFirstLine;
    std::vector<Ruler> rulers;
  } cases[] = {
      // _L.T / LS.S / .... / TS.S: the "..." column sizes nothing.
      {1, 1, {{0, 0, 1320, 1, 3, true}, {1, 1320, 1020, 0, 4, true}, {2, 0, 0, -1, 1, false},
              {3, 3060, 1020, 0, 4, true}}},
      // Two column groups: the outer one's label (0, 1) sizes nothing, so
      // the data column's span starts at the inner label.
      {2, 2, {{0, 0, 1320, 2, 3, true}, {1, 1320, 1020, 1, 4, true}, {2, 0, 0, -1, 1, false},
              {3, 3060, 1020, 1, 4, true}, {4, 0, 0, -1, 1, false}, {5, 4800, 1020, 0, 5, true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.columnGroups) + " column groups");
    auto band = newCrossTab();
    // The report's list holds a plain pointer while the unique_ptr keeps ownership, so the list
    // has to be cleared when the band is destroyed at the end of the round.
    report.sections.push_back(band.get());
    band->setSummarizedField(amount);
    for (int i = 0; i < c.columnGroups; ++i) band->addColumnGroup(GroupSpec{region, 0, 0}, 0, 0);
    band->addRowGroup(GroupSpec{year, 0, 0}, 0, 0);
    giveWidths(*band);

    // The edge line at leftX from the data row to the last line.
    CrossTabEdgeLine* edge = band->getEdgeLine();
    ASSERT_NE(edge, nullptr);
    DrawingAnchor start, end;
    edge->getAnchors(start, end);
    EXPECT_EQ(start.textLine, band->getNthLine(c.edgeFirstLine));
    EXPECT_EQ(end.textLine, band->getNthLine(static_cast<int16_t>(band->getNLines() - 1)));
    EXPECT_EQ(start.x, 0);
    EXPECT_EQ(end.x, 0);
    EXPECT_EQ(end.y, kAnchorBottom);

    // There is one ruler for each matrix column, also for columns that get no line, so the column
    // number serves as the index. The count must match before the loop reads the list.
    ASSERT_EQ(band->getRulers().count(), static_cast<int>(c.rulers.size()));
    for (const Ruler& r : c.rulers) {
      SCOPED_TRACE("column " + std::to_string(r.column));
      auto* ruler = static_cast<CrossTabColumnRuler*>(band->getRulers().at(r.column));
      EXPECT_EQ(ruler->getColumn(), r.column);
      EXPECT_EQ(ruler->getFirstLine(), r.firstLine);
      EXPECT_EQ(ruler->getLineCount(), r.lineCount);
      ASSERT_EQ(ruler->getLine() != nullptr, r.hasLine);
      // Without a line there is nothing to anchor, and the x and width of 0 in the table are
      // fillers that are not compared.
      if (!r.hasLine) continue;
      EXPECT_EQ(ruler->getX(), r.x);
      EXPECT_EQ(ruler->getWidth(), r.width);
      ruler->getLine()->getAnchors(start, end);
      EXPECT_EQ(start.textLine, band->getNthLine(r.firstLine));
      // The line stands on the right edge of its column's span, so the data column's line is at
      // 1320 + 1020 = 2340, where the next span begins.
      EXPECT_EQ(start.x, r.x + r.width);
      EXPECT_EQ(end.x, r.x + r.width);
      EXPECT_EQ(end.textLine, band->getNthLine(static_cast<int16_t>(r.firstLine + r.lineCount - 1)));
    }

    // A box a unit outside every cell; none of it is saved.
    int cells = 0;
    for (int16_t row = 0; row < band->getNMatrixRows(); ++row) {
      for (int16_t col = 0; col < band->getNMatrixColumns(); ++col) {
        CrossTabCellField* f = band->getCell(row, col);
        if (!f) continue;
        ++cells;
        SCOPED_TRACE(std::to_string(row) + "," + std::to_string(col));
        ASSERT_NE(f->getCellBox(), nullptr);
        f->getCellBox()->getAnchors(start, end);
        EXPECT_EQ(start.textLine, band->getNthLine(row));
        // A cell at x 1380 with width 900 gets a box from 1320 to 2340. The left side stops at 0,
        // and the last term below takes off what was cut there, so the right side stays 60 beyond
        // the cell: for x 0 and width 900 it is 0 + 900 + 120 - 60 = 960.
        EXPECT_EQ(start.x, std::max(f->getX() - 60, 0));
        EXPECT_EQ(end.x, start.x + f->getWidth() + 120 - (f->getX() < 60 ? 60 - f->getX() : 0));
      }
    }
    // Empty entries have no box, so the report's box count equals the number of cells found above.
    EXPECT_EQ(static_cast<int>(report.boxes.size()), cells);
    // One edge line plus one line for each ruler that has one: 1 + 4 - 1 = 4 lines for one column
    // group, 1 + 6 - 2 = 5 for two.
    EXPECT_EQ(report.lines.size(), 1 + c.rulers.size() - std::count_if(c.rulers.begin(), c.rulers.end(),
                                                                         [](const Ruler& r) { return !r.hasLine; }));
    for (DrawingInReport* d : report.lines) {
      EXPECT_EQ(d->isSaved(), 0);
      EXPECT_EQ(d->isCrossTabDrawing(), 1);
      EXPECT_EQ(d->isFreeDrawing(), 0);
      EXPECT_EQ(d->getShape()->isA(), LineShape::kClassId);
    }
    for (BoxInReport* d : report.boxes) {
      EXPECT_EQ(d->isSaved(), 0);
      BoxAttributes attributes;
      d->getAttributes(attributes);
      EXPECT_EQ(attributes.pens[kBoxTopPen], (ShapePen{kShapePenSingle, 0, 0x00C0C0C0}));
      EXPECT_EQ(attributes.fill.pattern, kShapeFillNone);
    }
    // The band's own records hold no drawing: its header counts none.
    const std::string bytes = written(*band);
    // The two strings are the tags 0x1028 and 0x1029 with the low byte first. The search covers
    // all the bytes and not just record starts, so test data that happened to hold such a pair
    // would fail here too.
    EXPECT_EQ(bytes.find("\x28\x10"), std::string::npos);
    EXPECT_EQ(bytes.find("\x29\x10"), std::string::npos);
    // Destroying the band must take its grid drawings out of the report's lists. The next round
    // counts lines and boxes from zero, so anything left behind would spoil it.
    band.reset();
    report.sections.clear();
    EXPECT_TRUE(report.lines.empty());
    EXPECT_TRUE(report.boxes.empty());
  }
}

TEST_F(CrossTabs, MovingAGridLineMovesOrWidensTheCrossTab) {
  auto band = regionByYear();
  report.sections.push_back(band.get());
  giveWidths(*band);
  // The data column's ruler moved right (to the grid): its sizing cells
  // widen, the placeholder does not.
  auto* ruler = static_cast<CrossTabColumnRuler*>(band->getRulers().at(1));
  // The data column's span starts at 1320, and its line can come no closer than 180 to that start.
  EXPECT_EQ(ruler->getLine()->getMinimumX(), 1320 + 180);
  // The line starts at 2340 and is asked to go to 2590, which snaps to 2580. The span becomes 2580
  // - 1320 = 1260, and the cells get that less the two margins of 60: 1140.
  ruler->getLine()->moveToX(2340 + 250);
  EXPECT_EQ(ruler->getWidth(), 1260);
  for (int16_t row = 0; row < 4; ++row) {
    SCOPED_TRACE(row);
    // Row 2 holds the "..." cell. It keeps 900, the column width the earlier layout gave it in
    // place of its own 600.
    EXPECT_EQ(band->getCell(row, 1)->getStoredWidth(), row == 2 ? 900 : 1140);
  }
  // The edge line carries the left x.
  band->getEdgeLine()->moveToX(240);
  EXPECT_EQ(band->getLeftX(), 240);
  EXPECT_EQ(band->getEdgeLine()->getMinimumX(), 0);
  band.reset();
  report.sections.clear();
}

// Records what the report's dependents are told.
struct Listener : LinkedObject {
  // Events and their data are kept in two lists that grow together, so an index means the same
  // call in both. The data pointer is stored for comparison and not followed.
  void ownerChanged(LinkedObject*, uint16_t event, void* data) override {
    events.push_back(event);
    bands.push_back(data);
  }
  std::vector<uint16_t> events;
  std::vector<void*> bands;
};

TEST_F(CrossTabs, BandNamesAndTheRebuildEvent) {
  auto band = regionByYear();
  // Both names come back as heap blocks that the caller must release with plat::heapFree; the
  // abbreviation is not released.
  char* longName = band->getLongName();
  char* shortName = band->getShortName();
  ASSERT_NE(longName, nullptr);
  ASSERT_NE(shortName, nullptr);
  EXPECT_STREQ(longName, "Cross-Tab");
  EXPECT_STREQ(shortName, "Cross-Tab");
  EXPECT_STREQ(band->getAbbreviation(), "CT");
  plat::heapFree(longName);
  plat::heapFree(shortName);

  Listener listener;
  // The listener is linked after the band is built, so the events of building it are not recorded
  // and the one rebuild must give exactly one event, with the band as its data.
  linkObjects(&report, &listener);
  band->rebuild();
  EXPECT_EQ(listener.events, std::vector<uint16_t>{kEventCrossTabRebuilt});
  EXPECT_EQ(listener.bands, std::vector<void*>{band.get()});
  // The listener lives on the stack, so it is unlinked before it goes out of scope and the report
  // is left with no link to it.
  unlinkObjects(&report, &listener);
}

TEST_F(CrossTabs, ReadSectionHandsACrossTabBandOn) {
  struct Case {
    const char* what;
    crosstabtest::Bytes bytes;
    bool crossTab;
  } cases[] = {
      {"record 0x102d", crosstabtest::oneColumnGroup(180), true},
      {"a band header", [] {
         using crosstabtest::operator+;
         return crosstabtest::bandHeader(1) + crosstabtest::emptyLine();
       }(),
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Reading a cross-tab sets the report's kind. Without this reset the plain band, read second,
    // would find the value left by the first case.
    report.reportKind = 0;
    ReadStream in(std::string(c.bytes.begin(), c.bytes.end()));
    std::unique_ptr<ReportSection> read(readSection(in.get(), &report));
    ASSERT_NE(read, nullptr);
    auto* crossTab = dynamic_cast<CrossTabSection*>(read.get());
    EXPECT_EQ(crossTab != nullptr, c.crossTab);
    EXPECT_EQ(report.reportKind, c.crossTab ? kCrossTabReportKind : 0);
    if (crossTab) {
      EXPECT_EQ(crossTab->getLeftX(), 180);
    }
  }
}

// A file's records, split by tag and length.
std::vector<std::pair<uint16_t, std::string>> splitRecords(const std::string& bytes) {
  std::vector<std::pair<uint16_t, std::string>> out;
  // A record is a header of four bytes, tag then body length, both low byte first, followed by the
  // body. A body of three words has length 6, so the next record starts 10 bytes on. The loop ends
  // when less than a header is left, and a body that runs past the end comes out shortened.
  for (size_t at = 0; at + 4 <= bytes.size();) {
    const auto byte = [&](size_t i) { return static_cast<uint8_t>(bytes[at + i]); };
    const uint16_t tag = static_cast<uint16_t>(byte(0) | byte(1) << 8);
    const uint16_t length = static_cast<uint16_t>(byte(2) | byte(3) << 8);
    out.emplace_back(tag, bytes.substr(at + 4, length));
    at += 4 + length;
  }
  return out;
}

std::string joinRecords(const std::vector<std::pair<uint16_t, std::string>>& records) {
  std::string out;
  // The header is made anew from the tag and body, as splitRecords keeps no length. That lets a
  // test change a body between the two calls.
  for (const auto& [tag, body] : records) out += Records().raw(tag, body).bytes;
  return out;
}

TEST_F(CrossTabs, AGroupWithoutTotalsOwnsOneColumn) {
  // Stored: region outermost with totals, year inside it without: the
  // matrix has columns data, year's "...", region's "..." and total.
  auto band = newCrossTab();
  band->setSummarizedField(amount);
  band->addColumnGroup(GroupSpec{region, 0, 0}, 0, 0);
  band->addColumnGroup(GroupSpec{year, 0, 0}, 0, 1);
  // A band with both totals is written first, and the record stream is then edited into one where
  // year has none. With no row groups and two column groups the matrix is 3 x 5.
  auto records = splitRecords(written(*band));
  std::vector<std::pair<uint16_t, std::string>> stored;
  int column = 0;
  int groups = 0;
  bool inDroppedCell = false;
  for (auto& [tag, body] : records) {
    // The matrix size must agree with the cells that stay, 3 rows of 4. The substr drops the
    // header that words() puts in front, because the list holds bodies alone.
    if (tag == 0x1030) body = Records().words(0, {3, 4}).bytes.substr(4);
    if (tag == 0x1032) {
      // Year's total column (2 of 5) goes.
      inDroppedCell = column % 5 == 2;
      // Cells are stored row by row, so the running count modulo 5 is the column. A cell may be
      // followed by records of its own, so the flag stays set until the next cell or group record
      // and drops those too.
      ++column;
    }
    if (tag == 0x1031) {
      inDroppedCell = false;
      if (++groups == 2) body[12] = 0;  // year: hasTotal 0
    }
    if (!inDroppedCell) stored.emplace_back(tag, body);
  }
  ReadStream in(joinRecords(stored));
  std::unique_ptr<CrossTabSection> read(readCrossTabSection(in.get(), &report));
  ASSERT_NE(read, nullptr);
  EXPECT_TRUE(read->matrixFitsGroups());
  EXPECT_EQ(group(read->getColumnGroups(), 1)->hasTotal(), 0);
  // The columns are now data 0, year's "..." 1, region's "..." 2 and region's total 3. Had year
  // kept its total, this position would be 3.
  EXPECT_EQ(group(read->getColumnGroups(), 0)->getEllipsisPosition(), 2);
  // Removing year leaves region's "..." and total columns.
  read->removeColumnGroup(1);
  EXPECT_TRUE(read->matrixFitsGroups());
  EXPECT_EQ(read->getNMatrixColumns(), 3);
  auto regionOnly = newCrossTab();
  regionOnly->setSummarizedField(amount);
  regionOnly->addColumnGroup(GroupSpec{region, 0, 0}, 0, 0);
  EXPECT_EQ(shape(*read), shape(*regionOnly));
}

TEST_F(CrossTabs, PivotedTwiceIsTheOriginal) {
  auto band = newCrossTab();
  band->setSummarizedField(amount);
  // The option word 7 marks region, so the checks below can tell that a group's settings travel
  // with it from one side to the other.
  band->addColumnGroup(GroupSpec{region, 0, 0}, 7, 0);
  band->addColumnGroup(GroupSpec{year, 0, 0}, 0, 1);
  band->addRowGroup(GroupSpec{year, 0, 0}, 0, 0);
  const std::string before = shape(*band);
  // The cells are remembered by address, with null for empty entries. Equal shapes alone would not
  // show whether pivoting moved the existing cells or made new ones.
  std::vector<LinkedObject*> cells;
  for (int16_t r = 0; r < band->getNMatrixRows(); ++r) {
    for (int16_t c = 0; c < band->getNMatrixColumns(); ++c) cells.push_back(band->getCell(r, c));
  }
  ASSERT_EQ(band->pivot(), 1);
  EXPECT_EQ(band->getNColumnGroups(), 1);
  EXPECT_EQ(band->getNRowGroups(), 2);
  EXPECT_TRUE(band->matrixFitsGroups());
  EXPECT_EQ(group(band->getRowGroups(), 0)->getOptionWord(), 7);
  EXPECT_EQ(group(band->getRowGroups(), 0)->isAcross(), 0);
  // Two column groups and one row group give 5 x 6, and the pivoted matrix is 6 x 5, so the shapes
  // must differ.
  EXPECT_NE(shape(*band), before);
  ASSERT_EQ(band->pivot(), 1);
  EXPECT_EQ(shape(*band), before);
  // The same cells in the same entries, the same groups in their order.
  std::vector<LinkedObject*> after;
  for (int16_t r = 0; r < band->getNMatrixRows(); ++r) {
    for (int16_t c = 0; c < band->getNMatrixColumns(); ++c) after.push_back(band->getCell(r, c));
  }
  EXPECT_EQ(after, cells);
  EXPECT_EQ(group(band->getColumnGroups(), 0)->getSpec().conditionField, region);
  EXPECT_EQ(group(band->getColumnGroups(), 1)->getSpec().conditionField, year);
  EXPECT_EQ(group(band->getColumnGroups(), 0)->getOptionWord(), 7);
  EXPECT_EQ(group(band->getColumnGroups(), 0)->isAcross(), 1);
  EXPECT_EQ(group(band->getRowGroups(), 0)->getSpec().conditionField, year);
}

TEST_F(CrossTabs, CurrentRecordReadsBackToTheSameBytes) {
  auto band = newCrossTab();
  band->setSummarizedField(amount);
  band->setLeftX(240);
  band->addColumnGroup(GroupSpec{region, 0, 0}, 3, 0);
  band->addRowGroup(GroupSpec{year, 0, 1}, 0, 0);
  const std::string bytes = written(*band);
  // Record 0x102d: K 1, N 1, leftX 240, then the band header 0x1002.
  EXPECT_EQ(bytes.substr(0, 10), Records().words(0x102d, {1, 1, 240}).bytes);
  EXPECT_EQ(static_cast<uint8_t>(bytes[10]), 0x02);
  EXPECT_EQ(static_cast<uint8_t>(bytes[11]), 0x10);

  ReadStream in(bytes);
  std::unique_ptr<CrossTabSection> read(readCrossTabSection(in.get(), &report));
  ASSERT_NE(read, nullptr);
  // The row label's x is the stored left x plus the margin, 240 + 60 = 300, and it is right
  // straight after reading, with no rebuild called here.
  EXPECT_EQ(read->getCell(1, 0)->getX(), 300);
  EXPECT_EQ(report.reportKind, kCrossTabReportKind);
  EXPECT_EQ(read->getLeftX(), 240);
  EXPECT_EQ(read->getSummarizedField(), amount);
  EXPECT_EQ(shape(*read), shape(*band));
  EXPECT_EQ(group(read->getColumnGroups(), 0)->getOptionWord(), 3);
  // The group must point at the very cell the matrix holds, not at a copy, so that changing one is
  // seen through the other.
  EXPECT_EQ(group(read->getColumnGroups(), 0)->getLabelField(), read->getCell(0, 1));
  EXPECT_EQ(written(*read), bytes);
}

TEST_F(CrossTabs, RecordsFromTheLayoutReadAndWriteBackTheSameBytes) {
  const crosstabtest::Bytes stored = crosstabtest::oneColumnGroup(180);
  ReadStream in(std::string(stored.begin(), stored.end()));
  std::unique_ptr<CrossTabSection> read(readCrossTabSection(in.get(), &report));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->getLeftX(), 180);
  EXPECT_EQ(read->getNLines(), 2);
  // With no row groups there are no row label columns, so the group's label stands at (0, 0). The
  // second row has empty entries, which must stay empty when read and written.
  EXPECT_EQ(shape(*read), "L.T/_._");
  CrossTabGroup* g = group(read->getColumnGroups(), 0);
  EXPECT_EQ(g->getLabelField(), read->getCell(0, 0));
  EXPECT_EQ(g->getTotalLabelField(), read->getCell(0, 2));
  EXPECT_EQ(g->getOptionWord(), 5);
  EXPECT_EQ(g->getSpec().direction, 1);
  EXPECT_EQ(read->getCell(0, 0)->getStoredWidth(), 1200);
  EXPECT_EQ(read->getCell(0, 2)->getStoredWidth(), 720);
  EXPECT_EQ(written(*read), std::string(stored.begin(), stored.end()));
}

// A summary's record gives a formula known only by name the summary's value
// type, and the fields placed on the formula take that type's default
// format. A formula defined before the band, as a report file holds its
// formulas, keeps its own type whatever a summary of it says, and the label
// placed on it keeps its stored format. Either way, the band written after
// its report's formulas reads again that way and writes the same bytes.
TEST_F(CrossTabs, AFormulaDefinedBeforeTheBandKeepsItsTypeAndItsLabelsFormat) {
  using crosstabtest::Bytes;
  using crosstabtest::record;
  using crosstabtest::words;
  using placedtest::operator+;
  const Bytes name{'F', 0};
  const Bytes formula = record(0x1007, words({0, 0, 0})) + record(0x100d, name);
  // The summary's record names the formula inside it and gives its value as a number of size 8.
  // The formula record below defines F as a string of size 255, so the two disagree and the test
  // can see which one wins.
  const Bytes maximumOfF = record(0x1007, words({0, 0, 0})) + record(0x1010, words({4, 1, kValueNumber, 8, -1})) + formula;
  const Bytes stored = crosstabtest::crossTabRecord(1, 0, 0) + crosstabtest::bandHeader(2) +
                       crosstabtest::emptyLine() + crosstabtest::emptyLine() + crosstabtest::matrixRecord(2, 3) +
                       crosstabtest::cellOf(crosstabtest::kGroupLabel, 1200, 0, 1200, formula) +
                       crosstabtest::cell(crosstabtest::kPlaceholder, 600, 0, 600, "...") +
                       crosstabtest::cell(crosstabtest::kTotalLabel, 720, 0, 720, "Total") +
                       crosstabtest::cellOf(crosstabtest::kSummaryCell, 1200, 0, 1200, maximumOfF) +
                       crosstabtest::cell(crosstabtest::kPlaceholder, 600, 0, 600, "...") + crosstabtest::emptyCell() +
                       crosstabtest::groupRecord(0, 1, 5, 1, 1) + crosstabtest::stringConstant("North");
  Records formulas;
  formulas.words(0x100b, {1}).header().words(0x100c, {kValueString, 255, 0, 0, 0, 0}).text(0x100d, "F");
  formulas.text(0x100e, "");
  const std::string band(stored.begin(), stored.end());

  // The formulas of a report and its band, read into a report of their own;
  // what they write, or nothing when a read or a write failed.
  auto readAndWrite = [this](const std::string& bytes, bool formulasFirst,
                             const std::function<void(FieldManager&, CrossTabSection&)>& check) {
    // Each call has its own report and field manager, so a formula met in one read cannot change
    // the next. The band is declared after both and is therefore destroyed before them.
    fieldtest::FakeReport owner;
    FieldManager fields(db.database(), &owner);
    owner.manager = &fields;
    owner.fonts = fonts.get();
    owner.printer = printer;
    ReadStream in(bytes);
    if (formulasFirst && fields.readFrom(in.get()) != 1) return std::string();
    std::unique_ptr<CrossTabSection> read(readCrossTabSection(in.get(), &owner));
    if (!read) return std::string();
    if (check) check(fields, *read);
    WriteStream out;
    // The formulas go out before the band, so the result can be fed back with formulasFirst set,
    // as the loop below does.
    if (fields.writeTo(out.get()) != 1 || read->writeTo(out.get()) != 1) return std::string();
    return out.bytes();
  };
  const std::string defined = readAndWrite(formulas.bytes + band, true, [](FieldManager& fields, CrossTabSection& read) {
    FormulaFieldDefinition* f = fields.findFormula("F");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->getValueType(), kValueString);
    EXPECT_EQ(f->getValueSize(), 255);
    FieldFormatRecord format;
    read.getCell(0, 0)->getFormat(format);
    EXPECT_EQ(format.alignment, kAlignRight);
  });
  // Here the band is read with no formula defined before it, so F is known by name alone and takes
  // its type from the summary.
  const std::string byName = readAndWrite(band, false, nullptr);
  for (const std::string* written : {&defined, &byName}) {
    SCOPED_TRACE(written == &defined ? "defined" : "by name");
    // A failed read or write gives an empty string, and reading that again would fail and give an
    // empty string too. Without this check the comparison below could pass on two failures.
    ASSERT_FALSE(written->empty());
    EXPECT_EQ(readAndWrite(*written, true, nullptr), *written);
  }
}

TEST_F(CrossTabs, OlderRecordAppliesItsFields) {
  // 18 bytes: K 1, N 1, the band format; the summarized field's definition,
  // then one per group.
  WriteStream fields;
  // The reader takes the definitions in this order, the summarized field, then the column group's
  // field, then the row group's, so the writes must not be swapped.
  ASSERT_EQ(amount->writeTo(fields.get()), 1);
  ASSERT_EQ(region->writeTo(fields.get()), 1);
  ASSERT_EQ(year->writeTo(fields.get()), 1);
  Records stored = Records().words(0x102d, {1, 1, 1, 0, 1, 0, 0, 0, 0});
  ReadStream in(stored.bytes + fields.bytes());
  std::unique_ptr<CrossTabSection> read(readCrossTabSection(in.get(), &report));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->getSummarizedField(), amount);
  EXPECT_EQ(group(read->getColumnGroups(), 0)->getSpec().conditionField, region);
  EXPECT_EQ(group(read->getRowGroups(), 0)->getSpec().conditionField, year);
  EXPECT_EQ(read->getFormat().newPageAfter, 1);
  // This stream holds no matrix or cells. The 4 x 4 template has to be built from the two groups
  // while reading.
  EXPECT_EQ(read->getNMatrixRows(), 4);
  EXPECT_EQ(read->getNMatrixColumns(), 4);
}

// Each side of the matrix is an array of its own: neither may pass the
// container's bound, whatever the other side holds.
TEST(CrossTabMatrixSize, EachSideStaysWithinTheContainerBound) {
  // The sides and the number of cells are both limited. 0 x 16384 has no cells but fails on one
  // side, as 16383 is the longest that fits. 128 x 128 makes 16384 cells and fits, while 129 x 128
  // makes 16512 and is refused though both sides are short.
  struct Case {
    int32_t rows, columns;
    bool fits;
  } cases[] = {{0, 0, true},       {1, 16383, true},  {1, 16384, false}, {0, 16384, false}, {0, 32767, false},
               {16384, 0, false}, {128, 128, true},  {129, 128, false}, {-1, 1, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(CrossTabCellMatrix::sizeFits(c.rows, c.columns), c.fits) << c.rows << " x " << c.columns;
  }
}

TEST_F(CrossTabs, DamagedRecordsAreRefused) {
  auto band = regionByYear();
  const std::string good = written(*band);
  // The cross-tab record takes the first 10 bytes, a header of 4 and a body of 6. Each of the
  // first three cases puts another one in front of the untouched rest, so the refusal comes from
  // that record alone. Two column groups and one row group would need 5 x 6, but the stored matrix
  // is 4 x 4.
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"a record of 8 bytes", Records().words(0x102d, {1, 1, 0, 0}).bytes + good.substr(10)},
      {"more column groups than the matrix holds", Records().words(0x102d, {2, 1, 0}).bytes + good.substr(10)},
      {"group counts beyond the bound", Records().words(0x102d, {30000, 30000, 0}).bytes + good.substr(10)},
      {"cut short", good.substr(0, good.size() - 8)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ReadStream in(c.bytes);
    EXPECT_EQ(readCrossTabSection(in.get(), &report), nullptr);
  }
}

// A run's summary, counting its references.
struct FakeSummary : CrossTabSummarySource {
  // The count starts at 0 and reaching it again frees nothing, so the summary can live on the
  // stack and be checked after the grid is gone.
  void addRef() override { ++refs; }
  void release() override { --refs; }
  const void* getResult() override { return result; }
  int refs = 0;
  const void* result = nullptr;
};

TEST_F(CrossTabs, GridKeepsItsCellsAndMeasuresItsRows) {
  auto band = regionByYear();
  band->rebuild();
  FakeSummary summary;
  const double total = 12.5;
  {
    CrossTabGrid grid(3, 2);
    auto* cell = new CrossTabSummaryCell(band->getCell(1, 1), &summary);
    EXPECT_EQ(summary.refs, 1);
    // The cell asks its source each time and keeps no value of its own: null before the summary
    // has a result, then the address of the total as soon as it is set.
    EXPECT_EQ(cell->getValue(), nullptr);
    summary.result = &total;
    EXPECT_EQ(cell->getValue(), &total);
    // Printer placement, changed for the run without touching the template.
    EXPECT_EQ(cell->getX(), band->getCell(1, 1)->getX());
    cell->setX(5000);
    EXPECT_NE(band->getCell(1, 1)->getX(), 5000);
    // The arguments are the cell, its row and its column. From here on the grid owns the cell and
    // releases it when it is destroyed.
    grid.setCell(cell, 0, 1);
    grid.setCell(new CrossTabLabelCell(band->getCell(1, 0), &total), 2, 0);
    EXPECT_EQ(grid.getCell(2, 0)->getValue(), &total);
    EXPECT_EQ(grid.getCell(2, 0)->isLabelCell(), 1);
    // A row's text line comes from the template cell behind the cells in it, here matrix row 1.
    // Grid row 1 has no cells and so no line.
    EXPECT_EQ(grid.getRowTextLine(0), band->getNthLine(1));
    EXPECT_EQ(grid.getRowTextLine(1), nullptr);
    EXPECT_EQ(grid.getTotalHeight(), 2 * band->getNthLine(1)->getHeight(kPrinterDevice));
    // Outside the grid a cell is not kept.
    grid.setCell(new CrossTabLabelCell(band->getCell(1, 0), nullptr), 3, 0);
  }
  // Leaving the block destroyed the grid and with it the summary cell, which gives back the one
  // reference it took when it was made.
  EXPECT_EQ(summary.refs, 0);
}

}  // namespace
