#pragma once
// The page layout's side of a run to the printer or the preview window: it
// starts and ends the output's pages with their layers (page_parts.h),
// gives the page layout the report's page header and page footer as areas,
// marks the placed fields at each new page, and draws the report's boxes
// and lines where they span areas, from the line where they begin to where
// y goes, each kind on its own layer.
#include <memory>

#include "engine/foundation/print_error.h"
#include "engine/run/page_layout.h"
#include "engine/run/page_parts.h"
#include "engine/run/section_page_area.h"

class PageOutput;
class ReportDefinition;
class ReportSection;
class TextLine;

// Marks every placed field of the report as at the start of a page or of
// a group, so that a duplicated value prints again there.
enum class PlacedFieldMark { kNewPage, kNewGroup };
void markPlacedFields(ReportDefinition& report, PlacedFieldMark mark);

class PageFormatOutput : public PageLayoutHost {
 public:
  PageFormatOutput(PageOutput& output, ReportDefinition& report, PageFieldSource& fields);

  PrintError startOutputPage() override;
  PrintError endOutputPage() override;
  // Keeps the first: the run ends with it.
  void reportPageError(PrintError code) override;
  void markNewPage() override;
  PageArea* pageHeader() override { return header_.get(); }
  PageArea* pageFooter() override { return footer_.get(); }
  bool beginSpanning(PageArea* area, int16_t line, int16_t y, int16_t columnX, bool drawn, bool closedTop) override;
  void drawSpanning(int16_t y, int16_t newY, int16_t columnX, bool closing) override;

  // An area of the band, drawing on this output's surfaces; null for none.
  std::unique_ptr<SectionPageArea> makeArea(ReportSection* band);
  const PageParts& parts() const { return parts_; }
  const PageSurfaces& surfaces() const { return surfaces_; }
  PrintError pageError() const { return error_; }

 private:
  void drawSpanningBoxes(int16_t y, int16_t newY, int16_t columnX, bool closing);

  PageOutput& output_;
  ReportDefinition& report_;
  PageFieldSource& fields_;
  PageParts parts_;
  PageSurfaces surfaces_;
  plat::HDC boxes_ = 0;
  plat::HDC lines_ = 0;
  std::unique_ptr<SectionPageArea> header_;
  std::unique_ptr<SectionPageArea> footer_;
  // Where the spanning boxes and lines were last begun.
  ReportSection* spanBand_ = nullptr;
  TextLine* spanLine_ = nullptr;
  PrintError error_ = kPrintOk;
};
