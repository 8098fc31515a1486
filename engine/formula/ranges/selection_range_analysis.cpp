#include "engine/formula/ranges/selection_range_analysis.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "engine/formula/bytecode_format.h"
#include "engine/formula/opcodes.h"
#include "engine/formula/ranges/field_value_range.h"
#include "engine/foundation/field_value_type.h"
#include "engine/foundation/string_helpers.h"
#include "engine/report/field_definition.h"
#include "platform/kernel/memory.h"

namespace {

enum SelectionNodeKind : int16_t {
  kSelFalse = 0,
  kSelTrue = 1,
  kSelNumber = 2,  // double, times 100
  kSelLong = 3,
  kSelDate = 4,
  kSelString = 5,
  kSelField = 6,
  kSelRange = 7,  // first low, second high
  kSelArray = 8,
  kSelOpaque = 9,  // not analysable
  kSelEqual = 10,
  kSelNotEqual = 11,
  kSelLess = 12,
  kSelAtLeast = 13,
  kSelGreater = 14,
  kSelAtMost = 15,
  kSelInRange = 16,
  kSelNotInRange = 17,
  kSelInArray = 18,
  kSelNotInArray = 19,
  kSelPrefix = 20,  // field, and the prefix length
  kSelAnd = 21,
  kSelOr = 22,
  kSelNegatedField = 23,
};

constexpr int kStackDepth = 60;
constexpr int16_t kTypeBoolean = 8;
constexpr int16_t kTypeDate = 9;
constexpr int16_t kTypeString = 11;

struct SelectionNode;
using NodePtr = std::unique_ptr<SelectionNode>;

struct SelectionNode {
  explicit SelectionNode(int16_t k) : kind(k) {}

  int16_t kind;
  double number = 0;
  int32_t integer = 0;  // long constants, day numbers, the length of a prefix (0: unknown)
  std::string text;
  FieldDefinition* field = nullptr;  // field, prefix and negated field nodes
  NodePtr first;
  NodePtr second;
  std::vector<NodePtr> elements;
  uint16_t height = 1;
};

NodePtr makeNode(int16_t kind) { return NodePtr(new (std::nothrow) SelectionNode(kind)); }

bool isConstantKind(int16_t kind) { return kind >= kSelNumber && kind <= kSelString; }
bool isFieldLike(const SelectionNode& node) { return node.kind == kSelField || node.kind == kSelPrefix; }
bool isScalarValue(const SelectionNode& node) {
  return node.kind == kSelFalse || node.kind == kSelTrue || node.kind == kSelNumber || node.kind == kSelDate ||
         node.kind == kSelString;
}
// A range of two constants of one kind that a bound can be made of.
bool isConstantRange(const SelectionNode& node) {
  if (node.kind != kSelRange) return false;
  const int16_t kind = node.first->kind;
  return (kind == kSelNumber || kind == kSelDate || kind == kSelString) && node.second->kind == kind;
}

// Whether the value side suits the comparison: scalars for =, scalars or a
// range for < and >, a range for "in" a range, an array for "in" an array.
bool suitsComparison(int16_t kind, const SelectionNode& value) {
  switch (kind) {
    case kSelEqual: return isScalarValue(value);
    case kSelLess:
    case kSelGreater: return isScalarValue(value) || isConstantRange(value);
    case kSelInRange: return isConstantRange(value);
    case kSelInArray: return value.kind == kSelArray;
    default: return false;
  }
}

// A database field the analysis can bound: numeric, boolean, date or string.
bool qualifies(FieldDefinition* field) {
  if (!field || !field->isDatabaseField()) return false;
  const int16_t type = field->getValueType();
  return field->isNumeric() || type == kTypeBoolean || type == kTypeDate || type == kTypeString;
}

// ---- Negation -------------------------------------------------------------

bool negate(SelectionNode& node) {
  switch (node.kind) {
    case kSelFalse: node.kind = kSelTrue; return true;
    case kSelTrue: node.kind = kSelFalse; return true;
    case kSelOpaque: return true;
    case kSelField: node.kind = kSelNegatedField; return true;
    case kSelNegatedField: node.kind = kSelField; return true;
    case kSelAnd:
    case kSelOr:
      if (!negate(*node.first) || !negate(*node.second)) return false;
      node.kind = node.kind == kSelAnd ? kSelOr : kSelAnd;
      return true;
    default: break;
  }
  if (node.kind >= kSelEqual && node.kind <= kSelNotInArray) {
    // The pairs =/<>, </>=, >/<=, in/not in differ in their lowest bit.
    node.kind = static_cast<int16_t>(node.kind ^ 1);
    return true;
  }
  return false;
}

// ---- Bounds ---------------------------------------------------------------

struct IntegerLimits {
  double low;
  double high;
  uint16_t width;
};

constexpr IntegerLimits kIntegerLimits[] = {
    {-128.0, 127.0, 1},         {0.0, 255.0, 1},       {-32768.0, 32767.0, 2},
    {0.0, 65535.0, 2},          {-2147483648.0, 2147483647.0, 4}, {0.0, 4294967295.0, 4},
};

void storeInteger(uint8_t* at, int64_t value, uint16_t width) {
  for (uint16_t i = 0; i < width; ++i) at[i] = static_cast<uint8_t>(static_cast<uint64_t>(value) >> (8 * i));
}

// A number constant (times 100) as a whole bound of an integer field: the
// whole values w with w * 100 compared as the formula compares them. When no
// whole value equals the constant, the bound becomes the nearest whole value
// outside it, exclusive.
bool wholeBound(double scaled, bool lowSide, double& whole, int16_t& inclusive) {
  if (!std::isfinite(scaled)) return false;
  double k = lowSide ? std::floor(scaled / 100) : std::ceil(scaled / 100);
  // Division may round; settle k against the product the formula computes.
  if (lowSide) {
    if (k * 100 > scaled) k -= 1;
    if ((k + 1) * 100 <= scaled) k += 1;
  } else {
    if (k * 100 < scaled) k += 1;
    if ((k - 1) * 100 >= scaled) k -= 1;
  }
  if (k * 100 != scaled) inclusive = 0;
  whole = k;
  return true;
}

RangeValue* numberBound(FieldDefinition& field, double scaled, bool lowSide, int16_t& inclusive) {
  const int16_t type = field.getValueType();
  const uint16_t size = field.getValueSize();
  std::vector<uint8_t> buffer(std::max<size_t>(size, 8), 0);
  if (type == kValueNumber || type == kValueCurrency) {
    if (size < sizeof(double)) return nullptr;
    std::memcpy(buffer.data(), &scaled, sizeof scaled);
    return RangeValue::create(type, size, buffer.data(), inclusive);
  }
  if (type < 0 || type > 5) return nullptr;
  const IntegerLimits& limits = kIntegerLimits[type];
  double whole = 0;
  if (size < limits.width || !wholeBound(scaled, lowSide, whole, inclusive)) return nullptr;
  if (whole < limits.low || whole > limits.high) return nullptr;
  storeInteger(buffer.data(), static_cast<int64_t>(whole), limits.width);
  return RangeValue::create(type, size, buffer.data(), inclusive);
}

std::string withoutTrailingBlanks(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// A string constant as a bound. The formula compares texts without their
// trailing blanks, so the bound has none. A stored value holds at most
// size - 1 characters; a longer constant is cut, and the cut text bounds the
// values from below only: a value below the constant may still lie above its
// cut text, so it gives no upper bound, and no bound of an excluded stretch.
// The prefix of a string field bounds the field from below only, unless it
// covers the whole field: a value whose first characters lie below a text may
// itself lie above it.
RangeValue* stringBound(const SelectionNode& fieldNode, const std::string& constant, bool lowSide, bool excluding,
                        int16_t& inclusive) {
  FieldDefinition& field = *fieldNode.field;
  const uint16_t size = field.getValueSize();
  if (size == 0) return nullptr;
  const bool wholeField = fieldNode.kind != kSelPrefix || (fieldNode.integer > 0 && fieldNode.integer + 1 == size);
  if (!lowSide && !wholeField) return nullptr;
  std::string text = withoutTrailingBlanks(constant);
  if (text.size() > static_cast<size_t>(size - 1)) {
    if (excluding || !lowSide) return nullptr;
    text = withoutTrailingBlanks(text.substr(0, size - 1));
    inclusive = 1;
  }
  std::vector<uint8_t> buffer(size, 0);
  std::memcpy(buffer.data(), text.data(), text.size());
  return RangeValue::create(field.getValueType(), size, buffer.data(), inclusive);
}

// The bound that a constant gives a field (or a prefix of a string field) on
// one side; null when it gives none. excluding: the bound belongs to a
// stretch that the formula leaves out.
RangeValue* convertBoundValue(const SelectionNode& fieldNode, const SelectionNode& value, bool lowSide,
                              int16_t& inclusive, bool excluding) {
  FieldDefinition& field = *fieldNode.field;
  const int16_t type = field.getValueType();
  const uint16_t size = field.getValueSize();
  switch (value.kind) {
    case kSelFalse:
    case kSelTrue: {
      if (type != kTypeBoolean || size < 2) return nullptr;
      std::vector<uint8_t> buffer(size, 0);
      buffer[0] = value.kind == kSelTrue ? 1 : 0;
      return RangeValue::create(type, size, buffer.data(), inclusive);
    }
    case kSelDate: {
      if (type != kTypeDate || size < 4) return nullptr;
      std::vector<uint8_t> buffer(size, 0);
      storeInteger(buffer.data(), value.integer, 4);
      return RangeValue::create(type, size, buffer.data(), inclusive);
    }
    case kSelNumber:
      if (!field.isNumeric()) return nullptr;
      return numberBound(field, value.number, lowSide, inclusive);
    case kSelString:
      if (type != kTypeString) return nullptr;
      return stringBound(fieldNode, value.text, lowSide, excluding, inclusive);
    default: return nullptr;
  }
}

bool isExcluding(int16_t kind) { return kind == kSelNotEqual || kind == kSelNotInRange || kind == kSelNotInArray; }

// ---- Ranges from terms ----------------------------------------------------

struct Bound {
  std::unique_ptr<RangeValue> value;
  bool wanted = false;
};

Bound makeBound(const SelectionNode& fieldNode, const SelectionNode& value, bool lowSide, int16_t inclusive,
                bool excluding) {
  Bound bound;
  bound.wanted = true;
  bound.value.reset(convertBoundValue(fieldNode, value, lowSide, inclusive, excluding));
  return bound;
}

// makeBoundedRange: the range kind follows from which bounds exist.
FieldValueRange* makeBoundedRange(int16_t term, FieldDefinition* field, Bound& low, Bound& high) {
  const bool needsBoth = term == kSelNotEqual || term == kSelNotInRange;
  if (needsBoth && (!low.value || !high.value)) return nullptr;
  // A side the term bounds whose constant gives no bound leaves the range
  // open there.
  int16_t kind = 0;
  if (low.value && high.value) {
    kind = needsBoth ? kRangeOutside : kRangeInside;
  } else if (high.value) {
    kind = high.value->isInclusive() ? kRangeAtMost : kRangeBelow;
  } else if (low.value) {
    kind = low.value->isInclusive() ? kRangeAtLeast : kRangeAbove;
  } else {
    return nullptr;
  }
  auto* range = new FieldValueRange(field, kind);
  if (!range) return nullptr;
  range->addValue(low.value.release());
  range->addValue(high.value.release());
  return range;
}

FieldValueRange* comparisonRange(const SelectionNode& term) {
  const SelectionNode& fieldNode = *term.first;
  const SelectionNode& value = *term.second;
  const bool isRange = value.kind == kSelRange;
  const SelectionNode& lo = isRange ? *value.first : value;
  const SelectionNode& hi = isRange ? *value.second : value;
  const bool excluding = isExcluding(term.kind);
  Bound low;
  Bound high;
  switch (term.kind) {
    case kSelEqual:
    case kSelNotEqual:
    case kSelInRange:
    case kSelNotInRange:
      low = makeBound(fieldNode, lo, true, 1, excluding);
      high = makeBound(fieldNode, hi, false, 1, excluding);
      break;
    case kSelLess: high = makeBound(fieldNode, lo, false, 0, false); break;
    case kSelAtLeast: low = makeBound(fieldNode, lo, true, 1, false); break;
    case kSelGreater: low = makeBound(fieldNode, hi, true, 0, false); break;
    case kSelAtMost: high = makeBound(fieldNode, hi, false, 1, false); break;
    default: return nullptr;
  }
  return makeBoundedRange(term.kind, fieldNode.field, low, high);
}

// In an array: inside one of [e, e] for each element; not in it: outside
// all of them. No range when any element gives no bound.
FieldValueRange* valueListRange(const SelectionNode& term) {
  const SelectionNode& fieldNode = *term.first;
  const bool excluding = term.kind == kSelNotInArray;
  auto* range = new FieldValueRange(fieldNode.field, excluding ? kRangeOutsideAll : kRangeInsideAny);
  if (!range) return nullptr;
  for (const NodePtr& element : term.second->elements) {
    int16_t lowFlag = 1;
    int16_t highFlag = 1;
    RangeValue* low = convertBoundValue(fieldNode, *element, true, lowFlag, excluding);
    RangeValue* high = low ? convertBoundValue(fieldNode, *element, false, highFlag, excluding) : nullptr;
    if (!low || !high) {
      delete low;
      delete range;
      return nullptr;
    }
    range->addValue(low);
    range->addValue(high);
  }
  if (range->valueCount() == 0) {
    delete range;
    return nullptr;
  }
  return range;
}

// A stored boolean is true whenever it is not 0, in comparisons as in
// conditions, so the records a boolean term selects are told apart only by
// whether the field is 0: those where it is true lie outside [false, false],
// those where it is false inside it. Null when the field holds no boolean.
FieldValueRange* truthRange(const SelectionNode& fieldNode, bool selectsTrue) {
  FieldDefinition* field = fieldNode.field;
  if (field->getValueType() != kTypeBoolean || field->getValueSize() < 2) return nullptr;
  SelectionNode falseNode(kSelFalse);
  Bound low = makeBound(fieldNode, falseNode, true, 1, false);
  Bound high = makeBound(fieldNode, falseNode, false, 1, false);
  if (!low.value || !high.value) return nullptr;
  auto* range = new FieldValueRange(field, selectsTrue ? kRangeOutside : kRangeInside);
  if (!range) return nullptr;
  range->addValue(low.value.release());
  range->addValue(high.value.release());
  return range;
}

// A boolean field alone selects the records where it is true; negated, those
// where it is false.
FieldValueRange* booleanFieldRange(const SelectionNode& node) { return truthRange(node, node.kind == kSelField); }

bool isTruthConstant(const SelectionNode& node) { return node.kind == kSelFalse || node.kind == kSelTrue; }

// A boolean field against true or false (=, <>, in or not in an array of
// them): the truths the term selects. Null for any other term, when the term
// selects both truths (nothing to narrow) or neither, or when a value is no
// truth constant.
FieldValueRange* booleanTermRange(const SelectionNode& term) {
  bool selects[2] = {false, false};  // by truth: false, true
  if (term.kind == kSelEqual || term.kind == kSelNotEqual) {
    if (!isTruthConstant(*term.second)) return nullptr;
    selects[term.second->kind == kSelTrue] = true;
  } else if (term.kind == kSelInArray || term.kind == kSelNotInArray) {
    for (const NodePtr& element : term.second->elements) {
      if (!element || !isTruthConstant(*element)) return nullptr;
      selects[element->kind == kSelTrue] = true;
    }
  } else {
    return nullptr;  // booleans have no order to bound
  }
  if (term.kind == kSelNotEqual || term.kind == kSelNotInArray) {
    selects[0] = !selects[0];
    selects[1] = !selects[1];
  }
  if (selects[0] == selects[1]) return nullptr;
  return truthRange(*term.first, selects[1]);
}

// Any comparison of a boolean field: only its truth can narrow the field.
bool isBooleanTerm(const SelectionNode& term) {
  return term.kind >= kSelEqual && term.kind <= kSelNotInArray && term.first->kind == kSelField && term.first->field->getValueType() == kTypeBoolean;
}

FieldValueRange* termRange(const SelectionNode& node) {
  if (isBooleanTerm(node)) return booleanTermRange(node);
  if (node.kind >= kSelEqual && node.kind <= kSelNotInRange) return comparisonRange(node);
  if (node.kind == kSelInArray || node.kind == kSelNotInArray) return valueListRange(node);
  return nullptr;
}

// ---- Collecting -----------------------------------------------------------

void mergeRangeIntoList(FieldValueRange* range, PointerArray& list) {
  if (!range) return;
  for (int i = 0; i < list.count(); ++i) {
    plat::Object* element = list.at(i);
    if (!element || element->isA() != FieldValueRange::kClassId) continue;
    auto* held = static_cast<FieldValueRange*>(element);
    if (held->getField() != range->getField()) continue;
    held->andWith(*range);
    delete range;
    if (held->getKind() == kRangeUnrestricted) list.destroyAt(i);
    return;
  }
  list.add(range);
}

// The one range a disjunction may give, built term by term. Once dropped it
// stays dropped: the disjunction then restricts nothing.
class Disjunction {
 public:
  ~Disjunction() { delete range_; }

  void orIn(FieldValueRange* range) {
    if (dropped_) {
      delete range;
      return;
    }
    if (!range) return drop();
    if (!range_) {
      range_ = range;
      return;
    }
    if (range->getField() != range_->getField()) {
      delete range;
      return drop();
    }
    range_->orWith(*range);
    delete range;
    if (range_->getKind() == kRangeUnrestricted) drop();
  }
  void drop() {
    delete range_;
    range_ = nullptr;
    dropped_ = true;
  }
  bool dropped() const { return dropped_; }
  FieldValueRange* take() {
    FieldValueRange* range = dropped_ ? nullptr : range_;
    range_ = nullptr;
    return range;
  }

 private:
  FieldValueRange* range_ = nullptr;
  bool dropped_ = false;
};

void collectRanges(const SelectionNode& node, PointerArray& list);

void collectDisjunction(const SelectionNode& node, Disjunction& disjunction) {
  if (disjunction.dropped()) return;
  switch (node.kind) {
    case kSelOr:
      collectDisjunction(*node.first, disjunction);
      collectDisjunction(*node.second, disjunction);
      return;
    case kSelAnd: {
      PointerArray terms(8, 8);
      collectRanges(node, terms);
      if (terms.count() == 1) {
        auto* range = static_cast<FieldValueRange*>(terms.at(0));
        terms.detachAt(0);
        disjunction.orIn(range);
      } else {
        disjunction.drop();
      }
      terms.destroyAll();
      return;
    }
    default: disjunction.orIn(termRange(node)); return;
  }
}

void collectRanges(const SelectionNode& node, PointerArray& list) {
  switch (node.kind) {
    case kSelAnd:
      collectRanges(*node.first, list);
      collectRanges(*node.second, list);
      return;
    case kSelOr: {
      Disjunction disjunction;
      collectDisjunction(node, disjunction);
      mergeRangeIntoList(disjunction.take(), list);
      return;
    }
    case kSelField:
    case kSelNegatedField: mergeRangeIntoList(booleanFieldRange(node), list); return;
    default: mergeRangeIntoList(termRange(node), list); return;
  }
}

// ---- The walk -------------------------------------------------------------

class SelectionWalk {
 public:
  SelectionWalk() {
    nodes_ = static_cast<SelectionNode**>(plat::heapAlloc(sizeof(SelectionNode*) * kStackDepth));
    joins_ = static_cast<uint16_t*>(plat::heapAlloc(sizeof(uint16_t) * kStackDepth));
  }
  ~SelectionWalk() {
    for (int i = 0; i < nodeCount_; ++i) delete nodes_[i];
    plat::heapFree(nodes_);
    plat::heapFree(joins_);
  }
  SelectionWalk(const SelectionWalk&) = delete;
  SelectionWalk& operator=(const SelectionWalk&) = delete;

  bool ready() const { return nodes_ && joins_; }

  bool run(const void* block) {
    const uint8_t* code = codeBytes(block);
    const uint16_t count = codeCount(block);
    if (!code) return false;
    uint32_t at = 0;
    while (true) {
      while (joinCount_ > 0 && joins_[joinCount_ - 1] == at) {
        --joinCount_;
        if (!join()) return false;
      }
      if (at >= count) return true;
      const uint16_t length = instructionLength(code, count, static_cast<uint16_t>(at));
      if (length == 0 || !step(code + at)) return false;
      at += length;
    }
  }

  NodePtr pop() {
    if (nodeCount_ == 0) return nullptr;
    return NodePtr(nodes_[--nodeCount_]);
  }

 private:
  bool push(NodePtr node) {
    if (!node || nodeCount_ >= kStackDepth) return false;
    nodes_[nodeCount_++] = node.release();
    return true;
  }
  bool pushKind(int16_t kind) { return push(makeNode(kind)); }
  bool pushOpaque() { return pushKind(kSelOpaque); }
  // Pops count nodes (false when fewer are there) and pushes node 9.
  bool replaceByOpaque(int count) {
    for (int i = 0; i < count; ++i) {
      if (!pop()) return false;
    }
    return pushOpaque();
  }

  static NodePtr withChildren(int16_t kind, NodePtr first, NodePtr second) {
    NodePtr node = makeNode(kind);
    if (!node) return nullptr;
    node->height = static_cast<uint16_t>(1 + std::max(first->height, second->height));
    node->field = first->field;
    node->first = std::move(first);
    node->second = std::move(second);
    return node;
  }

  bool step(const uint8_t* at) {
    const uint8_t opcode = at[0];
    const uint8_t* operand = at + 1;
    switch (opcode) {
      case kOpEnd: return nodeCount_ == 1;
      case kOpVariable:
      case kOpPreviousField:
      case kOpNextField:
      case kOpPreviousIsNull:
      case kOpIsNull:
      case kOpNextIsNull: return pushOpaque();
      case kOpNumber: return pushNumber(readCodeDouble(operand));
      case kOpInteger: return pushInteger(kSelLong, static_cast<int32_t>(readCodeLong(operand)));
      case kOpBoolean: return pushKind(operand[0] ? kSelTrue : kSelFalse);
      case kOpDate: return pushInteger(kSelDate, static_cast<int32_t>(readCodeLong(operand)));
      case kOpString: return pushString(reinterpret_cast<const char*>(operand));
      case kOpIntegerRange:
      case kOpDateRange: {
        const int16_t kind = opcode == kOpIntegerRange ? kSelLong : kSelDate;
        return pushInteger(kind, static_cast<int32_t>(readCodeLong(operand))) &&
               pushInteger(kind, static_cast<int32_t>(readCodeLong(operand + 4))) && makeRange();
      }
      case kOpField: return pushField(codeFieldOperand(readCodeLong(operand)));
      case kOpDiscard: return pop() != nullptr;
      case kOpStore:
      case kOpFetch:
      case kOpArrayToCurrency: return replaceByOpaque(1);
      case kOpToCurrency:
      case kOpRangeToCurrency: return true;
      case kOpNegateNumber:
      case kOpNegateCurrency: return negateNumber();
      case kOpMakeRange: return makeRange();
      case kOpNot: return negateTop();
      case kOpCall: return replaceByOpaque(operand[1]);
      case kOpStringIndex:
      case kOpStringSlice: return makePrefix(opcode == kOpStringSlice);
      case kOpMakeArray: return makeArray(operand[0]);
      case kOpJumpIfFalse: return nodeCount_ > 0;
      case kOpJump:
        if (joinCount_ >= kStackDepth) return false;
        joins_[joinCount_++] = readCodeWord(operand);
        return true;
      default: break;
    }
    if (opcode >= kOpEqualNumber && opcode < kOpLessNumber) return compare(kSelEqual);
    if (opcode >= kOpLessNumber && opcode < kOpGreaterNumber) return compare(kSelLess);
    if (opcode >= kOpGreaterNumber && opcode < kOpStringInString) return compare(kSelGreater);
    if (opcode >= kOpInNumberRange && opcode < kOpInNumberArray) return compare(kSelInRange);
    if (opcode >= kOpInNumberArray && opcode < kOpMakeRange) return compare(kSelInArray);
    if (opcode >= kOpcodeCount) return false;
    return replaceByOpaque(2);
  }

  bool pushNumber(double value) {
    NodePtr node = makeNode(kSelNumber);
    if (!node) return false;
    node->number = value;
    return push(std::move(node));
  }
  bool pushInteger(int16_t kind, int32_t value) {
    NodePtr node = makeNode(kind);
    if (!node) return false;
    node->integer = value;
    return push(std::move(node));
  }
  bool pushString(const char* text) {
    NodePtr node = makeNode(kSelString);
    if (!node) return false;
    node->text = text;
    return push(std::move(node));
  }
  bool pushField(FieldDefinition* field) {
    if (!qualifies(field)) return pushOpaque();
    NodePtr node = makeNode(kSelField);
    if (!node) return false;
    node->field = field;
    return push(std::move(node));
  }

  bool negateNumber() {
    if (nodeCount_ == 0) return false;
    SelectionNode* top = nodes_[nodeCount_ - 1];
    if (top->kind == kSelNumber) {
      top->number = -top->number;
      return true;
    }
    return replaceByOpaque(1);
  }

  bool negateTop() {
    NodePtr node = pop();
    return node && negate(*node) && push(std::move(node));
  }

  // `to`: two constants of one kind become a range, the smaller first.
  bool makeRange() {
    NodePtr high = pop();
    NodePtr low = pop();
    if (!high || !low) return false;
    if (low->kind != high->kind || !isConstantKind(low->kind)) return pushOpaque();
    bool swap = false;
    switch (low->kind) {
      case kSelNumber: swap = high->number < low->number; break;
      // Ordered as the formula orders them: without trailing blanks.
      case kSelString:
        swap = compareStrings(withoutTrailingBlanks(high->text).c_str(), withoutTrailingBlanks(low->text).c_str()) < 0;
        break;
      default: swap = high->integer < low->integer; break;
    }
    if (swap) std::swap(low, high);
    return push(withChildren(kSelRange, std::move(low), std::move(high)));
  }

  bool compare(int16_t kind) {
    NodePtr right = pop();
    NodePtr left = pop();
    if (!right || !left) return false;
    if ((kind == kSelEqual || kind == kSelLess || kind == kSelGreater) && isFieldLike(*right)) {
      std::swap(left, right);
      if (kind == kSelLess) {
        kind = kSelGreater;
      } else if (kind == kSelGreater) {
        kind = kSelLess;
      }
    }
    if (!isFieldLike(*left) || !suitsComparison(kind, *right)) return pushOpaque();
    return push(withChildren(kind, std::move(left), std::move(right)));
  }

  // A whole-number index constant: a long, or a number times 100.
  static bool wholeIndex(const SelectionNode& node, int32_t& value) {
    if (node.kind == kSelLong) {
      value = node.integer;
      return true;
    }
    if (node.kind != kSelNumber || !std::isfinite(node.number)) return false;
    const double whole = node.number / 100;
    if (whole != std::floor(whole) || whole < 0 || whole > 65535) return false;
    value = static_cast<int32_t>(whole);
    return true;
  }

  // field[1] or field[1 to n] of a string field: a prefix of n characters
  // (0 when n is not a constant).
  bool makePrefix(bool byRange) {
    NodePtr index = pop();
    NodePtr text = pop();
    if (!index || !text) return false;
    int32_t low = 0;
    int32_t length = 1;
    bool isPrefix = text->kind == kSelField && text->field->getValueType() == kTypeString;
    if (isPrefix && byRange) {
      isPrefix = index->kind == kSelRange && wholeIndex(*index->first, low) && low == 1;
      if (isPrefix && !wholeIndex(*index->second, length)) length = 0;
    } else if (isPrefix) {
      isPrefix = wholeIndex(*index, low) && low == 1;
    }
    if (!isPrefix) return pushOpaque();
    NodePtr node = withChildren(kSelPrefix, std::move(text), std::move(index));
    if (!node) return false;
    node->integer = length;
    return push(std::move(node));
  }

  bool makeArray(uint8_t count) {
    NodePtr array = makeNode(kSelArray);
    if (!array || count > nodeCount_) return false;
    array->elements.resize(count);
    for (int i = count - 1; i >= 0; --i) array->elements[i] = pop();
    array->height = 2;
    return push(std::move(array));
  }

  // The code of "and" and "or" leaves the condition, the first branch's
  // value and the second branch's value at the join.
  bool join() {
    NodePtr second = pop();
    NodePtr first = pop();
    NodePtr condition = pop();
    if (!second || !first || !condition) return false;
    if (std::max(condition->height, std::max(first->height, second->height)) >= kMaxSelectionNodeHeight) {
      return false;
    }
    if (second->kind == kSelFalse) return push(withChildren(kSelAnd, std::move(condition), std::move(first)));
    if (first->kind == kSelTrue) return push(withChildren(kSelOr, std::move(condition), std::move(second)));
    return pushOpaque();
  }

  SelectionNode** nodes_ = nullptr;
  uint16_t* joins_ = nullptr;
  int nodeCount_ = 0;
  int joinCount_ = 0;
};

}  // namespace

void analyseSelectionRanges(const void* codeBlock, PointerArray& ranges) {
  if (!codeBlock) return;
  SelectionWalk walk;
  if (!walk.ready() || !walk.run(codeBlock)) return;
  NodePtr root = walk.pop();
  if (root) collectRanges(*root, ranges);
}
