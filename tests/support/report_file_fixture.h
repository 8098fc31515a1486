#pragma once
// Report files built byte by byte from their layout, for the tests and the
// fuzz seeds: the header record 0x1000 at any length, the optional texts, the
// two selection texts, the database section 0x1001, the printer records, then
// whatever records a test puts after them: field definitions and formulas,
// sort entries, bands with their text lines, placed fields and pictures,
// groups, lines and boxes, saved data and the column layout. A file is flat
// (the records themselves) or compound (the records as the stream "CONTENTS"
// of an OLE 2 compound file, written by the platform's compound file writer).
#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/dcl/dcl.h"
#include "platform/ole/compound_file_writer.h"
#include "platform/ole/element.h"
#include "tests/foundation/printer_record_bytes.h"
#include "tests/report/crosstab_record_layout.h"
#include "tests/report/font_record_bytes.h"
#include "tests/report/placed_field_fixture.h"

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

// Report parts ---------------------------------------------------------------

inline Bytes words(std::initializer_list<int> values) {
  Bytes b;
  for (int v : values) putWord(b, static_cast<uint16_t>(v));
  return b;
}

// Value types and sizes of field definitions.
constexpr int kNumberType = 6, kNumberSize = 8;
constexpr int kStringType = 11, kStringSize = 255;

// Record 0x100a of a face at a point size.
inline Bytes font(const std::string& face = "Arial", uint16_t points = 10, uint16_t weight = 400) {
  return record(0x100a, fonttest::fontRecordBytes(face, 0x20, 2, 0, points, 0, weight));
}

// Field definitions: the header 0x1007 (6 bytes, all 0 before the report
// numbers its fields), then the records of the kind.
inline Bytes definitionHeader() { return record(0x1007, words({0, 0, 0})); }
// 0x1014: 0 print date, 4 record number, 5 page number, 6 group number.
inline Bytes specialField(int kind) { return definitionHeader() + record(0x1014, words({kind})); }
// 0x1008: a database field by its table's alias and its name ("ORDERS.QTY").
inline Bytes databaseField(const std::string& name) { return definitionHeader() + record(0x1008, text(name)); }
inline Bytes stringConstant(const std::string& value) { return definitionHeader() + record(0x1018, text(value)); }
// A formula named where it is used: 0x100d alone.
inline Bytes formulaReference(const std::string& name) { return definitionHeader() + record(0x100d, text(name)); }
// 0x1010: operation (0 sum, 6 count), scope (0 group, 1 grand total), value
// type and size, the index of its band in print order; then the field it
// summarizes.
inline Bytes summary(int operation, int scope, int valueType, int valueSize, int bandIndex, const Bytes& summarized) {
  return definitionHeader() + record(0x1010, words({operation, scope, valueType, valueSize, bandIndex})) + summarized;
}
// A formula of the field manager's list: 0x1007, 0x100c (value type and
// size, the three evaluation flags: needs records (evaluated per record),
// needs print time, needs print state; the operand count), 0x100d, 0x100e,
// then the operands.
inline Bytes formula(const std::string& name, const std::string& body, int valueType, int valueSize,
                     const std::vector<Bytes>& operands = {}, int needsRecords = 0) {
  Bytes b = definitionHeader() +
            record(0x100c, words({valueType, valueSize, needsRecords, 0, 0, static_cast<int>(operands.size())})) +
            record(0x100d, text(name)) + record(0x100e, text(body));
  for (const Bytes& operand : operands) b = b + operand;
  return b;
}
// The field manager's records: the count 0x100b, then the formulas.
inline Bytes formulaList(const std::vector<Bytes>& formulas) {
  Bytes b = record(0x100b, words({static_cast<int>(formulas.size())}));
  for (const Bytes& f : formulas) b = b + f;
  return b;
}
// A sort entry: 0x1011 with the direction word (1 ascending, 0 descending),
// then the field.
inline Bytes sortEntry(int direction, const Bytes& definition) {
  return record(0x1011, words({direction})) + definition;
}

// A placed field's group: 0x1006 (offset, width, the format: the sample
// format unless another is given), its font, its definition.
inline Bytes placedField(int x, int width, const Bytes& definition,
                         const Bytes& format = placedtest::sampleFormat()) {
  return record(0x1006, placedtest::placedFormatBody(static_cast<int16_t>(x), static_cast<int16_t>(width), format)) +
         font() + definition;
}
// A section line: 0x1003 (components, fields), a text run (0x1004 with its
// length, the font, 0x1005) unless the text is empty, the line end (0x1009
// and the font), then the placed fields' groups.
inline Bytes textLine(const std::string& runText, const std::vector<Bytes>& fields = {}) {
  const int components = runText.empty() ? 1 : 2;
  Bytes b = record(0x1003, words({components, static_cast<int>(fields.size())}));
  if (!runText.empty()) {
    b = b + record(0x1004, words({static_cast<int>(runText.size())})) + font() +
        record(0x1005, Bytes(runText.begin(), runText.end()));
  }
  b = b + record(0x1009, {}) + font();
  for (const Bytes& f : fields) b = b + f;
  return b;
}

// Band codes.
constexpr int kTitle = 1000, kPageHeader = 2000, kGroupHeader = 3000, kDetails = 4000, kGroupFooter = 5000,
              kGrandTotal = 6000, kPageFooter = 7000, kSummaryPage = 8000;

// The seven format words a new band of the code has.
inline std::vector<int> defaultFormat(int code) {
  const int footer = code == kPageFooter ? 1 : 0;
  const int together = code == kPageHeader || code == kPageFooter ? 1 : 0;
  return {1, 0, footer, together, 0, 0, footer};
}

// A band: its header 0x1002 (20 bytes: line count, code, the seven format
// words, by default those of a new band, graphics count), its lines, its
// graphics.
inline Bytes band(int code, const std::vector<Bytes>& lines, const std::vector<Bytes>& graphics = {},
                  const std::optional<std::vector<int>>& format = std::nullopt) {
  Bytes header = words({static_cast<int>(lines.size()), code});
  for (int w : format ? *format : defaultFormat(code)) putWord(header, static_cast<uint16_t>(w));
  putWord(header, static_cast<uint16_t>(graphics.size()));
  Bytes b = record(0x1002, header);
  for (const Bytes& line : lines) b = b + line;
  for (const Bytes& graphic : graphics) b = b + graphic;
  return b;
}
// A group: 0x1012 (field place 0, condition, direction), the condition
// field's definition, the header band, the footer band.
inline Bytes group(int condition, int direction, const Bytes& conditionField, const Bytes& header,
                   const Bytes& footer) {
  return record(0x1012, words({0, 0, condition, direction})) + conditionField + header + footer;
}

// A picture placed in a band: 0x101b (15 words: word1, print suppressed,
// excluded, natural and scaled size, crop, placement), then the picture's
// records 0x101c (size, chunk size 0x7fff, chunk count), 0x101d (its file
// name) and one chunk 0x101e: a 2 x 2 bitmap of 24 bits, shown as a square
// of the side given (twips).
inline Bytes bitmap2x2() {
  Bytes dib;
  for (uint32_t v : {40u, 2u, 2u}) putLong(dib, v);
  putWord(dib, 1);
  putWord(dib, 24);
  for (uint32_t v : {0u, 16u, 2835u, 2835u, 0u, 0u}) putLong(dib, v);
  for (int row = 0; row < 2; ++row) {
    for (uint8_t c : {0x00, 0xFF, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00}) dib.push_back(static_cast<uint8_t>(c ^ row));
  }
  return dib;
}
inline Bytes picture(int left, int top, const std::string& fileName = "LOGO.BMP", int side = 30) {
  const Bytes dib = bitmap2x2();
  Bytes header;
  putLong(header, static_cast<uint32_t>(dib.size()));
  putLong(header, 0x7fff);
  putWord(header, 1);
  return record(0x101b, words({0, 0, 0, 30, 30, side, side, 0, 0, 0, 0, left, top, left + side, top + side})) +
         record(0x101c, header) + record(0x101d, text(fileName)) + record(0x101e, dib);
}

// An OLE object placed in a band: 0x101b, then 0x1020 (the name of its
// storage in the report's compound file) and 0x102b (state 0, found out
// from the object; the content aspect).
inline Bytes oleObject(int left, int top, const std::string& name = "Object 1") {
  return record(0x101b, words({0, 0, 0, 1440, 720, 1440, 720, 0, 0, 0, 0, left, top, left + 1440, top + 720})) +
         record(0x1020, text(name)) + record(0x102b, words({0, 1, 0}));
}

// Lines and boxes: an anchor is the band index, text line index, x, y.
inline Bytes anchor(int bandIndex, int line, int x, int y) { return words({bandIndex, line, x, y}); }
// Pen styles: 0 none, 1 single.
// 0x1028 (reserved words, pen style, width and colour, start, end), then
// the shape record 0x1024.
inline Bytes reportLine(const Bytes& start, const Bytes& end, int penStyle = 0) {
  Bytes pen = words({penStyle, 15});
  putLong(pen, 0);
  return record(0x1028, words({0, 0}) + pen + start + end) + record(0x1024, words({1}));
}
// 0x1029 (reserved words, four pens, fill pattern and colour,
// closeAtPageBreak, start, end), then the shape record 0x1025.
inline Bytes reportBox(const Bytes& start, const Bytes& end, int penStyle = 0) {
  Bytes pens;
  for (int i = 0; i < 4; ++i) {
    pens = pens + words({penStyle, 15});
    putLong(pens, 0);
  }
  Bytes fill = words({0});
  putLong(fill, 0x00FFFFFF);
  return record(0x1029, words({0, 0}) + pens + fill + words({1}) + start + end) + record(0x1025, words({1}));
}

// Saved data: the file's bytes in chunks of 65520, each compressed by the
// data compression kit (binary, 4096-byte dictionary) as one record of the
// tag (0x102e saved records, 0x102f saved memos).
inline Bytes compressedRecords(uint16_t tag, const Bytes& file) {
  struct Channel {
    const Bytes* in;
    size_t at;
    size_t end;
    Bytes out;
  };
  auto read = [](uint8_t* buffer, uint32_t size, void* user) -> uint32_t {
    auto* c = static_cast<Channel*>(user);
    size_t n = std::min<size_t>(size, c->end - c->at);
    std::copy_n(c->in->begin() + static_cast<long>(c->at), n, buffer);
    c->at += n;
    return static_cast<uint32_t>(n);
  };
  auto write = [](const uint8_t* buffer, uint32_t size, void* user) -> bool {
    auto* c = static_cast<Channel*>(user);
    c->out.insert(c->out.end(), buffer, buffer + size);
    return true;
  };
  Bytes b;
  for (size_t at = 0; at < file.size(); at += 65520) {
    Channel c{&file, at, std::min(file.size(), at + 65520), {}};
    plat::dclImplode(read, write, nullptr, &c, plat::kDclBinary, 4096);
    b = b + record(tag, c.out);
  }
  return b;
}

// The details band's column layout: 0x1023 (detailWidth, detailHeight,
// horizontalGap, verticalGap, downFirst), then 0x1027 with the texts.
inline Bytes columnLayout(int width, int height, int across, int down, int downFirst,
                          const std::optional<std::string>& text1 = std::nullopt) {
  Bytes b = record(0x1023, words({width, height, across, down, downFirst}));
  if (text1) b = b + record(0x1027, text(*text1));
  return b;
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

// Reports ---------------------------------------------------------------------

// Bytes of a saved file: a pattern that does not repeat too soon.
inline Bytes savedFileBytes(size_t size, uint8_t seed) {
  Bytes b(size);
  for (size_t i = 0; i < size; ++i) b[i] = static_cast<uint8_t>((i * 7 + i / 251 + seed) & 0xFF);
  return b;
}

// A report with every kind of record, in the file's order: every band (the
// title, page header, details with a picture, grand total, page footer and
// summary page, and one group on @Region), text lines and placed fields
// (formulas, special fields, summaries), two formulas, two sort entries and
// one group-sort entry, a line and a box, saved records (65521 bytes) and
// saved memos, and the details band's column layout with its text. Band
// indexes in print order: 0 title, 1 page header, 2 group header, 3
// details, 4 group footer, 5 grand total, 6 page footer, 7 summary page.
// The page header holds the graphics given (an OLE object, for a report
// kept in a compound file).
inline File fullReport(size_t savedRecordsSize = 65521, const std::vector<Bytes>& pageHeaderGraphics = {}) {
  File file;
  file.title = "Sales";
  file.text2 = "By region";
  file.recordSelection = "{@Amount} > 0";
  Header& h = file.header;
  h.bands = 6;
  h.groups = 1;
  h.sortFields = 2;
  h.groupSortFields = 1;
  h.lines = 1;
  h.boxes = 1;
  h.preserved = 0x12345678;
  h.saveData = h.savedRecords = h.sorted = h.savedMemos = 1;
  h.dataDate = 730000;
  h.dataTime = 3600;
  h.constantLength = 16;
  h.recordLength = 24;
  h.recordsRead = 2730;
  const Bytes amount = formulaReference("Amount");
  const Bytes groupSum = summary(0, 0, kNumberType, kNumberSize, 4, amount);
  file.rest = record(0x1022, words({720, 720, 1440, 1440})) +
              formulaList({formula("Amount", "1", kNumberType, kNumberSize),
                           formula("Region", "\"North\"", kStringType, kStringSize)}) +
              sortEntry(0, formulaReference("Region")) + sortEntry(1, amount) + sortEntry(1, groupSum) +
              band(kTitle, {textLine("Sales report")}) +
              band(kPageHeader, {textLine("Sales", {placedField(6000, 1200, specialField(0))})}, pageHeaderGraphics) +
              band(kDetails, {textLine("", {placedField(0, 1000, amount), placedField(2000, 800, specialField(4))})},
                   {picture(5000, 0)}) +
              band(kGrandTotal,
                   {textLine("Total", {placedField(2000, 1000, summary(0, 1, kNumberType, kNumberSize, 5, amount))})}) +
              band(kPageFooter, {textLine("Page", {placedField(1000, 500, specialField(5))})}) +
              band(kSummaryPage, {textLine("End of report")}) +
              group(0, 0, formulaReference("Region"),
                    band(kGroupHeader, {textLine("Region", {placedField(1440, 2000, formulaReference("Region"))})}),
                    band(kGroupFooter, {textLine("Subtotal", {placedField(2000, 1000, groupSum)})})) +
              reportLine(anchor(1, 0, 0, 200), anchor(1, 0, 8000, 200)) +
              reportBox(anchor(2, 0, 0, 0), anchor(4, 0, 8000, 100)) +
              compressedRecords(0x102e, savedFileBytes(savedRecordsSize, 1)) + compressedRecords(0x102f, savedFileBytes(300, 2)) +
              columnLayout(2880, 0, 144, 0, 0, std::string("layout"));
  return file;
}

// A cross-tab report: page header, the cross-tab as its details band (one
// column group on a string constant), page footer.
inline File crossTabReport() {
  File file;
  file.header.bands = 3;
  file.rest = formulaList({}) + band(kPageHeader, {textLine("Cross-tab")}) + crosstabtest::oneColumnGroup(720) +
              band(kPageFooter, {textLine("", {placedField(1000, 500, specialField(5))})});
  return file;
}

// A plain report without a database: a page header with the print date,
// details with the record number, a page footer with the page number.
inline File plainReport() {
  File file;
  file.title = "Sample report";
  file.header.bands = 3;
  file.rest = formulaList({}) +
              band(kPageHeader, {textLine("Sample report", {placedField(7200, 1440, specialField(0))})}) +
              band(kDetails, {textLine("Record", {placedField(1440, 1000, specialField(4))})}) +
              band(kPageFooter, {textLine("Page", {placedField(1000, 600, specialField(5))})});
  return file;
}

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
