/*
 * Joins the parts of a formatted value into one text and draws it in a field's box. drawFieldText
 * first notes whether the text leaves a mark on the line, then measures it and asks fieldTextStart
 * where to print. That combines the field's alignment with whether its definition is numeric and
 * leaves the arithmetic to alignedStart.
 */
#include "engine/run/field_text_drawing.h"

#include <algorithm>

#include "engine/report/field_definition.h"
#include "engine/report/fonts/logical_font.h"
#include "engine/report/placed/field_in_report.h"
#include "engine/run/page_area.h"
#include "engine/run/section_page_area.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/text.h"

namespace {

bool hasVisibleCharacter(const std::string& text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return c != ' ' && c != '\0'; });
}

// Underlines and strike-outs show even under blanks.
bool marksBlanks(const LogicalFont* font) { return font != nullptr && (font->isUnderlined() || font->isStruckOut()); }

// Where a text of `textWidth` starts in a field box: numbers go to the right
// unless the format says otherwise, other values to the left.
int16_t alignedStart(uint16_t alignment, bool numeric, int16_t boxWidth, int32_t textWidth) {
  // The free width, never negative: a box of 100 and a text of 30 leave 70, so centred starts at
  // 35 and right at 70, while a text of 130 leaves 0 and starts at the left edge. A negative box
  // width gets an upper bound of 0, since std::clamp needs ordered bounds.
  const auto room = static_cast<int16_t>(std::clamp<int32_t>(boxWidth - textWidth, 0, boxWidth < 0 ? 0 : boxWidth));
  switch (alignment) {
    case kAlignCenter:
      return static_cast<int16_t>(room / 2);
    case kAlignRight:
    case kAlignDecimal:
      return room;
    case kAlignLeft:
      return 0;
    default:
      return numeric ? room : 0;
  }
}

}  // namespace

std::string printedFieldText(const FormattedValueParts& parts) {
  std::string text = parts.fixedLeftPrint;
  text += parts.floatLeftPrint;
  if (parts.body != nullptr) text += parts.body;
  text += parts.floatRightPrint;
  text += parts.fixedRightPrint;
  return text;
}

int16_t fieldTextStart(const FieldInReport& field, int16_t boxWidth, int32_t textWidth) {
  const FieldDefinition* definition = field.getFieldDefinition();
  const bool numeric = definition != nullptr && definition->isNumeric() != 0;
  return alignedStart(field.getAlignment(), numeric, boxWidth, textWidth);
}

void drawFieldText(const PageSurfaces& surfaces, FieldInReport& field, const std::string& text, int32_t x,
                   int16_t width, int16_t baseline, bool drawn, PageLineResult& result) {
  LogicalFont* font = field.getFont();
  // Done before the early return, so that a pass that draws nothing still learns whether the line
  // is blank. The flag is only cleared here, so a later blank field keeps an earlier field's mark.
  if (hasVisibleCharacter(text) || (!text.empty() && marksBlanks(font))) result.blank = false;
  if (!drawn || surfaces.text == 0 || text.empty()) return;
  // Selected before the text is measured, since the extent depends on the font.
  if (font != nullptr) plat::selectObject(surfaces.text, font->getFontHandle());
  plat::setTextColor(surfaces.text, field.getTextColor());
  plat::Size size{};
  plat::getTextExtent(surfaces.text, text.data(), static_cast<int>(text.size()), &size);
  const int16_t start = fieldTextStart(field, width, size.cx);
  plat::textOut(surfaces.text, static_cast<int>(x + start), baseline, text.data(), static_cast<int>(text.size()));
}
