#pragma once
// The whole report in memory: its field manager, printer, fonts, bands in
// print order, lines and boxes, selection formulas, sort lists, margins,
// title and the records saved from its last run. Field definitions, the
// field manager, the evaluation contexts and the run reach it through its
// virtual operations; tests stand in small reports that override them.
//
// Band invariants kept by the band operations: bands stand in print order by
// code (1000, 2000, group headers 3000, 4000, group footers 5000, 6000, 7000,
// 8000); every code but 3000 and 5000 occurs at most once; the n-th header
// (outermost first) pairs with the n-th footer counted from the end.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/database/field_services.h"
#include "engine/foundation/linked_object.h"
#include "engine/foundation/pointer_array.h"
#include "engine/foundation/printer_setup.h"
#include "engine/report/group_spec.h"
#include "engine/report/report_saved_data.h"

class BoxInReport;
class FieldDefinition;
class FieldManager;
class FontManager;
class FormulaFieldDefinition;
class LineInReport;
class PrinterSetup;
class RecordStream;
class ReportSection;
class SortField;
class SortManagerServices;
namespace plat::ole {
class Moniker;
class Storage;
}

// A stored margin of this value takes the printer's own.
constexpr int16_t kMarginFromPrinter = kPrinterMargin;
// A printer margin of 0 is taken as this many twips.
constexpr int16_t kLeastPrinterMargin = 360;
// Tags of the saved records and saved memos files carried in the report.
constexpr uint16_t kSavedRecordsRecord = 0x102e;
constexpr uint16_t kSavedMemosRecord = 0x102f;
// String resource shown for data read today.
constexpr uint16_t kStringToday = 4435;

// Report kind whose details band is a cross-tab.
constexpr int16_t kCrossTabReport = 3;

// Left, right, top, bottom, in twips: the printer setup's margins, each
// kMarginFromPrinter until set.
struct ReportMargins : PageMargins {
  ReportMargins() : PageMargins{kMarginFromPrinter, kMarginFromPrinter, kMarginFromPrinter, kMarginFromPrinter} {}
  ReportMargins(int16_t l, int16_t r, int16_t t, int16_t b) : PageMargins{l, r, t, b} {}
};

class ReportDefinition : public LinkedObject, public ReportSavedData {
 public:
  static constexpr plat::ClassId kClassId = 7087;

  // Takes over the database, printer setup and font manager given (each may
  // be none), copies the texts, adds a reference to the storage; makes the
  // field manager and the two empty selection formulas. The report starts
  // busy, of kind 0, version 3.0.0, margins from the printer.
  explicit ReportDefinition(plat::ole::Storage* storage = nullptr, Database* database = nullptr,
                            PrinterSetup* printer = nullptr, FontManager* fonts = nullptr,
                            const char* title = nullptr, const char* text2 = nullptr);
  // Discards the saved data, then deletes the bands, drawings, sort lists,
  // selection formulas, field manager, fonts, printer and database (through
  // the database layer's closeDatabase); releases the storage and its
  // moniker.
  ~ReportDefinition() override;
  ReportDefinition(const ReportDefinition&) = delete;
  ReportDefinition& operator=(const ReportDefinition&) = delete;

  plat::ClassId isA() const override { return kClassId; }
  // A field definition that a sort entry names went away (1): its entries
  // leave both lists.
  void ownerChanged(LinkedObject* owner, uint16_t event, void* data) override;

  // The busy mark: set while the report is built or the job verifies it.
  virtual void setBusy() { busy_ = 1; }
  virtual void clearBusy() { busy_ = 0; }
  virtual bool isBusy() const { return busy_ != 0; }
  // 0 a standard report, 1 and 2 with details in columns, 3 a cross-tab.
  virtual int16_t getReportKind() const { return kind_; }
  virtual void setReportKind(int16_t kind) { kind_ = kind; }
  // The file version the report was read from (3.0.0 for a new report):
  // kFileVersionSize bytes, the major number first.
  virtual void getFileVersion(uint8_t* version);
  virtual void setFileVersion(const uint8_t* version);
  virtual Database* getDatabase() { return database_; }
  // Replaces the pointer; the old database is not deleted.
  virtual void setDatabase(Database* database) { database_ = database; }
  // The printer setup, on whose information context the fonts are measured
  // and the lines laid out for printing.
  virtual PrinterSetup* getPrinter() { return printer_; }
  // Takes the setup when the fonts accept it: the old one is deleted and
  // every band forgets its layout. False (nothing changes) otherwise.
  virtual bool setPrinter(PrinterSetup* printer);
  virtual FontManager* getFontManager() { return fonts_; }
  virtual FieldManager* getFieldManager() { return fieldManager_; }
  virtual FormulaFieldDefinition* getRecordSelectionFormula() { return recordSelection_; }
  virtual FormulaFieldDefinition* getGroupSelectionFormula() { return groupSelection_; }
  // The compound file the report was read from; its OLE objects live there.
  virtual plat::ole::Storage* getStorage() { return storage_; }
  // The file moniker the report's OLE objects are told, naming the report
  // file; the report holds a reference.
  plat::ole::Moniker* getStorageMoniker() const { return storageMoniker_; }
  // Takes over the caller's reference (none clears it); the one held is
  // released.
  void setStorageMoniker(plat::ole::Moniker* moniker);
  // The report's records into an OLE storage: its objects into
  // sub-storages of their names, the records into "CONTENTS", committed.
  // With `remember` the report then keeps that storage and its moniker;
  // without, the objects go back to the report's own. The storage given is
  // released here. True when everything was saved.
  virtual bool saveToStorage(plat::ole::Storage* storage, bool remember);

  // Sort lists (report_definition_sort_lists.cpp). Every entry's field
  // definition has the report linked as its dependent while any entry of
  // either list names it.
  virtual int16_t getNSortFields() { return static_cast<int16_t>(sortList_.count()); }
  virtual SortField* getNthSortField(int16_t n) { return entryAt(sortList_, n); }
  // Replaces the entry at n or appends at n == count; the list owns the
  // entry on success. False for no entry or a larger n (the caller keeps it).
  virtual bool setNthSortField(int16_t n, SortField* entry) { return setNthEntry(sortList_, n, entry); }
  virtual bool deleteNthSortField(int16_t n) { return deleteNthEntry(sortList_, n); }
  // Appends new copies of the entries to the caller's list; true.
  virtual bool copySortFields(PointerArray& target) { return copySortList(sortList_, target); }
  // The list becomes copies of the source's entries; the caller keeps them.
  virtual void replaceSortFields(const PointerArray& source) { replaceSortList(sortList_, source); }
  virtual int16_t getNGroupSortFields() { return static_cast<int16_t>(groupSortList_.count()); }
  virtual SortField* getNthGroupSortField(int16_t n) { return entryAt(groupSortList_, n); }
  virtual bool setNthGroupSortField(int16_t n, SortField* entry) { return setNthEntry(groupSortList_, n, entry); }
  virtual bool deleteNthGroupSortField(int16_t n) { return deleteNthEntry(groupSortList_, n); }
  virtual void copyGroupSortFields(PointerArray& target) { copySortList(groupSortList_, target); }
  virtual void replaceGroupSortFields(const PointerArray& source) { replaceSortList(groupSortList_, source); }
  virtual bool copySortList(const PointerArray& list, PointerArray& target);
  virtual void replaceSortList(PointerArray& list, const PointerArray& source);
  // Every entry of the definition leaves the list.
  virtual void dropSortEntries(FieldDefinition* field, PointerArray& list);

  // Print date and saved data (report_definition_saved_data.cpp).
  virtual int32_t getPrintDate() const { return printDate_; }
  virtual void setPrintDate(int32_t dayNumber) { printDate_ = dayNumber; }
  virtual void setSaveData() { saveData_ = 1; }
  virtual void clearSaveData() { saveData_ = 0; }
  virtual bool getSaveData() const { return saveData_ != 0; }
  // Only with saved records: the kept objects, the store and both files go.
  virtual void discardSavedData();
  virtual bool hasSavedData() const { return savedRecords_ != 0; }
  virtual void resetSortedData();
  virtual bool hasSortedData() const { return sorted_ != 0; }
  // Takes the store (deleting the one held); a store marks the records
  // saved and sorted.
  virtual void setSavedRecords(SortManagerServices* store);
  virtual SortManagerServices* getSavedRecords() { return store_; }
  // Keeps two run objects between prints; objects let go of are deleted.
  virtual void setSavedPassData(plat::Object* first, plat::Object* second);
  virtual plat::Object* getSavedPassData1() { return passData1_; }
  virtual plat::Object* getSavedPassData2() { return passData2_; }
  bool createSavedRecordsFile() override;
  // The same for the saved-memos file and handle.
  virtual bool createSavedMemosFile();
  virtual bool openSavedRecordsFile();
  void setSavedRecordsFileName(const char* name) override { setName(savedRecordsName_, name); }
  void setSavedRecordsHandle(int16_t handle) override { savedRecordsHandle_ = handle; }
  int16_t getSavedRecordsHandle() const override { return savedRecordsHandle_; }
  // True when there is no memos file.
  virtual bool openSavedMemosFile();
  void setSavedMemosFileName(const char* name) override { setName(savedMemosName_, name); }
  void setSavedMemosHandle(int16_t handle) override { savedMemosHandle_ = handle; }
  int16_t getSavedMemosHandle() const override { return savedMemosHandle_; }
  virtual void resetSavedDataVersion();
  virtual void getSavedDataVersion(uint8_t* version);
  // The saved-data state a report file's header carries: the saved-records
  // and sorted flags, the version (kFileVersionSize bytes) and the moment
  // the data was read (day number, -1 none; seconds since midnight).
  void setSavedDataFlags(bool savedRecords, bool sorted);
  void setSavedDataVersion(const uint8_t* version);
  void setDataDateTime(int32_t dayNumber, int32_t seconds);
  // Data date and time from the clock.
  virtual void stampDataDateTime();
  // "Today" on the day of the data, else the date without its year. None
  // when formatting fails.
  virtual std::optional<std::string> getDataDateText();
  virtual std::optional<std::string> getDataTimeText();
  virtual void setSavedLayoutA(uint16_t length) { constantRecordLength_ = length; }
  virtual uint16_t getSavedLayoutA() const { return constantRecordLength_; }
  virtual void setSavedLayoutB(uint16_t length) { recordLength_ = length; }
  virtual uint16_t getSavedLayoutB() const { return recordLength_; }
  virtual void setSavedRecordCount(int32_t count) { recordsRead_ = count; }
  virtual int32_t getSavedRecordCount() const { return recordsRead_; }
  // The store writes its records to its file; on failure the data goes.
  virtual void flushSavedRecords();
  virtual void closeSavedRecordsFile() { closeHandle(savedRecordsHandle_); }
  virtual void deleteSavedRecordsFile() { deleteSavedFile(savedRecordsHandle_, savedRecordsName_); }
  virtual void closeSavedMemosFile() { closeHandle(savedMemosHandle_); }
  virtual void deleteSavedMemosFile() { deleteSavedFile(savedMemosHandle_, savedMemosName_); }
  // Both files as compressed records 0x102e and 0x102f; false unless the
  // data is to be saved and there are saved records with a file.
  virtual bool writeSavedData(RecordStream* stream);
  virtual const char* getSavedRecordsFileName() const { return savedRecordsName_ ? savedRecordsName_->c_str() : nullptr; }
  const char* getSavedMemosFileName() const { return savedMemosName_ ? savedMemosName_->c_str() : nullptr; }
  int32_t getDataDate() const { return dataDate_; }
  int32_t getDataTime() const { return dataTime_; }

  virtual void setModified() { modified_ = 1; }
  virtual void clearModified() { modified_ = 0; }
  virtual bool isModified() const { return modified_ != 0; }

  // Bands.
  virtual int16_t getNSections() { return static_cast<int16_t>(sections_.count()); }
  virtual int16_t getNSingleSections();
  // Headers; a mismatch with the footers is shown as an internal error.
  virtual int16_t getNGroups();
  // The n-th band of an area code; for 5000 n names the footer of group n.
  virtual ReportSection* getSectionByCode(int16_t code, int16_t n);
  // The band at a position in band order, null when out of range.
  virtual ReportSection* getNthSection(int16_t index);
  // The position of a band, -1 when absent.
  virtual int16_t indexOfSection(const ReportSection* section);
  // The group of a group band counted from the outermost (0), -1 for others.
  virtual int16_t getGroupIndexOfSection(const ReportSection* band);
  // The header and footer of group n (from 0); false for a bad n.
  virtual bool getNthGroup(int16_t n, ReportSection*& header, ReportSection*& footer);
  // The first group whose footer's setting equals the group spec (same condition
  // field and condition, and the same direction unless ignored).
  virtual bool findGroupMatching(const GroupSpec& spec, ReportSection*& header, ReportSection*& footer,
                                 bool ignoreDirection);
  virtual ReportSection* getPreviousSection(const ReportSection* band);
  virtual ReportSection* getNextSection(const ReportSection* band);
  // A single band of the code, in its place; group codes and a second band
  // of a code are refused with an internal error.
  virtual bool addSection(int16_t code);
  // A group band takes its whole group with it.
  virtual bool removeSection(ReportSection* band);
  // The group of that setting (an existing one when equal but for direction),
  // else a new innermost group.
  virtual bool addSubtotalSection(const GroupSpec& spec, ReportSection*& header, ReportSection*& footer);
  // Either band of a group: the pair goes with its group-sort entries.
  virtual bool removeSubtotalSection(ReportSection* band);
  virtual bool findSectionByCode(int16_t code, int16_t& index);
  virtual bool findSectionAtOrAfterCode(int16_t code, int16_t& index);
  virtual void invalidateSectionLayouts();
  // A band's line heights or visibility changed from the line after the
  // given one on.
  virtual void sectionLayoutChanged(ReportSection* band, int16_t lineIndex);
  virtual void updateSectionsForDevice();
  // Bands read from a report file, which then belong to the report. A single
  // band takes its place by code; false (the caller keeps it) for a group
  // band or a second band of its code. A group's footer goes before the
  // first footer or later band and its header before the details or later
  // band, so that a group read after another nests inside it; false (the
  // caller keeps both) unless they are a header and footer.
  bool addReadSection(ReportSection* band);
  bool addReadGroup(ReportSection* header, ReportSection* footer);
  // After reading: the group-sort entries in the order of their groups
  // (fixGroupSortFields).
  void fixGroupSortList();

  // Lines and boxes, in drawing order; null when out of range.
  virtual int16_t getNLines() { return static_cast<int16_t>(lines_.count()); }
  virtual LineInReport* getNthLine(int16_t index);
  virtual int16_t indexOfLine(const LineInReport* line) { return lines_.indexOf(asObject(line)); }
  virtual bool addLine(LineInReport* line);
  // Removes and destroys a line or box; false when out of range.
  virtual bool deleteNthLine(int16_t index) { return deleteNthDrawing(lines_, index); }
  virtual bool moveLineToEnd(LineInReport* line) { return moveDrawing(lines_, asObject(line), true); }
  virtual bool moveLineToStart(LineInReport* line) { return moveDrawing(lines_, asObject(line), false); }
  virtual int16_t getNBoxes() { return static_cast<int16_t>(boxes_.count()); }
  virtual BoxInReport* getNthBox(int16_t index);
  virtual int16_t indexOfBox(const BoxInReport* box) { return boxes_.indexOf(asObject(box)); }
  virtual bool addBox(BoxInReport* box);
  virtual bool deleteNthBox(int16_t index) { return deleteNthDrawing(boxes_, index); }
  virtual bool moveBoxToEnd(BoxInReport* box) { return moveDrawing(boxes_, asObject(box), true); }
  virtual bool moveBoxToStart(BoxInReport* box) { return moveDrawing(boxes_, asObject(box), false); }

  // Margins in twips; kMarginFromPrinter takes the printer's.
  virtual void setMargins(const ReportMargins& margins);
  // Unset margins from the printer (at least kLeastPrinterMargin where it
  // reports 0), set ones as stored; the printer's answer when it was asked.
  virtual bool getMargins(ReportMargins& out);
  virtual bool getPrinterMargins(ReportMargins& out);
  virtual void getStoredMargins(ReportMargins& out) const { out = margins_; }

  // A text equal to the current one (or none) changes nothing: false.
  virtual const char* getReportTitle() const { return title_ ? title_->c_str() : nullptr; }
  virtual bool setReportTitle(const char* text) { return setText(title_, text); }
  virtual const char* getReportText2() const { return text2_ ? text2_->c_str() : nullptr; }
  virtual bool setReportText2(const char* text) { return setText(text2_, text); }

  // The report's tables and files, forwarded to the database layer on the
  // report's database (report_definition_tables.cpp). Each answers the
  // layer's DatabaseError unchanged (0 for success), so that the job can
  // tell the host why a call failed; out-values are empty on failure.
  // Changing a table's location or a file's name drops the saved data.
  virtual int16_t getNTables(uint16_t& count);
  virtual int16_t getNthTableType(uint16_t n, char* driverName, char* description, bool& sqlTable);
  virtual int16_t getNthTableSessionInfo(uint16_t n, char* userId);
  virtual int16_t setNthTableSessionInfo(uint16_t n, const char* userId, const char* password,
                                         uint32_t sessionHandle, bool propagate);
  virtual int16_t getNthTableLogOnInfo(uint16_t n, char* server, char* databaseName, char* userId);
  virtual int16_t setNthTableLogOnInfo(uint16_t n, const char* server, const char* databaseName,
                                       const char* userId, const char* password, bool propagate);
  virtual int16_t getNthTableLocation(uint16_t n, char* location);
  virtual int16_t setNthTableLocation(uint16_t n, const char* location);
  // An engine error code: 0 when the table can be reached.
  virtual int16_t testNthTableConnectivity(uint16_t n);
  virtual int16_t getNFiles(uint16_t& count);
  virtual int16_t getNthFileName(uint16_t n, std::string& name);
  // Drops the saved data whatever the layer answers.
  virtual int16_t setNthFileName(uint16_t n, const char* name);

  // The report as the records of a report file, in the reader's order
  // (report_writer.cpp); false at the first step that fails, what was
  // written staying in the stream.
  virtual bool writeTo(RecordStream* stream);
  // Every saved line, then every saved box; the cross-tab's grid drawings
  // are rebuilt from the template and never written.
  virtual bool writeLines(RecordStream* stream);
  virtual bool writeBoxes(RecordStream* stream);
  // The saved records and memos when the data is saved with the report and
  // a saved-records file exists; otherwise nothing, and true.
  virtual bool writeSavedDataIfAny(RecordStream* stream);

  // The report file header's preserved long, read and written back as it
  // was; 0 in a new report.
  uint32_t getPreservedLong() const { return preservedLong_; }
  void setPreservedLong(uint32_t value) { preservedLong_ = value; }

 protected:
  // The printer's unprintable margins in twips; false when it cannot tell
  // (then the output is left as it is).
  virtual bool fetchPrinterMargins(ReportMargins& out);

 private:
  static SortField* entryAt(const PointerArray& list, int16_t n);
  bool setNthEntry(PointerArray& list, int16_t n, SortField* entry);
  bool deleteNthEntry(PointerArray& list, int16_t n);
  // The entry has left its list: the definition is unlinked unless another
  // entry of either list still names it.
  void unlinkUnlessHeld(FieldDefinition* field);
  bool holdsInSortLists(const FieldDefinition* field) const;
  void deleteAllEntries(PointerArray& list);

  static void setName(std::optional<std::string>& name, const char* text);
  static void closeHandle(int16_t& handle);
  static void deleteSavedFile(int16_t& handle, std::optional<std::string>& name);
  // Opens the named file read-only, others denied writing, unless open.
  bool openSavedFile(int16_t& handle, std::optional<std::string>& name);
  // A new temporary file, read-write and exclusive, in the name and handle.
  static bool createSavedFile(int16_t& handle, std::optional<std::string>& name);
  bool writeSavedFile(RecordStream* stream, uint16_t tag, int16_t& handle, std::optional<std::string>& name);
  void deletePassData();

  bool setText(std::optional<std::string>& text, const char* value);
  void insertSection(ReportSection* band, int16_t index);
  ReportSection* makeSingleBand(int16_t code);
  void deleteGroupSortEntriesOf(const ReportSection* header, const ReportSection* footer);
  static plat::Object* asObject(const LineInReport* line);
  static plat::Object* asObject(const BoxInReport* box);
  bool deleteNthDrawing(PointerArray& list, int16_t index);
  bool moveDrawing(PointerArray& list, plat::Object* drawing, bool toEnd);

  int16_t kind_ = 0;
  int16_t busy_ = 1;
  uint8_t fileVersion_[5] = {3, 0, 0, 0, 0};
  Database* database_;
  FieldManager* fieldManager_ = nullptr;
  PrinterSetup* printer_;
  FontManager* fonts_;
  PointerArray sections_;
  PointerArray lines_;
  PointerArray boxes_;
  FormulaFieldDefinition* recordSelection_ = nullptr;
  FormulaFieldDefinition* groupSelection_ = nullptr;
  PointerArray sortList_;
  PointerArray groupSortList_;

  int16_t saveData_ = 0;
  int16_t savedRecords_ = 0;
  int16_t sorted_ = 0;
  uint8_t savedDataVersion_[5] = {3, 0, 0, 0, 0};
  int32_t dataDate_ = -1;
  int32_t dataTime_ = 0;
  std::optional<std::string> savedRecordsName_;
  std::optional<std::string> savedMemosName_;
  uint16_t constantRecordLength_ = 0;
  uint16_t recordLength_ = 0;
  int32_t recordsRead_ = 0;
  SortManagerServices* store_ = nullptr;
  int16_t savedRecordsHandle_ = -1;
  int16_t savedMemosHandle_ = -1;
  plat::Object* passData1_ = nullptr;
  plat::Object* passData2_ = nullptr;

  int16_t modified_ = 0;
  ReportMargins margins_;
  std::optional<std::string> title_;
  std::optional<std::string> text2_;
  int32_t printDate_ = -1;
  plat::ole::Storage* storage_;
  plat::ole::Moniker* storageMoniker_ = nullptr;
  uint32_t preservedLong_ = 0;
};

// Whether the entry names a summary of the header's or the footer's band.
bool sortEntryNamesSummaryOf(const SortField* entry, const ReportSection* header, const ReportSection* footer);
// After reading: the group-sort entries in the order of their groups,
// outermost first; entries of no group are shown in a warning and deleted.
void fixGroupSortFields(ReportDefinition* report, PointerArray& list);
