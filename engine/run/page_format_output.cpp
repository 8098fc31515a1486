/*
 * Connects the page layout to the layers of an output page. startOutputPage fetches a device
 * context for each layer and endOutputPage clears them; in between, a box or line layer whose
 * context is 0 is skipped. For drawings that span areas, beginSpanning remembers a band and line
 * and draws what belongs at that line, and drawSpanning later continues from there down to a new
 * y. The remembered place stays in force until the next beginSpanning.
 */
#include "engine/run/page_format_output.h"

#include "engine/report/graphics/box_in_report.h"
#include "engine/report/graphics/line_in_report.h"
#include "engine/report/placed/field_in_report.h"
#include "engine/report/report_definition.h"
#include "engine/report/report_section.h"
#include "engine/report/sections/section_line.h"
#include "engine/run/page_output.h"
#include "platform/gdi/gdi_constants.h"
#include "platform/gdi/text.h"

// The output, the report and the field source are held by reference and must outlive this object.
PageFormatOutput::PageFormatOutput(PageOutput& output, ReportDefinition& report, PageFieldSource& fields)
    : output_(output), report_(report), fields_(fields), parts_(planPageParts(report)) {
  header_ = makeArea(report.getSectionByCode(kPageHeaderArea, 0));
  footer_ = makeArea(report.getSectionByCode(kPageFooterArea, 0));
}

std::unique_ptr<SectionPageArea> PageFormatOutput::makeArea(ReportSection* band) {
  // A report without a page header or footer band gets a null area here, which pageHeader and
  // pageFooter then return.
  if (band == nullptr) return nullptr;
  return std::make_unique<SectionPageArea>(*band, band->getFormat(), fields_, surfaces_);
}

PrintError PageFormatOutput::startOutputPage() {
  const PrintError code = output_.startPage();
  if (code != kPrintOk) return code;
  // Text takes the part numbered parts_.count, so a count of 2 asks for part 2. For the other
  // layers a negative index means the report has no such part, and their context is set to 0.
  surfaces_.text = output_.getPartDC(parts_.count);
  surfaces_.pictures = parts_.pictures >= 0 ? output_.getPartDC(parts_.pictures) : 0;
  boxes_ = parts_.boxes >= 0 ? output_.getPartDC(parts_.boxes) : 0;
  lines_ = parts_.lines >= 0 ? output_.getPartDC(parts_.lines) : 0;
  // Text is drawn without filling its background, which would otherwise cover what is already
  // drawn beneath it.
  if (surfaces_.text != 0) plat::setBkMode(surfaces_.text, plat::kTransparent);
  return kPrintOk;
}

PrintError PageFormatOutput::endOutputPage() {
  // The contexts are dropped before the page ends, so that nothing can draw through them between
  // two pages.
  surfaces_.text = surfaces_.pictures = 0;
  boxes_ = lines_ = 0;
  return output_.endPage();
}

void PageFormatOutput::reportPageError(PrintError code) {
  if (error_ == kPrintOk) error_ = code;
}

void markPlacedFields(ReportDefinition& report, PlacedFieldMark mark) {
  for (int16_t s = 0; s < report.getNSections(); ++s) {
    ReportSection* band = report.getNthSection(s);
    for (int16_t l = 0; band != nullptr && l < band->getNLines(); ++l) {
      // Only section lines hold placed fields; the cast gives null for other text lines and the
      // field loop is then skipped.
      auto* line = dynamic_cast<SectionLine*>(band->getNthLine(l));
      for (int16_t f = 0; line != nullptr && f < line->getNFields(); ++f) {
        FieldInReport* field = nullptr;
        if (!line->getNthField(f, field) || field == nullptr) continue;
        if (mark == PlacedFieldMark::kNewPage) {
          field->setPageStartFlag(1);
        } else {
          field->setRepeatFlag(1);
        }
      }
    }
  }
}

void PageFormatOutput::markNewPage() {
  surfaces_.info = output_.getInfoContext();
  markPlacedFields(report_, PlacedFieldMark::kNewPage);
}

bool PageFormatOutput::beginSpanning(PageArea* area, int16_t line, int16_t y, int16_t columnX, bool drawn,
                                     bool closedTop) {
  // The old start is cleared first, so that after any of the early false returns drawSpanning does
  // nothing instead of drawing from a stale line.
  spanBand_ = nullptr;
  spanLine_ = nullptr;
  if (report_.getNBoxes() == 0 && report_.getNLines() == 0) return false;
  auto* sectionArea = dynamic_cast<SectionPageArea*>(area);
  // Both casts must succeed, since boxes and lines are matched against a band of the report; an
  // area of another kind has nothing to span from.
  auto* band = sectionArea != nullptr ? dynamic_cast<ReportSection*>(&sectionArea->section()) : nullptr;
  if (band == nullptr) return false;
  spanBand_ = band;
  spanLine_ = band->getNthLine(line);
  // On a page that is not drawn the start is still remembered and the result is still true, but no
  // box or line is drawn at it.
  if (!drawn) return true;
  for (int16_t i = 0; i < report_.getNBoxes(); ++i) {
    BoxInReport* box = report_.getNthBox(i);
    if (box == nullptr) continue;
    // A top edge is added only when the caller asks for it, the box closes at page breaks, and
    // neither this band nor the one where the box starts is the page header. A box begun in a body
    // band and continued on a new page is thus closed at the top, while one begun in the page
    // header is not. A box without a start band passes the last test.
    const bool closeTop = closedTop && box->getCloseAtPageBreak() != 0 && band->getCode() != kPageHeaderArea &&
                          (box->getStartBand() == nullptr || box->getStartBand()->getCode() != kPageHeaderArea);
    if (boxes_ != 0) box->drawAtTextLine(boxes_, surfaces_.info, band, spanLine_, columnX, y, closeTop ? 1 : 0);
  }
  for (int16_t i = 0; i < report_.getNLines(); ++i) {
    LineInReport* drawing = report_.getNthLine(i);
    if (drawing != nullptr && lines_ != 0) drawing->drawAtTextLine(lines_, surfaces_.info, band, spanLine_, columnX, y);
  }
  return true;
}

void PageFormatOutput::drawSpanningBoxes(int16_t y, int16_t newY, int16_t columnX, bool closing) {
  for (int16_t i = 0; i < report_.getNBoxes(); ++i) {
    BoxInReport* box = report_.getNthBox(i);
    if (box == nullptr) continue;
    // A box that ends in the page footer is not closed at the break, because its own end is still
    // to come there.
    const bool endsInFooter = box->getEndBand() != nullptr && box->getEndBand()->getCode() == kPageFooterArea;
    const bool close = closing && box->getCloseAtPageBreak() != 0 && !endsInFooter;
    // The same x is given for start and end, so the box continues straight down from y to newY.
    box->drawToPageBreak(boxes_, surfaces_.info, spanBand_, spanLine_, columnX, y, columnX, newY, close ? 1 : 0);
  }
}

void PageFormatOutput::drawSpanning(int16_t y, int16_t newY, int16_t columnX, bool closing) {
  if (spanBand_ == nullptr) return;
  // The two layers are tested separately, so a page without a line layer still gets its boxes, and
  // the reverse.
  if (boxes_ != 0) drawSpanningBoxes(y, newY, columnX, closing);
  if (lines_ == 0) return;
  for (int16_t i = 0; i < report_.getNLines(); ++i) {
    LineInReport* drawing = report_.getNthLine(i);
    if (drawing != nullptr) drawing->drawToPageBreak(lines_, surfaces_.info, spanBand_, spanLine_, columnX, y, columnX, newY);
  }
}
