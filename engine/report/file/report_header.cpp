/*
 * Turns the report header record into a ReportHeader and back, field by field through a small byte
 * cursor. Reading checks the record's length first, then resets the target and fills it as far as
 * the record goes; writing puts out the full layout each time. Nothing in the bytes marks where a
 * field starts, so both sides must take the fields in the same order and widths. The version check
 * stands apart: reading a header does not call it.
 */
#include "engine/report/file/report_header.h"

#include "engine/foundation/engine_settings.h"
#include "engine/foundation/message_box.h"
#include "engine/foundation/record_stream.h"
#include "engine/report/file/report_record_tag.h"

namespace {

// The lengths of the older headers, each the offset where the fields it
// lacks begin.
constexpr uint16_t kNoGroupSortCount = 16;
// Sixteen bytes are two versions of 5 and three words; one more word makes 18, two more make 22
// and a long makes 26, so each cut falls between two fields.
constexpr uint16_t kNoDrawingCounts = 18;
constexpr uint16_t kNoPreservedLong = 22;
constexpr uint16_t kNoSavedDataState = 26;

// Takes words low byte first and steps over each field as it is read. The reads do not look at the
// length, so the caller must stop where the record ends.
class FieldReader {
 public:
  FieldReader(const uint8_t* data, uint16_t length) : data_(data), length_(length) {}
  bool has(size_t width) const { return at_ + width <= length_; }
  uint16_t word() {
    uint16_t v = static_cast<uint16_t>(data_[at_] | (data_[at_ + 1] << 8));
    at_ += 2;
    return v;
  }
  uint32_t longWord() {
    // The low word needs its own statement: each word() call moves the position, and C++ does not
    // fix which operand of | is evaluated first.
    uint32_t low = word();
    return low | (static_cast<uint32_t>(word()) << 16);
  }
  FileVersion version() {
    FileVersion v;
    v.major = word();
    v.minor = word();
    v.letter = data_[at_++];
    return v;
  }

 private:
  const uint8_t* data_;
  uint16_t length_;
  size_t at_ = 0;
};

// The buffer must have room for every field put in, as there is no end check; the header takes
// 5+5+12+4+8+5+8+4+4 = 55 bytes.
class FieldWriter {
 public:
  explicit FieldWriter(uint8_t* data) : data_(data) {}
  void word(uint16_t v) {
    data_[at_++] = static_cast<uint8_t>(v);
    data_[at_++] = static_cast<uint8_t>(v >> 8);
  }
  void longWord(uint32_t v) {
    word(static_cast<uint16_t>(v));
    word(static_cast<uint16_t>(v >> 16));
  }
  void version(const FileVersion& v) {
    word(v.major);
    word(v.minor);
    data_[at_++] = v.letter;
  }
  size_t size() const { return at_; }

 private:
  uint8_t* data_;
  size_t at_ = 0;
};

// The fields an older header lacks keep the defaults `header` was made with.
void readFields(FieldReader& in, uint16_t length, ReportHeader& header) {
  header.writerVersion = in.version();
  header.fileVersion = in.version();
  header.bandCount = in.word();
  header.groupCount = in.word();
  header.sortFieldCount = in.word();
  if (length <= kNoGroupSortCount) return;
  header.groupSortFieldCount = in.word();
  if (length <= kNoDrawingCounts) return;
  header.lineCount = in.word();
  header.boxCount = in.word();
  if (length <= kNoPreservedLong) return;
  header.preservedLong = in.longWord();
  if (length <= kNoSavedDataState) return;
  header.saveDataWithReport = in.word();
  header.savedRecordsPresent = in.word();
  header.savedDataSorted = in.word();
  header.savedMemosPresent = in.word();
  header.savedDataVersion = in.version();
  header.dataDate = static_cast<int32_t>(in.longWord());
  header.dataTime = static_cast<int32_t>(in.longWord());
  header.constantRecordLength = in.word();
  header.recordLength = in.word();
  header.recordsRead = static_cast<int32_t>(in.longWord());
}

// The pair (major, minor) as one number that orders as the pair does.
uint32_t versionOrder(uint16_t major, uint16_t minor) { return (static_cast<uint32_t>(major) << 16) | minor; }

}  // namespace

// Lengths between the cuts are refused because readFields works in whole groups: at 20 it would
// pass the cut at 18 and take boxCount from bytes 20 and 21, which the record does not have.
bool acceptedHeaderLength(uint16_t length) {
  return length == kNoGroupSortCount || length == kNoDrawingCounts || length == kNoPreservedLong ||
         length == kNoSavedDataState || length >= kReportHeaderLength;
}

// grep writeReportHeader: the writer of this layout.
bool readReportHeader(RecordStream& stream, ReportHeader& header) {
  uint8_t buffer[kReportHeaderLength] = {};
  uint16_t length = sizeof buffer;
  if (!readRecordIntoBounded(&stream, kTagReportHeader, buffer, length)) return false;
  if (!acceptedHeaderLength(length)) return false;
  // Comes after both checks, so a refused record leaves the caller's header as it was, while an
  // accepted one keeps nothing from an earlier read.
  header = ReportHeader{};
  // Must precede readFields, which returns before this flag for lengths up to 26 and overwrites it
  // for longer ones.
  if (length <= kNoSavedDataState) header.saveDataWithReport = engineSettings().saveDataWithReport;
  FieldReader in(buffer, length < kReportHeaderLength ? length : kReportHeaderLength);
  readFields(in, length, header);
  return true;
}

// grep readReportHeader: the reader of this layout.
bool writeReportHeader(RecordStream& stream, const ReportHeader& header) {
  uint8_t buffer[kReportHeaderLength] = {};
  FieldWriter out(buffer);
  out.version(header.writerVersion);
  out.version(header.fileVersion);
  for (uint16_t count : {header.bandCount, header.groupCount, header.sortFieldCount, header.groupSortFieldCount,
                         header.lineCount, header.boxCount})
    out.word(count);
  out.longWord(header.preservedLong);
  for (uint16_t flag : {header.saveDataWithReport, header.savedRecordsPresent, header.savedDataSorted,
                        header.savedMemosPresent})
    out.word(flag);
  out.version(header.savedDataVersion);
  // The cast keeps the bits, so a date of -1 is written as four 0xff bytes and the reader's cast
  // back gives -1 again.
  out.longWord(static_cast<uint32_t>(header.dataDate));
  out.longWord(static_cast<uint32_t>(header.dataTime));
  out.word(header.constantRecordLength);
  out.word(header.recordLength);
  out.longWord(static_cast<uint32_t>(header.recordsRead));
  return writeRecord(&stream, kTagReportHeader, static_cast<uint16_t>(out.size()), buffer) == kFileOk;
}

bool acceptFileVersion(const FileVersion& version) {
  // Version 2.5 becomes 0x20005 and lies between 8 and 0x30000; 0.7 gives 7 and 3.1 gives 0x30001,
  // so both are refused.
  uint32_t order = versionOrder(version.major, version.minor);
  if (order >= versionOrder(0, 8) && order <= versionOrder(3, 0)) return true;
  showWarning(0, "Error Reading Report", "Cannot read report - version %d.%d%c", version.major, version.minor,
              version.letter);
  return false;
}
