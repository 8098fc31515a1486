#pragma once
// The run of one report: it checks the report's summaries and groups,
// compiles its formulas area by area, opens the record source, hands the
// records to its formatting side and closes the source again. Its steps run
// in a fixed order; the first code that is not 0 becomes the run's code, and
// the release steps after a failed step still run.
//
// The formatting side (the page run, the export run) derives from it and
// implements startFormatting and endFormatting.
#include <cstdint>
#include <vector>

#include "engine/foundation/pointer_array.h"
#include "engine/formula/formula_error_info.h"
#include "engine/run/record_run.h"
#include "engine/run/sort_key.h"

class Database;
struct GroupSpec;
class RecordSavingPass;
class StoringPass;
class FieldInReport;
struct FormattedValueParts;
class FormulaCompileContext;
class FormulaFieldDefinitionBase;
class FormulaRunner;
class FormulaVariableTable;
class GroupController;
class MemoValueHolder;
class ReportEvaluationContext;
class ReportSection;
class Section;
class SortManager;

class ReportRun : public RecordRun {
 public:
  static constexpr plat::ClassId kClassId = 5762;

  // Takes the report's database, its section and group counts and its
  // page header, details, grand total and page footer bands.
  ReportRun(PrintJobServices* job, ReportDefinition* report, int16_t destination, const PrintJobOptions* options);
  // Deletes the formula objects, the record buffers and the lists; the group
  // controller unless the report keeps it.
  ~ReportRun() override;
  plat::ClassId isA() const override { return kClassId; }

  // Everything that must exist before the first record is read: 385 below
  // the memory floor or for anything that cannot be made, the destination's
  // code, 405/406 for a cross-tab without changing fields or summary.
  PrintError open() override;
  // The steps of the run; ends with finish and deletes the run.
  void run() override;
  void getRecordCounts(uint32_t& read, uint32_t& selected, uint32_t& printed) override;

  // Formulas and the grouping (ReportRunServices, GroupingRun, RecordRun).
  void addSummaryField(SummaryFieldDefinition* summary) override;
  void addUsedField(FormulaFieldDefinitionBase* formula) override;
  int16_t getPreviousFieldValue(FieldDefinition* field, const void*& value) override;
  int16_t getFieldValue(FieldDefinition* field, const void*& value) override;
  int16_t getNextFieldValue(FieldDefinition* field, const void*& value) override;
  int16_t getFieldValueIn(RecordBuffer* buffer, FieldDefinition* field, const void*& value) override;
  int16_t copyFieldValueIn(RecordBuffer* buffer, FieldDefinition* field, void*& copy) override;
  int16_t duplicateValue(FieldDefinition* field, const void* value, void*& copy) override;
  GroupAreaPair* getGroupAreaPair(int16_t group) override;
  int16_t copyFieldValue(FieldDefinition* field, void*& copy) override;
  int16_t copyPreviousFieldValue(FieldDefinition* field, void*& copy);
  int16_t copyNextFieldValue(FieldDefinition* field, void*& copy);
  // A placed field's value as its format prints it: nothing (false) for no
  // value, a duplicate the format suppresses (unless the field starts a page
  // or a group) or a zero it suppresses; the field's page and group marks
  // are cleared once it printed.
  bool formatFieldText(FieldInReport* placed, const void* value, FormattedValueParts& parts);
  RecordBuffer* getCurrentRecord() override { return buffers_[1]; }
  RecordBuffer* getPreviousRecord() const { return buffers_[0]; }
  RecordBuffer* getNextRecord() const { return buffers_[2]; }
  // The holder of a persistent memo constant for the run (null: not one).
  MemoValueHolder* constantMemoHolderFor(const FieldDefinition* field) const;

  // The formatting side of each record (report_run_formatting.cpp). One
  // area of the report (null: nothing); the base only evaluates the area's
  // print-time formulas. False ends the formatting.
  virtual bool formatArea(int16_t code, ReportSection* section);
  // The headers of the groups from the first whose header is due to the
  // innermost; every placed field starts a new group first.
  virtual bool formatGroupHeaders();
  // The footers of the groups that end with the current record, innermost
  // first (all of them when the next record is the end).
  virtual bool formatGroupFooters(const RecordBuffer* next);
  // One record: the group headers due, the details, then the footers of
  // the groups that end with it; false as soon as one ends the formatting.
  virtual bool outputRecord(const RecordBuffer* next);
  // Places every cell of the current record's cross-tab grid (when it
  // carries one) from the cross-tab's left x: rows downwards, columns
  // rightwards, the header rows and label columns first.
  virtual void layOutCrossTab();
  // Before the first record is output; false ends the formatting.
  virtual bool beginRecordOutput();
  // Evaluates the formulas with the current buffer as the current record;
  // false at the first failure (the formula error flag is then set).
  bool evaluatePrintTimeFormulas(const PointerArray* formulas);
  // Counters: the record being formatted (from 1) and the group (from 1,
  // one more after the footers of each group break).
  uint32_t recordNumber() const { return recordNumber_; }
  uint32_t groupNumber() const { return groupNumber_; }

  // Compiles one formula placed in an area (one already compiled is only
  // registered); the compiler's answer.
  virtual bool prepareObjectFormula(FieldDefinition* field);

  // The formatting side: before the first record and after the last. Their
  // codes do not end the run; a failed formula ends it through the formula
  // error flag.
  virtual void startFormatting() = 0;
  virtual void endFormatting() = 0;
  virtual void finishOutput() {}
  // The number printed on the page being laid out (the page run's).
  virtual uint16_t currentPageNumber() { return 1; }

  // The lists the preparation fills: formulas evaluated before records are
  // read, formulas evaluated with each record, and the print-time lists of
  // the page header, details, grand total and page footer.
  const PointerArray& formulasBeforeReading() const { return beforeReading_; }
  const PointerArray& formulasWhileReading() const { return whileReading_; }
  const PointerArray& areaFormulas(int16_t code) const;
  // The print-time list of the section (a group band's pair list or an
  // area's), null for the title and summary pages and unknown sections.
  PointerArray* sectionFormulas(const ReportSection* section);
  bool needsGrouping() const { return needsGrouping_ != 0; }
  bool hasFormulaError() const { return formulaError_ != 0; }
  bool isReadingDatabase() const { return readingDatabase_; }
  bool readsSavedSortedRecords() const { return readingSavedSorted_; }
  bool savedRecordsComplete() const { return savedComplete_; }
  SortManager* savedRecordsSource() const { return savedSource_; }
  SortManager* store() const { return store_; }
  // The record layout (report_run_reading.cpp).
  uint16_t constantLength() const { return constantLength_; }
  uint16_t recordLength() const { return recordLength_; }
  uint16_t sequenceOffset() const { return sequenceOffset_; }
  uint16_t recordBitmapOffset() const { return recordBitmapOffset_; }
  uint16_t constantBitmapOffset() const { return constantBitmapOffset_; }
  const PointerArray& placedComponents() const { return components_; }
  uint32_t totalRecords() const { return totalRecords_; }
  uint32_t recordsPassed() const { return recordsPassed_; }
  uint32_t savedRecordCount() const { return savedCount_; }
  GroupController* groupController() const { return controller_; }

 protected:
  // The steps of run(), each answering its PrintError.
  PrintError checkSummaries();
  PrintError checkGroupConditions();
  PrintError compileFormulas();
  PrintError openRecordSource();
  void closeRecordSource();
  void releaseFormulas(bool endUserFunctionJob);
  // The reading side (report_run_reading.cpp), steps 5 to 12.
  void collectPlacedComponents();
  PrintError layOutRecords();
  bool allocateRecordData();
  virtual bool createPasses();
  PrintError computeConstantValues();
  PrintError readRecords();
  void releasePasses();
  void releaseRecordData();
  // Sorts a used field into the lists of the constant-values step.
  void classifyField(FieldDefinition* field);
  // Runs the formula with the buffer (or none) as the current record; false
  // sets the formula error flag.
  bool evaluateFormula(FormulaFieldDefinitionBase* formula, RecordBuffer* buffer);
  // Copies the formula's result to its place in a record of `length` bytes
  // and sets or clears its presence bit; false when the place lies outside.
  bool storeFormulaValue(FormulaFieldDefinitionBase* formula, uint8_t* data, uint16_t length, uint16_t bitmapOffset);
  bool evaluateSelection(FormulaFieldDefinitionBase* selection, RecordBuffer* buffer, bool& selected);

 private:
  PrintError checkCrossTab();
  // Takes the report's saved records as the source when they serve
  // (chosen), else drops them; 397 when the saved store cannot start reading.
  PrintError chooseSavedSource(bool& chosen);
  void showSummaryError(SummaryFieldDefinition* summary);
  PrintError makeGroupController();
  bool prepareArea(ReportSection* section);
  bool prepareAreas();
  bool prepareFieldManagerFormulas();
  bool compileSelection(FormulaFieldDefinitionBase* formula);
  void assignPrintTimeFormula(FormulaFieldDefinitionBase* formula);
  void deriveSelectionRanges();
  void setSectionFormulas(int16_t index, PointerArray* list);
  void deleteFormulaObjects();
  // The group setting of group n's bands, null when it has none.
  const GroupSpec* groupSpec(int16_t group);
  bool readsSavedLayout() const { return readingSavedSorted_ || savedSource_; }
  PrintError placeFormulas();
  PrintError checkSavedPlaces();
  PrintError fetchMemoTexts(const PointerArray& memos, uint8_t* record, uint16_t length);
  PrintError readConstantPart();
  PrintError prepareSortOrder(std::vector<SortKey>& keys);
  PrintError readRecord(RecordBuffer* buffer);
  PrintError readOneRecord(RecordBuffer* buffer, bool& gotRecord);
  PrintError passFailure(uint16_t code) const;
  // The persistent memos constant for the run get their holders and texts.
  PrintError fetchConstantPersistentMemos();
  // The sort order of the run's store and of the store of memo texts.
  PrintError setStoresSortOrder(const SortSpec& spec, const SortKey* keys);
  // Gives the saved records (and a group pass that agrees) to the report
  // when they are complete; deletes the store and the pass otherwise.
  void handOverSavedRecords();
  PrintError readAndFormat();
  PrintError formatRecords();
  // The formatting pass (report_run_formatting.cpp).
  PrintError formatPass();
  bool measureTextLines();
  bool rotateBuffers();
  PrintError moveToNextRecord();
  PrintError fillFromPass(RecordBuffer* next);
  PrintError fillFromSource(RecordBuffer* next);
  // A record the group selection dropped hands its group ends and its
  // cross-tab grid to the current record.
  void passGroupBreaks(RecordBuffer* skipped);
  // A copy of the record for the saving pass (none when nothing is saved)
  // and for the store of records with their memo texts; a failure only
  // keeps the saved records from being complete.
  PrintError saveFormattedRecord(const RecordBuffer* next);
  void addToMemoStore(const RecordBuffer* record);
  // The record's persistent memo texts, from the store the records come
  // from or from the database.
  PrintError fetchMemoTexts(RecordBuffer* record);
  void finishSavedRecords(PrintError moveCode);
  static bool holdsRecord(const RecordBuffer* buffer);
  int16_t specialValue(FieldDefinition* field, const void*& value);
  int16_t constantValue(FieldDefinition* field, const void*& value);
  // A per-record field's value in the buffer's record; 0 for a persistent
  // memo, whose text its value holder keeps.
  int16_t recordValue(RecordBuffer* buffer, FieldDefinition* field, const void*& value);
  // The field's value in a part (the constant part or a record) of `length`
  // bytes: null when its presence bit is clear; 0 when its place lies
  // outside the part.
  int16_t valueInPart(FieldDefinition* field, const void* part, uint16_t length, uint16_t formulaBitmap,
                      const void*& value);

  Database* database_ = nullptr;
  PointerArray beforeReading_{8, 8};
  PointerArray whileReading_{8, 8};
  ReportEvaluationContext* context_ = nullptr;
  FormulaVariableTable* variables_ = nullptr;
  FormulaCompileContext* compiler_ = nullptr;
  FormulaRunner* runner_ = nullptr;
  FormulaFieldDefinitionBase* currentFormula_ = nullptr;
  ReportSection* currentArea_ = nullptr;
  int16_t formulaError_ = 0;
  FormulaErrorInfo errorInfo_{};
  RecordBuffer* buffers_[3] = {nullptr, nullptr, nullptr};
  char* textBuffers_[2] = {nullptr, nullptr};
  int16_t needsGrouping_ = 0;
  GroupController* controller_ = nullptr;
  int16_t sectionCount_ = 0;
  int16_t groupCount_ = 0;
  PointerArray groupPairs_{8, 8};  // owned GroupAreaPair objects, in group order
  Section* crossTab_ = nullptr;
  int16_t crossTabRows_ = 0;
  int16_t crossTabColumns_ = 0;
  ReportSection* pageHeader_ = nullptr;
  ReportSection* details_ = nullptr;
  ReportSection* grandTotal_ = nullptr;
  ReportSection* pageFooter_ = nullptr;
  PointerArray pageHeaderFormulas_{8, 8};
  PointerArray detailFormulas_{8, 8};
  PointerArray grandTotalFormulas_{8, 8};
  PointerArray pageFooterFormulas_{8, 8};
  std::vector<PointerArray*> sectionFormulaTable_;  // one slot per section: its print-time list or null
  PointerArray sortFields_{8, 8};
  PointerArray groupSortFields_{8, 8};
  PointerArray selectionRanges_{8, 8};
  bool readingDatabase_ = false;
  // The record source when the report's saved data serves: its sorted store
  // becomes this run's store, an unsorted one is read as the source.
  SortManager* store_ = nullptr;
  // Records with their persistent memo texts, made beside store_ when
  // persistent memos print and the records are not read from a sorted
  // saved store: when complete, it becomes the report's saved records.
  SortManager* memoStore_ = nullptr;
  SortManager* savedSource_ = nullptr;
  bool readingSavedSorted_ = false;
  bool savedComplete_ = false;
  uint32_t recordsRead_ = 0;
  // Record layout: the constant part and the per-record part, each values
  // then a presence bitmap of the run's own values.
  uint16_t constantLength_ = 0;
  uint16_t constantBitmapOffset_ = 0;
  void* constantData_ = nullptr;
  uint16_t recordLength_ = 0;
  uint16_t recordBitmapOffset_ = 0;
  uint16_t sequenceOffset_ = 0;
  // The passes: one saving records when nothing is grouped, else a group pass.
  RecordSavingPass* savingPass_ = nullptr;
  StoringPass* groupPass_ = nullptr;
  bool savedIncomplete_ = false;
  uint32_t savedCount_ = 0;
  uint32_t totalRecords_ = 0;
  uint32_t recordsPassed_ = 0;
  uint32_t lastFirstLevelNumber_ = 0xFFFFFFFFu;
  bool endOfSource_ = false;
  PointerArray memoFields_{8, 8};
  PointerArray constantMemoFields_{8, 8};
  // The texts of the persistent memos constant for the run (owned
  // MemoValueHolder objects), fetched with the constant part.
  PointerArray constantMemoHolders_{8, 8};
  PointerArray components_{8, 8};
  PointerArray constantDbFields_{8, 8};
  PointerArray recordDbFields_{8, 8};
  PointerArray specialFields_{8, 8};
  PointerArray otherFields_{8, 8};
  uint32_t recordsSelected_ = 0;
  uint32_t recordsOutput_ = 0;
  uint32_t recordNumber_ = 1;
  uint32_t groupNumber_ = 1;
  uint16_t pageNumberValue_ = 1;
  int16_t firstHeaderDue_ = 0;
};
