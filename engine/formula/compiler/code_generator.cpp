/*
 * Turns a checked parse tree into a code block in two passes over the same tree. The first adds up
 * the bytes each node needs, so that the block is allocated once; the second writes them, operands
 * before their operator, and fills in each jump target when it gets there. The passes must agree
 * on size and depth, so a change to what a node emits needs the same change in sizeOf or
 * operatorSize. An error reported while writing still yields a block, but a failed write frees it.
 */
#include "engine/formula/compiler/code_generator.h"

#include <cstring>

#include "engine/formula/bytecode_format.h"
#include "engine/formula/compiler/parse_chain.h"
#include "engine/formula/compiler/parse_tree_helpers.h"
#include "engine/formula/formula_error_info.h"
#include "engine/formula/formula_messages.h"
#include "engine/formula/formula_value_type.h"
#include "engine/formula/opcodes.h"
#include "engine/formula/runtime/formula_variable.h"
#include "engine/formula/runtime/formula_variable_table.h"
#include "engine/report/formula_field_definition_base.h"
#include "platform/kernel/memory.h"

namespace {

// A longer array literal gets no opcode from operatorOpcode and is refused.
constexpr uint8_t kMaxArrayElements = 24;

// 0 number, 1 currency, 2 date, 3 string: the order of the "<" and ">"
// opcode pairs; -1 for another type.
int comparisonIndex(int16_t type) {
  switch (type) {
    case kFormulaNumber: return 0;
    case kFormulaCurrency: return 1;
    case kFormulaDate: return 2;
    case kFormulaString: return 3;
    default: return -1;
  }
}

int16_t typeOf(const ParseNode* node) { return node ? node->valueType : 0; }

// The opcode for testing a value in a range or array of its own type, 0 where there is none.
// Booleans have no range opcode, and only a string can be looked for in a plain value, another
// string.
uint8_t inOpcode(int16_t left, int16_t right) {
  switch (left) {
    case kFormulaNumber:
      return right == kFormulaNumberRange ? 60 : right == kFormulaNumberArray ? 64 : 0;
    case kFormulaCurrency:
      return right == kFormulaCurrencyRange ? 61 : right == kFormulaCurrencyArray ? 65 : 0;
    case kFormulaBoolean:
      return right == kFormulaBooleanArray ? 66 : 0;
    case kFormulaDate:
      return right == kFormulaDateRange ? 62 : right == kFormulaDateArray ? 67 : 0;
    case kFormulaString:
      return right == kFormulaString ? 59 : right == kFormulaStringRange ? 63 : right == kFormulaStringArray ? 68 : 0;
    default:
      return 0;
  }
}

}  // namespace

// The formula takes the block even when ok is false, which happens when an error was reported
// while writing. An empty tree gives ok without a block and leaves the code of the formula as it
// was.
bool CodeGenerator::generateCode(const ParseNode* tree, FormulaFieldDefinitionBase& formula) {
  bool ok = false;
  void* block = buildCode(tree, ok);
  if (block) formula.setCode(block);
  return ok;
}

// Null comes back with ok true for no tree, and with ok false when the tree is too deep or too
// large, the allocation fails or a write fails.
void* CodeGenerator::buildCode(const ParseNode* tree, bool& ok) {
  ok = false;
  reported_ = false;
  if (!tree) {
    ok = true;
    return nullptr;
  }
  uint32_t size = 0;
  if (!codeSize(tree, size)) return nullptr;
  // The count (size + 1, for the closing opcode 0) must fit in 16 bits,
  // and with it every jump target.
  if (size + 1 > kMaxCodeCount) {
    // A size of 65534 still passes, with a count of 65535. One byte more is refused, under the
    // same message as a tree nested too deep.
    report(kMsgFormulaTooDeep, tree);
    return nullptr;
  }
  auto* block = static_cast<uint8_t*>(plat::heapAlloc(size + 1 + kCodeHeaderSize));
  if (!block) return nullptr;
  // Writing can end early, and freeFormulaCode walks the instructions until it meets opcode 0. The
  // zeros make it stop where the writing did instead of reading leftover memory as code.
  std::memset(block, 0, size + 1 + kCodeHeaderSize);
  writeCodeWord(block, static_cast<uint16_t>(size + 1));
  code_ = block + kCodeHeaderSize;
  capacity_ = size + 1;
  position_ = 0;
  failed_ = false;
  emitNode(tree, 1);
  emitByte(kOpEnd);
  code_ = nullptr;
  if (failed_) {
    // Not a plain heap free: operands already written hold handles, and those of fields hold a use
    // of the field.
    freeFormulaCode(block);
    return nullptr;
  }
  ok = !reported_;
  return block;
}

bool CodeGenerator::codeSize(const ParseNode* node, uint32_t& size) {
  size = 0;
  return sizeOf(node, size, 1);
}

// Adds the bytes of the node and its children to size. For "and" over two boolean constants that
// is 8 for the operator and 2 for each operand, 12 in all; the closing opcode makes the count 13.
bool CodeGenerator::sizeOf(const ParseNode* node, uint32_t& size, uint16_t depth) {
  if (!node) return true;
  if (depth > kMaxCodeDepth) {
    report(kMsgFormulaTooDeep, node);
    return false;
  }
  switch (node->kind) {
    // The opcode and 8 operand bytes, either one double or two 32-bit bounds.
    case kNodeNumber:
    case kNodeIntegerRange:
    case kNodeDateRange: size += 9; return true;
    case kNodeBoolean: size += 2; return true;
    // The opcode, the characters and a closing zero. Null text counts as empty, as it does in
    // emitNode.
    case kNodeString: size += static_cast<uint32_t>(std::strlen(node->text() ? node->text() : "")) + 2; return true;
    case kNodeField:
    case kNodeVariable:
    case kNodeInteger:
    case kNodeDate:
    // The field below these nodes is written as their own operand, so the child is neither visited
    // nor counted.
    case kNodePreviousValue:
    case kNodeNextValue:
    case kNodePreviousIsNull:
    case kNodeIsNull:
    case kNodeNextIsNull: size += 5; return true;
    case kNodeFunctionName: return true;
    default: break;
  }
  const auto deeper = static_cast<uint16_t>(depth + 1);
  if (node->kind == kNodeArgumentLink) {
    // Links emit nothing of their own.
    ParseNode* list = const_cast<ParseNode*>(node);  // only read
    return visitListElements(NodeSlot(list), [&](NodeSlot element) { return sizeOf(element.get(), size, deeper); });
  }
  if (!continuesChain(node)) {
    size += operatorSize(node->kind);
    return sizeOf(node->first(), size, deeper) && sizeOf(node->second(), size, deeper);
  }
  // Operators such as a + b + c nest to the left, as deep as the chain is long. Walking them in a
  // loop at one depth keeps a long chain from using up the recursion and the depth limit.
  // emitFirstOperand must do the same for the depths to agree.
  const ParseChain chain(const_cast<ParseNode*>(node));  // only read
  if (!sizeOf(chain.lowest()->first(), size, deeper)) return false;
  for (size_t i = 0; i < chain.size(); ++i) {
    size += operatorSize(chain.at(i)->kind);
    if (!sizeOf(chain.at(i)->second(), size, deeper)) return false;
  }
  return true;
}

// The bytes a node with children emits besides its children's.
uint32_t CodeGenerator::operatorSize(int16_t kind) {
  switch (kind) {
    case kNodeArgumentLink:
    case kNodeUnaryPlus: return 0;
    // Two jumps of 3 bytes and a boolean constant of 2.
    case kNodeAnd:
    case kNodeOr: return 8;
    // One jump each: the "if" has the jump to the else part, the pair has the jump over it.
    case kNodeIf:
    case kNodeThenElse: return 3;
    case kNodeArray: return 2;
    case kNodeCall: return 4;
    default: return 1;
  }
}

// reported_ is set even without an error collector, so buildCode still answers with ok false.
// Writing goes on after a report.
void CodeGenerator::report(uint16_t message, const ParseNode* node) {
  reported_ = true;
  if (errors_) errors_->record(message, node ? node->start : 0);
}

void CodeGenerator::emitByte(uint8_t value) {
  // The block was sized from the same tree; a node emitting more than it
  // was sized for is a generator fault, never a write past the block.
  if (position_ >= capacity_) {
    failed_ = true;
    return;
  }
  code_[position_++] = value;
}

void CodeGenerator::emitWord(uint16_t value) {
  emitByte(static_cast<uint8_t>(value));
  emitByte(static_cast<uint8_t>(value >> 8));
}

void CodeGenerator::emitLong(uint32_t value) {
  emitWord(static_cast<uint16_t>(value));
  emitWord(static_cast<uint16_t>(value >> 16));
}

void CodeGenerator::emitDouble(double value) {
  uint8_t bytes[8];
  writeCodeDouble(bytes, value);
  for (uint8_t byte : bytes) emitByte(byte);
}

// Writes a jump whose target is still open and returns the offset of the two target bytes for
// patchJump.
uint32_t CodeGenerator::emitJump(uint8_t opcode) {
  emitByte(opcode);
  const uint32_t operandAt = position_;
  emitWord(0);
  return operandAt;
}

// Sets the target to the position reached so far, so it must be called just before the instruction
// to land on is written. An operand that did not fit in the block is left alone.
void CodeGenerator::patchJump(uint32_t operandAt) {
  if (operandAt + 2 > capacity_) return;
  writeCodeWord(code_ + operandAt, static_cast<uint16_t>(position_));
}

// Failing to register a real target fails the whole block. A null target is written as handle 0,
// which lets writing continue in the sized layout after an error has been reported.
void CodeGenerator::emitHandle(uint8_t opcode, void* target) {
  plat::Handle32 handle = registerCodeOperand(opcode, target);
  if (target && !handle) failed_ = true;
  emitByte(opcode);
  emitLong(handle);
}

// Writes the field of the child as the operand of the parent's own opcode. If the child is no
// field, the error is placed at the parent and handle 0 fills the operand.
void CodeGenerator::emitFieldOperand(uint8_t opcode, const ParseNode* field, const ParseNode* at) {
  if (!field || field->kind != kNodeField) {
    report(kMsgParseTreeError, at);
    emitHandle(opcode, nullptr);
    return;
  }
  emitHandle(opcode, field->value.field);
}

// A name the table does not know is declared with the type of the node; a known one must have that
// same type. After either error the operand is handle 0.
void CodeGenerator::emitVariable(const ParseNode* node) {
  FormulaVariable* variable = variables_ ? variables_->find(node->text()) : nullptr;
  if (variable && variable->getType() != node->valueType) {
    report(kMsgVariableRedeclared, node);
    variable = nullptr;
  } else if (!variable) {
    variable = variables_ ? variables_->declare(node->text(), node->valueType) : nullptr;
    if (!variable) report(kMsgVariableNotCreated, node);
  }
  emitHandle(kOpVariable, variable);
}

// Writes the code of a node and its children in running order. A null node emits nothing, which is
// how operators with a single operand get by without a second child. The depth is counted as in
// sizeOf.
void CodeGenerator::emitNode(const ParseNode* node, uint16_t depth) {
  if (!node || failed_) return;
  if (depth > kMaxCodeDepth) {
    report(kMsgFormulaTooDeep, node);
    return;
  }
  const auto deeper = static_cast<uint16_t>(depth + 1);
  switch (node->kind) {
    case kNodeNumber: emitByte(kOpNumber); emitDouble(node->value.number); return;
    case kNodeBoolean: emitByte(kOpBoolean); emitByte(node->value.truth ? 1 : 0); return;
    case kNodeString: {
      emitByte(kOpString);
      for (const char* c = node->text() ? node->text() : ""; *c; ++c) emitByte(static_cast<uint8_t>(*c));
      emitByte(0);
      return;
    }
    case kNodeInteger: emitByte(kOpInteger); emitLong(static_cast<uint32_t>(node->value.integer)); return;
    case kNodeDate: emitByte(kOpDate); emitLong(static_cast<uint32_t>(node->value.day)); return;
    case kNodeIntegerRange:
    case kNodeDateRange:
      emitByte(node->kind == kNodeIntegerRange ? kOpIntegerRange : kOpDateRange);
      emitLong(static_cast<uint32_t>(node->value.pair.low));
      emitLong(static_cast<uint32_t>(node->value.pair.high));
      return;
    case kNodeField: emitHandle(kOpField, node->value.field); return;
    case kNodePreviousValue: emitFieldOperand(kOpPreviousField, node->first(), node); return;
    case kNodeNextValue: emitFieldOperand(kOpNextField, node->first(), node); return;
    case kNodePreviousIsNull: emitFieldOperand(kOpPreviousIsNull, node->first(), node); return;
    case kNodeIsNull: emitFieldOperand(kOpIsNull, node->first(), node); return;
    case kNodeNextIsNull: emitFieldOperand(kOpNextIsNull, node->first(), node); return;
    case kNodeFunctionName: return;
    case kNodeVariable: emitVariable(node); return;
    case kNodeArgumentLink:
    case kNodeThenElse:
    case kNodeIf: emitJumping(node, deeper); return;
    case kNodeWord: report(kMsgParseTreeError, node); return;
    default: break;
  }
  emitFirstOperand(node, deeper);
  emitAfterFirst(node, deeper);
}

// Along a chain: the lowest node's first operand, then the rest of every
// node below this one, in a loop.
void CodeGenerator::emitFirstOperand(const ParseNode* node, uint16_t depth) {
  if (!continuesChain(node)) {
    emitNode(node->first(), depth);
    return;
  }
  const ParseChain chain(const_cast<ParseNode*>(node));  // only read
  emitNode(chain.lowest()->first(), depth);
  // at(0) is this node, whose rest emitNode writes itself, so the loop stops short of it. For a +
  // b + c, a is written above, b and its add come from at(1), and the caller then writes c and the
  // second add.
  for (size_t i = chain.size() - 1; i > 0; --i) emitAfterFirst(chain.at(i), depth);
}

// What a node emits after its first operand: the statement separator,
// the jumps of "and" and "or", or the second operand and the operator.
void CodeGenerator::emitAfterFirst(const ParseNode* node, uint16_t depth) {
  switch (node->kind) {
    case kNodeSequence:
      emitByte(kOpDiscard);
      emitNode(node->second(), depth);
      return;
    case kNodeAnd: {
      // The right operand runs only after a true left one; otherwise the result is the constant
      // false. With two boolean constants from offset 0, the left is at 0, the jump at 2, the
      // right at 5, the second jump at 7 and the constant at 10, so the targets become 10 and 12.
      const uint32_t toFalse = emitJump(kOpJumpIfFalse);
      emitNode(node->second(), depth);
      const uint32_t toEnd = emitJump(kOpJump);
      patchJump(toFalse);
      emitByte(kOpBoolean);
      emitByte(0);
      patchJump(toEnd);
      return;
    }
    case kNodeOr: {
      // The other way round: a true left operand runs on into the constant true and jumps over the
      // right one, while a false one jumps to the right operand, whose value is the result.
      const uint32_t toRight = emitJump(kOpJumpIfFalse);
      emitByte(kOpBoolean);
      emitByte(1);
      const uint32_t toEnd = emitJump(kOpJump);
      patchJump(toRight);
      emitNode(node->second(), depth);
      patchJump(toEnd);
      return;
    }
    default: break;
  }
  emitNode(node->second(), depth);
  if (node->kind == kNodeUnaryPlus) return;
  const uint8_t opcode = operatorOpcode(node);
  if (!opcode) {
    report(kMsgParseTreeError, node);
    return;
  }
  emitByte(opcode);
  // operatorOpcode has already held the argument counts and the function id to what one byte can
  // carry, so these casts lose nothing.
  if (node->kind == kNodeArray) {
    emitByte(static_cast<uint8_t>(countArguments(node->first())));
  } else if (node->kind == kNodeCall) {
    const ParseNode* name = node->first();
    emitByte(static_cast<uint8_t>(name->value.function.id));
    emitByte(static_cast<uint8_t>(countArguments(node->second())));
    emitByte(static_cast<uint8_t>(name->value.function.userIndex));
  }
}

// Argument lists, "if" and its then/else pair.
void CodeGenerator::emitJumping(const ParseNode* node, uint16_t depth) {
  switch (node->kind) {
    case kNodeArgumentLink: {
      ParseNode* list = const_cast<ParseNode*>(node);  // only read
      visitListElements(NodeSlot(list), [&](NodeSlot element) {
        emitNode(element.get(), depth);
        return true;
      });
      return;
    }
    case kNodeIf: {
      emitNode(node->first(), depth);
      // With a boolean constant as condition and a number in each branch, from offset 0: this jump
      // is at 2, the first branch at 5, the jump over the second at 14 and the second branch at
      // 17. The targets become 17 and 26.
      const uint32_t toElse = emitJump(kOpJumpIfFalse);
      const ParseNode* pair = node->second();
      if (!pair || pair->kind != kNodeThenElse) {
        report(kMsgParseTreeError, node);
        return;
      }
      // The branches lie one level below the pair, which is itself one below the "if"; sizeOf
      // counts them the same way.
      emitNode(pair->first(), static_cast<uint16_t>(depth + 1));
      const uint32_t toEnd = emitJump(kOpJump);
      patchJump(toElse);
      emitNode(pair->second(), static_cast<uint16_t>(depth + 1));
      patchJump(toEnd);
      return;
    }
    default:
      // A then/else pair outside an "if".
      report(kMsgParseTreeError, node);
      return;
  }
}

// Chooses the opcode by the operand types; 0 means that none fits, and the caller reports it. Plus
// and multiply look at the left type only, so the operands must have been brought to matching
// types before code is generated.
uint8_t CodeGenerator::operatorOpcode(const ParseNode* node) const {
  const int16_t left = typeOf(node->first());
  const int16_t right = typeOf(node->second());
  const bool number = left == kFormulaNumber;
  const bool currency = left == kFormulaCurrency;
  switch (node->kind) {
    case kNodeAssign: return kOpStore;
    case kNodeVariableRead: return kOpFetch;
    case kNodePercent: return number ? kOpPercentNumber : currency ? kOpPercentCurrency : 0;
    case kNodeNot: return kOpNot;
    case kNodeMultiply: return number ? kOpMultiplyNumber : currency ? kOpMultiplyCurrency : 0;
    case kNodeDivide:
      if (number) return kOpDivideNumber;
      if (!currency) return 0;
      return right == kFormulaNumber ? kOpDivideCurrencyNumber
             : right == kFormulaCurrency ? kOpDivideCurrencyCurrency
                                         : 0;
    case kNodePlus:
      switch (left) {
        case kFormulaNumber: return kOpAddNumber;
        case kFormulaCurrency: return kOpAddCurrency;
        case kFormulaDate: return kOpAddDateNumber;
        case kFormulaString: return kOpConcatenate;
        default: return 0;
      }
    case kNodeMinus:
      if (number) return kOpSubtractNumber;
      if (currency) return kOpSubtractCurrency;
      if (left != kFormulaDate) return 0;
      return right == kFormulaNumber ? kOpSubtractDateNumber : right == kFormulaDate ? kOpSubtractDateDate : 0;
    case kNodeTo: return kOpMakeRange;
    case kNodeIn: return inOpcode(left, right);
    case kNodeLess:
    case kNodeGreater: {
      const int index = comparisonIndex(left);
      if (index < 0) return 0;
      const bool range = isFormulaRangeType(right);
      if (!range && !isFormulaScalarType(right)) return 0;
      const int base = node->kind == kNodeLess ? kOpLessNumber : kOpGreaterNumber;
      // Each type has two opcodes side by side, the first for a scalar on the right and the second
      // for a range. Currency against a range has index 1 and gives base + 2 + 1, the fourth
      // opcode from the base.
      return static_cast<uint8_t>(base + 2 * index + (range ? 1 : 0));
    }
    case kNodeEqual:
      // Relies on the equality opcodes following the type codes from number to string in the same
      // order; a type put in between would shift them.
      return left >= kFormulaNumber && left <= kFormulaString ? static_cast<uint8_t>(kOpEqualNumber + left - 1) : 0;
    case kNodeArray: return countArguments(node->first()) <= kMaxArrayElements ? kOpMakeArray : 0;
    case kNodeCall: {
      const ParseNode* name = node->first();
      if (!name || name->kind != kNodeFunctionName) return 0;
      if (name->value.function.id < 0 || name->value.function.id > 69) return 0;
      const int16_t index = name->value.function.userIndex;
      if (index < 0 || index > kMaxCallableUserFunction) return 0;
      return countArguments(node->second()) <= 255 ? kOpCall : 0;
    }
    case kNodeSubscript: {
      // A number picks a single character or element and a number range a slice; another subscript
      // type has no opcode.
      const bool byRange = right == kFormulaNumberRange;
      if (!byRange && right != kFormulaNumber) return 0;
      if (left == kFormulaString) return byRange ? kOpStringSlice : kOpStringIndex;
      if (isFormulaArrayType(left)) return byRange ? kOpArraySlice : kOpArrayIndex;
      return 0;
    }
    case kNodeUnaryMinus: return number ? kOpNegateNumber : currency ? kOpNegateCurrency : 0;
    case kNodeToCurrency: return kOpToCurrency;
    case kNodeRangeToCurrency: return kOpRangeToCurrency;
    case kNodeArrayToCurrency: return kOpArrayToCurrency;
    default: return 0;
  }
}
