/*
 * Holds the tables that say which operand types the operators, the two branches of an "if" and
 * assignments accept, and answers lookups on them. A lookup takes the row whose left type is equal
 * and whose set of right types holds the right one; the row gives the result type and the
 * conversion the caller must then carry out. When no row fits, the message functions go over the
 * same rows again to tell which side is wrong and whether a subscript would help. The tables are
 * constant and the lookups keep no state, so returned row pointers stay valid.
 */
#include "engine/formula/compiler/type_rules.h"

#include "engine/formula/compiler/parse_node.h"
#include "engine/formula/formula_messages.h"

namespace {

using Conv = OperandConversion;

using namespace typesets;
constexpr TypeSet kAllArrays = NA | CA | BA | DA | SA;

// Short names for the left and result columns, which hold a single type; the right column holds a
// set of types.
constexpr int16_t kNum = kFormulaNumber;
constexpr int16_t kCur = kFormulaCurrency;
constexpr int16_t kBool = kFormulaBoolean;
constexpr int16_t kDate = kFormulaDate;
constexpr int16_t kStr = kFormulaString;

// A date always ends up on the left: number plus date is exchanged, and the number made an integer
// constant where it can be. Strings join only with strings.
constexpr OperandPair kPlus[] = {
    {kNum, N, kNum, Conv::kNone},          {kNum, C, kCur, Conv::kLeftToCurrency},
    {kNum, D, kDate, Conv::kSwapToInteger}, {kCur, N, kCur, Conv::kRightToCurrency},
    {kCur, C, kCur, Conv::kNone},          {kDate, N, kDate, Conv::kRightToInteger},
    {kStr, S, kStr, Conv::kNone},
};
// Chosen by the left operand's type, so each text names what could follow that operand.
constexpr WrongOperand kPlusRight[] = {
    {kNum, kMsgNumberCurrencyOrDateRequired},
    {kCur, kMsgCurrencyRequired},
    {kDate, kMsgNumberRequired},
    {kStr, kMsgStringRequired},
};

// Order matters here, unlike with plus: date minus number is a date and date minus date is a
// number, but number minus date has no row and is an error.
constexpr OperandPair kMinus[] = {
    {kNum, N, kNum, Conv::kNone},           {kNum, C, kCur, Conv::kLeftToCurrency},
    {kCur, N, kCur, Conv::kRightToCurrency}, {kCur, C, kCur, Conv::kNone},
    {kDate, N, kDate, Conv::kRightToInteger}, {kDate, D, kNum, Conv::kNone},
};
constexpr WrongOperand kMinusRight[] = {
    {kNum, kMsgNumberRequired},
    {kCur, kMsgCurrencyRequired},
    {kDate, kMsgNumberRequired},
};

// Number times currency is exchanged and not converted, so the currency stands on the left in both
// mixed cases. Currency times currency has no row.
constexpr OperandPair kTimes[] = {
    {kNum, N, kNum, Conv::kNone},
    {kNum, C, kCur, Conv::kSwap},
    {kCur, N, kCur, Conv::kNone},
};
constexpr WrongOperand kTimesRight[] = {
    {kNum, kMsgNumberOrCurrencyRequired},
    {kCur, kMsgNumberRequired},
};

// Currency by currency is a ratio and so a plain number; a number cannot be divided by a currency.
constexpr OperandPair kDivide[] = {
    {kNum, N, kNum, Conv::kNone},
    {kCur, N, kCur, Conv::kNone},
    {kCur, C, kNum, Conv::kNone},
};
constexpr WrongOperand kDivideRight[] = {
    {kNum, kMsgNumberRequired},
    {kCur, kMsgNumberOrCurrencyRequired},
};

// The result is a plain number in all four cases. Mixed operands are brought to currency first, so
// both sides have the same type when the operator is applied.
constexpr OperandPair kPercent[] = {
    {kNum, N, kNum, Conv::kNone},
    {kNum, C, kNum, Conv::kLeftToCurrency},
    {kCur, N, kNum, Conv::kRightToCurrency},
    {kCur, C, kNum, Conv::kNone},
};
constexpr WrongOperand kPercentRight[] = {
    {kNum, kMsgNumberRequired},
    {kCur, kMsgCurrencyRequired},
};

// Scalars only: ranges and arrays have no rows, neither on the left nor on the right.
constexpr OperandPair kEquals[] = {
    {kNum, N, kBool, Conv::kNone},  {kCur, C, kBool, Conv::kNone},
    {kBool, B, kBool, Conv::kNone}, {kDate, D, kBool, Conv::kNone},
    {kStr, S, kBool, Conv::kNone},  {kNum, C, kBool, Conv::kLeftToCurrency},
    {kCur, N, kBool, Conv::kRightToCurrency},
};
constexpr WrongOperand kEqualsRight[] = {
    {kNum, kMsgNumberRequired}, {kCur, kMsgCurrencyRequired}, {kBool, kMsgBooleanRequired},
    {kDate, kMsgDateRequired},  {kStr, kMsgStringRequired},
};

// "<" and ">" alike; a range on the left has been moved to the right.
constexpr OperandPair kOrder[] = {
    {kNum, N | NR, kBool, Conv::kNone},      {kNum, C | CR, kBool, Conv::kLeftToCurrency},
    {kCur, N, kBool, Conv::kRightToCurrency}, {kCur, C | CR, kBool, Conv::kNone},
    {kCur, NR, kBool, Conv::kRightToCurrency}, {kDate, D | DR, kBool, Conv::kNone},
    {kStr, S | SR, kBool, Conv::kNone},
};
// The range rows are for a range left of the sign that could not be moved to the right. Having a
// message for it makes wrongOperandMessage blame the right operand.
constexpr WrongOperand kOrderRight[] = {
    {kNum, kMsgNumberRequired},
    {kCur, kMsgCurrencyRequired},
    {kDate, kMsgDateRequired},
    {kStr, kMsgStringRequired},
    {kFormulaNumberRange, kMsgNumberRequired},
    {kFormulaCurrencyRange, kMsgCurrencyRequired},
    {kFormulaDateRange, kMsgDateRequired},
    {kFormulaStringRange, kMsgStringRequired},
};

// The right side has to be a range or an array, except that a string may also be looked for in
// another string. Booleans have arrays but no ranges.
constexpr OperandPair kIn[] = {
    {kNum, NR | NA, kBool, Conv::kNone},      {kNum, CR | CA, kBool, Conv::kLeftToCurrency},
    {kCur, CR | CA, kBool, Conv::kNone},      {kCur, NR | NA, kBool, Conv::kRightToCurrency},
    {kBool, BA, kBool, Conv::kNone},          {kDate, DR | DA, kBool, Conv::kNone},
    {kStr, S | SR | SA, kBool, Conv::kNone},
};
constexpr WrongOperand kInRight[] = {
    {kNum, kMsgNumberRangeRequired},  {kCur, kMsgCurrencyRangeRequired}, {kBool, kMsgBooleanArrayRequired},
    {kDate, kMsgDateRangeRequired},   {kStr, kMsgStringRequired},
};

// The result is the range type of the common scalar. Number to currency converts the number bound
// first, so both bounds of a range have one type. Booleans form no range.
constexpr OperandPair kTo[] = {
    {kNum, N, kFormulaNumberRange, Conv::kNone},
    {kNum, C, kFormulaCurrencyRange, Conv::kLeftToCurrency},
    {kCur, N, kFormulaCurrencyRange, Conv::kRightToCurrency},
    {kCur, C, kFormulaCurrencyRange, Conv::kNone},
    {kDate, D, kFormulaDateRange, Conv::kNone},
    {kStr, S, kFormulaStringRange, Conv::kNone},
};
constexpr WrongOperand kToRight[] = {
    {kNum, kMsgNumberRequired},
    {kCur, kMsgCurrencyRequired},
    {kDate, kMsgDateRequired},
    {kStr, kMsgStringRequired},
};

constexpr OperandPair kLogic[] = {{kBool, B, kBool, Conv::kNone}};
constexpr WrongOperand kLogicRight[] = {{kBool, kMsgBooleanRequired}};

// One row for each operator: its pairs, the left arrays that get the hint to subscript, the
// message for a wrong left operand and those for a wrong right one. The rows for less and greater
// must stay alike, because the checker turns one into the other after it has fetched the rule.
constexpr BinaryOperatorRule kBinaryRules[] = {
    {kNodePlus, kPlus, kAllArrays, kMsgNumberCurrencyDateOrStringRequired, kPlusRight},
    {kNodeMinus, kMinus, NA | CA | DA, kMsgNumberCurrencyOrDateRequired, kMinusRight},
    {kNodeMultiply, kTimes, NA | CA, kMsgNumberOrCurrencyRequired, kTimesRight},
    {kNodeDivide, kDivide, NA | CA, kMsgNumberOrCurrencyRequired, kDivideRight},
    {kNodePercent, kPercent, NA | CA, kMsgNumberOrCurrencyRequired, kPercentRight},
    {kNodeEqual, kEquals, kAllArrays, kMsgScalarRequired, kEqualsRight},
    {kNodeLess, kOrder, NA | CA | DA | SA, kMsgNumberCurrencyDateOrStringRequired, kOrderRight},
    {kNodeGreater, kOrder, NA | CA | DA | SA, kMsgNumberCurrencyDateOrStringRequired, kOrderRight},
    {kNodeIn, kIn, NA | CA | DA | SA, kMsgNumberCurrencyDateOrStringRequired, kInRight},
    {kNodeTo, kTo, NA | CA | DA, kMsgNumberCurrencyDateOrStringRequired, kToRight},
    {kNodeAnd, kLogic, BA, kMsgBooleanRequired, kLogicRight},
    {kNodeOr, kLogic, BA, kMsgBooleanRequired, kLogicRight},
};

// An untyped result means that the operand's type is kept, so a sign before a currency leaves a
// currency.
constexpr UnaryOperatorRule kUnaryRules[] = {
    {kNodeNot, B, kBool, BA, kMsgBooleanRequired},
    {kNodeUnaryPlus, N | C, kFormulaUntyped, NA | CA, kMsgNumberOrCurrencyRequired},
    {kNodeUnaryMinus, N | C, kFormulaUntyped, NA | CA, kMsgNumberOrCurrencyRequired},
    {kNodeToCurrency, N | C, kCur, NA | CA, kMsgNumberOrCurrencyRequired},
};

// Both branches must be of one shape, scalar, range or array, and number gives way to currency
// within it. String ranges have no row and so cannot be the value of a branch.
constexpr OperandPair kBranches[] = {
    {kNum, N, kNum, Conv::kNone},
    {kNum, C, kCur, Conv::kLeftToCurrency},
    {kCur, N, kCur, Conv::kRightToCurrency},
    {kCur, C, kCur, Conv::kNone},
    {kBool, B, kBool, Conv::kNone},
    {kDate, D, kDate, Conv::kNone},
    {kStr, S, kStr, Conv::kNone},
    {kFormulaNumberRange, NR, kFormulaNumberRange, Conv::kNone},
    {kFormulaNumberRange, CR, kFormulaCurrencyRange, Conv::kLeftToCurrency},
    {kFormulaCurrencyRange, NR, kFormulaCurrencyRange, Conv::kRightToCurrency},
    {kFormulaCurrencyRange, CR, kFormulaCurrencyRange, Conv::kNone},
    {kFormulaDateRange, DR, kFormulaDateRange, Conv::kNone},
    {kFormulaNumberArray, NA, kFormulaNumberArray, Conv::kNone},
    {kFormulaNumberArray, CA, kFormulaCurrencyArray, Conv::kLeftToCurrency},
    {kFormulaCurrencyArray, NA, kFormulaCurrencyArray, Conv::kRightToCurrency},
    {kFormulaCurrencyArray, CA, kFormulaCurrencyArray, Conv::kNone},
    {kFormulaBooleanArray, BA, kFormulaBooleanArray, Conv::kNone},
    {kFormulaDateArray, DA, kFormulaDateArray, Conv::kNone},
    {kFormulaStringArray, SA, kFormulaStringArray, Conv::kNone},
};
// The message for a wrong else branch; the arrays' messages follow their
// scalars' at a fixed distance, the ranges' are listed.
constexpr WrongOperand kBranchMessages[] = {
    {kNum, kMsgNumberRequired},
    {kCur, kMsgCurrencyRequired},
    {kBool, kMsgBooleanRequired},
    {kDate, kMsgDateRequired},
    {kStr, kMsgStringRequired},
    {kFormulaNumberRange, kMsgNumberRangeRequired},
    {kFormulaCurrencyRange, kMsgCurrencyRangeRequired},
    {kFormulaDateRange, kMsgDateRangeRequired},
    {kFormulaNumberArray, kMsgNumberArrayRequired},
    {kFormulaCurrencyArray, kMsgCurrencyArrayRequired},
    {kFormulaBooleanArray, kMsgBooleanArrayRequired},
    {kFormulaDateArray, kMsgDateArrayRequired},
    {kFormulaStringArray, kMsgStringArrayRequired},
};

// The left type is the variable's. There is no row for a currency going into a number variable,
// since only the value can be converted.
constexpr OperandPair kAssignments[] = {
    {kNum, N, kNum, Conv::kNone},  {kCur, N, kCur, Conv::kRightToCurrency}, {kCur, C, kCur, Conv::kNone},
    {kBool, B, kBool, Conv::kNone}, {kDate, D, kDate, Conv::kNone},          {kStr, S, kStr, Conv::kNone},
};

// The fallback lets a caller tell a missing row from a found one, as wrongOperandMessage does with
// 0.
uint16_t messageFor(std::span<const WrongOperand> table, int16_t type, uint16_t otherwise) {
  for (const WrongOperand& row : table) {
    if (row.type == type) return row.message;
  }
  return otherwise;
}

// The right types accepted with a left type, over all its pairs.
TypeSet rightTypesFor(std::span<const OperandPair> pairs, int16_t left) {
  TypeSet set = 0;
  for (const OperandPair& pair : pairs) {
    if (pair.left == left) set |= pair.right;
  }
  return set;
}

// A left type without a row has an empty set of right types, so it is wrong whatever stands on the
// right.
bool leftAccepted(std::span<const OperandPair> pairs, int16_t left) { return rightTypesFor(pairs, left) != 0; }

// An array standing where one of its elements would be accepted.
bool needsSubscript(TypeSet accepted, int16_t type) {
  // After number plus, a number array qualifies, since its element type would be accepted; a
  // string array does not.
  return isFormulaArrayType(type) && inSet(accepted, arrayElementType(type));
}

}  // namespace

// Gives null when no pair fits, which callers turn into a message. The row points into the
// caller's table and is not to be freed.
const OperandPair* findPair(std::span<const OperandPair> pairs, int16_t left, int16_t right) {
  for (const OperandPair& pair : pairs) {
    if (pair.left == left && inSet(pair.right, right)) return &pair;
  }
  return nullptr;
}

// Null for a kind that is no binary operator; the checker reports that as a parse tree error.
const BinaryOperatorRule* binaryOperatorRule(int16_t kind) {
  for (const BinaryOperatorRule& rule : kBinaryRules) {
    if (rule.kind == kind) return &rule;
  }
  return nullptr;
}

// Asked before the binary table, so null here only means that the search goes on there.
const UnaryOperatorRule* unaryOperatorRule(int16_t kind) {
  for (const UnaryOperatorRule& rule : kUnaryRules) {
    if (rule.kind == kind) return &rule;
  }
  return nullptr;
}

const OperandPair* findOperandPair(const BinaryOperatorRule& rule, int16_t left, int16_t right) {
  return findPair(rule.accepted, left, right);
}

// Called after the lookup has failed, to name the culprit. For boolean < number the left type has
// neither a pair nor a message of its own, so the left operand is blamed. For number < number
// array the left is fine and the right gets the hint to subscript.
uint16_t wrongOperandMessage(const BinaryOperatorRule& rule, int16_t left, int16_t right, bool& atLeft) {
  // A range the operator takes on either side (the comparisons) is judged
  // by its right operand.
  uint16_t byLeft = messageFor(rule.wrongRight, left, 0);
  // Both conditions are needed: a range left of a comparison has no pair but does have a message,
  // and so is not blamed itself.
  atLeft = !leftAccepted(rule.accepted, left) && byLeft == 0;
  if (atLeft) return inSet(rule.leftArraysNeedingSubscript, left) ? static_cast<uint16_t>(kMsgArrayNotSubscripted) : rule.wrongLeft;
  if (needsSubscript(rightTypesFor(rule.accepted, left), right)) return kMsgArrayNotSubscripted;
  return byLeft;
}

std::span<const OperandPair> branchPairs() { return kBranches; }

// A then type without pairs can be matched by no else, so it is a parse tree error and not the
// else branch's fault. An array facing a non-array comes next, whichever side the array is on;
// after that the message names the type that the then branch calls for.
uint16_t wrongBranchMessage(int16_t thenType, int16_t elseType) {
  if (!leftAccepted(kBranches, thenType)) return kMsgParseTreeError;
  if (isFormulaArrayType(thenType) != isFormulaArrayType(elseType)) return kMsgArrayNotSubscripted;
  return messageFor(kBranchMessages, thenType, kMsgParseTreeError);
}

// Ranges and arrays have no default value, so an "if" over them must have an else.
bool hasDefaultElse(int16_t thenType) { return isFormulaScalarType(thenType); }

std::span<const OperandPair> assignmentPairs() { return kAssignments; }

// An array gets the hint to subscript even if its elements would not fit the variable either.
uint16_t wrongAssignmentMessage(int16_t variableType, int16_t valueType) {
  if (isFormulaArrayType(valueType)) return kMsgArrayNotSubscripted;
  return scalarRequiredMessage(variableType);
}

// Names the element type the literal has settled on so far, which may have moved from number to
// currency.
uint16_t arrayElementMessage(int16_t arrayType) { return scalarRequiredMessage(arrayElementType(arrayType)); }

// Shared by assignments and array literals. A type that is no scalar has no row and gives the
// parse tree error.
uint16_t scalarRequiredMessage(int16_t type) {
  static constexpr WrongOperand kScalars[] = {
      {kNum, kMsgNumberRequired}, {kCur, kMsgCurrencyRequired}, {kBool, kMsgBooleanRequired},
      {kDate, kMsgDateRequired},  {kStr, kMsgStringRequired},
  };
  return messageFor(kScalars, type, kMsgParseTreeError);
}
