#pragma once
// The context of a report's formulas: its field manager, its report
// definition and, while a job runs, the report run. Without a run every
// value request answers no value and the run calls do nothing.
#include "engine/formula/evaluation_context.h"

class FieldManager;
class ReportDefinition;
class ReportRunServices;

class ReportEvaluationContext : public EvaluationContext {
 public:
  static constexpr plat::ClassId kClassId = 5535;

  // A missing report definition comes from the field manager, a missing
  // field manager from the report definition.
  ReportEvaluationContext(FieldManager* manager, ReportDefinition* report, ReportRunServices* run);
  plat::ClassId isA() const override { return kClassId; }

  int16_t forEachFormula(FieldCallback callback, void* argument) override;
  FieldDefinition* findField(const char* name) override;
  FieldDefinition* makeSummaryField(ReportSection* section, FieldDefinition* summarized, int16_t grandTotal,
                                    int16_t operation) override;
  FieldDefinition* makeSpecialField(int16_t kind) override;
  ReportSection* findSection(int16_t areaCode, int16_t index) override;
  int16_t findSubtotalSection(const GroupSpec& spec, ReportSection*& section, int16_t flag) override;
  int16_t lookupDateCondition(const char* text, int16_t& code) override;
  int16_t lookupBooleanCondition(const char* text, int16_t& code) override;
  void addSummaryToRun(SummaryFieldDefinition* summary) override;
  void addFormulaToRun(FormulaFieldDefinitionBase* formula) override;
  // Final: the evaluator may ask the run directly (valueRun), which holds
  // only while these forward to it unchanged.
  int16_t getPreviousValue(FieldDefinition* field, const void*& value) final;
  int16_t getCurrentValue(FieldDefinition* field, const void*& value) final;
  int16_t getNextValue(FieldDefinition* field, const void*& value) final;

  FieldManager* getFieldManager() const { return manager_; }
  ReportDefinition* getReportDefinition() const { return report_; }
  ReportRunServices* getRun() const { return run_; }

 private:
  FieldManager* manager_;
  ReportDefinition* report_;
  ReportRunServices* run_;
};
