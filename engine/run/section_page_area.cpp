#include "engine/run/section_page_area.h"

#include <algorithm>
#include <cstring>
#include <string>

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
#include "engine/run/field_text_drawing.h"
#include "platform/gdi/gdi_constants.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/text.h"

namespace {

bool hasVisibleCharacter(const char* text, size_t length) {
  for (size_t i = 0; i < length; ++i) {
    if (text[i] != ' ' && text[i] != '\0') return true;
  }
  return false;
}

// Underlines and strike-outs show even under blanks.
bool marksBlanks(const LogicalFont* font) { return font != nullptr && (font->isUnderlined() || font->isStruckOut()); }

}  // namespace

SectionPageArea::SectionPageArea(Section& section, const SectionFormat& format, PageFieldSource& fields,
                                 const PageSurfaces& surfaces)
    : section_(section), format_(format), fields_(fields), surfaces_(surfaces) {}

int16_t SectionPageArea::height() { return section_.getHeight(kPrinterDevice); }

int16_t SectionPageArea::extent() {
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
  drawnGraphics_.assign(count, false);
  gathered_.assign(count, false);
  gatheredLine_ = -1;
  return true;
}

int32_t SectionPageArea::collectGraphics(int16_t line) {
  int16_t top = 0;
  section_.getLinePosition(kPrinterDevice, line, top);
  int32_t bottom = top + lineHeight(line);
  const bool first = line == 0;
  const bool last = line == lineCount() - 1;
  gathered_.assign(drawnGraphics_.size(), false);
  gatheredLine_ = line;
  gatheredTop_ = top;
  for (bool joined = true; joined;) {
    joined = false;
    for (size_t g = 0; g < drawnGraphics_.size(); ++g) {
      auto* graphic = dynamic_cast<GraphicInReport*>(section_.getNthGraphic(static_cast<int16_t>(g)));
      if (graphic == nullptr || drawnGraphics_[g] || gathered_[g]) continue;
      plat::Rect rect;
      graphic->getRect(rect, 1);
      const bool within = rect.top >= top && rect.top < bottom;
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
  return static_cast<int16_t>(std::max<int32_t>(height, bottom - gatheredTop_));
}

void SectionPageArea::drawGraphics(int16_t x, int16_t lineY, bool drawn, PageLineResult& result) {
  for (size_t g = 0; g < gathered_.size(); ++g) {
    if (!gathered_[g] || drawnGraphics_[g]) continue;
    auto* graphic = dynamic_cast<GraphicInReport*>(section_.getNthGraphic(static_cast<int16_t>(g)));
    if (graphic == nullptr) continue;
    if (drawn && surfaces_.pictures != 0 && graphic->getPrintSuppressed() == 0) {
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
  if (!isField && component->isTextRun() == 0) return true;
  int16_t offset = 0;
  if (!printerOffset(line, index, offset)) return false;
  std::string text;
  if (isField) {
    result.hasFields = true;
    FormattedValueParts parts;
    body_[0] = '\0';
    parts.body = body_;
    if (!fields_.formatField(static_cast<FieldValueComponent*>(component), parts)) return true;
    text = printedFieldText(parts);
  } else {
    auto* run = static_cast<TextRunComponent*>(component);
    const char* characters = run->getText();
    if (characters != nullptr) text.assign(characters, static_cast<size_t>(std::max<int16_t>(0, run->getLength())));
    run->releaseText();
  }
  LogicalFont* font = component->getFont();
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
  if (!line->getNthField(index, field) || field == nullptr) return true;
  result.hasFields = true;
  int16_t offset = 0;
  int16_t width = 0;
  if (!field->getOffset(kPrinterDevice, offset) || !field->getWidth(kPrinterDevice, width)) {
    line->measureLayout(kPrinterDevice);
    if (!field->getOffset(kPrinterDevice, offset) || !field->getWidth(kPrinterDevice, width)) return false;
  }
  FormattedValueParts parts;
  body_[0] = '\0';
  parts.body = body_;
  if (!fields_.formatField(field, parts)) return true;
  drawFieldText(surfaces_, *field, printedFieldText(parts), x + offset, width, baseline, drawn, result);
  return true;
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
  if (auto* placed = dynamic_cast<SectionLine*>(l)) {
    for (int16_t i = 0; ok && i < placed->getNFields(); ++i) ok = drawPlacedField(placed, i, x, baseline, drawn, result);
  }
  if (drawn && surfaces_.text != 0) {
    plat::setTextAlign(surfaces_.text, 0);
    plat::selectObject(surfaces_.text, plat::getStockObject(plat::kSystemFont));
  }
  return ok;
}
