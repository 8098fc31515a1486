// The report file's writer: ReportDefinition::writeTo and its steps, in the
// order the reader takes the records (report_reader.cpp keeps the same
// order; change both together), and the entry point that picks the
// container.
#include "engine/report/file/report_writer.h"

#include <cstring>

#include "engine/database/database.h"
#include "engine/foundation/compound_file.h"
#include "engine/foundation/engine_module.h"
#include "engine/foundation/file_layer.h"
#include "engine/foundation/printer_setup.h"
#include "engine/foundation/record_stream.h"
#include "engine/report/field_manager.h"
#include "engine/report/file/report_header.h"
#include "engine/report/file/report_ole_objects.h"
#include "engine/report/file/report_record_tag.h"
#include "engine/report/formula_field_definition.h"
#include "engine/report/graphics/box_in_report.h"
#include "engine/report/graphics/line_in_report.h"
#include "engine/report/graphics/ole_object_graphic.h"
#include "engine/report/report_definition.h"
#include "engine/report/report_section.h"
#include "engine/report/sections/detail_section.h"
#include "engine/report/sections/group_sections.h"
#include "engine/report/sort_field.h"
#include "ovqlpe.h"

namespace {

// The bytes hold two little-endian 16-bit numbers and a letter: 02 01 gives major 0x0102, which is
// 258. Composing them by shifts keeps the result independent of the host's byte order.
FileVersion versionOf(const uint8_t* bytes) {
  FileVersion v;
  v.major = static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
  v.minor = static_cast<uint16_t>(bytes[2] | (bytes[3] << 8));
  v.letter = bytes[4];
  return v;
}

// Counts the drawings that writeLines or writeBoxes will really write, so it must apply the same
// test as they do: a null entry or one not marked as saved is left out. Five lines of which two
// are not saved give a count of 3, and three line records follow.
template <typename Drawing>
uint16_t countSaved(int16_t count, Drawing* (ReportDefinition::*nth)(int16_t), ReportDefinition& report) {
  uint16_t saved = 0;
  for (int16_t i = 0; i < count; ++i) {
    Drawing* drawing = (report.*nth)(i);
    if (drawing && drawing->isSaved()) ++saved;
  }
  return saved;
}

// The header as the writer fills it; the flags describe the saved data that
// really follows.
ReportHeader headerOf(ReportDefinition& report) {
  // settleSavedData must have run before this, because the presence flags below depend on whether
  // the saved records have a file by now.
  ReportHeader header;
  header.bandCount = static_cast<uint16_t>(report.getNSingleSections());
  header.groupCount = static_cast<uint16_t>(report.getNGroups());
  header.sortFieldCount = static_cast<uint16_t>(report.getNSortFields());
  header.groupSortFieldCount = static_cast<uint16_t>(report.getNGroupSortFields());
  header.lineCount = countSaved(report.getNLines(), &ReportDefinition::getNthLine, report);
  header.boxCount = countSaved(report.getNBoxes(), &ReportDefinition::getNthBox, report);
  header.preservedLong = report.getPreservedLong();
  header.saveDataWithReport = report.getSaveData() ? 1 : 0;
  // The same three conditions guard writeSavedDataIfAny. If one place changes and the other does
  // not, the header announces data that do not follow, or the reverse.
  const bool saved = report.getSaveData() && report.hasSavedData() && report.getSavedRecordsFileName();
  header.savedRecordsPresent = saved ? 1 : 0;
  header.savedDataSorted = report.hasSortedData() ? 1 : 0;
  // The memo file counts only together with the records; memos without a records file are not
  // announced.
  header.savedMemosPresent = saved && report.getSavedMemosFileName() ? 1 : 0;
  // Zeroed first, so bytes that getSavedDataVersion leaves alone count as zero in the version.
  uint8_t version[kFileVersionSize] = {};
  report.getSavedDataVersion(version);
  header.savedDataVersion = versionOf(version);
  header.dataDate = report.getDataDate();
  header.dataTime = report.getDataTime();
  header.constantRecordLength = report.getSavedLayoutA();
  header.recordLength = report.getSavedLayoutB();
  header.recordsRead = report.getSavedRecordCount();
  return header;
}

// Records still in the store go to its file first; saved data left without
// a file is dropped, so that the header announces none.
void settleSavedData(ReportDefinition& report) {
  // With the save-data setting off, data the report holds stay where they are; headerOf merely
  // marks them absent from the file.
  if (!report.getSaveData() || !report.hasSavedData()) return;
  report.flushSavedRecords();
  if (!report.getSavedRecordsFileName()) report.discardSavedData();
}

// An empty or null text writes no record and still counts as success. The stored length includes
// the terminator, so "Sales" takes 6 bytes. A text beyond the record limit fails the whole save
// instead of being cut.
bool writeText(RecordStream* stream, uint16_t tag, const char* text) {
  if (!text || !*text) return true;
  const size_t length = std::strlen(text) + 1;
  if (length > kMaxRecordLength) return false;
  return writeRecord(stream, tag, static_cast<uint16_t>(length), text) == kFileOk;
}

// The title and the second report text, each only when not empty.
bool writeReportStrings(RecordStream* stream, ReportDefinition& report) {
  return writeText(stream, kTagReportTitle, report.getReportTitle()) &&
         writeText(stream, kTagReportText2, report.getReportText2());
}

// Both formulas go out under the same tag, so the tag does not tell them apart and the record
// selection has to come before the group selection. Both definitions must exist; a null one fails
// the save.
bool writeSelectionFormulas(RecordStream* stream, ReportDefinition& report) {
  FormulaFieldDefinition* record = report.getRecordSelectionFormula();
  FormulaFieldDefinition* group = report.getGroupSelectionFormula();
  return record && group && record->writeText(stream, kTagSelectionFormula) &&
         group->writeText(stream, kTagSelectionFormula);
}

// The database layer's section, stored as one record.
bool writeDatabaseSection(RecordStream* stream, ReportDefinition& report) {
  // The block comes from the database layer and goes back to it once saveDatabase has succeeded,
  // whether or not the record could be written.
  BlockHandle block = kNullBlock;
  if (saveDatabase(report.getDatabase(), block) != 0) return false;
  // The length is compared with the limit as 32 bits, before it is narrowed for the record; the
  // cast alone would turn 70000 into 4464.
  const uint32_t length = blockLength(block);
  const bool written =
      length <= kMaxRecordLength && writeRecordBlock(stream, kTagDatabaseSection, static_cast<uint16_t>(length), block) == kFileOk;
  freeDatabaseBlock(report.getDatabase(), block);
  return written;
}

// When all four margins come from the printer no record is written. As soon as one is set, all
// four are stored, and the others keep the from-printer value as their mark.
bool writeMargins(RecordStream* stream, ReportDefinition& report) {
  ReportMargins m;
  report.getStoredMargins(m);
  if (m.left == kMarginFromPrinter && m.right == kMarginFromPrinter && m.top == kMarginFromPrinter &&
      m.bottom == kMarginFromPrinter) {
    return true;
  }
  uint8_t bytes[kPageMarginsLength];
  int at = 0;
  // The order left, right, top, bottom is part of the format, each margin with its low byte first:
  // 1440 (0x05A0) becomes A0 05. The cast to unsigned before the shift keeps a negative margin's
  // bit pattern without sign extension.
  for (int16_t margin : {m.left, m.right, m.top, m.bottom}) {
    bytes[at++] = static_cast<uint8_t>(margin);
    bytes[at++] = static_cast<uint8_t>(static_cast<uint16_t>(margin) >> 8);
  }
  return writeRecord(stream, kTagPageMargins, kPageMarginsLength, bytes) == kFileOk;
}

// Sort fields first, then group sort fields. The header already holds the length of each list, so
// a missing entry fails the save; skipping it would leave fewer records than announced.
bool writeSortLists(RecordStream* stream, ReportDefinition& report) {
  for (int16_t i = 0; i < report.getNSortFields(); ++i) {
    SortField* entry = report.getNthSortField(i);
    if (!entry || !entry->writeTo(stream)) return false;
  }
  for (int16_t i = 0; i < report.getNGroupSortFields(); ++i) {
    SortField* entry = report.getNthGroupSortField(i);
    if (!entry || !entry->writeTo(stream)) return false;
  }
  return true;
}

// The single bands in band order, then each group pair from the outermost
// (a group band writes its whole pair).
bool writeBands(RecordStream* stream, ReportDefinition& report) {
  for (int16_t i = 0; i < report.getNSections(); ++i) {
    ReportSection* band = report.getNthSection(i);
    if (!band) return false;
    // Group bands are passed over here because the loop below writes them as pairs; writing them
    // here too would store them twice.
    if (!band->isGroupBand() && !band->writeTo(stream)) return false;
  }
  const int16_t groups = report.getNGroups();
  for (int16_t n = 0; n < groups; ++n) {
    ReportSection* header = nullptr;
    ReportSection* footer = nullptr;
    // Only the header band is asked to write, since that call covers the footer as well.
    if (!report.getNthGroup(n, header, footer) || !header->writeTo(stream)) return false;
  }
  return true;
}

// A report without a details area, or whose band there is not a detail band, has no layout to
// store, and that is a success. The isDetailBand test must come before the cast.
bool writeColumnLayout(RecordStream* stream, ReportDefinition& report) {
  int16_t index = 0;
  if (!report.findSectionByCode(kDetailsArea, index)) return true;
  ReportSection* band = report.getNthSection(index);
  return !band->isDetailBand() || static_cast<DetailSection*>(band)->writeColumnLayout(stream);
}

// The engine error of a file failure met while writing.
int16_t engineErrorOf(FileErrorCode code) {
  // Codes without an engine error of their own end as a file I/O error. That includes kFileOk,
  // which writeFlatFile passes when the records failed but the stream closed well.
  switch (code) {
    case kFileDiskFull:
      return PE_ERROR_DISK_FULL;
    case kFileNotEnoughMemory:
      return PE_ERROR_NOT_ENOUGH_MEMORY;
    case kFileOle2NotLoaded:
      return PE_ERROR_OLE2_NOT_LOADED;
    default:
      return PE_ERROR_FILE_IO;
  }
}

// Creates the file, lets the report write its records and closes the stream. Success needs both
// the writing and the closing, since a close can still report a failure.
int16_t writeFlatFile(ReportDefinition& report, const char* path) {
  RecordStream* stream = nullptr;
  FileErrorCode created = createFileRecordStream(path, kFileAccessReadWrite, kFileShareExclusive, stream);
  if (created != kFileOk) return engineErrorOf(created);
  const bool written = report.writeTo(stream);
  const FileErrorCode closed = closeRecordStream(stream);
  if (written && closed == kFileOk) return 0;
  // Deleted after the stream is closed, because the file was opened for exclusive use.
  deleteFile(path);
  return engineErrorOf(closed);
}

// Creates the storage file and hands it to saveToStorage without asking the report to remember it,
// so the report goes on using the storage it had before.
int16_t writeCompoundFile(ReportDefinition& report, const char* path) {
  plat::ole::Storage* storage = nullptr;
  FileErrorCode created = createStorageFile(path, storage);
  // A compound file is made only where no file is; the flat form replaces
  // a file at the path, and so does this one (the job writes into a
  // temporary file it has just made).
  if (created == kFileAlreadyExists && deleteFile(path) == kFileOk) created = createStorageFile(path, storage);
  // Reached with the result of the second attempt when a file stood at the path, or with the first
  // error when that file could not be deleted.
  if (created != kFileOk) return engineErrorOf(created);
  // The storage is released by the save, whatever its result.
  if (report.saveToStorage(storage, false)) return 0;
  deleteFile(path);
  return PE_ERROR_FILE_IO;
}

// This and the next three are the steps that saveToStorage runs over the OLE objects with
// forEachOleObject. The untyped argument must be exactly the pointer type each one casts to: a
// moniker here, a storage in saveInto and switchTo.
bool tellMoniker(OleObjectGraphic& object, void* moniker) {
  object.setMoniker(static_cast<plat::ole::Moniker*>(moniker));
  return true;
}

// The one step of the four that can report a failure; saveToStorage then skips the records and the
// commit.
bool saveInto(OleObjectGraphic& object, void* storage) {
  return object.saveToStorage(static_cast<plat::ole::Storage*>(storage)) != 0;
}

// Used only after a successful save that the report is to remember.
bool switchTo(OleObjectGraphic& object, void* storage) {
  object.switchToStorage(static_cast<plat::ole::Storage*>(storage));
  return true;
}

// Ends the save for an object that stays with its present storage; it runs after a failed save
// too, and takes no argument.
bool completeSave(OleObjectGraphic& object, void* /*argument*/) {
  object.completeSave();
  return true;
}

}  // namespace

// Applies the same test as countSaved, so the number of line records equals the header's
// lineCount.
bool ReportDefinition::writeLines(RecordStream* stream) {
  for (int16_t i = 0; i < getNLines(); ++i) {
    LineInReport* line = getNthLine(i);
    if (line && line->isSaved() && !line->writeTo(stream)) return false;
  }
  return true;
}

// The counterpart of writeLines for boxes, bound to the header's boxCount in the same way.
bool ReportDefinition::writeBoxes(RecordStream* stream) {
  for (int16_t i = 0; i < getNBoxes(); ++i) {
    BoxInReport* box = getNthBox(i);
    if (box && box->isSaved() && !box->writeTo(stream)) return false;
  }
  return true;
}

// Having nothing to write is a success. The test repeats the one behind savedRecordsPresent in
// headerOf.
bool ReportDefinition::writeSavedDataIfAny(RecordStream* stream) {
  if (!getSaveData() || !hasSavedData() || !getSavedRecordsFileName()) return true;
  return writeSavedData(stream);
}

// Writes the records in file order and stops at the first failure, leaving the stream partly
// written; it undoes nothing, so writeFlatFile and writeCompoundFile delete the file.
bool ReportDefinition::writeTo(RecordStream* stream) {
  if (!stream) return false;
  // Has to come before headerOf: it can drop the saved data, and the header must describe what is
  // left.
  settleSavedData(*this);
  if (!writeReportHeader(*stream, headerOf(*this))) return false;
  if (!writeReportStrings(stream, *this)) return false;
  if (!writeSelectionFormulas(stream, *this)) return false;
  if (!writeDatabaseSection(stream, *this)) return false;
  // A report without a printer setup cannot be saved, nor can one without a field manager below.
  if (!printer_ || !printer_->writeTo(*stream)) return false;
  if (!writeMargins(stream, *this)) return false;
  if (!fieldManager_ || !fieldManager_->writeTo(stream)) return false;
  if (!writeSortLists(stream, *this)) return false;
  if (!writeBands(stream, *this)) return false;
  if (!writeLines(stream) || !writeBoxes(stream) || !writeSavedDataIfAny(stream)) return false;
  // The column layout is the last record, after the saved data and apart from the detail band it
  // belongs to.
  return writeColumnLayout(stream, *this);
}

// Saves the OLE objects into the storage and the records into its contents stream. With `remember`
// and success the report and its objects move to the new storage; otherwise they stay with the old
// one. The storage passed in is taken over in every case: it is either kept or released here, and
// the caller must not release it again.
bool ReportDefinition::saveToStorage(plat::ole::Storage* storage, bool remember) {
  RecordStream* contents = nullptr;
  if (!storage || createContentsStream(storage, contents) != kFileOk) {
    releaseStorage(storage);
    return false;
  }
  plat::ole::Moniker* moniker = nullptr;
  if (getStorageFileMoniker(storage, moniker) != kFileOk) {
    closeRecordStream(contents);
    releaseStorage(storage);
    return false;
  }
  // The objects get the new file's moniker before they are saved; the path that keeps the old
  // storage takes this back below.
  forEachOleObject(*this, &tellMoniker, moniker);
  // The chain stops at the first failure, so the storage is committed only when the objects and
  // all records have been written.
  bool saved = forEachOleObject(*this, &saveInto, storage) && writeTo(contents) && commitStorage(storage) == kFileOk;
  // The stream is closed whatever happened before, and a failing close turns the save into a
  // failure. This must be settled before `remember` is looked at, or the report could move to a
  // bad storage.
  if (closeRecordStream(contents) != kFileOk) saved = false;
  if (remember && saved) {
    // The objects leave the old storage before the report releases it.
    forEachOleObject(*this, &switchTo, storage);
    // The report keeps the references to the new storage and its moniker.
    releaseStorage(storage_);
    storage_ = storage;
    setStorageMoniker(moniker);
    return true;
  }
  // Reached when the new storage is not to be kept, and also after a failed save. The objects
  // finish with it and get the report's earlier moniker back before the storage and the new
  // moniker are released.
  forEachOleObject(*this, &completeSave, nullptr);
  forEachOleObject(*this, &tellMoniker, storageMoniker_);
  releaseStorage(storage);
  releaseMoniker(moniker);
  return saved;
}

int16_t writeReportFile(ReportDefinition& report, const char* path) {
  // Refused before a file is touched, so nothing is created or deleted.
  if (!path || !*path) return PE_ERROR_INVALID_FILE_NAME;
  if (report.getStorage() && countOleObjects(report) > 0) return writeCompoundFile(report, path);
  return writeFlatFile(report, path);
}
