#pragma once
// An evaluator that notes the cell each evaluation stores, and a formula
// holding hand-assembled code, for the evaluator tests.
#include <string>

#include "engine/formula/runtime/formula_evaluator.h"
#include "engine/report/formula_field_definition_base.h"
#include "platform/kernel/memory.h"
#include "tests/formula/bytecode_assembler.h"
#include "tests/formula/cell_text.h"

namespace formulatest {

// Notes the cell each evaluation stores.
class RecordingEvaluator : public FormulaEvaluator {
 public:
  using FormulaEvaluator::FormulaEvaluator;
  int16_t storeResult(const ValueCell* cell, FormulaFieldDefinitionBase& formula) override {
    stored = cellText(cell);
    return FormulaEvaluator::storeResult(cell, formula);
  }
  std::string stored;
};

class Formula : public FormulaFieldDefinitionBase {
 public:
  explicit Formula(int16_t kind = kFormulaValue) : FormulaFieldDefinitionBase(nullptr, 0, kind) {}
  // The blocks are freed without their operand handles: the tests build
  // one piece of code into several blocks.
  ~Formula() override {
    plat::heapFree(getCode());
    FormulaFieldDefinitionBase::setCode(nullptr);
  }
  void setCode(const Code& code) {
    plat::heapFree(getCode());
    FormulaFieldDefinitionBase::setCode(noCode ? nullptr : code.block());
  }
  bool noCode = false;
};

}  // namespace formulatest
