#pragma once
// How a run of code ends, as one text: "ok" or "fail", "missing" for a
// missing value, the message id and the stack left. The code runs on the
// evaluator's stack, from an empty one, either as its decoded steps or as
// its instructions one by one, so that tests can hold the two side by side.
#include <memory>
#include <string>

#include "engine/formula/formula_error_info.h"
#include "engine/formula/runtime/bytecode_interpreter.h"
#include "engine/formula/runtime/decoded_code.h"
#include "engine/formula/runtime/formula_evaluator.h"
#include "tests/formula/cell_text.h"

namespace formulatest {

inline std::string runOutcome(FormulaEvaluator& evaluator, FormulaErrorInfo& errors, const uint8_t* code,
                              uint16_t count, bool decoded) {
  ValueStack& stack = evaluator.stack();
  stack.clear();
  errors.messageId = 0;
  bool missing = false;
  bool ok = false;
  if (decoded) {
    std::unique_ptr<DecodedCode> steps(DecodedCode::decode(code, count));
    if (!steps) return "no steps";
    ok = runDecodedCode(evaluator, *steps, missing);
  } else {
    ok = runBytecode(evaluator, code, count, missing);
  }
  std::string end = std::string(ok ? "ok" : "fail") + (missing ? " missing" : "") + " e" +
                    std::to_string(errors.messageId) + " depth " + std::to_string(stack.depth());
  for (int i = 0; i < stack.depth(); ++i) end += " " + cellText(stack.entry(i));
  stack.clear();
  return end;
}

}  // namespace formulatest
