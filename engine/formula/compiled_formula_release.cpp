/*
 * Keeps one releaser for compiled code and connects it to the formula definitions.
 * installCompiledCodeReleaser stores the function and sets the hook; releaseCompiledFormulaOf then
 * builds a short-lived evaluation context around the formula's field manager and passes both on.
 * With no releaser installed, the step returns without touching the formula.
 */
#include "engine/formula/compiled_formula_release.h"

#include "engine/formula/dictionary_evaluation_context.h"
#include "engine/formula/report_evaluation_context.h"
#include "engine/report/field_manager.h"
#include "engine/report/formula_field_definition_base.h"

namespace {

CompiledCodeReleaser installed = nullptr;

}  // namespace

void installCompiledCodeReleaser(CompiledCodeReleaser releaser) {
  installed = releaser;
  FormulaFieldDefinitionBase::setCompiledFormulaReleaser(releaser ? releaseCompiledFormulaOf : nullptr);
}

void releaseCompiledFormulaOf(FormulaFieldDefinitionBase& formula) {
  if (!installed) return;
  FieldManagerBase* manager = formula.getFieldManager();
  if (manager && manager->isReportFieldManager()) {
    ReportEvaluationContext context(static_cast<FieldManager*>(manager), nullptr, nullptr);
    installed(context, formula);
    return;
  }
  // A formula without a manager, or with one of another kind, gets a dictionary context over null.
  auto* dictionary = manager && manager->isDictionaryFieldManager() ? static_cast<DictFieldManagerInterface*>(manager)
                                                                    : nullptr;
  DictionaryEvaluationContext context(dictionary, nullptr);
  installed(context, formula);
}
