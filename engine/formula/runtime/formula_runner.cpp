/*
 * Hands every evaluation to a single evaluator, built on first use and kept; when building it
 * fails, the next call tries again.
 */
#include "engine/formula/runtime/formula_runner.h"

#include "engine/formula/formula_error_info.h"

FormulaEvaluator* FormulaRunner::readyEvaluator(FormulaFieldDefinitionBase& formula) {
  // Set on each call, since the evaluator is reused and the record would otherwise still name the
  // previous formula.
  if (errors_) errors_->field = &formula;
  if (!evaluator_) evaluator_.reset(createFormulaEvaluator(context_, variables_, errors_));
  return evaluator_.get();
}

int16_t FormulaRunner::evaluate(FormulaFieldDefinitionBase& formula) {
  FormulaEvaluator* evaluator = readyEvaluator(formula);
  return evaluator ? evaluator->evaluate(formula) : 0;
}

int16_t FormulaRunner::evaluateCondition(FormulaFieldDefinitionBase& formula, int16_t& truth) {
  FormulaEvaluator* evaluator = readyEvaluator(formula);
  if (!evaluator) {
    truth = 0;
    return 0;
  }
  return evaluator->evaluateCondition(formula, truth);
}
