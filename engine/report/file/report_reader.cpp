#include "engine/report/file/report_reader.h"

#include <array>
#include <new>

#include "engine/database/database.h"
#include "engine/foundation/compressed_records.h"
#include "engine/foundation/engine_module.h"
#include "engine/foundation/printer_setup.h"
#include "engine/foundation/record_stream.h"
#include "engine/report/field_manager.h"
#include "engine/report/file/report_file_container.h"
#include "engine/report/file/report_file_preamble.h"
#include "engine/report/file/report_ole_objects.h"
#include "engine/report/file/report_record_tag.h"
#include "engine/report/fonts/font_manager.h"
#include "engine/report/formula_field_definition.h"
#include "engine/report/graphics/box_in_report.h"
#include "engine/report/graphics/line_in_report.h"
#include "engine/report/report_definition.h"
#include "engine/report/report_section.h"
#include "engine/report/sections/detail_section.h"
#include "engine/report/sections/group_sections.h"
#include "engine/report/sections/section_factory.h"
#include "engine/report/sort_field.h"
#include "platform/classlib/array.h"

namespace {

bool nextTagIs(RecordStream& stream, uint16_t tag) {
  uint16_t found = 0, length = 0;
  return stream.peekRecordHeader(found, length) == kFileOk && found == tag;
}

// A version as the report keeps it: major word, minor word, letter byte.
std::array<uint8_t, kFileVersionSize> versionBytes(const FileVersion& v) {
  return {static_cast<uint8_t>(v.major), static_cast<uint8_t>(v.major >> 8), static_cast<uint8_t>(v.minor),
          static_cast<uint8_t>(v.minor >> 8), v.letter};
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

// The counted single bands, then the counted group pairs, outermost first.
bool readBands(RecordStream& stream, ReportDefinition& report, const ReportHeader& header) {
  for (uint16_t i = 0; i < header.bandCount; ++i) {
    ReportSection* band = readSection(&stream, &report);
    if (!band) return false;
    if (!report.addReadSection(band)) {
      delete band;
      return false;
    }
  }
  for (uint16_t i = 0; i < header.groupCount; ++i) {
    GroupHeaderSection* groupHeader = nullptr;
    GroupFooterSection* groupFooter = nullptr;
    if (!readGroupPair(&stream, &report, groupHeader, groupFooter)) return false;
    if (!report.addReadGroup(groupHeader, groupFooter)) {
      delete groupHeader;
      delete groupFooter;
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

// Records of saved data that are not expanded are passed over, so that the
// records after them are still read.
void skipSavedData(RecordStream& stream) {
  while (nextTagIs(stream, kTagSavedRecords) || nextTagIs(stream, kTagSavedMemos)) {
    if (stream.skipRecord() != kFileOk) return;
  }
}

// The saved records (and memos, when announced) expanded into temporary
// files the report keeps. Any failure leaves the report without saved data,
// never fails the load: its next run reads the database.
void readSavedData(RecordStream& stream, ReportDefinition& report, const ReportHeader& header) {
  if (!header.saveDataWithReport || !header.savedRecordsPresent) {
    skipSavedData(stream);
    return;
  }
  bool expanded = report.createSavedRecordsFile() &&
                  readCompressedRecordsToFile(&stream, kTagSavedRecords, report.getSavedRecordsHandle()) != 0;
  if (expanded && header.savedMemosPresent) {
    expanded = report.createSavedMemosFile() &&
               readCompressedRecordsToFile(&stream, kTagSavedMemos, report.getSavedMemosHandle()) != 0;
  }
  if (!expanded) {
    report.deleteSavedRecordsFile();
    report.deleteSavedMemosFile();
  }
  // Memos the header does not announce are not read either.
  skipSavedData(stream);
}

void copyHeaderState(ReportDefinition& report, const ReportHeader& header) {
  report.setFileVersion(versionBytes(header.fileVersion).data());
  if (header.saveDataWithReport) {
    report.setSaveData();
  } else {
    report.clearSaveData();
  }
  report.setSavedDataVersion(versionBytes(header.savedDataVersion).data());
  report.setDataDateTime(header.dataDate, header.dataTime);
  report.setSavedLayoutA(header.constantRecordLength);
  report.setSavedLayoutB(header.recordLength);
  report.setSavedRecordCount(header.recordsRead);
  report.setPreservedLong(header.preservedLong);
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

// The details band's column layout, the last records of the file. The
// writer gives a cross-tab none, so a cross-tab report reads none.
bool readColumnLayout(RecordStream& stream, ReportDefinition& report) {
  if (report.getReportKind() == kCrossTabReport) return true;
  int16_t index = 0;
  if (!report.findSectionByCode(kDetailsArea, index)) return true;
  ReportSection* band = report.getNthSection(index);
  return !band->isDetailBand() || static_cast<DetailSection*>(band)->readColumnLayout(&stream);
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
  if (!readBands(stream, report, header)) return false;
  // Summaries name their band by its index until every band is read.
  report.getFieldManager()->resolveSummarySections();
  if (!readDrawings(stream, report, header)) return false;
  readSavedData(stream, report, header);
  report.fixGroupSortList();
  if (report.getRecordSelectionFormula()) report.getRecordSelectionFormula()->setText(preamble.recordSelection().c_str());
  if (report.getGroupSelectionFormula()) report.getGroupSelectionFormula()->setText(preamble.groupSelection().c_str());
  if (!readColumnLayout(stream, report)) return false;
  report.clearBusy();
  report.updateSectionsForDevice();
  report.clearModified();
  const bool saved = report.getSavedRecordsFileName() != nullptr;
  report.setSavedDataFlags(saved, saved);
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
    // The report takes its database, printer and fonts with it.
    delete report;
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
  if (report && records.storage) {
    // The moniker names the file opened, never a temporary copy of it.
    refreshOleObjectMonikers(*report, path);
    updateAutomaticLinks(*report);
  }
  closeReportRecords(records);
  return report;
}
