#pragma once
// A field placed on a text line of a report section: the value of a shared
// field definition at a fixed horizontal position, in its own font and
// colour, under its own format and inside its own border. It measures itself
// from a sample value of its type, so the layout needs no data, and keeps its
// format in step with its definition's value type.
//
// In the report file a placed field is the records 0x1006 (and 0x1017 when
// the border is not the default, placed_field_records.h), the font record
// 0x100a, the colour record 0x102a when the colour is not black, then its
// definition's records. loadFrom and writeTo are the two ends.
#include <cstdint>

#include "engine/foundation/field_format_record.h"
#include "engine/foundation/formatted_value_parts.h"
#include "engine/report/lines/field_value_component.h"
#include "engine/report/placed/field_border.h"

class FieldManager;
class FontManager;

// Sent to a field's dependents when its width changes; data: int16_t*, the
// former display width.
constexpr uint16_t kEventFieldWidthChanged = 4;

// Without a definition a field's value type is this.
constexpr int16_t kNoValueType = 255;

// What a placed field is read with: the report's file version, font manager
// and field manager, and the default field font of the section it is read
// into (taken when the field has no font record).
struct PlacedFieldSource {
  uint16_t fileMajorVersion = 3;
  FontManager* fontManager = nullptr;
  FieldManager* fieldManager = nullptr;
  LogicalFont* defaultFieldFont = nullptr;
};

class FieldInReport : public FieldValueComponent {
 public:
  static constexpr plat::ClassId kClassId = 7135;

  // Makes the object for loadFrom: a placed field, or a derived kind.
  using Factory = FieldInReport* (*)(FieldDefinition* definition, LogicalFont* font, plat::ColorRef color,
                                     TextLine* ownerLine);

  // Run flags clear, no run index, the default border and the default
  // format of the definition's value type.
  FieldInReport(FieldDefinition* definition, LogicalFont* font, plat::ColorRef color, TextLine* ownerLine);
  FieldInReport(const FieldInReport&) = delete;
  FieldInReport& operator=(const FieldInReport&) = delete;

  plat::ClassId isA() const override { return kClassId; }

  // The factory of this class.
  static FieldInReport* make(FieldDefinition* definition, LogicalFont* font, plat::ColorRef color,
                             TextLine* ownerLine);
  // Reads one placed field; null when a record is missing or malformed, no
  // definition can be read or the factory makes nothing.
  static FieldInReport* loadFrom(RecordStream* stream, TextLine* ownerLine, const PlacedFieldSource& source,
                                 Factory factory);

  // A change of the definition's value type resets the format; the
  // definition going destroys the field (nothing of it may run afterwards).
  void ownerChanged(LinkedObject* owner, uint16_t event, void* data) override;
  // With keepCharCount the display width keeps its count of average
  // characters in the new font.
  void setFont(LogicalFont* font, int16_t keepCharCount) override;
  // The placement stays.
  void resetOffsets() override {}
  // Offset and width are the same on both devices, whichever is given.
  void setOffset(int16_t device, int16_t value) override;
  void setWidth(int16_t device, int16_t value) override;
  // The sample's width plus the border's room and four display pixels.
  int16_t measureWidth(int16_t device, plat::HDC dc, int16_t& width) override;
  // The font's, plus the border's room, plus two pixels on the display.
  int16_t getAscent(int16_t device) const override;
  int16_t getDescent(int16_t device) const override;
  // Records 0x1006 and, when due, 0x1017; the display layout first when the
  // placement is unknown.
  int16_t writeHeader(RecordStream* stream) override;
  // The definition's records, written by the report's field manager.
  int16_t writeBody(RecordStream* stream) override;
  // A definition of another value type resets the format.
  void setFieldDefinition(FieldDefinition* definition) override;
  // The sample of the definition's type under the field's own format; the
  // body buffer (kValueBodySize bytes, plat::heapAlloc) is the caller's on
  // success.
  int16_t getSampleParts(FormattedValueParts& parts, int16_t forLayout) override;

  virtual const FieldBorder* getBorder() const { return &border_; }
  virtual void setBorder(const FieldBorder& border);
  virtual void getFormat(FieldFormatRecord& out) const { out = format_; }
  virtual void setFormat(const FieldFormatRecord& format);
  // For a summary field: the other field's format, keeping the parts of its
  // own that its operation shows differently; 0 for any other field.
  virtual int16_t takeFormatFrom(const FieldInReport& other);
  virtual int16_t isCrossTabField() const { return 0; }
  // The format's flag word (offset 2): the run does not draw a field that
  // has it set.
  virtual uint16_t getFormatFlag() const { return format_.duplicateFlagWord; }
  // 1 for a string field with word wrap on and for a persistent memo.
  virtual int16_t wrapsText() const;
  virtual uint16_t getPageStartFlag() const { return pageStartFlag_; }
  virtual void setPageStartFlag(uint16_t value) { pageStartFlag_ = value; }
  virtual uint16_t getRepeatFlag() const { return repeatFlag_; }
  virtual void setRepeatFlag(uint16_t value) { repeatFlag_ = value; }
  virtual uint16_t getAlignment() const { return format_.alignment; }
  virtual void setRunFlag() { runFlag_ = 1; }
  virtual void clearRunFlag() { runFlag_ = 0; }
  virtual uint16_t getRunFlag() const { return runFlag_; }
  virtual void setRunIndex(int16_t index) { runIndex_ = index; }
  virtual int16_t getRunIndex() const { return runIndex_; }
  // Moves the field in front of (behind) the other fields of its section
  // line; 0 when it is already there or has no section line.
  virtual int16_t bringToFront();
  virtual int16_t sendToBack();
  // The value formatted with the definition's type under the given format,
  // or the field's own when it is null.
  virtual int16_t formatValue(const void* value, FormattedValueParts& parts, int16_t symbolWanted,
                              const FieldFormatRecord* format);
  // When the format follows the system defaults, they are merged into it.
  virtual void applySystemDefaults();
  // The format := the default of the definition's value type; returns the
  // type (kNoValueType without a definition).
  virtual int16_t resetFormat();

 private:
  int16_t valueType() const;
  void tellLineChanged();

  FieldFormatRecord format_;
  uint16_t runFlag_ = 0;
  int16_t runIndex_ = -1;
  uint16_t pageStartFlag_ = 0;
  uint16_t repeatFlag_ = 0;
  FieldBorder border_;
};
