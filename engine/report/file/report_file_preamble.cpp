#include "engine/report/file/report_file_preamble.h"

#include <cstring>

#include "engine/database/database.h"
#include "engine/foundation/printer_setup.h"
#include "engine/foundation/record_stream.h"
#include "engine/report/file/report_record_tag.h"

namespace {

// The next record's data, which must carry one of the tags; a record of
// length 0 gives empty data.
bool readRecordData(RecordStream& stream, uint16_t tag, uint16_t otherTag, std::string& data) {
  uint16_t found = 0, length = 0;
  if (stream.peekRecordHeader(found, length) != kFileOk) return false;
  if (found != tag && found != otherTag) return false;
  BlockHandle block = kNullBlock;
  if (stream.readRecord(found, length, block) != kFileOk) return false;
  const char* bytes = static_cast<const char*>(blockData(block));
  if (bytes) {
    data.assign(bytes, length);
  } else {
    data.clear();
  }
  freeBlock(block);
  return true;
}

// A text record's text: up to its terminating zero, and never past the
// record, whose terminator a damaged file may lack.
std::string textOf(const std::string& data) { return data.substr(0, std::strlen(data.c_str())); }

bool nextTagIs(RecordStream& stream, uint16_t tag) {
  uint16_t found = 0, length = 0;
  return stream.peekRecordHeader(found, length) == kFileOk && found == tag;
}

// An optional text record: absent is no failure, present without text is.
bool readOptionalText(RecordStream& stream, uint16_t tag, std::optional<std::string>& text) {
  if (!nextTagIs(stream, tag)) return true;
  std::string data;
  if (!readRecordData(stream, tag, tag, data) || data.empty()) return false;
  text = textOf(data);
  return true;
}

}  // namespace

ReportFilePreamble::~ReportFilePreamble() {
  closeDatabase(database_);
  delete printerSetup_;
}

Database* ReportFilePreamble::takeDatabase() {
  Database* taken = database_;
  database_ = nullptr;
  return taken;
}

PrinterSetup* ReportFilePreamble::takePrinterSetup() {
  PrinterSetup* taken = printerSetup_;
  printerSetup_ = nullptr;
  return taken;
}

ReportLoadError ReportFilePreamble::read(RecordStream& stream, const char* baseDirectory, uint16_t databaseFlags) {
  if (!readReportHeader(stream, header_)) return kLoadUnableToLoad;
  if (!acceptFileVersion(header_.fileVersion)) return kLoadUnableToLoad;
  if (!readTexts(stream)) return kLoadUnableToLoad;
  if (!readDatabase(stream, baseDirectory, databaseFlags)) return kLoadUnableToLoad;
  printerSetup_ = readPrinterSetup(stream);
  if (!printerSetup_) return kLoadNoDefaultPrinter;
  return kReportLoaded;
}

bool ReportFilePreamble::readTexts(RecordStream& stream) {
  if (!readOptionalText(stream, kTagReportTitle, title_)) return false;
  if (!readOptionalText(stream, kTagReportText2, text2_)) return false;
  std::string data;
  // Files of either writer carry the selection texts as selection-formula or
  // formula-text records.
  if (!readRecordData(stream, kTagSelectionFormula, kTagFormulaText, data)) return false;
  recordSelection_ = textOf(data);
  if (!readRecordData(stream, kTagSelectionFormula, kTagFormulaText, data)) return false;
  groupSelection_ = textOf(data);
  return true;
}

bool ReportFilePreamble::readDatabase(RecordStream& stream, const char* baseDirectory, uint16_t databaseFlags) {
  std::string data;
  if (!readRecordData(stream, kTagDatabaseSection, kTagDatabaseSection, data)) return false;
  return loadDatabase(database_, reinterpret_cast<const uint8_t*>(data.data()), static_cast<uint16_t>(data.size()),
                      databaseFlags, baseDirectory) == 0;
}
