#pragma once
// Report files built byte by byte from their layout, for the tests and the
// fuzz seeds: the header record 0x1000 at any length, the optional texts, the
// two selection texts, the database section 0x1001, the printer records, then
// whatever records a test puts after them. A file is flat (the records
// themselves) or compound (the records as the stream "CONTENTS" of an OLE 2
// compound file, written by the platform's compound file writer).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ole/compound_file_writer.h"
#include "platform/ole/element.h"
#include "tests/foundation/printer_record_bytes.h"

namespace reportfile {

using Bytes = std::vector<uint8_t>;

inline void putWord(Bytes& b, uint16_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}

inline void putLong(Bytes& b, uint32_t v) {
  putWord(b, static_cast<uint16_t>(v));
  putWord(b, static_cast<uint16_t>(v >> 16));
}

inline Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A record: tag word, length word, data.
inline Bytes record(uint16_t tag, const Bytes& data) {
  Bytes b;
  putWord(b, tag);
  putWord(b, static_cast<uint16_t>(data.size()));
  b.insert(b.end(), data.begin(), data.end());
  return b;
}

// A text record's data: the text and its terminating zero.
inline Bytes text(const std::string& s) {
  Bytes b(s.begin(), s.end());
  b.push_back(0);
  return b;
}

struct Version {
  uint16_t major = 3;
  uint16_t minor = 0;
  uint8_t letter = 0;
};

// The header's fields at their offsets (55 bytes).
struct Header {
  Version writer;
  Version file;
  uint16_t bands = 0, groups = 0, sortFields = 0, groupSortFields = 0, lines = 0, boxes = 0;
  uint32_t preserved = 0;
  uint16_t saveData = 0, savedRecords = 0, sorted = 0, savedMemos = 0;
  Version savedDataVersion;
  int32_t dataDate = -1;
  int32_t dataTime = 0;
  uint16_t constantLength = 0, recordLength = 0;
  int32_t recordsRead = 0;
};

inline void putVersion(Bytes& b, const Version& v) {
  putWord(b, v.major);
  putWord(b, v.minor);
  b.push_back(v.letter);
}

// The header's data cut to (or padded with zeros to) `length` bytes.
inline Bytes headerBody(const Header& h, size_t length = 55) {
  Bytes b;
  putVersion(b, h.writer);
  putVersion(b, h.file);
  for (uint16_t w : {h.bands, h.groups, h.sortFields, h.groupSortFields, h.lines, h.boxes}) putWord(b, w);
  putLong(b, h.preserved);
  for (uint16_t w : {h.saveData, h.savedRecords, h.sorted, h.savedMemos}) putWord(b, w);
  putVersion(b, h.savedDataVersion);
  putLong(b, static_cast<uint32_t>(h.dataDate));
  putLong(b, static_cast<uint32_t>(h.dataTime));
  putWord(b, h.constantLength);
  putWord(b, h.recordLength);
  putLong(b, static_cast<uint32_t>(h.recordsRead));
  b.resize(length, 0);
  return b;
}

// A database section: the records (by default the full form of a database
// without tables: the header, the query values, the table count and the link
// count), then the zero padding a memory block ends with.
inline Bytes emptyDatabaseSectionRecords() {
  return record(0x2000, {0, 0, 1, 0, 0, 0, 'S'}) + record(0x2023, Bytes(12, 0)) + record(0x2003, {0, 0, 0, 0}) +
         record(0x200d, {0, 0});
}

inline Bytes databaseSection(const Bytes& records = emptyDatabaseSectionRecords(), size_t padding = 12) {
  Bytes b = records;
  b.resize(b.size() + padding, 0);
  return b;
}

// The printer records of the PDF printer a fresh platform names in WIN.INI.
inline Bytes pdfPrinterRecords() {
  printerbytes::Mode mode;
  mode.deviceName = "PDF Printer";
  mode.driverExtra = printerbytes::pdfMargins(75, 75);
  return record(0x1015, printerbytes::devNames("PDF", "PDF Printer", "report.pdf", 0)) +
         record(0x1016, printerbytes::devMode(mode));
}

// Everything of a report file, each part in its own bytes so that a test can
// replace or drop one.
struct File {
  Header header;
  size_t headerLength = 55;
  std::optional<std::string> title;
  std::optional<std::string> text2;
  std::string recordSelection;
  std::string groupSelection;
  uint16_t selectionTag = 0x100f;
  Bytes database = databaseSection();
  Bytes printer = pdfPrinterRecords();
  // The records after the printer's: margins, the field manager's, sort
  // lists, bands, drawings, saved data, the column layout.
  Bytes rest = record(0x100b, {0, 0});

  Bytes bytes() const {
    Bytes b = record(0x1000, headerBody(header, headerLength));
    if (title) b = b + record(0x1019, text(*title));
    if (text2) b = b + record(0x101a, text(*text2));
    b = b + record(selectionTag, text(recordSelection)) + record(selectionTag, text(groupSelection));
    b = b + record(0x1001, database) + printer + rest;
    return b;
  }
};

// The records as the "CONTENTS" stream of a compound file (or as a stream
// of another name, for a compound file without "CONTENTS").
inline Bytes compound(const Bytes& records, const std::u16string& streamName = u"CONTENTS") {
  plat::ole::Element root;
  root.name = u"Root Entry";
  root.type = plat::ole::ElementType::Storage;
  auto contents = std::make_shared<plat::ole::Element>();
  contents->name = streamName;
  contents->data = records;
  root.children.push_back(contents);
  Bytes out;
  plat::ole::writeCompoundFile(root, out);
  return out;
}

// A file that is no report: a few lines of text.
inline Bytes plainTextFile() {
  std::string s = "This is not a report file.\r\nJust text.\r\n";
  return Bytes(s.begin(), s.end());
}

inline std::string asString(const Bytes& b) { return std::string(b.begin(), b.end()); }

}  // namespace reportfile
