/*
 * Keeps what all parts of a text line share: a counted use of a font, a colour, the owner line,
 * and a cache of offsets and widths per device. Setters drop the cached values their change
 * affects and tell the owner line, while new offsets and widths pass through a clamp that keeps
 * the part within the line's extent. writeTo stores a part as header, font, optional colour and
 * body records, and loadFrom reads them in that same order, so the two must change together.
 */
#include "engine/report/lines/embedded_component.h"

#include "engine/foundation/message_box.h"
#include "engine/foundation/record_stream.h"
#include "engine/report/fonts/font_manager.h"
#include "engine/report/fonts/logical_font.h"
#include "engine/report/lines/line_end_component.h"
#include "engine/report/lines/layout_messages.h"
#include "engine/report/lines/tab_component.h"
#include "engine/report/lines/text_line.h"
#include "engine/report/lines/text_run_component.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/text.h"

EmbeddedComponent::EmbeddedComponent(LogicalFont* font, plat::ColorRef color, TextLine* ownerLine)
    : font_(font), textColor_(color), ownerLine_(ownerLine) {
  if (font_) font_->addRef();
  // The member initialisers have already made offsets and widths unknown, so both halves return
  // early and the line gets no call about a half-built component.
  invalidateLayout();
}

EmbeddedComponent::EmbeddedComponent(const EmbeddedComponent& other)
    : LinkedObject(other), font_(other.font_), textColor_(other.textColor_), ownerLine_(other.ownerLine_) {
  if (font_) font_->addRef();
  for (int d = 0; d < kLayoutDeviceCount; ++d) width_[d] = other.width_[d];
}

EmbeddedComponent::~EmbeddedComponent() {
  if (font_) font_->release();
}

void EmbeddedComponent::assign(const EmbeddedComponent& other) {
  // The new use is taken before the old one is released: if both are the same font and this is its
  // last use, the other order could destroy it. setFont keeps the same order.
  if (other.font_) other.font_->addRef();
  if (font_) font_->release();
  font_ = other.font_;
  for (int d = 0; d < kLayoutDeviceCount; ++d) {
    // Written straight into the arrays, so neither the old nor the new owner line is told here.
    offset_[d] = kUnknownMetric;
    width_[d] = other.width_[d];
  }
  ownerLine_ = other.ownerLine_;
}

void EmbeddedComponent::setFont(LogicalFont* font, int16_t /*keepCharCount*/) {
  // Setting the same font again keeps the measured widths and leaves the line undisturbed.
  if (hasFont(font)) return;
  if (font) font->addRef();
  if (font_) font_->release();
  font_ = font;
  invalidateWidths();
  if (!ownerLine_) return;
  // invalidateWidths tells the line only when a known width was lost, so the line is told here as
  // well, whatever the state of the cache.
  ownerLine_->invalidateMetrics();
  ownerLine_->lineChanged();
}

int16_t EmbeddedComponent::setFontByDescription(FontManager* fontManager, const char* face, int16_t family,
                                                int16_t pitch, int16_t charSet, int16_t pointSize, int16_t italic,
                                                int16_t underline, int16_t strikeout, int16_t weight,
                                                int16_t keepCharCount) {
  if (!fontManager) return 0;
  FontSettingsRecord record;  // empty face, 10 points, weight 400
  if (font_) font_->toFontRecord(&record);
  applyFontArguments(record, face, family, pitch, charSet, pointSize, italic, underline, strikeout, weight);
  LogicalFont* font = fontManager->getFontFromRecord(record);
  // Nothing has been changed up to here, so a failure leaves the component with its old font.
  if (!font) return 0;
  setFont(font, keepCharCount);
  return 1;
}

namespace {

// Italic, underline and strike-out arguments other than 0 and 1 keep the
// current style.
void applyStyleBit(uint8_t& flags, int16_t value, uint8_t bit) {
  if (value == 0) flags = static_cast<uint8_t>(flags & ~bit);
  if (value == 1) flags = static_cast<uint8_t>(flags | bit);
}

}  // namespace

void EmbeddedComponent::applyFontArguments(FontSettingsRecord& record, const char* face, int16_t family,
                                           int16_t pitch, int16_t charSet, int16_t pointSize, int16_t italic,
                                           int16_t underline, int16_t strikeout, int16_t weight) {
  if (face && face[0]) {
    // The record's face field: cut to its room, always terminated.
    size_t i = 0;
    for (; i + 1 < kFontFaceNameSize && face[i]; ++i) record.faceName[i] = face[i];
    // Zero-fills the rest of the field, so no tail of a longer previous name stays behind the new
    // one in the record.
    for (; i < kFontFaceNameSize; ++i) record.faceName[i] = 0;
  }
  // For family, pitch, size and weight, 0 means keep, so none of them can be set back to 0 through
  // these arguments.
  if (family != 0) record.family = static_cast<uint16_t>(family);
  if (pitch != 0) record.pitch = static_cast<uint16_t>(pitch);
  // Character set 0 is ANSI, a real choice: 1 (the default set) keeps.
  if (charSet != 1) record.charSet = static_cast<uint16_t>(charSet);
  if (pointSize != 0) record.pointSize = pointSize;
  applyStyleBit(record.styleFlags, italic, kFontItalic);
  applyStyleBit(record.styleFlags, underline, kFontUnderlined);
  applyStyleBit(record.styleFlags, strikeout, kFontStruckOut);
  if (weight != 0) record.weight = weight;
}

void EmbeddedComponent::setTextColor(plat::ColorRef color) {
  // Colour has no effect on measurements, so the cached widths and offsets stay valid and the line
  // only hears that it changed.
  textColor_ = color;
  if (ownerLine_) ownerLine_->lineChanged();
}

void EmbeddedComponent::setOwnerLine(TextLine* line) {
  // Both the line that loses the component and the one that gains it get their metrics
  // invalidated; either may be null. Offsets belong to a position in a line and are reset, while
  // widths stay cached.
  if (ownerLine_) ownerLine_->invalidateMetrics();
  ownerLine_ = line;
  if (ownerLine_) ownerLine_->invalidateMetrics();
  resetOffsets();
}

void EmbeddedComponent::invalidateLayout() {
  resetOffsets();
  invalidateWidths();
}

void EmbeddedComponent::resetOffsets() {
  // Skips the work when nothing is known. Otherwise the reset goes through the virtual setOffset,
  // so a kind that replaces it also sees the change.
  if (offset_[0] == kUnknownMetric && offset_[1] == kUnknownMetric) return;
  setOffset(kDisplayDevice, kUnknownMetric);
  setOffset(kPrinterDevice, kUnknownMetric);
}

int16_t EmbeddedComponent::getOffset(int16_t device, int16_t& value) const {
  // value is written even when the result is 0; it then holds kUnknownMetric, as it does for a
  // device that is not a layout device.
  value = getRawOffset(device);
  return value != kUnknownMetric ? 1 : 0;
}

void EmbeddedComponent::setOffset(int16_t device, int16_t value) { storeOffset(device, value); }

int16_t EmbeddedComponent::invalidateWidths() {
  if (width_[0] == kUnknownMetric && width_[1] == kUnknownMetric) return 0;
  setWidth(kDisplayDevice, kUnknownMetric);
  setWidth(kPrinterDevice, kUnknownMetric);
  // Told after both widths are gone, so if the line calls back into this method it returns at once
  // with 0 instead of looping.
  if (ownerLine_) ownerLine_->componentChanged(this);
  return 1;
}

int16_t EmbeddedComponent::getWidth(int16_t device, int16_t& value) const {
  value = getRawWidth(device);
  return value != kUnknownMetric ? 1 : 0;
}

void EmbeddedComponent::setWidth(int16_t device, int16_t value) { storeWidth(device, value); }

// The base has no content to measure, so it reports failure and leaves width untouched; kinds with
// content override this.
int16_t EmbeddedComponent::measureWidth(int16_t /*device*/, plat::HDC /*dc*/, int16_t& /*width*/) { return 0; }

int16_t EmbeddedComponent::getAscent(int16_t device) const {
  return font_ ? font_->getAscent(device) : 0;
}

int16_t EmbeddedComponent::getDescent(int16_t device) const {
  if (!font_) return 0;
  return static_cast<int16_t>(font_->getDescent(device) + font_->getExternalLeading(device));
}

int16_t EmbeddedComponent::appendText(plat::GlobalHandle /*text*/, int16_t /*from*/, int16_t /*to*/) { return 0; }

int16_t EmbeddedComponent::writeTo(RecordStream* stream) {
  if (!writeHeader(stream)) return 0;
  // A component without a font cannot be stored, because loadFrom treats a missing font as an
  // error.
  if (!font_ || font_->writeTo(stream) != kFileOk) return 0;
  if (!writeColor(stream)) return 0;
  return writeBody(stream);
}

int16_t EmbeddedComponent::writeColor(RecordStream* stream) {
  // Black is stored by leaving the record out; readOptionalColor gives 0 when some other record
  // comes next, so the colour survives the round trip.
  if (textColor_ == 0) return 1;
  // Record 0x102a, read back by loadFrom: red, green, blue, 0.
  uint8_t bytes[kTextColorRecordLength] = {
      static_cast<uint8_t>(textColor_), static_cast<uint8_t>(textColor_ >> 8),
      static_cast<uint8_t>(textColor_ >> 16), static_cast<uint8_t>(textColor_ >> 24)};
  return writeRecord(stream, kTextColorRecord, kTextColorRecordLength, bytes) == kFileOk ? 1 : 0;
}

int16_t EmbeddedComponent::getRawOffset(int16_t device) const {
  return isLayoutDevice(device) ? offset_[device] : kUnknownMetric;
}

int16_t EmbeddedComponent::getRawWidth(int16_t device) const {
  return isLayoutDevice(device) ? width_[device] : kUnknownMetric;
}

// Runs after every store of an offset or width, so whichever of the two arrives second triggers
// the cut. The unknown marker is tested before the sign, so it is never clamped itself. A width
// once cut stays cut until a new one is stored, even if the offset later gets smaller.
void EmbeddedComponent::clampMetrics(int16_t device) {
  if (!isLayoutDevice(device)) return;
  int16_t& offset = offset_[device];
  int16_t& width = width_[device];
  if (width == kUnknownMetric) return;
  if (width < 0) width = kMaxLineExtent;
  if (offset == kUnknownMetric) return;
  if (offset < 0) {
    showErrorMessage(kMessageInvalidMetric);
    offset = 0;
  }
  // An offset past the extent leaves no room at all: the width is 0, never
  // negative.
  int32_t room = kMaxLineExtent - static_cast<int32_t>(offset);
  if (room < 0) room = 0;
  // With offset 32000 and width 1000 the room is 32623 - 32000 = 623, so the width becomes 623.
  if (width > room) width = static_cast<int16_t>(room);
}

void EmbeddedComponent::storeOffset(int16_t device, int16_t value) {
  // The device is used as an array index, so any other value is ignored here and in storeWidth,
  // and reads back as unknown.
  if (!isLayoutDevice(device)) return;
  offset_[device] = value;
  clampMetrics(device);
}

void EmbeddedComponent::storeWidth(int16_t device, int16_t value) {
  if (!isLayoutDevice(device)) return;
  width_[device] = value;
  clampMetrics(device);
}

int16_t EmbeddedComponent::measureText(LogicalFont* font, plat::HDC dc, const char* text, int count,
                                       int16_t& width) {
  plat::HGDIOBJ previous = plat::selectObject(dc, font->getFontHandle());
  if (!previous) return 0;
  plat::Size extent;
  bool measured = plat::getTextExtent(dc, text, count, &extent);
  // The old font goes back into the context before the result is checked, so a failed measurement
  // also leaves the context as it was.
  plat::selectObject(dc, previous);
  if (!measured) return 0;
  width = static_cast<int16_t>(extent.cx);
  // An extent of 40000 turns into -25536 in 16 bits and is reported as 32767.
  if (width < 0) width = 0x7FFF;
  return 1;
}

namespace {

constexpr const char* kLoadCaption = "EmbeddedComponent::loadFrom";

// The colour record when it comes next with its proper length; else black,
// and the record stays for the next reader.
plat::ColorRef readOptionalColor(RecordStream* stream) {
  uint16_t tag = 0, length = 0;
  if (peekRecordHeader(stream, tag, length) != kFileOk) return 0;
  if (tag != kTextColorRecord || length != kTextColorRecordLength) return 0;
  uint8_t bytes[kTextColorRecordLength] = {};
  if (!readRecordInto(stream, kTextColorRecord, bytes, kTextColorRecordLength)) return 0;
  return static_cast<plat::ColorRef>(bytes[0]) | (static_cast<plat::ColorRef>(bytes[1]) << 8) |
         (static_cast<plat::ColorRef>(bytes[2]) << 16) | (static_cast<plat::ColorRef>(bytes[3]) << 24);
}

EmbeddedComponent* makeTextRun(RecordStream* stream, uint16_t headerLength, LogicalFont* font,
                               plat::ColorRef color, TextLine* ownerLine) {
  // The count in the header is not compared with the body's length.
  if (headerLength < 2) return nullptr;
  auto* run = new TextRunComponent(font, color, ownerLine);
  // On success the caller receives the run; on failure, deleting it also gives back the font use
  // its constructor took.
  if (run->readBody(stream)) return run;
  delete run;
  return nullptr;
}

EmbeddedComponent* makeComponent(RecordStream* stream, uint16_t tag, uint16_t headerLength, LogicalFont* font,
                                 plat::ColorRef color, TextLine* ownerLine) {
  // Header, font and colour have been consumed by now. Only a text run still has a body record to
  // read; a line end or tab is complete with its tag alone.
  switch (tag) {
    case kTextRunHeaderRecord: return makeTextRun(stream, headerLength, font, color, ownerLine);
    case kLineEndRecord: return new LineEndComponent(font, color, ownerLine);
    case kTabRecord: return new TabComponent(font, color, ownerLine);
    default: showWarning(0, kLoadCaption, "unexpected tag: %d", static_cast<int>(tag)); return nullptr;
  }
}

}  // namespace

EmbeddedComponent* EmbeddedComponent::loadFrom(RecordStream* stream, TextLine* ownerLine, FontManager* fontManager) {
  uint16_t tag = 0, length = 0;
  BlockHandle header = kNullBlock;
  if (readRecord(stream, tag, length, header) != kFileOk) {
    showWarning(0, kLoadCaption, "error reading header record");
    return nullptr;
  }
  LogicalFont* font = readFont(stream, fontManager);
  if (!font) {
    // From here on the header block is held, and each way out of the function frees it.
    freeBlock(header);
    showWarning(0, kLoadCaption, "error reading font");
    return nullptr;
  }
  plat::ColorRef color = readOptionalColor(stream);
  void* data = nullptr;
  // Only the header's tag and length are used further on, not its bytes. A header with no data, as
  // a tab or line end writes, has nothing to lock.
  if (length > 0 && lockBlock(header, data) != 0) {
    freeBlock(header);
    showWarning(0, kLoadCaption, "can't lock header block");
    return nullptr;
  }
  if (data) unlockBlock(header);
  EmbeddedComponent* component = makeComponent(stream, tag, length, font, color, ownerLine);
  freeBlock(header);
  return component;
}
