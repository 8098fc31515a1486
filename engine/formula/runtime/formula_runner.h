#pragma once
// What the report run and the formula fields of a dictionary keep to
// evaluate formulas: the context, the variables and the error record of the
// run, and the evaluator made at the first evaluation and kept for the run.
#include <cstdint>
#include <memory>

#include "engine/formula/runtime/formula_evaluator.h"
#include "engine/foundation/linked_object.h"

class FormulaRunner : public LinkedObject {
 public:
  static constexpr plat::ClassId kClassId = 5470;

  FormulaRunner(EvaluationContext* context, FormulaVariableTable* variables, FormulaErrorInfo* errors)
      : context_(context), variables_(variables), errors_(errors) {}
  ~FormulaRunner() override = default;
  FormulaRunner(const FormulaRunner&) = delete;
  FormulaRunner& operator=(const FormulaRunner&) = delete;

  plat::ClassId isA() const override { return kClassId; }

  // Notes the formula in the error record, makes the evaluator when there
  // is none yet, and evaluates; 0 when the evaluator cannot be made.
  virtual int16_t evaluate(FormulaFieldDefinitionBase& formula);
  virtual int16_t evaluateCondition(FormulaFieldDefinitionBase& formula, int16_t& truth);

  FormulaEvaluator* evaluator() const { return evaluator_.get(); }

 private:
  FormulaEvaluator* readyEvaluator(FormulaFieldDefinitionBase& formula);

  EvaluationContext* context_;
  FormulaVariableTable* variables_;
  std::unique_ptr<FormulaEvaluator> evaluator_;
  FormulaErrorInfo* errors_;
};
