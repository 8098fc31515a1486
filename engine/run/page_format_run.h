#pragma once
// The run of a report to the printer or the preview window: the report run
// whose formatting side lays the areas out on pages (page_layout.h) and
// draws them on the run's page output (page_format_output.h). The reading
// pass hands it the areas to format, record by record, through formatArea.
#include <cstdint>
#include <memory>

#include "engine/run/page_format_output.h"
#include "engine/run/page_layout.h"
#include "engine/run/report_run.h"
#include "engine/run/section_page_area.h"

class RecordBuffer;

class PageFormatRun : public ReportRun, private PageFieldSource {
 public:
  static constexpr plat::ClassId kClassId = 5763;

  PageFormatRun(PrintJobServices* job, ReportDefinition* report, int16_t destination, const PrintJobOptions* options);
  ~PageFormatRun() override;
  plat::ClassId isA() const override { return kClassId; }

  // The page's layers first (the output is made with them), then the
  // report run's opening, then the page layout over the output: 385 when
  // it cannot be made.
  PrintError open() override;
  void startFormatting() override {}
  // The grand total unless cancelled, then the last page with its footer.
  void endFormatting() override;
  // One area of the report (null: nothing); false ends the formatting.
  // The details of a cross-tab report are its cross-tab.
  bool formatArea(int16_t code, ReportSection* section) override;
  // The cross-tab band in place of the details: its print-time formulas,
  // and the rows of the current record's grid when it carries one.
  virtual bool formatCrossTab(ReportSection* section);

  // The number printed on the page being laid out; 1 before the layout.
  uint16_t pageNumber() const { return layout_ ? layout_->pageNumber() : 1; }
  uint16_t pageCount() const { return layout_ ? layout_->pageCount() : 1; }
  uint16_t currentPageNumber() override { return pageNumber(); }

 private:
  bool formatField(FieldValueComponent* field, FormattedValueParts& parts) override;
  // The areas print the current record (its persistent memo texts).
  RecordBuffer* printedRecord() override { return getCurrentRecord(); }
  MemoValueHolder* constantMemo(const FieldDefinition* field) override { return constantMemoHolderFor(field); }
  bool evaluatePrintTimeFormulas(Section* section) override;
  // A page failure of the output becomes the job's error.
  void reportPageError();
  PageLayoutSettings layoutSettings();

  std::unique_ptr<PageFormatOutput> pages_;
  std::unique_ptr<PageLayout> layout_;
};

// Registers the page run as what makeRun makes for the window and the
// printer.
void registerPageFormatRun();
