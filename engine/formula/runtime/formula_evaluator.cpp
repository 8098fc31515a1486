#include "engine/formula/runtime/formula_evaluator.h"

#include <cstring>
#include <new>

#include "engine/formula/bytecode_format.h"
#include "engine/formula/formula_error_info.h"
#include "engine/formula/formula_messages.h"
#include "engine/formula/runtime/bytecode_interpreter.h"
#include "engine/foundation/field_value_type.h"
#include "engine/report/formula_field_definition_base.h"
#include "platform/kernel/memory.h"

FormulaEvaluator* createFormulaEvaluator(EvaluationContext* context, FormulaVariableTable* variables,
                                         FormulaErrorInfo* errors) {
  auto* evaluator = new (std::nothrow) FormulaEvaluator(context, variables, errors);
  if (evaluator && !evaluator->allocateStack()) {
    delete evaluator;
    return nullptr;
  }
  return evaluator;
}

int16_t FormulaEvaluator::allocateStack() { return stack_.allocate() ? 1 : 0; }

// The message and its extra text go; the text position is the compiler's.
void FormulaEvaluator::resetErrors() {
  if (!errors_) return;
  errors_->messageId = 0;
  if (errors_->extraText) errors_->setExtraText(nullptr);
}


inline bool FormulaEvaluator::runCode(const void* code, bool condition) {
  bool missing = false;
  const DecodedCode* decoded = decoded_.find(code);
  const bool ran = decoded ? runDecodedCode(*this, *decoded, missing)
                           : runBytecode(*this, codeBytes(code), codeCount(code), missing);
  if (!ran) return false;
  if (!missing) return true;
  stack_.clear();
  if (condition) return stack_.pushBoolean(0);
  stack_.setSingleNullEntry();
  return true;
}

int16_t FormulaEvaluator::evaluate(FormulaFieldDefinitionBase& formula) {
  if (!stack_.isAllocated()) return 0;
  const void* code = formula.getCode();
  resetErrors();
  stack_.clear();
  stack_.reset();
  int16_t result = 0;
  if (!code || runCode(code, false)) result = storeResult(stack_.top() >= 0 ? stack_.entry(0) : nullptr, formula);
  stack_.clear();
  return result && !stack_.hasError() ? 1 : 0;
}

int16_t FormulaEvaluator::evaluateCondition(FormulaFieldDefinitionBase& formula, int16_t& truth) {
  const void* code = formula.getCode();
  resetErrors();
  if (!code) {
    truth = 1;
    return 1;
  }
  if (!stack_.isAllocated()) {
    truth = 0;
    return 0;
  }
  stack_.clear();
  stack_.reset();
  const bool ran = runCode(code, true);
  truth = 0;
  if (ran) {
    const ValueCell* result = stack_.top() >= 0 ? stack_.entry(0) : nullptr;
    if (!result) {
      truth = 1;  // code that leaves no value
    } else if (result->kind == kCellBoolean) {
      truth = result->isTrue() ? 1 : 0;
    } else {
      stack_.recordError(kMsgFormulaCodeError);
    }
  }
  stack_.clear();
  if (stack_.hasError()) return 0;
  return ran ? 1 : 0;
}

namespace {

// The bytes of a result value of the cell's kind; 0 for a kind that cannot
// be stored.
size_t resultSize(int16_t kind) {
  switch (kind) {
    case kCellNumber:
    case kCellCurrency:
      return sizeof(double);
    case kCellBoolean:
      return sizeof(int16_t);
    case kCellDate:
      return sizeof(int32_t);
    case kCellString:
      return kCellTextSize;
    default:
      return 0;
  }
}

// Result buffers are made with room for any result, so that one made for
// a number can later hold a text; a buffer is reused only while the
// formula's value type is the one of the result, so that a shorter buffer
// made elsewhere for another type is never overrun.
constexpr size_t kResultBufferSize = kCellTextSize;

}  // namespace

int16_t FormulaEvaluator::storeResult(const ValueCell* cell, FormulaFieldDefinitionBase& formula) {
  void* buffer = formula.getValueBuffer();
  if (!cell) {
    plat::heapFree(buffer);
    formula.setValueBuffer(nullptr);
    return 1;
  }
  if (cell->kind == kCellArray) return 1;
  const size_t size = resultSize(cell->kind);
  if (size == 0) {
    stack_.recordError(kMsgFormulaCodeError);
    return 0;
  }
  const int16_t type = formula.getValueType();
  const bool sameType = type == fieldValueTypeOfCell(cell->kind) || (isNumericCellKind(cell->kind) && (type == kValueNumber || type == kValueCurrency));
  if (buffer && !sameType) {
    plat::heapFree(buffer);
    formula.setValueBuffer(nullptr);
    buffer = nullptr;
  }
  if (!buffer) buffer = plat::heapAlloc(kResultBufferSize);
  if (!buffer) return 0;
  switch (cell->kind) {
    case kCellString: {
      const size_t length = strnlen(cell->text.buffer, kMaxCellTextLength);
      std::memcpy(buffer, cell->text.buffer, length);
      static_cast<char*>(buffer)[length] = 0;
      break;
    }
    case kCellBoolean:
      std::memcpy(buffer, &cell->boolean, size);
      break;
    case kCellDate:
      std::memcpy(buffer, &cell->date, size);
      break;
    default:
      std::memcpy(buffer, &cell->number, size);
      break;
  }
  formula.setValueBuffer(buffer);
  return 1;
}
