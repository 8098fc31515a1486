#pragma once
// The report file's header record 0x1000: the versions, the counts of what
// follows and the state of the saved data. Written at 55 bytes; older files
// have headers of 16, 18, 22 or 26 bytes, whose missing fields take their
// defaults; bytes past 55 are ignored. readReportHeader and writeReportHeader
// keep the layout; change both together.
#include <cstdint>

class RecordStream;

// Major and minor word, then a letter byte: 5 bytes.
struct FileVersion {
  uint16_t major = 3;
  uint16_t minor = 0;
  uint8_t letter = 0;
};

struct ReportHeader {
  FileVersion writerVersion;
  FileVersion fileVersion;
  uint16_t bandCount = 0;
  uint16_t groupCount = 0;
  uint16_t sortFieldCount = 0;
  uint16_t groupSortFieldCount = 0;
  uint16_t lineCount = 0;
  uint16_t boxCount = 0;
  // Carried with the report and written back unchanged.
  uint32_t preservedLong = 0;
  uint16_t saveDataWithReport = 0;
  uint16_t savedRecordsPresent = 0;
  uint16_t savedDataSorted = 0;
  uint16_t savedMemosPresent = 0;
  FileVersion savedDataVersion;
  int32_t dataDate = -1;  // day number; -1: no saved data
  int32_t dataTime = 0;   // seconds since midnight
  uint16_t constantRecordLength = 0;
  uint16_t recordLength = 0;
  int32_t recordsRead = 0;
};

constexpr uint16_t kReportHeaderLength = 55;

// True when a header record of this length is read.
bool acceptedHeaderLength(uint16_t length);
// Reads the next record, which must be the header, into `header`. A header
// of 26 bytes or less takes the save-data flag from the SaveDataWithReport
// setting. False for another record or a length that is not accepted.
bool readReportHeader(RecordStream& stream, ReportHeader& header);
bool writeReportHeader(RecordStream& stream, const ReportHeader& header);
// The version rule: a file version from 0.8 to 3.0, the letter not compared.
// Another version shows the warning "Cannot read report - version ..." and
// answers false.
bool acceptFileVersion(const FileVersion& version);
