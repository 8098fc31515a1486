#pragma once
// A fake evaluation context for the formula tests: fields with a name, a
// value type and a size, found by the name written in braces; and a printer
// of parse trees as compact prefix text.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/formula/compiler/parse_node.h"
#include "engine/formula/evaluation_context.h"
#include "engine/formula/formula_value_type.h"
#include "engine/foundation/string_helpers.h"
#include "engine/report/field_definition.h"
#include "platform/keyboard/collation.h"

namespace formulatest {

class FakeField : public FieldDefinition {
 public:
  FakeField(std::string name, int16_t type, uint16_t size) : FieldDefinition(nullptr), name_(std::move(name)) {
    info().setValueType(type);
    info().setValueSize(size);
    setInfoPresent(true);
  }
  char* getName() override { return duplicateString(name_.c_str()); }
  char* getShortName() override { return getName(); }
  int16_t writeBody(RecordStream*) override { return 0; }
  const std::string& name() const { return name_; }

 private:
  std::string name_;
};

class FakeContext : public EvaluationContext {
 public:
  FakeField* add(const std::string& name, int16_t type, uint16_t size) {
    fields.push_back(std::make_unique<FakeField>(name, type, size));
    return fields.back().get();
  }
  int16_t forEachFormula(FieldCallback, void*) override { return 1; }
  FieldDefinition* findField(const char* name) override {
    for (auto& field : fields) {
      if (plat::compareAnsiNoCase(field->name().c_str(), name) == 0) return field.get();
    }
    return nullptr;
  }
  int16_t getCurrentValue(FieldDefinition*, const void*& value) override {
    value = nullptr;
    return 0;
  }
  // Every field's use count is back at 0 (no node kept a reference).
  bool allReleased() const {
    for (auto& field : fields) {
      if (field->getUseCount() != 0) return false;
    }
    return true;
  }

  std::vector<std::unique_ptr<FakeField>> fields;
};

// Types a parsed tree the way the type checker would for the formulas of
// these tests: leaves take their own types, comparisons and logic give
// booleans, `to` and array literals a range or array of their first
// operand's type, every other operator the type of its first operand.
inline int16_t typeTree(ParseNode* node) {
  if (!node) return 0;
  switch (node->kind) {
    case kNodeNumber: return node->valueType = kFormulaNumber;
    case kNodeBoolean: return node->valueType = kFormulaBoolean;
    case kNodeString: return node->valueType = kFormulaString;
    case kNodeVariable: return node->valueType;
    case kNodeField: {
      static constexpr int16_t kByFieldType[] = {1, 1, 1, 1, 1, 1, 1, 2, 3, 4, 0, 5};
      const int16_t type = node->value.field->getValueType();
      return node->valueType = type >= 0 && type <= 11 ? kByFieldType[type] : 0;
    }
    default: break;
  }
  if (!node->holdsChildren()) return node->valueType;
  const int16_t left = typeTree(node->first());
  typeTree(node->second());
  switch (node->kind) {
    case kNodeLess:
    case kNodeGreater:
    case kNodeEqual:
    case kNodeNot:
    case kNodeAnd:
    case kNodeOr:
    case kNodeIn: return node->valueType = kFormulaBoolean;
    case kNodeIf: return node->valueType = node->second()->valueType;
    case kNodeTo: {
      static constexpr int16_t kRangeOf[] = {0, kFormulaNumberRange, kFormulaCurrencyRange, 0, kFormulaDateRange,
                                             kFormulaStringRange};
      return node->valueType = left >= 0 && left <= kFormulaString ? kRangeOf[left] : 0;
    }
    case kNodeArray: return node->valueType = static_cast<int16_t>(left + 10);
    default: return node->valueType = left;
  }
}

inline const char* nodeKindName(int16_t kind) {
  switch (kind) {
    case kNodeAssign: return ":=";
    case kNodeSequence: return ";";
    case kNodeArgumentLink: return ",";
    case kNodePercent: return "%";
    case kNodeNot: return "not";
    case kNodeMultiply: return "*";
    case kNodeDivide: return "/";
    case kNodePlus: return "+";
    case kNodeMinus: return "-";
    case kNodeTo: return "to";
    case kNodeIn: return "in";
    case kNodeLess: return "<";
    case kNodeGreater: return ">";
    case kNodeEqual: return "=";
    case kNodeAnd: return "and";
    case kNodeOr: return "or";
    case kNodeIf: return "if";
    case kNodeArray: return "array";
    case kNodeCall: return "call";
    case kNodeSubscript: return "[]";
    case kNodeUnaryPlus: return "u+";
    case kNodeUnaryMinus: return "u-";
    case kNodeThenElse: return "then";
    case kNodeToCurrency: return "$";
    default: return "?";
  }
}

// Numbers print as stored (times 100); strings in apostrophes; fields in
// braces; functions as fn:id; words w:name; variables v:name:type.
inline std::string describe(const ParseNode* node) {
  if (!node) return "";
  char buffer[64];
  switch (node->kind) {
    case kNodeNumber: std::snprintf(buffer, sizeof buffer, "%g", node->value.number); return buffer;
    case kNodeBoolean: return node->value.truth ? "true" : "false";
    case kNodeString: return "'" + std::string(node->text()) + "'";
    case kNodeField: return "{" + static_cast<FakeField*>(node->value.field)->name() + "}";
    case kNodeFunctionName: return "fn:" + std::to_string(node->value.function.id);
    case kNodeWord: return "w:" + std::string(node->text());
    case kNodeVariable: return "v:" + std::string(node->text()) + ":" + std::to_string(node->valueType);
    case kNodeInteger: return "i" + std::to_string(node->value.integer);
    case kNodeDate: return "d" + std::to_string(node->value.day);
    default: break;
  }
  std::string text = std::string("(") + nodeKindName(node->kind);
  if (node->first()) text += " " + describe(node->first());
  if (node->second()) text += " " + describe(node->second());
  return text + ")";
}

}  // namespace formulatest
