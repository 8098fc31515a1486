/*
 * Passes the requests made through the evaluation context interface on to three objects. Field
 * lookups and formula enumeration go to the field manager, sections and groups to the report
 * definition, registrations and record values to the run. The date and boolean condition lookups
 * need none of them.
 */
#include "engine/formula/report_evaluation_context.h"

#include "engine/formula/run_services.h"
#include "engine/report/field_manager.h"
#include "engine/report/group_condition_names.h"
#include "engine/report/report_definition.h"

ReportEvaluationContext::ReportEvaluationContext(FieldManager* manager, ReportDefinition* report,
                                                 ReportRunServices* run)
    : manager_(manager), report_(report), run_(run) {
  // At most one of these two fallbacks acts; with both pointers null, neither does and both stay
  // null.
  if (!report_ && manager_) report_ = manager_->getReportDefinition();
  if (!manager_ && report_) manager_ = report_->getFieldManager();
  // Given a run, the interpreter's askFieldValue calls it directly, bypassing the three getters
  // below. Its askRun repeats their clearing of value and their 1 or 0 result, so change them
  // together.
  valueRun_ = run_;
}

int16_t ReportEvaluationContext::forEachFormula(FieldCallback callback, void* argument) {
  if (!manager_) return 0;
  return manager_->forEachFormula(callback, argument) ? 1 : 0;
}

FieldDefinition* ReportEvaluationContext::findField(const char* name) {
  return manager_ ? manager_->findField(name) : nullptr;
}

FieldDefinition* ReportEvaluationContext::makeSummaryField(ReportSection* section, FieldDefinition* summarized,
                                                           int16_t grandTotal, int16_t operation) {
  return manager_ ? manager_->getSummaryField(section, summarized, grandTotal, operation) : nullptr;
}

FieldDefinition* ReportEvaluationContext::makeSpecialField(int16_t kind) {
  return manager_ ? manager_->getSpecialField(kind) : nullptr;
}

ReportSection* ReportEvaluationContext::findSection(int16_t areaCode, int16_t index) {
  return report_ ? report_->getSectionByCode(areaCode, index) : nullptr;
}

// Hands back only the header of the matching group; without a match, section keeps the caller's
// value.
int16_t ReportEvaluationContext::findSubtotalSection(const GroupSpec& spec, ReportSection*& section, int16_t flag) {
  if (!report_) return 0;
  ReportSection* header = nullptr;
  ReportSection* footer = nullptr;
  if (!report_->findGroupMatching(spec, header, footer, flag != 0)) return 0;
  section = header;
  return 1;
}

int16_t ReportEvaluationContext::lookupDateCondition(const char* text, int16_t& code) {
  return parseDateCondition(text, code) ? 1 : 0;
}

int16_t ReportEvaluationContext::lookupBooleanCondition(const char* text, int16_t& code) {
  return parseBooleanCondition(text, code) ? 1 : 0;
}

void ReportEvaluationContext::addSummaryToRun(SummaryFieldDefinition* summary) {
  if (run_) run_->addSummaryField(summary);
}

void ReportEvaluationContext::addFormulaToRun(FormulaFieldDefinitionBase* formula) {
  if (run_) run_->addUsedField(formula);
}

// The interpreter takes 0 as a failed evaluation, but 1 with a null value as a missing field
// value. Clearing value first keeps a stale pointer from passing for a result.
int16_t ReportEvaluationContext::getPreviousValue(FieldDefinition* field, const void*& value) {
  value = nullptr;
  return run_ && run_->getPreviousFieldValue(field, value) ? 1 : 0;
}

int16_t ReportEvaluationContext::getCurrentValue(FieldDefinition* field, const void*& value) {
  value = nullptr;
  return run_ && run_->getFieldValue(field, value) ? 1 : 0;
}

int16_t ReportEvaluationContext::getNextValue(FieldDefinition* field, const void*& value) {
  value = nullptr;
  return run_ && run_->getNextFieldValue(field, value) ? 1 : 0;
}
