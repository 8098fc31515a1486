/*
 * Prints one section line by line for the page layout, and measures the room each line needs.
 * Before the lines, prepareGraphics clears the picture state; lineRoom then gathers the pictures
 * beside a line and drawLine draws them, followed by the line's components, its one-line fields
 * and last its wrapping fields. Values come from the field source, and what was printed goes back
 * through the PageLineResult. Lines off the drawn pages take the same path without touching a
 * surface, so blankness and line breaks are still worked out for them. A false result stops the
 * line at once.
 */
#include "engine/run/section_page_area.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/foundation/field_format_record.h"
#include "engine/foundation/field_value_type.h"
#include "engine/foundation/text_layout.h"
#include "engine/report/field_definition.h"
#include "engine/report/fonts/logical_font.h"
#include "engine/report/lines/embedded_component.h"
#include "engine/report/lines/field_value_component.h"
#include "engine/report/lines/layout_device.h"
#include "engine/report/lines/text_line.h"
#include "engine/report/lines/text_run_component.h"
#include "engine/report/placed/field_in_report.h"
#include "engine/report/report_section.h"
#include "engine/report/sections/graphic_in_report.h"
#include "engine/report/sections/section_line.h"
#include "engine/report/sections/section.h"
#include "engine/run/component_value_holder.h"
#include "engine/run/field_text_drawing.h"
#include "engine/run/memo_value_holder.h"
#include "engine/run/record_buffer.h"
#include "platform/gdi/gdi_constants.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/text.h"

namespace {

// Zero bytes count as blanks here, while a tab or a line break counts as visible; an empty text
// has nothing visible.
bool hasVisibleCharacter(const char* text, size_t length) {
  for (size_t i = 0; i < length; ++i) {
    if (text[i] != ' ' && text[i] != '\0') return true;
  }
  return false;
}

// Underlines and strike-outs show even under blanks.
bool marksBlanks(const LogicalFont* font) { return font != nullptr && (font->isUnderlined() || font->isStruckOut()); }

// A holder keeps its position in 16 bits: a longer text prints its first
// 65535 bytes.
constexpr size_t kLongestWrappedText = 0xFFFF;

// One field of a line that prints on several lines, while the line prints.
struct WrappedField {
  explicit WrappedField(FieldInReport* f) : field(f), own(f) {}
  FieldInReport* field;
  int16_t offset = 0;
  int16_t width = 0;
  std::string text;
  // The record's holder, else the field's own for this line.
  ComponentValueHolder* holder = nullptr;
  ComponentValueHolder own;
  // The most lines the format lets it take; 0: no limit.
  uint16_t lineLimit = 0;
  bool finished = false;

  // Chosen at each call instead of being stored as a pointer: the vector of fields moves its
  // elements as it grows, and a stored pointer to `own` would then dangle.
  ComponentValueHolder& progress() { return holder != nullptr ? *holder : own; }
};

// Lays out the field's next line in its box and, on a drawn page, draws it
// where the field's alignment puts it; answers the bytes the line consumes.
int drawWrappedLine(const WrappedField& w, const char* rest, plat::HDC text, plat::HDC measure, int32_t left,
                    int16_t baseline) {
  // A first pass without a surface only finds where the line breaks. Its count includes the blanks
  // and line break trimmed below, so the caller's position steps over them and the next line does
  // not begin with them.
  const int consumed = drawWrappedText(rest, 0, measure, left, left + w.width, baseline, false);
  if (text == 0 || consumed == 0) return consumed;
  // The line's words without the blanks and the line break that end it.
  std::string line(rest, static_cast<size_t>(consumed));
  while (!line.empty() && (line.back() == ' ' || line.back() == '\r' || line.back() == '\n')) line.pop_back();
  plat::Size size{};
  if (!line.empty()) plat::getTextExtent(measure, line.data(), static_cast<int>(line.size()), &size);
  // The trimmed width decides the start, so trailing blanks do not shift a line that is not
  // left-aligned.
  const int32_t start = left + fieldTextStart(*w.field, w.width, size.cx);
  // The same words again from where they start: the right edge leaves
  // room for all of them, so that the line breaks where it was measured.
  drawWrappedText(line.c_str(), text, measure, start, std::max<int32_t>(start + size.cx, left + w.width), baseline,
                  true);
  return consumed;
}

// The field's box on the printer, laying its line out once when unknown.
bool placedBox(SectionLine* line, FieldInReport* field, int16_t& offset, int16_t& width) {
  if (field->getOffset(kPrinterDevice, offset) && field->getWidth(kPrinterDevice, width)) return true;
  line->measureLayout(kPrinterDevice);
  return field->getOffset(kPrinterDevice, offset) && field->getWidth(kPrinterDevice, width);
}

}  // namespace

// The section, the field source and the surfaces are kept by reference and must outlive the area.
// Because the surfaces are read at each use, handles replaced at a page change are seen without
// telling the area.
SectionPageArea::SectionPageArea(Section& section, const SectionFormat& format, PageFieldSource& fields,
                                 const PageSurfaces& surfaces)
    : section_(section), format_(format), fields_(fields), surfaces_(surfaces) {}

int16_t SectionPageArea::height() { return section_.getHeight(kPrinterDevice); }

int16_t SectionPageArea::extent() {
  // The largest of zero, the minimum height and, for a report section, the height its pictures
  // need: a minimum of 300 with pictures reaching 450 gives 450.
  int16_t extent = std::max<int16_t>(0, section_.getMinimumHeight(kPrinterDevice));
  if (auto* band = dynamic_cast<ReportSection*>(&section_)) {
    extent = std::max(extent, band->getGraphicsHeight(kPrinterDevice));
  }
  return extent;
}

int16_t SectionPageArea::lineCount() { return section_.getNLines(); }

int16_t SectionPageArea::lineHeight(int16_t line) {
  TextLine* l = section_.getNthLine(line);
  return l != nullptr ? l->getHeight(kPrinterDevice) : 0;
}

bool SectionPageArea::prepareGraphics() {
  const size_t count = static_cast<size_t>(std::max<int16_t>(0, section_.getNGraphics()));
  // Sized once per copy of the section; the other methods take the picture count from this vector,
  // so until this has run the section counts as having no pictures. The line -1 matches no real
  // line, which makes drawLine gather afresh.
  drawnGraphics_.assign(count, false);
  gathered_.assign(count, false);
  gatheredLine_ = -1;
  return true;
}

// Replaces the previous gathering and remembers the line and its top, which lineRoom and
// drawGraphics rely on afterwards.
int32_t SectionPageArea::collectGraphics(int16_t line) {
  int16_t top = 0;
  section_.getLinePosition(kPrinterDevice, line, top);
  int32_t bottom = top + lineHeight(line);
  const bool first = line == 0;
  const bool last = line == lineCount() - 1;
  gathered_.assign(drawnGraphics_.size(), false);
  gatheredLine_ = line;
  gatheredTop_ = top;
  // Each gathered picture may push the bottom down and so bring further pictures beside the line,
  // hence the repeat until a pass adds none. With a line from 100 to 300, a picture from 250 to
  // 500 moves the bottom to 500, and one starting at 450 then joins even if its index is lower.
  // The loop ends because a picture is gathered at most once.
  for (bool joined = true; joined;) {
    joined = false;
    for (size_t g = 0; g < drawnGraphics_.size(); ++g) {
      auto* graphic = dynamic_cast<GraphicInReport*>(section_.getNthGraphic(static_cast<int16_t>(g)));
      if (graphic == nullptr || drawnGraphics_[g] || gathered_[g]) continue;
      plat::Rect rect;
      graphic->getRect(rect, 1);
      const bool within = rect.top >= top && rect.top < bottom;
      // The top edge decides: it may equal the line's top but must lie above the bottom. The first
      // line also takes whatever starts higher or exactly at its bottom, and the last line
      // whatever starts lower, so pictures outside the text lines still get a line.
      if (!within && !(first && rect.top <= bottom) && !(last && rect.top >= top)) continue;
      gathered_[g] = true;
      bottom = std::max<int32_t>(bottom, rect.bottom);
      joined = true;
    }
  }
  return bottom;
}

int16_t SectionPageArea::lineRoom(int16_t line) {
  const int16_t height = lineHeight(line);
  if (drawnGraphics_.empty()) return height;
  const int32_t bottom = collectGraphics(line);
  // For a line of height 200 at top 100 whose pictures reach 500, the room is 400. The gathering
  // stays in place for drawLine of the same line.
  return static_cast<int16_t>(std::max<int32_t>(height, bottom - gatheredTop_));
}

void SectionPageArea::drawGraphics(int16_t x, int16_t lineY, bool drawn, PageLineResult& result) {
  for (size_t g = 0; g < gathered_.size(); ++g) {
    if (!gathered_[g] || drawnGraphics_[g]) continue;
    auto* graphic = dynamic_cast<GraphicInReport*>(section_.getNthGraphic(static_cast<int16_t>(g)));
    if (graphic == nullptr) continue;
    // A suppressed picture, or one on a page that is not drawn, is skipped here but still marked
    // below, so that no later line gathers it again.
    if (drawn && surfaces_.pictures != 0 && graphic->getPrintSuppressed() == 0) {
      // For a line drawn at 1000 whose top within the section is 100, the section's top is at 900,
      // and the picture is placed from there.
      graphic->draw(surfaces_.pictures, 1, x, static_cast<int16_t>(lineY - gatheredTop_));
    }
    drawnGraphics_[g] = true;
    result.blank = false;
  }
}

bool SectionPageArea::printerOffset(TextLine* line, int16_t index, int16_t& offset) {
  EmbeddedComponent* component = nullptr;
  int16_t start = 0;
  line->componentAt(index, component, start);
  if (component == nullptr) return false;
  if (component->getOffset(kPrinterDevice, offset)) return true;
  line->measureLayout(kPrinterDevice);
  return component->getOffset(kPrinterDevice, offset) != 0;
}

bool SectionPageArea::drawComponent(TextLine* line, int16_t index, int16_t x, int16_t baseline, bool drawn,
                                    PageLineResult& result) {
  EmbeddedComponent* component = nullptr;
  int16_t start = 0;
  line->componentAt(index, component, start);
  const bool isField = component->isField() != 0;
  // Anything that is neither a field nor a text run is passed over without failing the line.
  if (!isField && component->isTextRun() == 0) return true;
  int16_t offset = 0;
  if (!printerOffset(line, index, offset)) return false;
  std::string text;
  if (isField) {
    // Set before the value is formatted, so a field that prints nothing still counts as a field of
    // the line.
    result.hasFields = true;
    FormattedValueParts parts;
    // One buffer serves all the fields in turn; emptying it keeps the previous field's value from
    // showing.
    body_[0] = '\0';
    parts.body = body_;
    if (!fields_.formatField(static_cast<FieldValueComponent*>(component), parts)) return true;
    text = printedFieldText(parts);
  } else {
    auto* run = static_cast<TextRunComponent*>(component);
    const char* characters = run->getText();
    // The characters are copied before the run's text is released, and a negative length is taken
    // as empty.
    if (characters != nullptr) text.assign(characters, static_cast<size_t>(std::max<int16_t>(0, run->getLength())));
    run->releaseText();
  }
  LogicalFont* font = component->getFont();
  // Judged before the test for a drawn page, so a line is found blank or not in the same way on
  // pages that are skipped.
  if (hasVisibleCharacter(text.data(), text.size()) || (!text.empty() && marksBlanks(font))) result.blank = false;
  if (!drawn || surfaces_.text == 0 || text.empty()) return true;
  if (font != nullptr) plat::selectObject(surfaces_.text, font->getFontHandle());
  plat::setTextColor(surfaces_.text, component->getTextColor());
  plat::textOut(surfaces_.text, x + offset, baseline, text.data(), static_cast<int>(text.size()));
  return true;
}

bool SectionPageArea::drawPlacedField(SectionLine* line, int16_t index, int16_t x, int16_t baseline, bool drawn,
                                      PageLineResult& result) {
  FieldInReport* field = nullptr;
  // Wrapping fields are left to drawMultiLineFields; handling them here too would print them
  // twice.
  if (!line->getNthField(index, field) || field == nullptr || field->wrapsText() != 0) return true;
  result.hasFields = true;
  int16_t offset = 0;
  int16_t width = 0;
  if (!placedBox(line, field, offset, width)) return false;
  FormattedValueParts parts;
  body_[0] = '\0';
  parts.body = body_;
  if (!fields_.formatField(field, parts)) return true;
  drawFieldText(surfaces_, *field, printedFieldText(parts), x + offset, width, baseline, drawn, result);
  return true;
}

bool SectionPageArea::multiLineText(FieldInReport* field, std::string& text) {
  text.clear();
  FieldDefinition* definition = field->getFieldDefinition();
  if (definition == nullptr) return false;
  if (definition->getValueType() == kValuePersistentMemo) {
    // The printed record's own memo comes first, then the run's constant. A memo found in neither
    // prints nothing, and its text never passes through formatField or the shared buffer.
    RecordBuffer* record = fields_.printedRecord();
    MemoValueHolder* memo = record != nullptr ? record->memoHolderFor(definition) : nullptr;
    if (memo == nullptr) memo = fields_.constantMemo(definition);
    if (memo == nullptr || memo->text() == nullptr) return false;
    text = memo->text();
  } else {
    FormattedValueParts parts;
    body_[0] = '\0';
    parts.body = body_;
    if (!fields_.formatField(field, parts)) return false;
    text = printedFieldText(parts);
  }
  if (text.size() > kLongestWrappedText) text.resize(kLongestWrappedText);
  return true;
}

bool SectionPageArea::drawMultiLineFields(SectionLine* line, int16_t x, int16_t y, bool drawn,
                                          PageLineResult& result) {
  // Works in rounds: each round prints the next line of every unfinished field side by side, then
  // asks the layout to move down by one line height. A field of two lines beside one of five
  // simply stays out of the last three rounds.
  RecordBuffer* record = fields_.printedRecord();
  std::vector<WrappedField> wrapped;
  for (int16_t i = 0; i < line->getNFields(); ++i) {
    FieldInReport* field = nullptr;
    if (!line->getNthField(i, field) || field == nullptr || field->wrapsText() == 0) continue;
    result.hasFields = true;
    WrappedField& w = wrapped.emplace_back(field);
    if (!placedBox(line, field, w.offset, w.width)) return false;
    w.holder = record != nullptr ? record->componentHolderFor(field) : nullptr;
    FieldFormatRecord format;
    field->getFormat(format);
    w.lineLimit = format.maxNLines;
    // A field without text is finished from the start and takes part in no round.
    w.finished = !multiLineText(field, w.text) || w.text.empty();
  }
  // A record's holder may still carry the position of an earlier printing; without the reset the
  // text would begin part way through. This waits until the vector is complete.
  for (WrappedField& w : wrapped) w.progress().reset();
  // Also true for a line without wrapping fields, which leaves the blank mark as the earlier steps
  // set it.
  if (std::all_of(wrapped.begin(), wrapped.end(), [](const WrappedField& w) { return w.finished; })) return true;
  result.blank = false;
  const int16_t height = line->getHeight(kPrinterDevice);
  const int16_t ascent = line->getAscent(kPrinterDevice);
  for (;;) {
    const int16_t baseline = static_cast<int16_t>(y + ascent);
    // The surfaces are the page's: a new page between two lines has new ones.
    const plat::HDC text = drawn ? surfaces_.text : 0;
    // The info surface measures even when nothing is drawn, which keeps the line count the same on
    // skipped pages; the text surface stands in when there is no info surface.
    const plat::HDC measure = surfaces_.info != 0 ? surfaces_.info : text;
    bool allFinished = true;
    for (WrappedField& w : wrapped) {
      if (w.finished) continue;
      LogicalFont* font = w.field->getFont();
      if (font != nullptr) {
        if (text != 0) plat::selectObject(text, font->getFontHandle());
        // Both surfaces need the field's font, or the line would break at widths other than those
        // it is drawn with.
        if (measure != 0 && measure != text) plat::selectObject(measure, font->getFontHandle());
      }
      if (text != 0) {
        // Set in every round, since the surface may belong to a page begun after drawLine set its
        // own alignment.
        plat::setTextAlign(text, plat::kTaBaseline);
        plat::setTextColor(text, w.field->getTextColor());
      }
      ComponentValueHolder& progress = w.progress();
      const int32_t left = x + w.offset;
      const int consumed = drawWrappedLine(w, w.text.c_str() + progress.position, text, measure, left, baseline);
      progress.position = static_cast<uint16_t>(progress.position + consumed);
      ++progress.linesPrinted;
      // Consuming nothing ends the field, as it would otherwise repeat forever. With a limit of 3,
      // the third line is the last even if text remains.
      w.finished = consumed == 0 || progress.position >= w.text.size() ||
                   (w.lineLimit != 0 && progress.linesPrinted >= w.lineLimit);
      allFinished = allFinished && w.finished;
    }
    // Leaves no report font selected on the measuring surface between rounds; a text surface that
    // also measures is reset by drawLine.
    if (measure != 0 && measure != text) plat::selectObject(measure, plat::getStockObject(plat::kSystemFont));
    // Without an advance, only the first line of each field is printed.
    if (allFinished || result.advance == nullptr) return true;
    if (!result.advance->nextLine(height, x, y, drawn)) return false;
  }
}

bool SectionPageArea::drawLine(int16_t line, int16_t x, int16_t y, bool drawn, PageLineResult& result) {
  TextLine* l = section_.getNthLine(line);
  if (l == nullptr) return true;
  // The page header and footer make no room first: their pictures are
  // gathered here.
  if (gatheredLine_ != line && !drawnGraphics_.empty()) collectGraphics(line);
  drawGraphics(x, y, drawn, result);
  const int16_t baseline = static_cast<int16_t>(y + l->getAscent(kPrinterDevice));
  if (drawn && surfaces_.text != 0) plat::setTextAlign(surfaces_.text, plat::kTaBaseline);
  bool ok = true;
  for (int16_t i = 0; ok && i < l->getNComponents(); ++i) ok = drawComponent(l, i, x, baseline, drawn, result);
  // The fields a report line places beside its text.
  auto* placed = dynamic_cast<SectionLine*>(l);
  for (int16_t i = 0; placed != nullptr && ok && i < placed->getNFields(); ++i) {
    ok = drawPlacedField(placed, i, x, baseline, drawn, result);
  }
  // Then those that print on several lines, which may move the page on.
  if (placed != nullptr && ok) ok = drawMultiLineFields(placed, x, y, drawn, result);
  // Runs after a failure too, so the surface goes back to the default alignment and the system
  // font whatever happened above.
  if (drawn && surfaces_.text != 0) {
    plat::setTextAlign(surfaces_.text, 0);
    plat::selectObject(surfaces_.text, plat::getStockObject(plat::kSystemFont));
  }
  return ok;
}
