#pragma once
// The records of a report file that come before the report itself exists:
// the header (with the version rule), the title and second report text, the
// record- and group-selection formula texts, the database section and the
// printer records. The report is built from what they give.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/report/file/report_header.h"
#include "engine/report/file/report_load_error.h"

class Database;
class PrinterSetup;
class RecordStream;

class ReportFilePreamble {
 public:
  ReportFilePreamble() = default;
  // Deletes the database and the printer setup unless they were taken.
  ~ReportFilePreamble();
  ReportFilePreamble(const ReportFilePreamble&) = delete;
  ReportFilePreamble& operator=(const ReportFilePreamble&) = delete;

  // Reads the records in their order. kLoadUnableToLoad for a missing, short
  // or malformed record, a header or version not accepted or a database
  // section that does not load; kLoadNoDefaultPrinter when no printer setup
  // can be made. The base directory and the flag word go to the database.
  ReportLoadError read(RecordStream& stream, const char* baseDirectory, uint16_t databaseFlags);

  const ReportHeader& header() const { return header_; }
  // Absent when the file has no such record.
  const std::optional<std::string>& title() const { return title_; }
  const std::optional<std::string>& text2() const { return text2_; }
  const std::string& recordSelection() const { return recordSelection_; }
  const std::string& groupSelection() const { return groupSelection_; }
  Database* database() const { return database_; }
  PrinterSetup* printerSetup() const { return printerSetup_; }
  // The caller owns what it takes.
  Database* takeDatabase();
  PrinterSetup* takePrinterSetup();

 private:
  bool readTexts(RecordStream& stream);
  bool readDatabase(RecordStream& stream, const char* baseDirectory, uint16_t databaseFlags);

  ReportHeader header_;
  std::optional<std::string> title_;
  std::optional<std::string> text2_;
  std::string recordSelection_;
  std::string groupSelection_;
  Database* database_ = nullptr;
  PrinterSetup* printerSetup_ = nullptr;
};
