#pragma once
// The band of a cross-tab report (kind 3), in place of the details band: it
// summarizes one field by column groups and row groups, and keeps its
// template as a matrix of cell fields laid into its text lines.
//
// With K column groups and N row groups the matrix has 1 + K + 2N rows and
// 1 + N + 2K columns at most (a group without totals takes one line less):
// rows 0..K-1 are the column groups' header lines, columns 0..N-1 the row
// groups' label columns, row K the data row and column N the data column.
// Each group's "..." and total lines follow, the innermost group first,
// from column N + 1 (column groups) and row K + 1 (row groups).
//
// Record 0x102d, 6 bytes: K, N, leftX; then the band's own records, the
// matrix and the groups (column groups first). Older files hold 18 bytes:
// K, N and the seven band format words, followed by the summarized field's
// definition and one field definition per group. writeTo and
// readCrossTabSection keep them in step.
#include <cstdint>

#include "engine/foundation/pointer_array.h"
#include "engine/report/sections/detail_section.h"

class CrossTabCellField;
class CrossTabCellMatrix;
class CrossTabColumnRuler;
class CrossTabEdgeLine;
class CrossTabDefinition;
class CrossTabGroup;
class CrossTabSummaryField;
class CrossTabTotalLabelField;
class FieldDefinition;

constexpr uint16_t kCrossTabSectionLength = 6;
constexpr uint16_t kCrossTabSectionOldLength = 18;
// Sent to the report's dependents once a cross-tab has laid itself out.
constexpr uint16_t kEventCrossTabRebuilt = 5;
// The report kind of a cross-tab.
constexpr int16_t kCrossTabReportKind = 3;

class CrossTabSection : public DetailSection {
 public:
  static constexpr plat::ClassId kClassId = 7090;

  explicit CrossTabSection(ReportDefinition* owner);
  ~CrossTabSection() override;

  plat::ClassId isA() const override { return kClassId; }
  // The summarized field going leaves none.
  void ownerChanged(LinkedObject* owner, uint16_t event, void* data) override;
  // Record 0x102d, the band, the matrix, the groups.
  int16_t writeTo(RecordStream* stream) override;
  void setColumnLayout(const ColumnLayout* /*layout*/) override {}
  // "Cross-Tab", both the long and the short name (new heap texts).
  char* getLongName() override;
  char* getShortName() override;

  // "CT".
  virtual const char* getAbbreviation() const;
  virtual FieldDefinition* getSummarizedField() const { return summarizedField_; }
  virtual uint16_t getNColumnGroups() const { return nColumnGroups_; }
  virtual uint16_t getNRowGroups() const { return nRowGroups_; }
  virtual const PointerArray& getColumnGroups() const { return columnGroups_; }
  virtual const PointerArray& getRowGroups() const { return rowGroups_; }
  virtual int16_t getLeftX() const { return leftX_; }
  virtual void setLeftX(int16_t x) { leftX_ = x; }
  // Every sizing cell of the ruler's column gets the ruler's width less
  // the two cell margins; the band lays itself out again.
  virtual void applyRulerWidth(CrossTabColumnRuler* ruler);
  // Exchanges the column and the row groups with their template; 0 when
  // the matrix cannot be made square.
  virtual int16_t pivot();
  // Lays the template out again; the report's dependents are told with
  // kEventCrossTabRebuilt and this band.
  virtual void rebuild();
  virtual void getDefinition(CrossTabDefinition& definition) const;
  virtual int16_t applyDefinition(const CrossTabDefinition& definition);
  virtual FieldDefinition* getPlaceholderDefinition() const { return placeholderDefinition_; }
  virtual CrossTabCellField* getCell(int16_t row, int16_t column) const;
  virtual int16_t getNMatrixRows() const;
  virtual int16_t getNMatrixColumns() const;
  virtual int16_t createCellMatrix(int16_t rows, int16_t columns);
  // Holds the field and rebuilds every summary cell for it.
  virtual int16_t setSummarizedField(FieldDefinition* field);
  // 0 beyond the count or when the matrix cannot grow.
  virtual int16_t addColumnGroup(const GroupSpec& spec, uint16_t optionWord, int16_t position);
  virtual int16_t addRowGroup(const GroupSpec& spec, uint16_t optionWord, int16_t position);
  // The group's header line (row label column) and the lines it owns go.
  virtual void removeColumnGroup(int16_t position);
  virtual void removeRowGroup(int16_t position);
  // 1 + the lines the groups inside the position take.
  virtual int16_t rowBlockOffset(int16_t position) const;
  virtual int16_t columnBlockOffset(int16_t position) const;
  virtual void assignPositions();
  // The layout of the template: the row label columns from leftX, the data
  // column after them, then each column group's "..." and total columns;
  // every column 120 twips (two cell margins) from the next.
  virtual int16_t layOutRowLabels();
  virtual void sizeRowLabelColumns();
  virtual int16_t placeRowLabelColumns();
  virtual void alignRowEllipsisCells();
  virtual void layOutDataColumn(int16_t x);
  virtual void layOutColumnGroupColumns();
  // The widest of the minimum, the data row's cell and each row group's
  // total row cell in the column.
  virtual int16_t getColumnWidth(int16_t column, int16_t minimum) const;
  virtual void rebuildSummaryCells();
  virtual void rebuildSummaryCell(int16_t row, int16_t column);
  virtual void fillPlaceholders();
  virtual void makePlaceholderAt(int16_t row, int16_t column);
  virtual CrossTabCellField* makePlaceholderField();
  virtual void ensureSummaryCells();
  virtual void makeDefaultSummaryCell(int16_t row, int16_t column);
  virtual CrossTabSummaryField* makeSummaryField(int16_t operation);
  // A new "Total" label (not yet on a line), in the bold form of the
  // band's default field font (the font itself when that cannot be had).
  virtual CrossTabTotalLabelField* makeTotalLabelField();
  // The grey line at leftX from the data row (line 0 without row groups)
  // to the last line, in the report's lines.
  virtual void createEdgeLine();
  virtual void removeEdgeLine();
  // One ruler per matrix column.
  virtual void createColumnRulers();
  virtual void deleteRulers();
  void removeGridLines();
  virtual CrossTabEdgeLine* getEdgeLine() const { return edgeLine_; }
  virtual const PointerArray& getRulers() const { return rulers_; }
  // The cell field's own operations at a matrix entry; an empty entry
  // gives 0 and takes nothing.
  virtual int16_t getCellX(int16_t row, int16_t column) const;
  virtual void setCellX(int16_t row, int16_t column, int16_t x);
  virtual int16_t getCellWidth(int16_t row, int16_t column) const;
  virtual void setCellWidth(int16_t row, int16_t column, int16_t width);
  virtual int16_t getCellStoredWidth(int16_t row, int16_t column) const;
  virtual void setCellLineSpan(int16_t row, int16_t column, int16_t lines);
  virtual int16_t writeHeader(RecordStream* stream) override;
  virtual int16_t writeGroups(RecordStream* stream);
  // The matrix and the groups after the band's own records.
  using ReportSection::readBody;
  virtual bool readBody(RecordStream* stream);
  virtual bool readOldBody(RecordStream* stream, uint16_t columnGroups, uint16_t rowGroups);
  virtual bool readGroups(RecordStream* stream);
  virtual void linkGroupLabels();
  virtual void takeSummarizedFieldFromMatrix();

  void setCounts(uint16_t columnGroups, uint16_t rowGroups);
  void setBusy(int16_t busy) { busy_ = busy; }
  int16_t isBusy() const { return busy_; }
  bool makePlaceholderDefinition();
  // Whether the matrix has exactly the size the groups call for.
  bool matrixFitsGroups() const;

 private:
  // Rows (of row groups) or columns (of column groups) the groups take.
  static int32_t linesOf(const PointerArray& groups);
  // The summary positions: the data line and every total line.
  template <typename Visit>
  void forEachSummaryPosition(Visit visit) const;
  LogicalFont* boldFieldFont();
  void setCellOf(CrossTabCellField* field, int16_t row, int16_t column);
  // The stored width of the entry, 0 when it is empty.
  int16_t storedWidthAt(int16_t row, int16_t column) const;
  void placeCell(int16_t row, int16_t column, int16_t x, int16_t width);
  // Places (and sizes, when width is not negative) the column's cells from
  // the row down.
  void placeColumn(int16_t column, int16_t fromRow, int16_t x, int16_t width);
  bool canLayOut() const;
  // Deletes the lines a group owns: its total line only when it has totals.
  void deleteGroupLines(const CrossTabGroup* group, int16_t first, bool rows);
  CrossTabGroup* columnGroup(int index) const;
  CrossTabGroup* rowGroup(int index) const;
  void releaseSummarizedField();
  static bool isNumericField(FieldDefinition* field);

  FieldDefinition* summarizedField_ = nullptr;
  uint16_t nColumnGroups_ = 0;
  uint16_t nRowGroups_ = 0;
  PointerArray columnGroups_{4, 4};
  PointerArray rowGroups_{4, 4};
  CrossTabCellMatrix* cellMatrix_ = nullptr;
  int16_t leftX_ = 0;
  CrossTabEdgeLine* edgeLine_ = nullptr;
  PointerArray rulers_{4, 4};
  FieldDefinition* placeholderDefinition_ = nullptr;
  int16_t busy_ = 0;
};

// A new cross-tab: one text line, a 1 x 1 matrix, no groups; null on
// failure.
CrossTabSection* createCrossTabSection(ReportDefinition* report);
// Record 0x102d in either form and what follows it; makes the report a
// cross-tab. Null on failure (nothing is left).
CrossTabSection* readCrossTabSection(RecordStream* stream, ReportDefinition* report);
