#pragma once
// Runs a formula's compiled code on the value stack and leaves the result
// in the formula, or answers the truth of a record or group selection. One
// evaluator serves every formula of a run: its stack, cells and text
// buffers are allocated once and recycled from evaluation to evaluation,
// and each evaluation starts with an empty stack and no message.
#include <cstdint>

#include "engine/formula/runtime/decoded_code.h"
#include "engine/formula/runtime/value_stack.h"
#include "engine/foundation/linked_object.h"

class EvaluationContext;
class FormulaFieldDefinitionBase;
class FormulaVariableTable;
struct FormulaErrorInfo;

class FormulaEvaluator : public LinkedObject {
 public:
  static constexpr plat::ClassId kClassId = 5471;

  // The context, variables and error record are not owned.
  FormulaEvaluator(EvaluationContext* context, FormulaVariableTable* variables, FormulaErrorInfo* errors)
      : stack_(errors), context_(context), variables_(variables), errors_(errors) {}
  ~FormulaEvaluator() override = default;
  FormulaEvaluator(const FormulaEvaluator&) = delete;
  FormulaEvaluator& operator=(const FormulaEvaluator&) = delete;

  plat::ClassId isA() const override { return kClassId; }

  // Allocates the zero-filled stack of 60 entries.
  virtual int16_t allocateStack();
  // Runs the formula's code and stores the result in it. A formula without
  // code gets no result and succeeds; a missing field value ends the run
  // with no result. 1 only when the run and the store succeeded and no
  // message was recorded.
  virtual int16_t evaluate(FormulaFieldDefinitionBase& formula);
  // Runs a selection formula. Without code the selection is true; a
  // missing field value makes it false. 0 when a message was recorded.
  virtual int16_t evaluateCondition(FormulaFieldDefinitionBase& formula, int16_t& truth);
  // The cell (null: none) as the formula's result value; an array leaves
  // the result as it was. 851 for a cell that no formula can give.
  virtual int16_t storeResult(const ValueCell* cell, FormulaFieldDefinitionBase& formula);

  ValueStack& stack() { return stack_; }
  EvaluationContext* context() const { return context_; }
  FormulaVariableTable* variables() const { return variables_; }
  FormulaErrorInfo* errorInfo() const { return errors_; }
  void recordError(uint16_t id, const char* extraText = nullptr) { stack_.recordError(id, extraText); }

 private:
  void resetErrors();
  // Executes the code to its end; on a missing value the stack is left as
  // the formula kind asks (one null entry, or a false boolean).
  bool runCode(const void* code, bool condition);

  ValueStack stack_;
  // The steps of the code blocks run so far, read once each.
  DecodedCodeCache decoded_;
  EvaluationContext* context_;
  FormulaVariableTable* variables_;
  FormulaErrorInfo* errors_;
};

// A new evaluator with its stack; null when either cannot be had.
FormulaEvaluator* createFormulaEvaluator(EvaluationContext* context, FormulaVariableTable* variables,
                                         FormulaErrorInfo* errors);
