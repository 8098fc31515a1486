/*
 * Extends a text line with fields placed beside its text, kept in a list whose order is also the
 * drawing order, back to front. The line owns these fields: changes to the list drop the cached
 * metrics when they can alter the line's size, and computeMetrics then grows the line until fonts
 * and field boxes fit. When written, the header record gives the counts, the components follow and
 * the placed fields come last; readSectionLine takes them in that order. Font manager, printer and
 * report are reached through the band, and a line without one does without them.
 */
#include "engine/report/sections/section_line.h"

#include <algorithm>

#include "engine/foundation/engine_module.h"
#include "engine/foundation/message_box.h"
#include "engine/foundation/printer_setup.h"
#include "engine/foundation/record_stream.h"
#include "engine/foundation/twips_mapping.h"
#include "engine/report/fonts/font_messages.h"
#include "engine/report/fonts/logical_font.h"
#include "engine/report/graphics/box_in_report.h"
#include "engine/report/graphics/line_in_report.h"
#include "engine/report/lines/embedded_component.h"
#include "engine/report/lines/text_run_component.h"
#include "engine/report/placed/field_in_report.h"
#include "engine/report/report_definition.h"
#include "engine/report/report_section.h"
#include "platform/classlib/array.h"
#include "platform/gdi/device_context.h"

namespace {

int16_t clampToInt16(int32_t value) { return static_cast<int16_t>(std::clamp<int32_t>(value, INT16_MIN, INT16_MAX)); }

// Low byte first whatever the machine's own byte order: the bytes 34 12 read as 0x1234. putWord is
// the inverse.
uint16_t readWord(const uint8_t* bytes) { return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8)); }

void putWord(uint8_t* bytes, uint16_t value) {
  bytes[0] = static_cast<uint8_t>(value);
  bytes[1] = static_cast<uint8_t>(value >> 8);
}

}  // namespace

SectionLine::SectionLine(LogicalFont* font, plat::ColorRef color, ReportSection* band)
    : TextLine(font, color, band), band_(band) {}

SectionLine::~SectionLine() { fields_.destroyAll(); }

FieldInReport* SectionLine::field(int16_t index) const {
  if (index < 0 || index >= fields_.count()) return nullptr;
  return static_cast<FieldInReport*>(fields_.at(index));
}

// Placed fields count as content, which keeps Section::joinLines and Section::deleteRange from
// deleting a line whose text is gone but whose fields remain.
int16_t SectionLine::isBlank() const { return isEmpty() && fields_.count() == 0 ? 1 : 0; }

FieldValueComponent* SectionLine::createField(int16_t x, FieldDefinition* definition, LogicalFont* font,
                                              plat::ColorRef color) {
  // Checked before the field is made, so a full list leaves nothing to release.
  if (fields_.count() >= plat::Array::kMaxEntries) return nullptr;
  auto* placed = new FieldInReport(definition, font, color, this);
  // Here x is an offset on the display layout only; no printer offset is set.
  placed->setOffset(kDisplayDevice, x);
  fields_.add(placed);
  invalidateMetrics();
  lineChanged();
  return placed;
}

void SectionLine::removeField(FieldValueComponent* removed, int16_t destroy) {
  const int16_t index = fields_.indexOf(removed);
  if (index < 0) return;
  // With destroy 0 the field only leaves the list, and the caller has to keep or delete it.
  fields_.removeAt(index, destroy != 0);
  invalidateMetrics();
  lineChanged();
}

plat::HDC SectionLine::layoutContext(int16_t device) const {
  if (device == kDisplayDevice) return createDisplayTwipsIC();
  // A missing band, report or printer setup gives 0, which measureLayout answers with a failure.
  ReportDefinition* report = band_ ? band_->getOwner() : nullptr;
  PrinterSetup* printer = report ? report->getPrinter() : nullptr;
  return printer ? printer->getInformationContext() : 0;
}

int16_t SectionLine::measureLayout(int16_t device) {
  if (!isLayoutDevice(device)) {
    showErrorMessage(kFontErrorInvalidContext);
    return 0;
  }
  plat::HDC dc = layoutContext(device);
  if (!dc) return 0;
  const int16_t laidOut = updateComponentOffsets(device, dc);
  // The printer's context belongs to its printer setup.
  if (device == kDisplayDevice) plat::deleteDC(dc);
  return laidOut;
}

// Goes over either the placed fields or the components of the text. The text pass takes in fields
// embedded in the text and the line end as well. It stops at the first failure, and what came
// before keeps the new font.
int16_t SectionLine::setFontsByDescription(bool onFields, const char* face, int16_t family, int16_t pitch,
                                           int16_t charSet, int16_t pointSize, int16_t italic, int16_t underline,
                                           int16_t strikeout, int16_t weight) {
  FontManager* fonts = getFontManager();
  if (!fonts) return 0;
  const int16_t n = onFields ? getNFields() : getNComponents();
  for (int16_t i = 0; i < n; ++i) {
    EmbeddedComponent* c = nullptr;
    int16_t start = 0;
    if (onFields) {
      c = field(i);
    } else {
      componentAt(i, c, start);
    }
    // Text keeps its character count; a field keeps its width in twips.
    if (!c || !c->setFontByDescription(fonts, face, family, pitch, charSet, pointSize, italic, underline, strikeout,
                                       weight, onFields ? 0 : 1)) {
      return 0;
    }
  }
  return 1;
}

int16_t SectionLine::setTextFont(const char* face, int16_t family, int16_t pitch, int16_t charSet,
                                 int16_t pointSize, int16_t italic, int16_t underline, int16_t strikeout,
                                 int16_t weight) {
  return setFontsByDescription(false, face, family, pitch, charSet, pointSize, italic, underline, strikeout, weight);
}

int16_t SectionLine::setFieldFont(const char* face, int16_t family, int16_t pitch, int16_t charSet,
                                  int16_t pointSize, int16_t italic, int16_t underline, int16_t strikeout,
                                  int16_t weight) {
  return setFontsByDescription(true, face, family, pitch, charSet, pointSize, italic, underline, strikeout, weight);
}

int16_t SectionLine::writeTo(RecordStream* stream) {
  if (!TextLine::writeTo(stream)) return 0;
  // The fields follow the text because readSectionLine reads the components first.
  return writeFields(stream);
}

int16_t SectionLine::writtenFieldCount() const {
  int16_t written = 0;
  for (int16_t i = 0; i < getNFields(); ++i) {
    // Must skip the same fields as writeFields. A higher count here would make readFields look for
    // records that were never written.
    if (!field(i)->isCrossTabField()) ++written;
  }
  return written;
}

// Keep in step with readSectionLine.
int16_t SectionLine::writeHeader(RecordStream* stream) {
  uint8_t body[kSectionLineRecordSize];
  // Component count at byte 0, field count at byte 2: 3 components and 2 fields give 03 00 02 00.
  putWord(body, static_cast<uint16_t>(getNComponents()));
  putWord(body + 2, static_cast<uint16_t>(writtenFieldCount()));
  return writeRecord(stream, kSectionLineRecord, kSectionLineRecordSize, body) == kFileOk ? 1 : 0;
}

int16_t SectionLine::updateComponentOffsets(int16_t device, plat::HDC dc) {
  if (!TextLine::updateComponentOffsets(device, dc)) return 0;
  return layoutFields(device, dc);
}

// Starts from the text's own metrics and raises them to what the fields need. On the display, with
// a text ascent of 200 and a pad of 30, the line starts at 230; a box that is not tight, with 20
// of top room and a tallest font ascent of 240, asks for 20 + 240 + 30 = 290, and the line takes
// 290. Descent works the same way.
void SectionLine::computeMetrics(int16_t device) {
  TextLine::computeMetrics(device);
  DeviceMetrics* m = metricsOf(device);
  if (!m || m->ascent == kUnknownMetric || m->descent == kUnknownMetric) return;
  // The display pads every line by two pixels above and below.
  const int32_t pad = device == kDisplayDevice ? pixelHeightInTwips(2) : 0;
  int32_t ascent = m->ascent + pad;
  int32_t descent = m->descent + pad;
  // The font values are kept without the pad, which is added separately where a box needs it.
  int32_t fontAscent = m->fontAscent;
  int32_t fontDescent = m->fontDescent;
  // A loop of its own, because the boxes below are sized to the tallest font of the whole line,
  // which is known only after each field has been seen.
  for (int16_t i = 0; i < getNFields(); ++i) {
    const LogicalFont* font = field(i)->getFont();
    if (!font) continue;
    fontAscent = std::max<int32_t>(fontAscent, font->getAscent(device));
    fontDescent = std::max<int32_t>(fontDescent, font->getDescent(device));
  }
  for (int16_t i = 0; i < getNFields(); ++i) {
    const FieldInReport* f = field(i);
    int32_t a = f->getAscent(device);
    int32_t d = f->getDescent(device);
    // A box that is not tight vertically is sized to the line's tallest
    // font, so it needs that much room around its own border.
    const FieldBorder& border = *f->getBorder();
    if (!border.tightVertical) {
      a = std::max<int32_t>(a, topRoom(border) + fontAscent + pad);
      d = std::max<int32_t>(d, bottomRoom(border) + fontDescent + pad);
    }
    ascent = std::max(ascent, a);
    descent = std::max(descent, d);
  }
  // The sums are kept in 32 bits until here, so large borders cannot wrap the 16-bit metrics.
  m->ascent = clampToInt16(ascent);
  m->descent = clampToInt16(descent);
  m->fontAscent = clampToInt16(fontAscent);
  m->fontDescent = clampToInt16(fontDescent);
  // Drawings tied to this line depend on its metrics, so they are refreshed after the new values
  // are stored.
  refreshAnchoredDrawings();
}

void SectionLine::refreshAnchoredDrawings() {
  ReportDefinition* report = band_ ? band_->getOwner() : nullptr;
  if (!report) return;
  auto refresh = [this](DrawingInReport* drawing) {
    // A drawing may start on one line and end on another, so either end on this line is enough.
    if (drawing && (drawing->getStartLine() == this || drawing->getEndLine() == this)) drawing->refreshAnchors();
  };
  for (int16_t i = 0; i < report->getNLines(); ++i) refresh(report->getNthLine(i));
  for (int16_t i = 0; i < report->getNBoxes(); ++i) refresh(report->getNthBox(i));
}

int16_t SectionLine::addField(FieldInReport* added) {
  // On 0 the field still belongs to the caller; once added, the line destroys it.
  if (!added || fields_.count() >= plat::Array::kMaxEntries) return 0;
  added->setOwnerLine(this);
  fields_.add(added);
  invalidateMetrics();
  lineChanged();
  return 1;
}

int16_t SectionLine::getNFields() const { return static_cast<int16_t>(fields_.count()); }

int16_t SectionLine::getNthField(int16_t index, FieldInReport*& found) const {
  found = field(index);
  return found ? 1 : 0;
}

int16_t SectionLine::fieldAtX(int16_t x, FieldInReport*& found) const {
  // Searches from the end of the list because later fields lie in front, so where fields overlap
  // the front one is found.
  for (int16_t i = static_cast<int16_t>(getNFields() - 1); i >= 0; --i) {
    FieldInReport* f = field(i);
    int16_t offset = 0, width = 0;
    if (!f->getOffset(kDisplayDevice, offset) || !f->getWidth(kDisplayDevice, width)) continue;
    // Both edges count: offset 100 and width 50 take in x from 100 to 150. Fields without a known
    // display offset or width were passed over above.
    if (offset <= x && x <= static_cast<int32_t>(offset) + width) {
      found = f;
      return 1;
    }
  }
  found = nullptr;
  return 0;
}

int16_t SectionLine::bringFieldToFront(FieldInReport* moved) {
  const int16_t index = fields_.indexOf(moved);
  if (index < 0 || index == getNFields() - 1) return 0;
  // Detaching keeps the field alive while it changes place. A field that is already last was
  // answered with 0 above, so 1 means the order changed.
  fields_.detachAt(index);
  fields_.add(moved);
  return 1;
}

int16_t SectionLine::sendFieldToBack(FieldInReport* moved) {
  const int16_t index = fields_.indexOf(moved);
  if (index <= 0) return 0;
  fields_.detachAt(index);
  fields_.addAt(moved, 0);
  return 1;
}

int16_t SectionLine::sortFieldsByX() {
  const int16_t n = getNFields();
  if (n < 2) return 1;
  // A selection of the leftmost remaining field, the first of equals, so
  // that fields at one x keep their drawing order.
  for (int16_t i = 0; i + 1 < n; ++i) {
    int16_t leftmost = i;
    int16_t least = 0;
    // Without a known display offset there is nothing to compare, so the sort ends with 0 and
    // keeps the moves made so far.
    if (!field(i)->getOffset(kDisplayDevice, least)) return 0;
    for (int16_t j = static_cast<int16_t>(i + 1); j < n; ++j) {
      int16_t offset = 0;
      if (!field(j)->getOffset(kDisplayDevice, offset)) return 0;
      if (offset < least) {
        least = offset;
        leftmost = j;
      }
    }
    if (leftmost == i) continue;
    FieldInReport* moved = field(leftmost);
    // Taking the field out and inserting it keeps the fields it passes in their order. A swap
    // would not: for x 300, 300, 100 it would put the first 300 behind the second.
    fields_.detachAt(leftmost);
    fields_.addAt(moved, i);
  }
  return 1;
}

void SectionLine::applySystemDefaultsToFields() {
  for (int16_t i = 0; i < getNFields(); ++i) field(i)->applySystemDefaults();
}

FontManager* SectionLine::getFontManager() const { return band_ ? band_->getFontManager() : nullptr; }

int16_t SectionLine::writeFields(RecordStream* stream) {
  for (int16_t i = 0; i < getNFields(); ++i) {
    FieldInReport* f = field(i);
    // These fields are not written, and writtenFieldCount leaves them out of the header's count.
    if (f->isCrossTabField()) continue;
    if (!f->writeTo(stream)) return 0;
  }
  return 1;
}

int16_t SectionLine::layoutFields(int16_t device, plat::HDC dc) {
  for (int16_t i = 0; i < getNFields(); ++i) {
    FieldInReport* f = field(i);
    int16_t width = 0;
    // A known width is kept, so only fields without one on this device are measured.
    if (f->getWidth(device, width)) continue;
    if (!f->measureWidth(device, dc, width)) return 0;
    f->setWidth(device, width);
  }
  return 1;
}

// A new line already has its own line end, so components go in before it at their index, and a
// line end in the stream only hands over its font and color. For a count of 3 ending in a line
// end, two components are inserted and the third is read, copied from and deleted.
int16_t SectionLine::readComponents(RecordStream* stream, int16_t count) {
  FontManager* fonts = getFontManager();
  int32_t length = 0;
  for (int16_t i = 0; i < count; ++i) {
    EmbeddedComponent* c = EmbeddedComponent::loadFrom(stream, this, fonts);
    if (!c) return 0;
    if (c->isLineEnd()) {
      // Only the last group may be the line end: the groups after an
      // earlier one would go to indexes past the line's own line end.
      EmbeddedComponent* own = i == count - 1 ? getLineEnd() : nullptr;
      if (own) {
        own->setFont(c->getFont(), 1);
        own->setTextColor(c->getTextColor());
      }
      delete c;
      if (!own) return 0;
      continue;
    }
    // A line addresses its text by 16-bit positions.
    length += c->getLength();
    // The length is tested before the insertion, and a component that was not inserted is still
    // this method's to delete.
    if (length > kMaxTextLength || !insertComponent(i, c)) {
      delete c;
      return 0;
    }
  }
  invalidateMetrics();
  return 1;
}

PlacedFieldSource SectionLine::placedFieldSource() const {
  PlacedFieldSource source;
  source.fontManager = getFontManager();
  source.defaultFieldFont = band_ ? band_->getDefaultFieldFont() : nullptr;
  ReportDefinition* report = band_ ? band_->getOwner() : nullptr;
  // Without a report the field manager and file version keep the defaults of PlacedFieldSource.
  if (!report) return source;
  uint8_t version[kFileVersionSize] = {};
  report->getFileVersion(version);
  source.fileMajorVersion = version[0];
  source.fieldManager = report->getFieldManager();
  return source;
}

int16_t SectionLine::readFields(RecordStream* stream, int16_t count) {
  // Built once, as the same managers, default font and file version apply to each field of the
  // line.
  const PlacedFieldSource source = placedFieldSource();
  for (int16_t i = 0; i < count; ++i) {
    if (fields_.count() >= plat::Array::kMaxEntries) return 0;
    FieldInReport* read = FieldInReport::loadFrom(stream, this, source, &FieldInReport::make);
    if (!read) return 0;
    // Added at their index in the stream, so the drawing order is the one that was written. Unlike
    // addField, this does not call lineChanged.
    fields_.addAt(read, i);
  }
  invalidateMetrics();
  return 1;
}

// Keep in step with SectionLine::writeHeader.
SectionLine* readSectionLine(RecordStream* stream, ReportSection* band) {
  uint8_t body[kSectionLineRecordSize];
  if (!band || !readRecordInto(stream, kSectionLineRecord, body, kSectionLineRecordSize)) return nullptr;
  const auto components = static_cast<int16_t>(readWord(body));
  const auto fields = static_cast<int16_t>(readWord(body + 2));
  // A stored count above 32767 turns negative in the cast and is refused; 0 is accepted.
  if (components < 0 || fields < 0) return nullptr;
  LogicalFont* font = band->getDefaultTextFont();
  if (!font) return nullptr;
  // The default font and color 0 are a start only: the line end read from the stream replaces them
  // on the line's own line end.
  auto* line = new SectionLine(font, 0, band);
  if (!line->readComponents(stream, components) || !line->readFields(stream, fields)) {
    // Deleting the line also destroys the placed fields read so far.
    delete line;
    return nullptr;
  }
  return line;
}
