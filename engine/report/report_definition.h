#pragma once
// The operations of the report definition that the field definitions, the
// field manager and the evaluation contexts call. The report definition
// implements them; tests stand in a small report of their own.
#include <cstdint>

#include "engine/foundation/linked_object.h"
#include "engine/report/group_spec.h"

class BoxInReport;
class FieldManager;
class PointerArray;
class FontManager;
class LineInReport;
class PrinterSetup;
class ReportSection;
namespace plat::ole {
class Storage;
}

class ReportDefinition : public LinkedObject {
 public:
  virtual FieldManager* getFieldManager() = 0;
  // The busy mark: set while a run or an API call works on the report.
  virtual bool isBusy() const = 0;
  // Drops the records saved from the last run.
  virtual void discardSavedData() = 0;
  // Keeps two run objects between prints (none, none drops them).
  virtual void setSavedPassData(plat::Object* first, plat::Object* second) = 0;
  // The band at a position in band order, null when out of range.
  virtual ReportSection* getNthSection(int16_t index) = 0;
  // The position of a band, -1 when absent.
  virtual int16_t indexOfSection(const ReportSection* section) = 0;
  // The n-th band of an area code; for 5000 n names the footer of group n.
  virtual ReportSection* getSectionByCode(int16_t code, int16_t n) = 0;
  // The first group whose footer's setting equals the group spec (same condition
  // field and condition, and the same direction unless ignored).
  virtual bool findGroupMatching(const GroupSpec& spec, ReportSection*& header, ReportSection*& footer,
                                 bool ignoreDirection) = 0;
  virtual int16_t getNGroups() = 0;
  // The header and footer of group n (from 0); false for a bad n.
  virtual bool getNthGroup(int16_t n, ReportSection*& header, ReportSection*& footer) = 0;
  // Adds new copies of the group sort fields (SortField, each naming a
  // summary) to the list; the caller owns them.
  virtual void copyGroupSortFields(PointerArray& list) = 0;
  // The fonts of the report; its printer setup, on whose information
  // context the fonts are measured and the lines laid out for printing.
  virtual FontManager* getFontManager() = 0;
  virtual PrinterSetup* getPrinter() = 0;
  // The file version the report was read from (3.0.0 for a new report):
  // kFileVersionSize bytes, the major number first.
  virtual void getFileVersion(uint8_t* version) = 0;
  // The report's lines and boxes in drawing order; null when out of range.
  virtual int16_t getNLines() = 0;
  virtual LineInReport* getNthLine(int16_t index) = 0;
  virtual int16_t getNBoxes() = 0;
  virtual BoxInReport* getNthBox(int16_t index) = 0;
  // Removes and destroys a line or box; false when out of range.
  virtual bool deleteNthLine(int16_t index) = 0;
  virtual bool deleteNthBox(int16_t index) = 0;

  // What the bands ask of their report besides. A report without a compound
  // file or groups answers none.
  // The compound file the report was read from; its OLE objects live there.
  virtual plat::ole::Storage* getStorage() { return nullptr; }
  virtual void setModified() {}
  // A band's line heights or visibility changed from the line after the
  // given one on.
  virtual void sectionLayoutChanged(ReportSection* /*band*/, int16_t /*lineIndex*/) {}
  // 0 a standard report, 1 and 2 with details in columns, 3 a cross-tab.
  virtual int16_t getReportKind() const { return 0; }
  virtual void setReportKind(int16_t /*kind*/) {}
  // The group of a group band counted from the outermost (0), -1 for others.
  virtual int16_t getGroupIndexOfSection(const ReportSection* /*band*/) { return -1; }
  // The saved records no longer match the groups.
  virtual void resetSortedData() {}
};
