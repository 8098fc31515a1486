/*
 * Drives a print run from the opened report to its last page. open() plans the page's parts, lets
 * the base class open, then builds pages_ over the output and layout_ over pages_. formatArea
 * wraps a section in a page area and passes it to layout_, while field texts and print-time
 * formulas are answered by this run. Output failures are kept in pages_ and copied to the job when
 * formatting stops. The factory at the end is registered as the page run maker and hands out only
 * runs that opened.
 */
#include "engine/run/page_format_run.h"

#include <new>

#include "engine/report/field_definition.h"
#include "engine/report/lines/field_value_component.h"
#include "engine/report/placed/field_in_report.h"
#include "engine/report/report_definition.h"
#include "engine/report/report_section.h"
#include "engine/report/sections/detail_section.h"
#include "engine/run/crosstab_page_area.h"
#include "engine/run/job_run.h"
#include "engine/run/print_job_services.h"
#include "engine/run/record_buffer.h"

PageFormatRun::PageFormatRun(PrintJobServices* job, ReportDefinition* report, int16_t destination,
                             const PrintJobOptions* options)
    : ReportRun(job, report, destination, options) {}

// layout_ keeps a reference to *pages_; being declared after it, it is destroyed first, so keep
// that order of the members.
PageFormatRun::~PageFormatRun() = default;

PageLayoutSettings PageFormatRun::layoutSettings() {
  PageLayoutSettings settings;
  settings.printableWidth = printableWidth();
  settings.printableHeight = printableHeight();
  ReportSection* footer = report()->getSectionByCode(kPageFooterArea, 0);
  // Without a page footer the height is 0, and the layout uses the whole printable height.
  settings.footerHeight = footer != nullptr ? footer->getHeight(kPrinterDevice) : 0;
  settings.firstPage = printOptions().firstPage;
  settings.lastPage = printOptions().lastPage;
  settings.detailCopies = printOptions().detailCopies;
  settings.reportKind = report()->getReportKind();
  if (auto* details = dynamic_cast<DetailSection*>(report()->getSectionByCode(kDetailsArea, 0))) {
    details->getColumnLayout(settings.columns);
  }
  return settings;
}

PrintError PageFormatRun::open() {
  // A job whose report did not load has nothing to lay out.
  if (report() == nullptr) return kPrintInternalError;
  const PageParts parts = planPageParts(*report());
  setPageParts(parts.onDisk ? 1 : 0, parts.count);
  if (PrintError code = ReportRun::open()) return code;
  if (output() == nullptr) return kPrintNotEnoughMemory;
  pages_ = std::unique_ptr<PageFormatOutput>(new (std::nothrow) PageFormatOutput(*output(), *report(), *this));
  if (!pages_) return kPrintNotEnoughMemory;
  layout_ = std::unique_ptr<PageLayout>(new (std::nothrow) PageLayout(*pages_, layoutSettings()));
  return layout_ ? kPrintOk : kPrintNotEnoughMemory;
}

void PageFormatRun::reportPageError() {
  // pages_ is null when open() ended early; kPrintOk leaves the job's error as it was, so calling
  // this without a failure changes nothing.
  const PrintError code = pages_ ? pages_->pageError() : kPrintOk;
  if (code != kPrintOk && job() != nullptr) job()->setErrorCode(mapErrorCode(code));
}

bool PageFormatRun::formatArea(int16_t code, ReportSection* section) {
  if (!layout_) return false;
  if (code == kDetailsArea && report()->getReportKind() == kCrossTabReport) return formatCrossTab(section);
  std::unique_ptr<SectionPageArea> area = pages_->makeArea(section);
  const bool goesOn = layout_->formatArea(code, area.get());
  // False can also mean that the last page of the range is done, which is no error;
  // reportPageError tells the two apart by the code kept in pages_.
  if (!goesOn) reportPageError();
  return goesOn;
}

bool PageFormatRun::formatCrossTab(ReportSection* section) {
  // The range is tested here because the formulas-only path below does not reach
  // layout_->formatArea, which makes the same test.
  if (!layout_ || layout_->isBeyondLastPage()) return false;
  if (section == nullptr) return true;
  RecordBuffer* current = getCurrentRecord();
  CrossTabGrid* grid = current != nullptr ? current->getCrossTabResult() : nullptr;
  // The records before the one that carries the grid print nothing of the
  // band; its formulas still see each of them.
  if (grid == nullptr) return evaluatePrintTimeFormulas(section);
  CrossTabPageArea area(*grid, *section, *this, pages_->surfaces());
  const bool goesOn = layout_->formatArea(kDetailsArea, &area);
  if (!goesOn) reportPageError();
  return goesOn;
}

void PageFormatRun::endFormatting() {
  if (!layout_) return;
  std::unique_ptr<SectionPageArea> total = pages_->makeArea(report()->getSectionByCode(kGrandTotalArea, 0));
  // The result is ignored, since ending the last page of the range also gives false;
  // reportPageError picks out a real failure by its code.
  layout_->endFormatting(total.get(), isCancelFlagSet());
  reportPageError();
}

bool PageFormatRun::formatField(FieldValueComponent* field, FormattedValueParts& parts) {
  auto* placed = dynamic_cast<FieldInReport*>(field);
  FieldDefinition* definition = field->getFieldDefinition();
  const void* value = nullptr;
  // The tests run left to right, so a value is asked for only with a definition in hand; a 0 from
  // getFieldValue counts as nothing to print.
  if (placed == nullptr || definition == nullptr || getFieldValue(definition, value) == 0) return false;
  return formatFieldText(placed, value, parts);
}

// An area's print-time formulas are evaluated when the layout places the
// area, so that they see the page it prints on.
bool PageFormatRun::evaluatePrintTimeFormulas(Section* section) {
  return ReportRun::evaluatePrintTimeFormulas(sectionFormulas(dynamic_cast<ReportSection*>(section)));
}

namespace {

JobRun* makePageFormatRun(PrintJobServices& job, ReportDefinition* report, int16_t destination,
                          const PrintJobOptions& options) {
  // The printer is the page output this engine makes; the preview window
  // has none yet.
  if (destination != kRunToPrinter) {
    job.setErrorCode(mapPrintError(kPrintNotImplemented));
    return nullptr;
  }
  auto* run = new (std::nothrow) PageFormatRun(&job, report, destination, &options);
  if (run == nullptr) {
    job.setErrorCode(mapPrintError(kPrintNotEnoughMemory));
    return nullptr;
  }
  if (PrintError code = run->open()) {
    // The run itself maps the error, so this has to come before the delete.
    job.setErrorCode(run->mapErrorCode(code));
    delete run;
    return nullptr;
  }
  return run;
}

}  // namespace

void registerPageFormatRun() { registerPageRunMaker(&makePageFormatRun); }
