#include "engine/formula/runtime/bytecode_interpreter.h"

#include <cstring>
#include <string_view>

#include "engine/formula/functions/builtin_functions.h"
#include "engine/formula/runtime/decoded_code.h"
#include "engine/formula/bytecode_format.h"
#include "engine/formula/evaluation_context.h"
#include "engine/formula/runtime/formula_evaluator.h"
#include "engine/formula/functions/library_function_calls.h"
#include "engine/formula/formula_messages.h"
#include "engine/formula/runtime/formula_variable.h"
#include "engine/formula/opcodes.h"
#include "engine/formula/runtime/operators.h"
#include "engine/formula/runtime/popped_cells.h"
#include "engine/formula/run_services.h"
#include "engine/foundation/field_value_type.h"
#include "engine/report/field_definition.h"
#include "platform/kernel/memory.h"

namespace {

// The length of each instruction with a fixed-size operand, from the one
// opcode table, looked up once: 0 for bytes that are no opcode, 0xff for
// the string constant, whose length is its text's.
constexpr uint8_t kNoOpcode = 0;
constexpr uint8_t kTextOperand = 0xff;

struct InstructionLengths {
  uint8_t length[256] = {};
  InstructionLengths() {
    for (unsigned op = 0; op < 256; ++op) {
      const OpcodeInfo* info = opcodeInfo(static_cast<uint8_t>(op));
      if (!info) continue;
      length[op] = info->operand == OperandKind::Text
                       ? kTextOperand
                       : static_cast<uint8_t>(1 + fixedOperandSize(info->operand));
    }
  }
};

// Made once at start-up from the constant opcode table, so that no lookup
// pays for a guard.
const InstructionLengths kLengths;

// Only for pc < count.
inline uint16_t lengthAt(const uint8_t* code, uint16_t count, uint16_t pc) {
  const uint8_t length = kLengths.length[code[pc]];
  // A fixed length (1 to 254), the common case, takes one test and the
  // bounds check.
  if (static_cast<uint8_t>(length - 1) < kTextOperand - 1) return uint32_t(pc) + length <= count ? length : 0;
  if (length == kNoOpcode) return 0;
  // The opcode, the characters and their NUL, which must come before the
  // end of the code.
  const void* nul = std::memchr(code + pc + 1, 0, count - pc - 1u);
  return nul ? static_cast<uint16_t>(static_cast<const uint8_t*>(nul) - (code + pc) + 1) : 0;
}

bool codeError(ValueStack& stack) {
  stack.recordError(kMsgFormulaCodeError);
  return false;
}

template <typename T>
T readValue(const void* at) {
  T value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

// A numeric field value in the scale of the cells (integers times 100);
// false for a field of another type.
inline bool numericFieldValue(int16_t type, const void* value, double& number) {
  switch (type) {
    case kValueInt8:
      number = readValue<int8_t>(value) * 100.0;
      return true;
    case kValueUInt8:
      number = readValue<uint8_t>(value) * 100.0;
      return true;
    case kValueInt16:
      number = readValue<int16_t>(value) * 100.0;
      return true;
    case kValueUInt16:
      number = readValue<uint16_t>(value) * 100.0;
      return true;
    case kValueInt32:
      number = readValue<int32_t>(value) * 100.0;
      return true;
    case kValueUInt32:
      number = readValue<uint32_t>(value) * 100.0;
      return true;
    case kValueNumber:
    case kValueCurrency:
      number = readValue<double>(value);
      return true;
    default:
      return false;
  }
}

// The width of a string field's cell: its value size, 1 to 255.
size_t stringFieldWidth(const FieldDefinition& field) {
  size_t width = field.getValueSize();
  if (width > kCellTextSize) width = kCellTextSize;
  return width == 0 ? 1 : width;
}

// The text of a string field's value, as its cell would hold it.
std::string_view stringFieldText(const FieldDefinition& field, const void* value) {
  const char* text = static_cast<const char*>(value);
  return std::string_view(text, strnlen(text, stringFieldWidth(field) - 1));
}

// A field value as the cell of its FieldValueType: integers and numbers
// become numbers, then currency, booleans, dates, and strings with the
// field's size (at most 255) as their width.
bool pushFieldValue(ValueStack& stack, FieldDefinition& field, const void* value) {
  const int16_t type = field.getValueType();
  double number = 0;
  if (numericFieldValue(type, value, number))
    return type == kValueCurrency ? stack.pushCurrency(number) : stack.pushNumber(number);
  switch (type) {
    case kValueBoolean:
      return stack.pushBoolean(readValue<int16_t>(value));
    case kValueDate:
      return stack.pushDate(readValue<int32_t>(value));
    case kValueString: {
      const size_t width = stringFieldWidth(field);
      const std::string_view text = stringFieldText(field, value);
      ValueCell* cell = stack.allocateCell(kCellString, static_cast<int>(width));
      if (!cell) return false;
      std::memcpy(cell->text.buffer, text.data(), text.size());
      cell->text.buffer[text.size()] = 0;
      cell->text.width = static_cast<uint16_t>(width);
      return stack.pushCell(cell);
    }
    default:
      return codeError(stack);
  }
}

// The current record's value is the one asked for most, so it is tested
// first.
bool isCurrentRead(uint8_t opcode) { return opcode == kOpField || opcode == kOpIsNull; }
bool isPreviousRead(uint8_t opcode) { return opcode == kOpPreviousField || opcode == kOpPreviousIsNull; }

int16_t askContext(EvaluationContext& context, uint8_t opcode, FieldDefinition* field, const void*& value) {
  if (isCurrentRead(opcode)) return context.getCurrentValue(field, value);
  if (isPreviousRead(opcode)) return context.getPreviousValue(field, value);
  return context.getNextValue(field, value);
}

// The same answers as the report context gives, straight from its run.
int16_t askRun(ReportRunServices& run, uint8_t opcode, FieldDefinition* field, const void*& value) {
  value = nullptr;
  if (isCurrentRead(opcode)) return run.getFieldValue(field, value) ? 1 : 0;
  if (isPreviousRead(opcode)) return run.getPreviousFieldValue(field, value) ? 1 : 0;
  return run.getNextFieldValue(field, value) ? 1 : 0;
}

// The value the opcode reads of the field: from the report's run when the
// context forwards to it unchanged, else from the context.
int16_t askFieldValue(EvaluationContext& context, uint8_t opcode, FieldDefinition* field, const void*& value) {
  if (ReportRunServices* run = context.valueRun()) return askRun(*run, opcode, field, value);
  return askContext(context, opcode, field, value);
}

// Opcodes 9-11 and 15-17: the field's previous, current or next value, or
// whether it is none.
bool readField(FormulaEvaluator& evaluator, uint8_t opcode, const uint8_t* operand, bool& missing) {
  ValueStack& stack = evaluator.stack();
  FieldDefinition* field = codeFieldOperand(readCodeLong(operand));
  EvaluationContext* context = evaluator.context();
  if (!field) return codeError(stack);
  if (!context) return false;
  const void* value = nullptr;
  // The context could not answer: the evaluation fails without a message.
  if (!askFieldValue(*context, opcode, field, value)) return false;
  if (opcode >= kOpPreviousIsNull) return stack.pushBoolean(value ? 0 : 1);
  if (!value) {
    missing = true;
    return true;
  }
  return pushFieldValue(stack, *field, value);
}

FormulaVariable* referencedVariable(const ValueCell* cell) {
  return cell && cell->kind == kCellReference ? cell->reference : nullptr;
}

// Opcode 13: the variable gets a fresh copy of the value, which stays on
// the stack as the result.
bool storeVariable(ValueStack& stack) {
  if (stack.depth() < 2) return codeError(stack);
  PoppedCells operands(stack, 2);
  FormulaVariable* variable = referencedVariable(operands[0]);
  const ValueCell* value = operands[1];
  if (!variable) return operands.fail(kMsgFormulaCodeError);
  const void* source = nullptr;
  size_t size = 0;
  switch (variable->getType()) {
    case kFormulaNumber:
    case kFormulaCurrency:
      if (!isNumericCellKind(value->kind)) return operands.fail(kMsgFormulaCodeError);
      source = &value->number;
      size = sizeof(double);
      break;
    case kFormulaBoolean:
      if (value->kind != kCellBoolean) return operands.fail(kMsgFormulaCodeError);
      source = &value->boolean;
      size = sizeof(int16_t);
      break;
    case kFormulaDate:
      if (value->kind != kCellDate) return operands.fail(kMsgFormulaCodeError);
      source = &value->date;
      size = sizeof(int32_t);
      break;
    case kFormulaString:
      if (value->kind != kCellString) return operands.fail(kMsgFormulaCodeError);
      source = value->text.buffer;
      size = value->textLength() + 1;
      break;
    default:
      return operands.fail(kMsgFormulaCodeError);
  }
  void* copy = plat::heapAlloc(size);
  if (!copy) return operands.fail(0);
  std::memcpy(copy, source, size);
  variable->setValue(copy);
  return operands.pushBack(1);
}

// Opcode 14: the variable's value, or its type's default before the first
// assignment.
bool fetchVariable(ValueStack& stack) {
  if (stack.depth() < 1) return codeError(stack);
  PoppedCells operands(stack, 1);
  FormulaVariable* variable = referencedVariable(operands[0]);
  if (!variable) return operands.fail(kMsgFormulaCodeError);
  operands.release();
  switch (variable->getType()) {
    case kFormulaNumber:
      return stack.pushNumber(variable->numberValue());
    case kFormulaCurrency:
      return stack.pushCurrency(variable->numberValue());
    case kFormulaBoolean:
      return stack.pushBoolean(variable->booleanValue());
    case kFormulaDate:
      return stack.pushDate(variable->dateValue());
    case kFormulaString:
      return stack.pushString(variable->stringValue());
    default:
      return codeError(stack);
  }
}

bool pushRangeOf(ValueStack& stack, int16_t kind, int32_t low, int32_t high) {
  ValueCell* a = stack.allocateCell(kind);
  ValueCell* b = stack.allocateCell(kind);
  // A day number and a long integer share the same 32 bits of the cell.
  if (a) a->longValue = low;
  if (b) b->longValue = high;
  return stack.pushRange(a, b);
}

bool callFunction(FormulaEvaluator& evaluator, const uint8_t* operand) {
  const uint8_t id = operand[0];
  const uint8_t argumentCount = operand[1];
  if (id == kFnUserFunction) {
    // The run's evaluation context is the job id the libraries see.
    return callUserFunctionOnStack(evaluator.stack(), argumentCount, operand[2],
                                   reinterpret_cast<uintptr_t>(evaluator.context()));
  }
  return callBuiltinFunction(evaluator.stack(), id, argumentCount);
}

bool jumpIfFalse(ValueStack& stack, const uint8_t* operand, uint16_t& pc) {
  ValueCell* condition = stack.pop();
  if (!condition || condition->kind != kCellBoolean) {
    stack.freeCell(condition);
    return codeError(stack);
  }
  if (!condition->isTrue()) pc = readCodeWord(operand);
  stack.freeCell(condition);
  return true;
}

// One instruction at pc < count, inlined into both the single step and the
// run loop.
inline bool step(FormulaEvaluator& evaluator, const uint8_t* code, uint16_t count, uint16_t& pc, bool& missing) {
  ValueStack& stack = evaluator.stack();
  const uint16_t length = lengthAt(code, count, pc);
  if (length == 0) return codeError(stack);
  const uint8_t opcode = code[pc];
  const uint8_t* operand = code + pc + 1;
  pc = static_cast<uint16_t>(pc + length);

  switch (opcode) {
    case kOpEnd:
      return true;
    case kOpVariable: {
      FormulaVariable* variable = codeVariableOperand(readCodeLong(operand));
      return variable ? stack.pushReference(variable) : codeError(stack);
    }
    case kOpNumber:
      return stack.pushNumber(readCodeDouble(operand));
    case kOpInteger:
      return stack.pushLong(static_cast<int32_t>(readCodeLong(operand)));
    case kOpBoolean:
      return stack.pushBoolean(operand[0]);
    case kOpDate:
      return stack.pushDate(static_cast<int32_t>(readCodeLong(operand)));
    case kOpString:
      return stack.pushText(reinterpret_cast<const char*>(operand), length - 2u);
    case kOpIntegerRange:
    case kOpDateRange:
      return pushRangeOf(stack, opcode == kOpDateRange ? kCellDate : kCellLong,
                         static_cast<int32_t>(readCodeLong(operand)), static_cast<int32_t>(readCodeLong(operand + 4)));
    case kOpPreviousField:
    case kOpField:
    case kOpNextField:
    case kOpPreviousIsNull:
    case kOpIsNull:
    case kOpNextIsNull:
      return readField(evaluator, opcode, operand, missing);
    case kOpDiscard:
      if (stack.depth() < 1) return codeError(stack);
      stack.freeCell(stack.pop());
      return true;
    case kOpStore:
      return storeVariable(stack);
    case kOpFetch:
      return fetchVariable(stack);
    case kOpToCurrency:
    case kOpRangeToCurrency:
    case kOpArrayToCurrency:
      return convertToCurrency(stack, opcode);
    case kOpNegateNumber:
    case kOpNegateCurrency:
      return negateTop(stack, opcode);
    case kOpMakeRange:
      // A range made only to test a number against it is never built.
      if (pc < count && (code[pc] == kOpInNumberRange || code[pc] == kOpInNumberRange + 1) &&
          numberInNewRange(stack)) {
        ++pc;
        return true;
      }
      return makeRange(stack);
    case kOpNot:
      return applyNot(stack);
    case kOpCall:
      return callFunction(evaluator, operand);
    case kOpStringIndex:
    case kOpStringSlice:
    case kOpArrayIndex:
    case kOpArraySlice:
      return applySubscript(stack, opcode);
    case kOpMakeArray:
      return stack.pushArray(operand[0]);
    case kOpJumpIfFalse:
      return jumpIfFalse(stack, operand, pc);
    case kOpJump:
      pc = readCodeWord(operand);
      return true;
    default:
      break;
  }
  if (opcode >= kOpAddNumber && opcode < kOpEqualNumber) return applyArithmetic(stack, opcode);
  if (opcode >= kOpEqualNumber && opcode < kOpStringInString) return applyComparison(stack, opcode);
  if (opcode >= kOpStringInString && opcode < kOpMakeRange) return applyMembership(stack, opcode);
  return codeError(stack);
}

// Whether a string field's value, as its cell of `width` would hold it,
// equals a text without trailing blanks by the comparison of strings: the
// field's own trailing blanks do not count, and equal texts are equal
// bytes. Reads the value no further than its end or the cell's room.
bool fieldTextEquals(const char* value, size_t width, std::string_view text) {
  const size_t limit = width - 1;
  if (text.size() > limit) return false;
  size_t i = 0;
  // The text holds no NUL, so the value's end is a difference.
  for (; i < text.size(); ++i) {
    if (value[i] != text[i]) return false;
  }
  for (; i < limit && value[i] != 0; ++i) {
    if (value[i] != ' ') return false;
  }
  return true;
}

// Where the run goes with the truth of a test step: to the target its
// conditional jump chooses, or on with the truth pushed.
bool takeTruth(ValueStack& stack, const DecodedStep& test, int16_t truth, uint16_t& pc) {
  if (test.jumps) {
    pc = truth != 0 ? test.whenTrue : test.whenFalse;
    return true;
  }
  pc = test.next;
  return stack.pushBoolean(truth);
}

// A field of the current record tested against constants. `ran` is false,
// with nothing done, when the interpreter must run the instructions: an
// operand it cannot resolve, a field of another type than the test's, a
// stack without room for the cells they push.
bool runFieldTest(FormulaEvaluator& evaluator, const DecodedStep& test, const uint8_t* code, uint16_t& pc,
                  bool& missing, bool& ran) {
  ran = false;
  ValueStack& stack = evaluator.stack();
  FieldDefinition* field = codeFieldOperand(test.field);
  EvaluationContext* context = evaluator.context();
  if (!field || !context || !stack.hasRoomFor(test.cells)) return true;
  const int16_t type = field->getValueType();
  const bool text = test.kind == StepKind::kFieldVsText;
  if (text ? type != kValueString : !isNumericValueType(type)) return true;
  ran = true;
  const void* value = nullptr;
  if (!askFieldValue(*context, kOpField, field, value)) return false;
  if (!value) {
    missing = true;
    return true;
  }
  bool truth = false;
  if (text) {
    const std::string_view constant(reinterpret_cast<const char*>(code + test.textAt), test.textLength);
    if (test.relation == kRelationEqual) {
      truth = fieldTextEquals(static_cast<const char*>(value), stringFieldWidth(*field), constant);
    } else {
      compareTexts(stringFieldText(*field, value), test.relation, constant, truth);
    }
  } else {
    double number = 0;
    numericFieldValue(type, value, number);
    truth = test.kind == StepKind::kFieldVsNumber ? relationOfNumbers(number, test.relation, test.first)
                                                  : numberWithinBounds(number, test.first, test.second);
  }
  return takeTruth(stack, test, truth ? 1 : 0, pc);
}

}  // namespace

bool executeOpcode(FormulaEvaluator& evaluator, const uint8_t* code, uint16_t count, uint16_t& pc, bool& missing) {
  if (pc >= count) return codeError(evaluator.stack());
  return step(evaluator, code, count, pc, missing);
}

bool runBytecode(FormulaEvaluator& evaluator, const uint8_t* code, uint16_t count, bool& missing) {
  // Kept in locals, so that the loop need not reread them after each call
  // an instruction makes.
  uint16_t pc = 0;
  bool gone = false;
  bool ok = true;
  while (ok && pc < count && !gone) ok = step(evaluator, code, count, pc, gone);
  missing = gone;
  return ok;
}

bool runDecodedCode(FormulaEvaluator& evaluator, const DecodedCode& decoded, bool& missing) {
  const uint8_t* code = decoded.code();
  const uint16_t count = decoded.count();
  ValueStack& stack = evaluator.stack();
  missing = false;
  for (uint16_t pc = 0; pc < count;) {
    // A byte where no step starts (a jump into an operand) is the
    // interpreter's to refuse.
    const DecodedStep* s = decoded.stepAt(pc);
    switch (s ? s->kind : StepKind::kInstruction) {
      case StepKind::kJump:
        pc = s->next;
        continue;
      case StepKind::kBooleanTest:
        if (!stack.hasRoomFor(s->cells)) break;
        pc = s->truth != 0 ? s->whenTrue : s->whenFalse;
        continue;
      case StepKind::kFieldVsNumber:
      case StepKind::kFieldInNumbers:
      case StepKind::kFieldVsText: {
        bool ran = false;
        if (!runFieldTest(evaluator, *s, code, pc, missing, ran)) return false;
        if (missing) return true;
        if (ran) continue;
        break;
      }
      case StepKind::kInstruction:
        break;
    }
    if (!step(evaluator, code, count, pc, missing)) return false;
    if (missing) return true;
  }
  return true;
}
