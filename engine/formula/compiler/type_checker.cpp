// Checking and typing a formula's tree bottom-up: every node gets its
// FormulaValueType by the operator tables of type_rules.h, operands are
// converted where a rule says so, and the whole tree's type becomes the
// formula's result description.
#include <algorithm>
#include <cstring>

#include "engine/formula/compiler/constant_nodes.h"
#include "engine/formula/compiler/formula_compiler.h"
#include "engine/formula/compiler/parse_chain.h"
#include "engine/formula/compiler/type_rules.h"
#include "engine/formula/formula_error_info.h"
#include "engine/formula/formula_messages.h"
#include "engine/formula/functions/user_function_templates.h"
#include "engine/foundation/field_value_type.h"
#include "engine/report/formula_field_definition_base.h"

namespace {

// Lengths here count the terminator, so a string value holds at most 254 characters. The same
// figure stands in where the length is not known before the run, as for a variable.
constexpr uint16_t kMaxStringLength = 255;

// A variable standing as an operand is read; a statement sequence is
// followed to its last statement for this.
bool prepareOperand(NodeSlot slot) {
  while (slot && slot->kind == kNodeSequence && slot->second()) slot = NodeSlot::secondOf(slot.get());
  // An empty slot counts as done, so callers test for a missing operand themselves; checkBranches
  // relies on this for an absent else.
  if (!slot || slot->kind != kNodeVariable) return true;
  return wrapNode(slot, kNodeVariableRead, slot->valueType);
}

// A number, number range or number array becomes currency.
bool toCurrency(NodeSlot slot) {
  // Currency types fall to the default and stay as they are, so the caller may pass a mix of
  // number and currency operands.
  switch (slot->valueType) {
    case kFormulaNumber: return wrapNode(slot, kNodeToCurrency, kFormulaCurrency);
    case kFormulaNumberRange: return wrapNode(slot, kNodeRangeToCurrency, kFormulaCurrencyRange);
    case kFormulaNumberArray: return wrapNode(slot, kNodeArrayToCurrency, kFormulaCurrencyArray);
    default: return true;
  }
}

// Both children are taken off before either is set, so neither slot is overwritten while it still
// holds a child.
void swapChildren(ParseNode* node) {
  ParseNode* left = node->takeFirst();
  ParseNode* right = node->takeSecond();
  node->setFirst(right);
  node->setSecond(left);
}

// Carries out what the chosen table row asks of the operands. It fails only when a wrapping node
// cannot be put in; an operand that cannot become an integer constant is left as it is and counts
// as success.
bool applyConversion(ParseNode* node, OperandConversion conversion) {
  switch (conversion) {
    case OperandConversion::kNone: return true;
    case OperandConversion::kLeftToCurrency: return toCurrency(NodeSlot::firstOf(node));
    case OperandConversion::kRightToCurrency: return toCurrency(NodeSlot::secondOf(node));
    case OperandConversion::kSwap: swapChildren(node); return true;
    // For 3 + date the operands change places first, so the number is the second child by the time
    // the next case converts it: the stored 300 becomes the integer 3.
    case OperandConversion::kSwapToInteger: swapChildren(node); [[fallthrough]];
    // The result is ignored on purpose: a variable or a fraction such as a stored 250 simply stays
    // an ordinary number operand.
    case OperandConversion::kRightToInteger: makeIntegerConstant(node->second()); return true;
  }
  return true;
}

// Meant for the two comparisons only, since a kind other than kNodeLess gives kNodeLess.
int16_t mirrored(int16_t kind) { return kind == kNodeLess ? kNodeGreater : kNodeLess; }

int16_t typeOf(const ParseNode* node) { return node ? node->valueType : static_cast<int16_t>(kFormulaUntyped); }

}  // namespace

// The node is counted before the comparison, so level kMaxParseDepth still passes and the next one
// is reported. After a success checkNode gives the level back through leaveNode.
bool FormulaCompilerBase::enterNode(const ParseNode* node) {
  if (++depth_ <= static_cast<int16_t>(kMaxParseDepth)) return true;
  reportError(kMsgFormulaTooDeep, node);
  return false;
}

// Types a field leaf from the field's definition. A formula field that is not yet compiled is
// compiled first, because the value type read afterwards is the outcome of that compile.
bool FormulaCompilerBase::typeFieldNode(ParseNode* node) {
  FieldDefinition* field = node->value.field;
  if (!field) {
    reportError(kMsgParseTreeError, node);
    return false;
  }
  if (field->isFormulaField()) {
    auto* formula = static_cast<FormulaFieldDefinitionBase*>(field);
    if (!formula->isCompiled() && !compileReferencedFormula(*formula, node)) return false;
  }
  switch (field->getValueType()) {
    // The integer widths and the plain number become one formula type, so the operator tables need
    // no rows for them.
    case kValueInt8: case kValueUInt8: case kValueInt16: case kValueUInt16:
    case kValueInt32: case kValueUInt32: case kValueNumber:
      node->valueType = kFormulaNumber;
      return true;
    case kValueCurrency: node->valueType = kFormulaCurrency; return true;
    case kValueBoolean: node->valueType = kFormulaBoolean; return true;
    case kValueDate: node->valueType = kFormulaDate; return true;
    case kValueString:
      node->valueType = kFormulaString;
      // The field's own size is kept on the node; a string result's length is worked out from such
      // sizes later.
      node->valueLength = field->getValueSize();
      return true;
    case kValueMemo:
    case kValuePersistentMemo: reportError(kMsgMemoField, node); return false;
    default: reportError(kMsgParseTreeError, node); return false;
  }
}

// Compiles another formula in the middle of this one's check. The nested compiler shares the
// variables and the error record, so its message lands where this formula's would, and that record
// has to be pointed back at this formula once it succeeds.
bool FormulaCompiler::compileReferencedFormula(FormulaFieldDefinitionBase& formula, ParseNode* at) {
  // A mark already set is taken as the formula being reached again through its own references, so
  // it is reported here and not compiled once more, which would recurse.
  if (formula.getCompileMark()) {
    reportError(kMsgFormulaCycle, at);
    return false;
  }
  FormulaCompiler* nested = createFormulaCompiler(context_, variables_, errors_);
  if (!nested) return false;
  // The nested check continues this one's depth, so a chain of formulas
  // is bounded like one deep formula.
  nested->depth_ = depth_;
  int16_t compiled = nested->compile(&formula, forRun_);
  delete nested;
  if (compiled) {
    // A later message of this formula names this formula.
    errors_->field = formula_;
    return true;
  }
  // The nested formula's own message, recorded first, stays.
  bool cycle = errors_->messageId == kMsgFormulaCycle;
  // A cycle keeps its own message at each level on the way out: if A uses B and B uses A, the
  // check of B finds the cycle and A reports it as a cycle too, not as an error in another
  // formula.
  reportError(cycle ? kMsgFormulaCycle : kMsgErrorInOtherFormula, at);
  return false;
}

// Types one subtree, children before parents, and returns 1 or 0. It takes the slot and not the
// node because an operator may drop out of the tree: after a unary plus is checked the slot holds
// its operand, so callers must read the slot again and not keep the old node pointer.
int16_t FormulaCompiler::checkNode(NodeSlot slot) {
  ParseNode* node = slot.get();
  if (!node) return 1;
  if (!enterNode(node)) return 0;
  bool ok = false;
  switch (node->kind) {
    case kNodeNumber: case kNodeInteger: node->valueType = kFormulaNumber; ok = true; break;
    case kNodeBoolean: node->valueType = kFormulaBoolean; ok = true; break;
    case kNodeString: node->valueType = kFormulaString; ok = true; break;
    case kNodeDate: node->valueType = kFormulaDate; ok = true; break;
    case kNodeIntegerRange: node->valueType = kFormulaNumberRange; ok = true; break;
    case kNodeDateRange: node->valueType = kFormulaDateRange; ok = true; break;
    case kNodeFunctionName: node->valueType = kFormulaFunctionName; ok = true; break;
    // The type is already on the node and is left alone; prepareOperand later copies it to the
    // read node.
    case kNodeVariable: ok = true; break;
    case kNodeField: ok = typeFieldNode(node); break;
    case kNodeWord: reportError(kMsgParseTreeError, node); break;
    default:
      // The order of these tests matters for cost: chains and lists are walked in a loop, so a
      // long sum or argument list takes one level of depth plus that of its operands, where plain
      // recursion would take one for each link.
      if (node->kind == kNodeCall) {
        // The && keeps checkFunctionCall from seeing arguments that failed their own check and may
        // have no type.
        ok = checkChildren(node) && checkFunctionCall(slot);
      } else if (continuesChain(node)) {
        ok = checkChain(slot);
      } else if (continuesList(node)) {
        ok = visitListElements(slot, [this](NodeSlot element) { return checkNode(element) != 0; });
      } else {
        ok = checkChildren(node) && checkOperator(slot);
      }
  }
  // Reached on failure as well as success, so the depth is balanced for each node that was
  // entered.
  leaveNode();
  return ok ? 1 : 0;
}

// A kind that has neither a case in checkNode nor children ends here as a parse tree error. A
// missing child passes, since checkNode accepts null; whether an operand is required is decided by
// the operator's own check.
bool FormulaCompiler::checkChildren(ParseNode* node) {
  if (!node->holdsChildren()) {
    reportError(kMsgParseTreeError, node);
    return false;
  }
  return checkNode(NodeSlot::firstOf(node)) && checkNode(NodeSlot::secondOf(node));
}

// In the order of the recursion: the lowest node's first child, then from
// the lowest node up each node's second child and the node. An operator
// changes its operands only, never its own slot, so the chain's nodes stay
// where they were collected.
bool FormulaCompiler::checkChain(NodeSlot slot) {
  const ParseChain chain(slot.get());
  if (!checkNode(NodeSlot::firstOf(chain.lowest()))) return false;
  // The unsigned index is tested before it is lowered, so the loop runs from size() - 1 down to 0.
  // For a + b + c, with a checked already, it takes b and the lower plus, then c and the upper
  // plus.
  for (size_t i = chain.size(); i-- > 0;) {
    if (!checkNode(NodeSlot::secondOf(chain.at(i))) || !checkOperator(chain.slotOf(i, slot))) return false;
  }
  return true;
}

// Expects the children to be typed already. Kinds with rules of their own go to their routines;
// the rest are looked up in the unary table, then in the binary one, and a kind found in neither
// is a parse tree error.
bool FormulaCompiler::checkOperator(NodeSlot slot) {
  ParseNode* node = slot.get();
  switch (node->kind) {
    case kNodeArgumentLink:
    case kNodeVariableRead: return true;
    case kNodeSequence:
      // The value of a sequence is that of its last statement; with a single statement that is the
      // first child.
      node->valueType = typeOf(node->second() ? node->second() : node->first());
      return true;
    case kNodeIf: return checkIf(node);
    case kNodeThenElse: return checkBranches(node);
    case kNodeAssign: return checkAssignment(node);
    case kNodeSubscript: return checkSubscript(node);
    case kNodeArray: return checkArrayLiteral(node);
    case kNodeRangeToCurrency:
    case kNodeArrayToCurrency: return true;  // made by the checker, typed already
    default: break;
  }
  if (unaryOperatorRule(node->kind)) return checkUnary(slot);
  const BinaryOperatorRule* rule = binaryOperatorRule(node->kind);
  if (!rule) {
    reportError(kMsgParseTreeError, node);
    return false;
  }
  if (!node->first() || !node->second()) {
    reportError(kMsgParseTreeError, node);
    return false;
  }
  // This must come before the types are read and before any conversion, because it can put a new
  // read node in the slot; the operands are therefore fetched through the node again below.
  if (!prepareOperand(NodeSlot::firstOf(node)) || !prepareOperand(NodeSlot::secondOf(node))) return false;
  int16_t left = typeOf(node->first());
  int16_t right = typeOf(node->second());
  // A range on the left of a comparison with its scalar on the right
  // changes places, and the comparison turns round.
  if ((node->kind == kNodeLess || node->kind == kNodeGreater) && isFormulaRangeType(left) &&
      findOperandPair(*rule, right, left)) {
    // (1 to 5) < x becomes x > (1 to 5). The rule found before the change stays usable, since both
    // comparisons share the same pairs and messages. Where the turned pair is not accepted either,
    // nothing moves and the error is reported on the operands as written.
    swapChildren(node);
    node->kind = mirrored(node->kind);
    std::swap(left, right);
  }
  const OperandPair* pair = findOperandPair(*rule, left, right);
  if (!pair) {
    bool atLeft = false;
    uint16_t message = wrongOperandMessage(*rule, left, right, atLeft);
    // The message function also decides which operand is to blame, so the position given to the
    // user fits the text.
    reportError(message, atLeft ? node->first() : node->second());
    return false;
  }
  // The result type comes from the table row and not from the operands, which may have been
  // wrapped or exchanged by now.
  if (!applyConversion(node, pair->conversion)) return false;
  node->valueType = pair->result;
  return true;
}

// Checks the one operand against the rule, then simplifies the tree. The node's type is set before
// the simplification because unwrapNode may take this node out of the slot.
bool FormulaCompiler::checkUnary(NodeSlot slot) {
  ParseNode* node = slot.get();
  const UnaryOperatorRule* rule = unaryOperatorRule(node->kind);
  if (!node->first()) {
    reportError(kMsgParseTreeError, node);
    return false;
  }
  if (!prepareOperand(NodeSlot::firstOf(node))) return false;
  ParseNode* operand = node->first();
  int16_t type = operand->valueType;
  if (!inSet(rule->accepted, type)) {
    // An array whose elements would do gets the hint to add a subscript; other types get the
    // operator's own message.
    reportError(inSet(rule->arraysNeedingSubscript, type) ? static_cast<uint16_t>(kMsgArrayNotSubscripted) : rule->wrong, operand);
    return false;
  }
  // A rule without a result type keeps the operand's, so minus over a currency stays currency.
  node->valueType = rule->result ? rule->result : type;
  // Signs and negations that cancel go; a minus over a number constant
  // goes into the constant.
  switch (node->kind) {
    case kNodeUnaryPlus: unwrapNode(slot); break;
    case kNodeNot:
      // The first unwrap leaves the inner "not" in the slot and the second leaves its operand.
      if (operand->kind == kNodeNot) {
        unwrapNode(slot);
        unwrapNode(slot);
      }
      break;
    case kNodeUnaryMinus:
      if (operand->kind == kNodeUnaryMinus) {
        unwrapNode(slot);
        unwrapNode(slot);
      } else if (operand->kind == kNodeNumber) {
        // A stored 500 under a minus becomes -500. With two signs the inner minus has gone into
        // the constant already, so the outer one lands here and turns -500 back into 500.
        operand->value.number = -operand->value.number;
        // The constant takes over the position of the sign, so later messages cover it; this has
        // to be read before the minus is unwrapped.
        operand->start = node->start;
        unwrapNode(slot);
      }
      break;
    default: break;
  }
  return true;
}

// The then and else branches are typed before this runs, so the "if" only tests its condition and
// takes over the type of the pair.
bool FormulaCompiler::checkIf(ParseNode* node) {
  if (!node->first() || !node->second()) {
    reportError(kMsgParseTreeError, node);
    return false;
  }
  if (!prepareOperand(NodeSlot::firstOf(node))) return false;
  ParseNode* condition = node->first();
  if (condition->valueType != kFormulaBoolean) {
    bool array = condition->valueType == kFormulaBooleanArray;
    reportError(array ? kMsgArrayNotSubscripted : kMsgBooleanRequired, condition);
    return false;
  }
  node->valueType = node->second()->valueType;
  return true;
}

// Brings both branches to one type. A number beside a currency is converted, so the run sees one
// type whichever branch is taken; a missing else is filled in first.
bool FormulaCompiler::checkBranches(ParseNode* pair) {
  if (!pair->first()) {
    reportError(kMsgParseTreeError, pair);
    return false;
  }
  if (!prepareOperand(NodeSlot::firstOf(pair)) || !prepareOperand(NodeSlot::secondOf(pair))) return false;
  int16_t thenType = pair->first()->valueType;
  if (!pair->second()) {
    // String ranges have no row among the branch pairs, so this gives the same message that
    // wrongBranchMessage would give with an else present.
    if (thenType == kFormulaStringRange) {
      reportError(kMsgParseTreeError, pair);
      return false;
    }
    if (!hasDefaultElse(thenType)) {
      reportError(kMsgElseMissing, pair);
      return false;
    }
    // The added else is zero, false, day -1 or empty text. Zero is made with the type of the then
    // branch, so a currency needs no conversion. The node starts and ends at the pair's end, as
    // there is no source text for it.
    ParseNode* otherwise = nullptr;
    switch (thenType) {
      case kFormulaNumber:
      case kFormulaCurrency: otherwise = makeNumberNode(0, thenType, pair->end, pair->end); break;
      case kFormulaBoolean: otherwise = makeBooleanNode(0, pair->end, pair->end); break;
      case kFormulaDate: otherwise = makeDateNode(-1, pair->end, pair->end); break;
      default: otherwise = makeStringNode("", pair->end, pair->end); break;
    }
    // The makers give null when out of memory; nothing is reported here.
    if (!otherwise) return false;
    pair->setSecond(otherwise);
  }
  int16_t elseType = pair->second()->valueType;
  const OperandPair* accepted = findPair(branchPairs(), thenType, elseType);
  if (!accepted) {
    reportError(wrongBranchMessage(thenType, elseType), pair->second());
    return false;
  }
  if (!applyConversion(pair, accepted->conversion)) return false;
  pair->valueType = accepted->result;
  return true;
}

// The target must remain a bare variable, so it is not passed to prepareOperand as the value is;
// wrapping it in a read would lose the place to store to.
bool FormulaCompiler::checkAssignment(ParseNode* node) {
  ParseNode* target = node->first();
  while (target && target->kind == kNodeSequence && target->second()) target = target->second();
  if (!target || target->kind != kNodeVariable) {
    reportError(kMsgVariableRequired, node->first() ? node->first() : node);
    return false;
  }
  int16_t variableType = target->valueType;
  if (!isFormulaScalarType(variableType)) {
    reportError(kMsgNotImplemented, node);
    return false;
  }
  if (!node->second()) {
    reportError(kMsgParseTreeError, node);
    return false;
  }
  if (!prepareOperand(NodeSlot::secondOf(node))) return false;
  int16_t valueType = node->second()->valueType;
  // The left type here is the variable's, which cannot change: a currency variable takes a number
  // by converting it, but a number variable does not take a currency.
  const OperandPair* accepted = findPair(assignmentPairs(), variableType, valueType);
  if (!accepted) {
    reportError(wrongAssignmentMessage(variableType, valueType), node->second());
    return false;
  }
  if (!applyConversion(node, accepted->conversion)) return false;
  // The assignment has a value of the variable's type, so it can itself stand as an operand.
  node->valueType = variableType;
  return true;
}

// Subscripts on strings and arrays share this check. A string gives a string for a single index as
// well as for a range; an array gives one element or, for a range, an array of the same type.
bool FormulaCompiler::checkSubscript(ParseNode* node) {
  if (!node->first() || !node->second()) {
    reportError(kMsgParseTreeError, node);
    return false;
  }
  if (!prepareOperand(NodeSlot::firstOf(node)) || !prepareOperand(NodeSlot::secondOf(node))) return false;
  int16_t base = node->first()->valueType;
  // Fetched after prepareOperand, which may have put a read node in place of the index variable.
  ParseNode* index = node->second();
  if (base != kFormulaString && !isFormulaArrayType(base)) {
    reportError(kMsgStringOrArrayRequired, node->first());
    return false;
  }
  if (index->valueType != kFormulaNumber && index->valueType != kFormulaNumberRange) {
    reportError(index->valueType == kFormulaNumberArray ? kMsgArrayNotSubscripted : kMsgNumberRequired, index);
    return false;
  }
  bool byRange = index->valueType == kFormulaNumberRange;
  if (base == kFormulaString) {
    // Constant bounds are folded in place where possible, so 2 to 4 becomes the integer range (2,
    // 4), from which the string length can be told later. Other bounds stay expressions, which is
    // no error.
    if (byRange) makeIntegerRange(index);
    else makeIntegerConstant(index);
    node->valueType = kFormulaString;
    return true;
  }
  node->valueType = byRange ? base : arrayElementType(base);
  return true;
}

// Works in two passes: the first settles the array type from the elements, the second converts.
// Nothing can be converted earlier, as a currency may come after several numbers.
bool FormulaCompiler::checkArrayLiteral(ParseNode* node) {
  NodeSlot slots[kMaxArrayLiteralElements];
  int16_t count = argumentSlots(NodeSlot::firstOf(node), slots, kMaxArrayLiteralElements);
  // Tested before the slots are used, because the count can be larger than the array of slots.
  if (count > kMaxArrayLiteralElements) {
    reportError(kMsgTooManyArrayItems, node);
    return false;
  }
  if (count == 0) {
    reportError(kMsgParseTreeError, node);
    return false;
  }
  for (int16_t i = 0; i < count; ++i) {
    if (!prepareOperand(slots[i])) return false;
  }
  int16_t first = slots[0]->valueType;
  if (!isFormulaScalarType(first)) {
    reportError(isFormulaArrayType(first) ? kMsgArrayNotSubscripted : kMsgScalarRequired, slots[0].get());
    return false;
  }
  int16_t arrayType = arrayOf(first);
  for (int16_t i = 1; i < count; ++i) {
    int16_t element = slots[i]->valueType;
    // Number, currency, number starts as a number array, turns to currency at the second element,
    // and still accepts the third; the first and third are wrapped afterwards.
    if (arrayType == kFormulaNumberArray && element == kFormulaCurrency) arrayType = kFormulaCurrencyArray;
    bool fits = element == arrayElementType(arrayType) ||
                (arrayType == kFormulaCurrencyArray && element == kFormulaNumber);
    if (!fits) {
      reportError(isFormulaArrayType(element) ? static_cast<uint16_t>(kMsgArrayNotSubscripted) : arrayElementMessage(arrayType),
                  slots[i].get());
      return false;
    }
  }
  if (arrayType == kFormulaCurrencyArray) {
    for (int16_t i = 0; i < count; ++i) {
      if (!toCurrency(slots[i])) return false;
    }
  }
  node->valueType = arrayType;
  return true;
}

namespace {

// The value length of a string node (bytes with the terminator, at most
// 255); false for a node whose length cannot be known.
class StringLengths {
 public:
  explicit StringLengths(FormulaCompilerBase& compiler) : compiler_(compiler) {}

  // Gives the length to the caller and also stores it on the node. A missing node counts as empty
  // text, which is 1 for the terminator.
  bool infer(ParseNode* node, uint16_t& length) {
    if (!node) {
      length = 1;
      return true;
    }
    if (depth_ > static_cast<int16_t>(kMaxCheckedDepth)) return fail(node);
    ++depth_;
    const bool chain = continuesChain(node) && (node->kind == kNodePlus || node->kind == kNodeSubscript);
    bool ok = chain ? inferChain(node, length) : inferNode(node, length);
    --depth_;
    // Capping at each node keeps the sums small: two operands of 255 give at most 509 before the
    // next cap, well inside 16 bits.
    if (ok) node->valueLength = length = std::min<uint16_t>(length, kMaxStringLength);
    return ok;
  }

 private:
  // A chain of concatenations or subscripts, from its lowest node up: each
  // node's length follows from the length of the node below it.
  bool inferChain(ParseNode* head, uint16_t& length) {
    const ParseChain chain(head);
    if (!infer(chain.lowest()->first(), length)) return false;
    for (size_t i = chain.size(); i-- > 0;) {
      ParseNode* node = chain.at(i);
      // The length goes in by value and comes back by reference, so one variable carries the
      // result up the chain.
      if (!inferAbove(node, length, length)) return false;
      node->valueLength = length = std::min<uint16_t>(length, kMaxStringLength);
    }
    return true;
  }

  // A concatenation or a subscript from the length of its first operand.
  bool inferAbove(ParseNode* node, uint16_t below, uint16_t& length) {
    switch (node->kind) {
      case kNodePlus: {
        uint16_t right = 0;
        if (!infer(node->second(), right)) return false;
        // Both lengths count a terminator and the result has one: "abc" (4) and "de" (3) give 6.
        length = static_cast<uint16_t>(below + right - 1);
        return true;
      }
      case kNodeSubscript: return subscriptLength(node, below, length);
      default: return fail(node);
    }
  }

  bool inferNode(ParseNode* node, uint16_t& length) {
    switch (node->kind) {
      case kNodeString: length = static_cast<uint16_t>(std::strlen(node->text()) + 1); return true;
      case kNodeField:
        length = node->value.field ? node->value.field->getValueSize() : kMaxStringLength;
        return true;
      case kNodeVariable:
      case kNodeTo: length = kMaxStringLength; return true;
      // For these kinds the value comes from the second child: the assigned value, the last
      // statement, or the pair of branches.
      case kNodeAssign:
      case kNodeSequence:
      case kNodeIf: return infer(node->second(), length);
      case kNodePreviousValue:
      case kNodeNextValue:
      case kNodeVariableRead: return infer(node->first(), length);
      case kNodePlus:
      case kNodeSubscript: {
        uint16_t below = 0;
        return infer(node->first(), below) && inferAbove(node, below, length);
      }
      case kNodeArray: return largestElement(node->first(), length);
      case kNodeThenElse: {
        uint16_t thenLength = 0;
        uint16_t elseLength = 0;
        if (!infer(node->first(), thenLength) || !infer(node->second(), elseLength)) return false;
        // Either branch may be taken, so the longer one counts: "yes" (4) and "no" (3) give 4.
        length = std::max(thenLength, elseLength);
        return true;
      }
      case kNodeCall: return callLength(node, length);
      default: return fail(node);
    }
  }

  // The list is a chain of links whose last element may stand without one, which ends the loop. An
  // empty list gives 1.
  bool largestElement(ParseNode* list, uint16_t& length) {
    length = 1;
    while (list) {
      bool link = list->kind == kNodeArgumentLink;
      uint16_t one = 0;
      if (!infer(link ? list->first() : list, one)) return false;
      length = std::max(length, one);
      list = link ? list->second() : nullptr;
    }
    return true;
  }

  // The length depends on the function's id: some take the full 255, some keep the length of their
  // first argument, and one asks the user function. A call without a name gets id -1 and fails
  // like an id not listed.
  bool callLength(ParseNode* call, uint16_t& length) {
    ParseNode* name = call->first();
    int16_t id = name ? name->value.function.id : -1;
    ParseNode* arguments = call->second();
    // A single argument is not wrapped in a link, so it is used directly.
    ParseNode* first = arguments && arguments->kind == kNodeArgumentLink ? arguments->first() : arguments;
    switch (id) {
      case 18: case 19: case 62: case 63: case 64: length = kMaxStringLength; return true;
      case 56: case 57: case 58: case 59: return infer(first, length);
      case 69: length = queryUserFunctionLength(name->value.function.userIndex, arguments); return true;
      default: return fail(call);
    }
  }

  bool subscriptLength(ParseNode* node, uint16_t baseLength, uint16_t& length) {
    ParseNode* base = node->first();
    ParseNode* index = node->second();
    if (base->valueType != kFormulaString) {
      // The base length is that of the longest element of the array, which bounds whichever
      // element is picked.
      length = baseLength;
      return true;
    }
    if (index->valueType == kFormulaNumber) {
      // One character and the terminator.
      length = 2;
      return true;
    }
    int32_t low = 0;
    int32_t high = 0;
    if (index->kind == kNodeIntegerRange) {
      low = index->value.pair.low;
      high = index->value.pair.high;
      if (low > 0 && high < baseLength) {
        // With a base length of 11, the range 2 to 4 gives 4: three characters and the terminator.
        // A range that starts below 1 or reaches past the text falls through to the full base
        // length.
        length = static_cast<uint16_t>(high - low + 2);
        return true;
      }
    } else if (index->kind == kNodeTo) {
      // Only one bound needs to be constant. From 3 onward in a base of 11 at most 8 characters
      // remain, so the length is 9; when only the upper bound is known, as 4, it is 5.
      if (integralValue(index->first(), low) && low > 0 && low < baseLength) {
        length = static_cast<uint16_t>(baseLength - low + 1);
        return true;
      }
      if (integralValue(index->second(), high) && high > 0 && high < baseLength) {
        length = static_cast<uint16_t>(high + 1);
        return true;
      }
    }
    length = baseLength;
    return true;
  }

  bool fail(ParseNode* node) {
    compiler_.reportError(kMsgParseTreeError, node);
    return false;
  }

  FormulaCompilerBase& compiler_;
  int16_t depth_ = 0;
};

}  // namespace

// Checks the whole tree and writes the result's type and size in bytes. No tree is accepted and
// leaves the result untouched. The tree pointer is passed by reference because the root itself may
// be wrapped or dropped.
bool FormulaCompiler::checkResult(ParseNode*& tree) {
  if (!tree) return true;
  NodeSlot root(tree);
  if (!checkNode(root) || !prepareOperand(root)) return false;
  // Read through the tree again, since the root may be another node than before the check.
  int16_t type = tree->valueType;
  switch (type) {
    case kFormulaNumber: result_.setValueType(kValueNumber); result_.setValueSize(8); return true;
    case kFormulaCurrency: result_.setValueType(kValueCurrency); result_.setValueSize(8); return true;
    case kFormulaBoolean: result_.setValueType(kValueBoolean); result_.setValueSize(2); return true;
    case kFormulaDate: result_.setValueType(kValueDate); result_.setValueSize(4); return true;
    case kFormulaString: {
      uint16_t length = kMaxStringLength;
      bool ok = StringLengths(*this).infer(tree, length);
      result_.setValueType(kValueString);
      // When the length cannot be told, the full size is set, though the check itself still fails.
      result_.setValueSize(ok ? length : kMaxStringLength);
      return ok;
    }
    default: break;
  }
  if (isFormulaRangeType(type)) reportError(kMsgResultIsRange, tree);
  else if (isFormulaArrayType(type)) reportError(kMsgResultIsArray, tree);
  else reportError(kMsgParseTreeError, tree);
  return false;
}
