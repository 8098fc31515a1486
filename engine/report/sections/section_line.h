#pragma once
// The text line of a report band: the runs, tabs and line end of a text
// line flowing from left to right, plus the fields placed on the line. The
// fields are not components: each stands at its own x and they are drawn
// over the text in the order of the field array, the last in front.
//
// The line is stored as record 0x1003 (component count, line end included,
// and the count of fields written), the components' groups of records with
// the line end last, then the written fields' groups. writeHeader and
// readSectionLine are the two ends.
#include <cstdint>

#include "engine/foundation/pointer_array.h"
#include "engine/report/lines/text_line.h"

class FieldInReport;
class FontManager;
class ReportSection;
struct PlacedFieldSource;

// Record 0x1003: two words.
constexpr uint16_t kSectionLineRecord = 0x1003;
constexpr uint16_t kSectionLineRecordSize = 4;

class SectionLine : public TextLine {
 public:
  static constexpr plat::ClassId kClassId = 7134;

  // A line end in the font and colour, and no fields.
  SectionLine(LogicalFont* font, plat::ColorRef color, ReportSection* band);
  // Destroys every field, then every component.
  ~SectionLine() override;
  SectionLine(const SectionLine&) = delete;
  SectionLine& operator=(const SectionLine&) = delete;

  plat::ClassId isA() const override { return kClassId; }

  // Only a line end and no fields.
  int16_t isBlank() const override;
  // A placed field at x, appended in front of the others.
  FieldValueComponent* createField(int16_t x, FieldDefinition* definition, LogicalFont* font,
                                   plat::ColorRef color) override;
  // Takes the field out of the array (a field not on this line is left
  // alone) and destroys it when asked.
  void removeField(FieldValueComponent* field, int16_t destroy) override;
  // Lays the components and then the fields out on the display (a display
  // information context of its own) or the printer (the report printer
  // setup's information context). Message 326 for any other device.
  int16_t measureLayout(int16_t device) override;
  // Every component, the line end included, keeps its character count in
  // the new font.
  int16_t setTextFont(const char* face, int16_t family, int16_t pitch, int16_t charSet, int16_t pointSize,
                      int16_t italic, int16_t underline, int16_t strikeout, int16_t weight) override;
  // Every field takes the font and keeps its width in twips.
  int16_t setFieldFont(const char* face, int16_t family, int16_t pitch, int16_t charSet, int16_t pointSize,
                       int16_t italic, int16_t underline, int16_t strikeout, int16_t weight) override;
  int16_t writeTo(RecordStream* stream) override;
  int16_t writeHeader(RecordStream* stream) override;
  // The components' layout, then the fields' widths.
  int16_t updateComponentOffsets(int16_t device, plat::HDC dc) override;
  // The text's metrics raised to hold the fields and their borders; the
  // lines and boxes anchored on this line normalize again.
  void computeMetrics(int16_t device) override;

  // Takes the field onto this line, in front of the others; 0 (field not
  // taken) when the array is full.
  virtual int16_t addField(FieldInReport* field);
  virtual int16_t getNFields() const;
  virtual int16_t getNthField(int16_t index, FieldInReport*& field) const;
  // The front-most field whose display box holds x; 0 and null when none.
  virtual int16_t fieldAtX(int16_t x, FieldInReport*& field) const;
  // 0 when the field is already in front (behind), or not on this line.
  virtual int16_t bringFieldToFront(FieldInReport* field);
  virtual int16_t sendFieldToBack(FieldInReport* field);
  // Orders the fields by display offset, stable for equal offsets; 0 when
  // a field's offset is unknown.
  virtual int16_t sortFieldsByX();
  virtual void applySystemDefaultsToFields();
  virtual FontManager* getFontManager() const;
  // Every field but cross-tab fields; 0 at the first failure.
  virtual int16_t writeFields(RecordStream* stream);
  // Measures each field whose width on the device is unknown; a failing
  // measurement stops with 0, leaving the later fields unknown.
  virtual int16_t layoutFields(int16_t device, plat::HDC dc);
  // Reads count component groups before the line's own line end; a stored
  // line end gives its font and colour to the line's own. 0 for a stored
  // line end that is not the last group, or for text past kMaxTextLength.
  virtual int16_t readComponents(RecordStream* stream, int16_t count);
  virtual int16_t readFields(RecordStream* stream, int16_t count);

  // What a field is read with, from the band and its report.
  PlacedFieldSource placedFieldSource() const;

 private:
  FieldInReport* field(int16_t index) const;
  // setTextFont (every component) and setFieldFont (every field).
  int16_t setFontsByDescription(bool onFields, const char* face, int16_t family, int16_t pitch, int16_t charSet,
                                int16_t pointSize, int16_t italic, int16_t underline, int16_t strikeout,
                                int16_t weight);
  // The number of fields writeFields writes.
  int16_t writtenFieldCount() const;
  // A new display information context, or the printer's kept one.
  plat::HDC layoutContext(int16_t device) const;
  void refreshAnchoredDrawings();

  PointerArray fields_{8, 8};
  ReportSection* band_;
};

// Reads one line (record 0x1003, its components and fields) into the band,
// in the band's default text font; null when any record of it fails.
SectionLine* readSectionLine(RecordStream* stream, ReportSection* band);
