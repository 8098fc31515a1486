#pragma once
// A section of the report as an area of the page layout: its lines' text
// runs drawn on the page's text surface at the line's printer baseline,
// and its fields drawn with the values the formatting pass gives them.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/foundation/formatted_value_parts.h"
#include "engine/run/page_area.h"
#include "platform/gdi/gdi_types.h"

class ComponentValueHolder;
class FieldDefinition;
class FieldInReport;
class FieldValueComponent;
class MemoValueHolder;
class RecordBuffer;
class Section;
class SectionLine;
class TextLine;

// The page's surfaces, as the run takes them when a page starts; 0 for a
// surface the page has none of (pages outside the range have none).
struct PageSurfaces {
  plat::HDC text = 0;
  plat::HDC pictures = 0;
  plat::HDC info = 0;
};

// What the formatting pass gives a section being drawn.
class PageFieldSource {
 public:
  virtual ~PageFieldSource() = default;
  // The field's current value formatted for printing (parts.body is a
  // buffer of kValueBodySize bytes); false when it prints nothing, as a
  // suppressed duplicate or zero does.
  virtual bool formatField(FieldValueComponent* field, FormattedValueParts& parts) = 0;
  // false ends the formatting pass.
  virtual bool evaluatePrintTimeFormulas(Section* section) = 0;
  // The record the areas print (null: none): it keeps the persistent memo
  // texts and where the fields that print on several lines have got to.
  virtual RecordBuffer* printedRecord() { return nullptr; }
  // The text holder of a persistent memo constant for the run (null: not
  // one).
  virtual MemoValueHolder* constantMemo(const FieldDefinition*) { return nullptr; }
};

class SectionPageArea : public PageArea {
 public:
  SectionPageArea(Section& section, const SectionFormat& format, PageFieldSource& fields,
                  const PageSurfaces& surfaces);

  Section& section() const { return section_; }
  SectionFormat format() const override { return format_; }
  int16_t height() override;
  int16_t extent() override;
  int16_t lineCount() override;
  int16_t lineHeight(int16_t line) override;
  // Down to the bottom of the pictures beside the line when they reach
  // further than the line.
  int16_t lineRoom(int16_t line) override;
  bool prepareGraphics() override;
  bool evaluatePrintTimeFormulas() override { return fields_.evaluatePrintTimeFormulas(&section_); }
  // false when the line cannot be laid out on the printer.
  bool drawLine(int16_t line, int16_t x, int16_t y, bool drawn, PageLineResult& result) override;

 private:
  // The component's printer offset, laying the line out once when unknown.
  // Gathers the undrawn pictures that lie beside the line (the first line
  // takes those above it, the last those below it); the band's bottom.
  int32_t collectGraphics(int16_t line);
  // The pictures gathered for the line, drawn with the section's top at
  // lineY - the line's top; each makes the line not blank.
  void drawGraphics(int16_t x, int16_t lineY, bool drawn, PageLineResult& result);
  bool printerOffset(TextLine* line, int16_t index, int16_t& offset);
  // A field placed on a report line, drawn within its box with its
  // alignment; false when it cannot be laid out on the printer.
  bool drawPlacedField(SectionLine* line, int16_t index, int16_t x, int16_t baseline, bool drawn,
                       PageLineResult& result);
  // The fields of the line that print on several lines (memos, and texts
  // set to wrap), line after line within their widths from the line's own
  // baseline down, until each has printed all its text or the most lines
  // its format allows; the layout moves down and makes room between the
  // lines. false ends the formatting pass.
  bool drawMultiLineFields(SectionLine* line, int16_t x, int16_t y, bool drawn, PageLineResult& result);
  // What a field that prints on several lines prints: a persistent memo's
  // text from the printed record, any other field's value as its format
  // prints it; false when it prints nothing.
  bool multiLineText(FieldInReport* field, std::string& text);
  bool drawComponent(TextLine* line, int16_t index, int16_t x, int16_t baseline, bool drawn,
                     PageLineResult& result);

  Section& section_;
  SectionFormat format_;
  PageFieldSource& fields_;
  const PageSurfaces& surfaces_;
  char body_[kValueBodySize] = {};
  // Per picture of the section: drawn on this copy; gathered for the line.
  std::vector<bool> drawnGraphics_;
  std::vector<bool> gathered_;
  int16_t gatheredLine_ = -1;
  int32_t gatheredTop_ = 0;
};
