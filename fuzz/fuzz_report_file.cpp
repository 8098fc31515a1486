// Report files from outside bytes: the input is written as a file and opened
// as the engine opens a report, flat when its first record is the header,
// else as a compound file with the records in its "CONTENTS" stream; then the
// records before the report (header, texts, selection texts, database
// section, printer records) are read, and the whole file is read into a
// report: formulas, sort lists, bands and groups, lines and boxes, saved
// data and the column layout; a report made is laid out on both devices.
// Where the header reads, it is written, read again and written again to the
// same bytes; where the whole report loads, it is written, read again and
// written again to the same bytes.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/foundation/record_stream.h"
#include "engine/foundation/sized_block.h"
#include "engine/report/file/report_file_container.h"
#include "engine/report/file/report_file_preamble.h"
#include "engine/report/file/report_reader.h"
#include "engine/report/file/report_writer.h"
#include "engine/report/report_definition.h"
#include "engine/report/report_section.h"
#include "engine/database/database.h"
#include "fuzz/support/fuzz_platform.h"
#include "platform/kernel/profile.h"
#include "platform/ole/storage_file.h"
#include "platform/user/message_box.h"

namespace {

bool preparePlatform() {
  ovqfuzz::platformRoot();
  plat::setMessageBoxResponder([](const plat::MessageBoxCall&) { return plat::kIdOk; });
  return plat::writeProfileString("windows", "device", "PDF Printer,PDF,report.pdf");
}

std::vector<uint8_t> headerBytes(const ReportHeader& header) {
  BlockHandle block = kNullBlock;
  RecordStream* s = nullptr;
  if (createMemoryRecordStream(block, s) != kFileOk) __builtin_trap();
  if (!writeReportHeader(*s, header)) __builtin_trap();
  uint16_t end = static_cast<MemoryRecordStream*>(s)->position();
  closeRecordStream(s);
  const auto* data = static_cast<const uint8_t*>(blockData(block));
  std::vector<uint8_t> bytes(data, data + end);
  freeBlock(block);
  return bytes;
}

ReportHeader readHeaderBack(std::vector<uint8_t> bytes) {
  BlockHandle block = kNullBlock;
  if (!allocBlock(block, static_cast<uint32_t>(bytes.size()))) __builtin_trap();
  std::copy(bytes.begin(), bytes.end(), static_cast<uint8_t*>(blockData(block)));
  RecordStream* s = nullptr;
  if (openMemoryRecordStream(block, s) != kFileOk) __builtin_trap();
  ReportHeader header;
  if (!readReportHeader(*s, header)) __builtin_trap();
  closeRecordStream(s);
  freeBlock(block);
  return header;
}

std::string fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A report that loads is written; that file must load again and write the
// same bytes.
void writeReadWrite(ReportDefinition& report) {
  const std::string first = ovqfuzz::platformRoot() + "/WRITTEN1.RPT";
  const std::string second = ovqfuzz::platformRoot() + "/WRITTEN2.RPT";
  if (writeReportFile(report, first.c_str()) != 0) return;
  ReportLoadError code = kReportLoaded;
  ReportDefinition* again = openReportFile(first.c_str(), "C:\\REPORTS\\", 1, code);
  if (!again) __builtin_trap();
  if (writeReportFile(*again, second.c_str()) != 0) __builtin_trap();
  delete again;
  if (fileBytes(first) != fileBytes(second)) __builtin_trap();
}

void readWholeReport(RecordStream& stream, plat::ole::Storage* storage) {
  ReportLoadError code = kReportLoaded;
  ReportDefinition* report = readReport(stream, storage, "C:\\REPORTS\\", 1, code);
  if (!report) return;
  for (int16_t i = 0; i < report->getNSections(); ++i) {
    ReportSection* band = report->getNthSection(i);
    int16_t heights[] = {band->getHeight(0), band->getHeight(1)};
    ovqfuzz::touch(heights, sizeof heights);
  }
  writeReadWrite(*report);
  delete report;
}

void readRecords(RecordStream& stream) {
  ReportFilePreamble preamble;
  preamble.read(stream, "C:\\REPORTS\\", 1);
  if (preamble.title()) ovqfuzz::touch(preamble.title()->data(), preamble.title()->size());
  ovqfuzz::touch(preamble.recordSelection().data(), preamble.recordSelection().size());
  std::vector<uint8_t> first = headerBytes(preamble.header());
  if (headerBytes(readHeaderBack(first)) != first) __builtin_trap();
}

// The compound form straight through the storage library, as the engine's
// OLE binding would hand it over.
void readCompound(const std::string& path) {
  plat::ole::Storage* storage = nullptr;
  if (plat::ole::failed(plat::ole::stgOpenStorage(path.c_str(), plat::ole::kStgmRead | plat::ole::kStgmShareDenyWrite, &storage))) return;
  RecordStream* stream = nullptr;
  if (openContentsStream(storage, stream) == kFileOk) {
    readRecords(*stream);
    closeRecordStream(stream);
  }
  if (openContentsStream(storage, stream) == kFileOk) {
    readWholeReport(*stream, storage);
    closeRecordStream(stream);
  }
  storage->release();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = preparePlatform();
  if (!ready) __builtin_trap();
  std::string path = ovqfuzz::writeRootFile("REPORT.RPT", data, size);
  ReportFileRecords records;
  ReportLoadError code = openFlatReportRecords(path.c_str(), records);
  if (code == kReportLoaded) {
    readRecords(*records.stream);
    closeReportRecords(records);
    if (openFlatReportRecords(path.c_str(), records) != kReportLoaded) __builtin_trap();
    readWholeReport(*records.stream, nullptr);
    closeReportRecords(records);
  } else if (code == kLoadOle2NotLoaded) {
    readCompound(path);
  }
  // The record of shown boxes would keep what each input's warnings
  // allocated, which the leak check would take for a leak to look into.
  plat::clearShownMessageBoxes();
  if (!ovqfuzz::tempDirectoryEmpty()) __builtin_trap();
  return 0;
}
