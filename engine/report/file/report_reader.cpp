#include "engine/report/file/report_reader.h"

#include <new>

#include "engine/database/database.h"
#include "engine/foundation/engine_module.h"
#include "engine/foundation/printer_setup.h"
#include "engine/foundation/record_stream.h"
#include "engine/report/field_manager.h"
#include "engine/report/file/report_file_container.h"
#include "engine/report/file/report_file_preamble.h"
#include "engine/report/file/report_record_tag.h"
#include "engine/report/fonts/font_manager.h"
#include "engine/report/formula_field_definition.h"
#include "engine/report/graphics/box_in_report.h"
#include "engine/report/graphics/line_in_report.h"
#include "engine/report/report_definition.h"
#include "engine/report/sort_field.h"
#include "platform/classlib/array.h"

namespace {

bool nextTagIs(RecordStream& stream, uint16_t tag) {
  uint16_t found = 0, length = 0;
  return stream.peekRecordHeader(found, length) == kFileOk && found == tag;
}

int16_t signedWord(const uint8_t* at) { return static_cast<int16_t>(at[0] | (at[1] << 8)); }

// The margins record, when it is next; a short one fails.
bool readMargins(RecordStream& stream, ReportDefinition& report) {
  if (!nextTagIs(stream, kTagPageMargins)) return true;
  uint8_t bytes[kPageMarginsLength] = {};
  uint16_t length = sizeof bytes;
  if (!readRecordIntoBounded(&stream, kTagPageMargins, bytes, length) || length < kPageMarginsLength) return false;
  ReportMargins margins;
  margins.left = signedWord(bytes);
  margins.right = signedWord(bytes + 2);
  margins.top = signedWord(bytes + 4);
  margins.bottom = signedWord(bytes + 6);
  report.setMargins(margins);
  return true;
}

bool listHolds(ReportDefinition& report, bool groupSort, const FieldDefinition* field) {
  int16_t count = groupSort ? report.getNGroupSortFields() : report.getNSortFields();
  for (int16_t i = 0; i < count; ++i) {
    SortField* entry = groupSort ? report.getNthGroupSortField(i) : report.getNthSortField(i);
    if (entry && entry->getField() == field) return true;
  }
  return false;
}

// The counted entries; one naming a definition the list holds is dropped.
bool readSortList(RecordStream& stream, ReportDefinition& report, uint16_t count, bool groupSort) {
  for (uint16_t i = 0; i < count; ++i) {
    SortField* entry = readSortField(&stream, report.getFieldManager());
    if (!entry) return false;
    if (listHolds(report, groupSort, entry->getField())) {
      delete entry;
      continue;
    }
    int16_t at = groupSort ? report.getNGroupSortFields() : report.getNSortFields();
    bool added = groupSort ? report.setNthGroupSortField(at, entry) : report.setNthSortField(at, entry);
    if (!added) {
      delete entry;
      return false;
    }
  }
  return true;
}

bool readDrawings(RecordStream& stream, ReportDefinition& report, const ReportHeader& header) {
  for (uint16_t i = 0; i < header.lineCount; ++i) {
    if (!report.addLine(readLineInReport(&stream, &report))) return false;
  }
  for (uint16_t i = 0; i < header.boxCount; ++i) {
    if (!report.addBox(readBoxInReport(&stream, &report))) return false;
  }
  return true;
}

// Saved data is not recreated here: its records are passed over, so that the
// records after them are still read, and the report loads without saved
// data (its next run reads the database).
void skipSavedData(RecordStream& stream) {
  while (nextTagIs(stream, kTagSavedRecords) || nextTagIs(stream, kTagSavedMemos)) {
    if (stream.skipRecord() != kFileOk) return;
  }
}

void copyHeaderState(ReportDefinition& report, const ReportHeader& header) {
  uint8_t version[kFileVersionSize] = {
      static_cast<uint8_t>(header.fileVersion.major), static_cast<uint8_t>(header.fileVersion.major >> 8),
      static_cast<uint8_t>(header.fileVersion.minor), static_cast<uint8_t>(header.fileVersion.minor >> 8),
      header.fileVersion.letter};
  report.setFileVersion(version);
  if (header.saveDataWithReport) {
    report.setSaveData();
  } else {
    report.clearSaveData();
  }
  report.setSavedLayoutA(header.constantRecordLength);
  report.setSavedLayoutB(header.recordLength);
  report.setSavedRecordCount(header.recordsRead);
}

// The header's counts against what the report's lists can hold: a crafted
// count is refused here, before the lists reach their limit.
bool countsFit(const ReportHeader& header) {
  const int bands = header.bandCount + 2 * header.groupCount;
  for (int count : {static_cast<int>(header.sortFieldCount), static_cast<int>(header.groupSortFieldCount),
                    static_cast<int>(header.lineCount), static_cast<int>(header.boxCount), bands}) {
    if (count > plat::Array::kMaxEntries) return false;
  }
  return true;
}

// Everything after the report is made; false fails the load.
bool readReportBody(RecordStream& stream, ReportDefinition& report, const ReportFilePreamble& preamble) {
  const ReportHeader& header = preamble.header();
  if (!countsFit(header)) return false;
  copyHeaderState(report, header);
  if (!readMargins(stream, report)) return false;
  if (!report.getFieldManager() || !report.getFieldManager()->readFrom(&stream)) return false;
  if (!readSortList(stream, report, header.sortFieldCount, false)) return false;
  if (!readSortList(stream, report, header.groupSortFieldCount, true)) return false;
  if (header.bandCount != 0 || header.groupCount != 0) return false;
  if (!readDrawings(stream, report, header)) return false;
  skipSavedData(stream);
  if (report.getRecordSelectionFormula()) report.getRecordSelectionFormula()->setText(preamble.recordSelection().c_str());
  if (report.getGroupSelectionFormula()) report.getGroupSelectionFormula()->setText(preamble.groupSelection().c_str());
  report.clearBusy();
  report.updateSectionsForDevice();
  report.clearModified();
  return true;
}

const char* textOrNone(const std::optional<std::string>& text) { return text ? text->c_str() : nullptr; }

}  // namespace

ReportDefinition* readReport(RecordStream& stream, plat::ole::Storage* storage, const char* baseDirectory,
                             uint16_t databaseFlags, ReportLoadError& code) {
  ReportFilePreamble preamble;
  code = preamble.read(stream, baseDirectory, databaseFlags);
  if (code != kReportLoaded) return nullptr;
  auto* fonts = new (std::nothrow) FontManager(preamble.printerSetup());
  if (!fonts) {
    code = kLoadNotEnoughMemory;
    return nullptr;
  }
  Database* database = preamble.takeDatabase();
  auto* report = new (std::nothrow) ReportDefinition(storage, database, preamble.takePrinterSetup(), fonts,
                                                     textOrNone(preamble.title()), textOrNone(preamble.text2()));
  if (!report) {
    delete fonts;
    closeDatabase(database);
    code = kLoadNotEnoughMemory;
    return nullptr;
  }
  if (!readReportBody(stream, *report, preamble)) {
    // The report does not own the database section's holder: it goes here.
    delete report;
    closeDatabase(database);
    code = kLoadUnableToLoad;
    return nullptr;
  }
  return report;
}

ReportDefinition* openReportFile(const char* path, const char* baseDirectory, uint16_t databaseFlags,
                                 ReportLoadError& code) {
  ReportFileRecords records;
  code = openReportRecords(path, records);
  if (code != kReportLoaded) return nullptr;
  ReportDefinition* report = readReport(*records.stream, records.storage, baseDirectory, databaseFlags, code);
  closeReportRecords(records);
  return report;
}
