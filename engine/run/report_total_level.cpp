/*
 * Finds the grand total band through the controller and appends its summaries to the level's list,
 * or answers 0 when there is no report.
 */
#include "engine/run/report_total_level.h"

#include "engine/report/report_definition.h"
#include "engine/report/report_section.h"
#include "engine/run/group_controller.h"
#include "engine/run/section_summaries.h"

int16_t ReportTotalLevel::prepare(const PointerArray&) {
  ReportDefinition* report = controller_ ? controller_->getReport() : nullptr;
  if (!report) return 0;
  totalSection_ = report->getSectionByCode(kGrandTotalArea, 0);
  return collectSectionSummaries(totalSection_, summaryFields_);
}
