#pragma once
// One part of a text line: a run of characters, a tab, a field value or the
// line end. Every component holds one use of a shared font, a text colour,
// the line that holds it, and per device (display, printer) a horizontal
// offset within the line and a width; offsets and widths are a cache that the
// line's layout fills and editing makes unknown again.
//
// A component is stored as a group of records: its header record, the font
// record (0x100a), the colour record 0x102a when the colour is not black, and
// its body records. loadFrom reads such a group back.
#include <cstdint>

#include "engine/foundation/font_settings_record.h"
#include "engine/foundation/linked_object.h"
#include "engine/report/lines/layout_device.h"
#include "platform/gdi/gdi_types.h"
#include "platform/kernel/memory.h"

class FontManager;
class LogicalFont;
class RecordStream;
class TextLine;

// Record tags of the components. Readers: EmbeddedComponent::loadFrom and
// TextRunComponent::readBody; writers: the writeHeader/writeBody/writeColor
// of each kind.
constexpr uint16_t kTextRunHeaderRecord = 0x1004;  // 16-bit character count
constexpr uint16_t kTextRunBodyRecord = 0x1005;    // the characters, no terminator
constexpr uint16_t kLineEndRecord = 0x1009;        // no data
constexpr uint16_t kTabRecord = 0x1013;            // no data
constexpr uint16_t kTextColorRecord = 0x102a;      // 32-bit COLORREF
constexpr uint16_t kTextColorRecordLength = 4;

// The right edge no component may pass, in twips.
constexpr int16_t kMaxLineExtent = 32623;

class EmbeddedComponent : public LinkedObject {
 public:
  static constexpr plat::ClassId kClassId = 5151;

  // Holds one use of the font; offsets and widths start unknown.
  EmbeddedComponent(LogicalFont* font, plat::ColorRef color, TextLine* ownerLine);
  // Font (one more use), colour and owner line of the other; offsets
  // unknown, widths copied.
  EmbeddedComponent(const EmbeddedComponent& other);
  EmbeddedComponent& operator=(const EmbeddedComponent&) = delete;
  ~EmbeddedComponent() override;

  plat::ClassId isA() const override { return kClassId; }

  // Reads one component group from the stream: a text run, a tab or a line
  // end (fields are read by the section line). Null, after a warning box,
  // when the group cannot be read.
  static EmbeddedComponent* loadFrom(RecordStream* stream, TextLine* ownerLine, FontManager* fontManager);

  // The other's font, widths and owner line; offsets unknown; the colour
  // stays.
  virtual void assign(const EmbeddedComponent& other);
  virtual int16_t isField() const { return 0; }
  virtual int16_t isTextRun() const { return 0; }
  virtual int16_t isTab() const { return 0; }
  virtual int16_t isLineEnd() const { return 0; }
  // Character positions the component takes in its line.
  virtual int16_t getLength() const = 0;
  virtual int16_t hasFont(const LogicalFont* font) const { return font_ == font ? 1 : 0; }
  virtual LogicalFont* getFont() const { return font_; }
  // Takes one use of the font, lets go of the old one, makes the widths
  // unknown and tells the line. keepCharCount is for placed fields.
  virtual void setFont(LogicalFont* font, int16_t keepCharCount);
  // The font of the current one with the arguments laid over it (their
  // "keep" values leave a property as it is; see applyFontArguments); 0 when
  // the font manager gives no font.
  virtual int16_t setFontByDescription(FontManager* fontManager, const char* face, int16_t family, int16_t pitch,
                                       int16_t charSet, int16_t pointSize, int16_t italic, int16_t underline,
                                       int16_t strikeout, int16_t weight, int16_t keepCharCount);
  virtual plat::ColorRef getTextColor() const { return textColor_; }
  virtual void setTextColor(plat::ColorRef color);
  virtual TextLine* getOwnerLine() const { return ownerLine_; }
  virtual void setOwnerLine(TextLine* line);
  virtual void invalidateLayout();
  virtual void resetOffsets();
  // 1 when the offset is known.
  virtual int16_t getOffset(int16_t device, int16_t& value) const;
  virtual void setOffset(int16_t device, int16_t value);
  // 0 when both widths were unknown already.
  virtual int16_t invalidateWidths();
  virtual int16_t getWidth(int16_t device, int16_t& value) const;
  virtual void setWidth(int16_t device, int16_t value);
  // The width the component needs on the device; 1 when measured.
  virtual int16_t measureWidth(int16_t device, plat::HDC dc, int16_t& width);
  virtual int16_t getAscent(int16_t device) const;
  // Descent plus external leading.
  virtual int16_t getDescent(int16_t device) const;
  // Appends the component's plain text (characters from..to, to = -1 for
  // the end) to the zero-terminated text in the global block; 0 ends the
  // export with failure.
  virtual int16_t appendText(plat::GlobalHandle text, int16_t from, int16_t to);
  // Header, font, colour and body records; 1 when all were written.
  virtual int16_t writeTo(RecordStream* stream);
  virtual int16_t writeHeader(RecordStream* stream) = 0;
  virtual int16_t writeBody(RecordStream* stream) = 0;
  // Record 0x102a when the colour is not 0; 1 when written or not due.
  virtual int16_t writeColor(RecordStream* stream);
  virtual int16_t getRawOffset(int16_t device) const;
  virtual int16_t getRawWidth(int16_t device) const;
  // A negative width becomes kMaxLineExtent; with a known offset, a
  // negative offset is reported and becomes 0 and the width is cut so that
  // offset + width stays within kMaxLineExtent. An unknown width skips all.
  virtual void clampMetrics(int16_t device);
  // Lays the font arguments over a font record; see setFontByDescription.
  virtual void applyFontArguments(FontSettingsRecord& record, const char* face, int16_t family,
                                  int16_t pitch, int16_t charSet, int16_t pointSize, int16_t italic,
                                  int16_t underline, int16_t strikeout, int16_t weight);

 protected:
  // For the kinds whose setOffset/setWidth replace the base's: stores the
  // value and clamps, without the kind's own rules.
  void storeOffset(int16_t device, int16_t value);
  void storeWidth(int16_t device, int16_t value);
  // The extent of the characters in the font (its handle made with the
  // printer metrics) on the context; a negative extent gives 0x7FFF.
  static int16_t measureText(LogicalFont* font, plat::HDC dc, const char* text, int count, int16_t& width);

 private:

  LogicalFont* font_;
  plat::ColorRef textColor_;
  int16_t offset_[kLayoutDeviceCount] = {kUnknownMetric, kUnknownMetric};
  int16_t width_[kLayoutDeviceCount] = {kUnknownMetric, kUnknownMetric};
  TextLine* ownerLine_;
};
