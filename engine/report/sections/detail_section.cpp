/*
 * Works out how tall the details band and its column cells are on each layout device, and keeps
 * the column layout in the report's records. Heights are computed on first request and cached per
 * device in cells_, where kUnknownMetric marks a value not yet worked out, so a change to the
 * layout or the report kind has to be followed by invalidateHeights. getHeight builds on
 * getLeastHeight, which in a report of kind 1 or 2 builds on getCellHeight. Reading sets the
 * report kind first and then goes through setColumnLayout, because the steps there depend on that
 * kind.
 */
#include "engine/report/sections/detail_section.h"

#include <algorithm>
#include <cstring>

#include "engine/foundation/record_stream.h"
#include "engine/foundation/twips_mapping.h"
#include "engine/report/field_record.h"
#include "engine/report/report_definition.h"

namespace {

// Clamps instead of wrapping: 40000 becomes 32767, where a bare cast would give -25536.
int16_t stored(int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX)); }

}  // namespace

DetailSection::DetailSection(ReportDefinition* owner) : ReportSection(kDetailsArea, owner) {}

bool DetailSection::inColumns() const {
  // A band without an owner counts as kind 0, so it is not in columns.
  const int16_t kind = getOwner() ? getOwner()->getReportKind() : int16_t{0};
  return kind == 1 || kind == 2;
}

void DetailSection::invalidateHeights() {
  ReportSection::invalidateHeights();
  for (CellHeights& c : cells_) c = CellHeights{};
}

int16_t DetailSection::getHeight(int16_t device) {
  if (!isLayoutDevice(device)) return 0;
  return std::max(ReportSection::getHeight(device), getLeastHeight(device));
}

int16_t DetailSection::getLeastHeight(int16_t device) {
  if (!isLayoutDevice(device)) return 0;
  // A reference into the cache, so the assignment in the return statement also fills it. The
  // device test has to come first, since device is the array index.
  int16_t& least = cells_[device].leastBand;
  if (least != kUnknownMetric) return least;
  int32_t h = Section::getMinimumHeight(device);
  if (inColumns()) h = std::max<int32_t>(h, getCellHeight(device));
  // Rounded last, so that whichever height won ends on a whole display pixel; printer heights stay
  // as they are.
  if (device == kDisplayDevice) h = roundTwipsUpToPixels(h);
  return least = stored(h);
}

int16_t DetailSection::getLeastHeightWithGraphics(int16_t device) {
  int16_t h = std::max(getGraphicsHeight(device), getMinimumHeight(device));
  // Takes the cell height without the gap, while getLeastHeight takes it with the gap.
  if (inColumns() && layout_.detailHeight > 0) h = std::max(h, getCellContentHeight(device));
  return h;
}

int32_t DetailSection::cellContent(int16_t device) {
  if (layout_.detailHeight == 0) return getLinesHeight(device);
  // detailHeight is a printer measure: the printer uses it unchanged and the display gets it
  // mapped.
  if (device == kPrinterDevice) return layout_.detailHeight;
  int16_t beyond = 0;
  return printerToDisplay(layout_.detailHeight, beyond);
}

int16_t DetailSection::getCellContentHeight(int16_t device) {
  if (!isLayoutDevice(device)) return 0;
  int16_t& h = cells_[device].content;
  // Outside columns the cached answer is 0, which stays until invalidateHeights even if the report
  // kind changes.
  if (h == kUnknownMetric) h = inColumns() ? stored(cellContent(device)) : int16_t{0};
  return h;
}

int16_t DetailSection::getCellHeight(int16_t device) {
  if (!isLayoutDevice(device)) return 0;
  int16_t& h = cells_[device].withGap;
  if (h != kUnknownMetric) return h;
  if (!inColumns()) return h = 0;
  // Added in 32 bits and clamped afterwards: 30000 + 5000 gives 32767 and not a negative height.
  const int32_t withGap = int32_t{layout_.detailHeight} + layout_.verticalGap;
  if (layout_.detailHeight == 0) return h = stored(getLinesHeight(device) + int32_t{layout_.verticalGap});
  if (device == kPrinterDevice) return h = stored(withGap);
  int16_t beyond = 0;
  // Height and gap are mapped as one sum, not each on its own.
  return h = printerToDisplay(stored(withGap), beyond);
}

void DetailSection::setColumnLayout(const ColumnLayout* layout) {
  // A null layout keeps the present one; the steps below still run, so the call can also be used
  // to apply a new report kind.
  if (layout) layout_ = *layout;
  if (getOwner() && getOwner()->getReportKind() == 1) {
    SectionFormat format = getFormat();
    format.keepTogether = 1;
    ReportSection::setFormat(format);
  }
  // Comes before the notice to the owner, so that heights asked for during it are worked out from
  // the new layout.
  invalidateHeights();
  if (getOwner()) getOwner()->sectionLayoutChanged(this, 0);
}

// Kept in step with readColumnLayout.
bool DetailSection::writeColumnLayout(RecordStream* stream) {
  const int16_t kind = getOwner() ? getOwner()->getReportKind() : int16_t{0};
  if (kind != 1 && kind != 2) return true;
  auto u = [](int16_t v) { return static_cast<uint16_t>(v); };
  if (!writeWordRecord(stream, kColumnLayoutRecord,
                       {u(layout_.detailWidth), u(layout_.detailHeight), u(layout_.horizontalGap),
                        u(layout_.verticalGap), u(layout_.downFirst)})) {
    return false;
  }
  // Kind 1 goes on even without a text 1, because the reader recognises kind 1 by the presence of
  // the texts record.
  if (kind != 1 && !layout_.text1) return true;
  std::string texts = layout_.text1.value_or("");
  texts.push_back('\0');
  if (layout_.text2 && !layout_.text2->empty()) {
    texts += *layout_.text2;
    texts.push_back('\0');
  }
  // Tested before the cast below narrows the size to 16 bits.
  if (texts.size() > kMaxRecordLength) return false;
  return stream->writeRecord(kColumnLayoutTextsRecord, static_cast<uint16_t>(texts.size()), texts.data()) == kFileOk;
}

// Kept in step with writeColumnLayout.
bool DetailSection::readColumnLayout(RecordStream* stream) {
  if (!stream) return true;
  uint16_t tag = 0, length = 0;
  // These are the file's last records: its end means there are none.
  const FileErrorCode looked = peekRecordHeader(stream, tag, length);
  if (looked == kFileEndOfFile) return true;
  if (looked != kFileOk) return false;
  // The header was only peeked at, so a record of another type is still there for the next reader.
  if (tag != kColumnLayoutRecord) return true;
  FieldRecord record;
  // A longer record is accepted and its extra bytes are ignored.
  if (!record.read(stream, kColumnLayoutRecord) || record.length() < kColumnLayoutLength) return false;
  ColumnLayout layout;
  layout.detailWidth = record.signedWord(0);
  layout.detailHeight = record.signedWord(2);
  layout.horizontalGap = record.signedWord(4);
  layout.verticalGap = record.signedWord(6);
  layout.downFirst = record.signedWord(8);
  int16_t kind = 2;
  if (peekRecordTag(stream) == kColumnLayoutTextsRecord) {
    FieldRecord texts;
    if (!texts.read(stream, kColumnLayoutTextsRecord) || texts.length() == 0) return false;
    const char* data = reinterpret_cast<const char*>(texts.data());
    const size_t size = texts.length();
    // Bounded by the record size, since the data need not end in a zero.
    const size_t first = strnlen(data, size);
    layout.text1 = std::string(data, first);
    // For the bytes A B 0 C 0, size is 5 and first is 2, so text 2 starts at offset 3 with 2 bytes
    // left to search. A single zero byte gives an empty text 1 and no text 2.
    if (first + 1 < size) layout.text2 = std::string(data + first + 1, strnlen(data + first + 1, size - first - 1));
    kind = 1;
  }
  // Has to precede setColumnLayout, which keeps the band together only if the owner already says
  // kind 1.
  if (getOwner()) getOwner()->setReportKind(kind);
  setColumnLayout(&layout);
  return true;
}
