/*
 * Prepares the level of one group by finding its two bands, copying its group setting and
 * gathering the summaries to total. These come from the header, the footer and the group sort
 * fields, in that order. The area pair is not kept but asked of the controller's current run at
 * each call, so it follows a rebind.
 */
#include "engine/run/group_break_level.h"

#include "engine/report/report_definition.h"
#include "engine/report/report_section.h"
#include "engine/report/sort_field.h"
#include "engine/report/summary_field_definition.h"
#include "engine/run/group_controller.h"
#include "engine/run/grouping_run.h"
#include "engine/run/section_summaries.h"

int16_t GroupBreakLevel::prepare(const PointerArray& groupSortFields) {
  ReportDefinition* report = controller_ ? controller_->getReport() : nullptr;
  if (!report || !report->getNthGroup(groupIndex_, headerSection_, footerSection_)) return 0;
  if (!headerSection_ || !footerSection_) return 0;
  const GroupSpec* spec = headerSection_->getGroupSpec();
  spec_ = spec ? *spec : GroupSpec{};

  // The header must be collected before the footer: growth of the list at this point is what tells
  // that the header has a summary.
  uint16_t before = summaryFields_.count();
  collectSectionSummaries(headerSection_, summaryFields_);
  // A header shows totals before its group's records have been read.
  if (summaryFields_.count() > before) controller_->setNeedsPrePass();
  collectSectionSummaries(footerSection_, summaryFields_);

  takeGroupSortFields(groupSortFields);
  // Counted after the group sort fields are taken, since these can bring summaries too.
  hasSummaries_ = summaryFields_.count() > 0 ? 1 : 0;
  return 1;
}

GroupAreaPair* GroupBreakLevel::getAreaPair() const {
  GroupingRun* run = controller_ ? controller_->getRun() : nullptr;
  return run ? run->getGroupAreaPair(groupIndex_) : nullptr;
}

void GroupBreakLevel::takeGroupSortFields(const PointerArray& groupSortFields) {
  for (uint16_t i = 0; i < groupSortFields.count(); ++i) {
    auto* sortField = static_cast<SortField*>(groupSortFields.at(i));
    FieldDefinition* field = sortField ? sortField->getField() : nullptr;
    if (!field || !field->isSummaryField()) continue;
    auto* summary = static_cast<SummaryFieldDefinition*>(field);
    if (summary->getSection() != headerSection_ && summary->getSection() != footerSection_) continue;
    // Only the pointer is kept; the entry belongs to the controller, which passes in its own
    // copies.
    groupSortFields_.add(sortField);
    addSummaryField(summary);
  }
}
