/*
 * Text goes one way through these helpers: parseFormula makes a typed tree of it, generate makes
 * code of the tree, and describeRanges turns the ranges of an analysis back into a string a test
 * can compare. RangeFields supplies the names for the first step and the last. It matches a field
 * to its name by the address of the definition, so the ranges must come from the same RangeFields
 * object that describes them.
 */
#pragma once
// Shared by the selection range tests: database fields of every kind the
// analysis bounds, an evaluation context that finds them by name, the
// compile path from formula text to code (parser, a small typing pass
// standing in for the type checker, code generator), and a readable form of
// the ranges an analysis gives.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/formula/bytecode_format.h"
#include "engine/formula/compiler/code_generator.h"
#include "engine/formula/compiler/formula_parser.h"
#include "engine/formula/evaluation_context.h"
#include "engine/formula/formula_error_info.h"
#include "engine/formula/formula_value_type.h"
#include "engine/formula/ranges/field_value_range.h"
#include "engine/formula/ranges/selection_range_analysis.h"
#include "engine/formula/runtime/formula_variable_table.h"
#include "engine/foundation/field_value_type.h"
#include "engine/report/database_field_definition.h"
#include "platform/keyboard/collation.h"
#include "tests/formula/formula_fakes.h"
#include "tests/report/field_fakes.h"

namespace rangetest {

// The report's database fields, shared by the tests: handles from the fake
// database, definitions without a field manager.
class RangeFields : public EvaluationContext {
 public:
  RangeFields() {
    // The sizes of the int8, int16, number and date fields are the 1, 2, 8 and 4 bytes that
    // describeValue reads back.
    a = addField("a", kValueInt16, 2);
    b = addField("b", kValueString, 11);
    c = addField("c", kValueInt8, 1);
    s = addField("s", kValueString, 11);
    t = addField("t", kValueString, 4);
    flag = addField("flag", kValueBoolean, 2);
    n = addField("n", kValueNumber, 8);
    d = addField("d", kValueDate, 4);
    // The formula field stays out of the fields list, so findField falls back to it by name while
    // nameOf answers "?" for it.
    formula = std::make_unique<formulatest::FakeField>("f", kValueNumber, 8);
  }

  // A field and its name go to the same index of the two lists, which findField and nameOf rely
  // on. The returned pointer stays valid as the list grows, because the list moves the owning
  // pointers and not the definitions.
  DatabaseFieldDefinition* addField(const char* name, int16_t type, uint16_t size) {
    const FieldHandle handle = database.add("tbl", name, type, size, 0);
    fields.push_back(std::make_unique<DatabaseFieldDefinition>(nullptr, database.database(), handle));
    names.push_back(name);
    return fields.back().get();
  }

  // Answers 1 without calling the callback, so no formula is visited.
  int16_t forEachFormula(FieldCallback, void*) override { return 1; }
  // The match ignores case, and an unknown name gives null.
  FieldDefinition* findField(const char* name) override {
    for (size_t i = 0; i < fields.size(); ++i) {
      if (plat::compareAnsiNoCase(names[i].c_str(), name) == 0) return fields[i].get();
    }
    return plat::compareAnsiNoCase(name, "f") == 0 ? formula.get() : nullptr;
  }
  // There is no current record here: the value is null and the result 0 whatever the field.
  int16_t getCurrentValue(FieldDefinition*, const void*& value) override {
    value = nullptr;
    return 0;
  }
  std::string nameOf(const FieldDefinition* field) const {
    for (size_t i = 0; i < fields.size(); ++i) {
      if (fields[i].get() == field) return names[i];
    }
    return "?";
  }

  // Declared before the definitions so that it is destroyed after them, as they are built on its
  // handles.
  fieldtest::FakeDatabase database;
  std::vector<std::unique_ptr<DatabaseFieldDefinition>> fields;
  std::vector<std::string> names;
  std::unique_ptr<formulatest::FakeField> formula;
  DatabaseFieldDefinition* a;
  DatabaseFieldDefinition* b;
  DatabaseFieldDefinition* c;
  DatabaseFieldDefinition* s;
  DatabaseFieldDefinition* t;
  DatabaseFieldDefinition* flag;
  DatabaseFieldDefinition* n;
  DatabaseFieldDefinition* d;
};

// The caller owns the tree. It is typed in place before it is handed out, so it can go straight to
// generate.
inline ParseTreePtr parseFormula(EvaluationContext& context, const std::string& text) {
  FormulaErrorInfo errors;
  FormulaParser parser(&context, &errors);
  ParseNode* tree = nullptr;
  EXPECT_TRUE(parser.parseText(text.c_str(), tree)) << text;
  formulatest::typeTree(tree);
  return ParseTreePtr(tree);
}

// The code is an untyped block that must go back through freeFormulaCode; a unique_ptr to void has
// no default way to delete it.
struct CodeBlockDeleter {
  void operator()(void* block) const { freeFormulaCode(block); }
};
using CodePtr = std::unique_ptr<void, CodeBlockDeleter>;

// The block gets its owner before the success flag is checked, so a failed expectation does not
// leak it. The variable table stays the caller's.
inline CodePtr generate(const ParseNode* tree, FormulaVariableTable& variables) {
  FormulaErrorInfo errors;
  CodeGenerator generator(&variables, &errors);
  bool ok = false;
  CodePtr code(generator.buildCode(tree, ok));
  EXPECT_TRUE(ok);
  return code;
}

// A list of ranges that destroys them.
struct RangeList {
  ~RangeList() { list.destroyAll(); }
  PointerArray list{8, 8};
};

// Multi-byte values are copied out with memcpy, since the bytes need not be aligned for their
// type. A type without a case gives "?".
inline std::string describeValue(const RangeValue& value) {
  const void* bytes = value.getValue();
  char text[300];
  switch (value.getValueType()) {
    case kValueInt8: std::snprintf(text, sizeof text, "%d", *static_cast<const int8_t*>(bytes)); break;
    case kValueInt16: {
      int16_t v;
      std::memcpy(&v, bytes, 2);
      std::snprintf(text, sizeof text, "%d", v);
      break;
    }
    case kValueNumber: {
      double v;
      std::memcpy(&v, bytes, 8);
      // Numbers are held in hundredths: a stored 1250 prints as 12.5. The format keeps six
      // significant digits, so a stored 1234567 prints as 12345.7.
      std::snprintf(text, sizeof text, "%g", v / 100);
      break;
    }
    case kValueBoolean: return *static_cast<const uint8_t*>(bytes) ? "true" : "false";
    case kValueDate: {
      int32_t v;
      std::memcpy(&v, bytes, 4);
      std::snprintf(text, sizeof text, "d%d", v);
      break;
    }
    // The text must end in a zero byte, and what does not fit in the 300-byte buffer is cut.
    case kValueString: std::snprintf(text, sizeof text, "'%s'", static_cast<const char*>(bytes)); break;
    default: return "?";
  }
  return text;
}

// A square bracket marks an end that belongs to the range and a round one an end that does not, as
// in "(1, 5]".
inline std::string describePair(const RangeValue& low, const RangeValue& high) {
  return std::string(low.isInclusive() ? "[" : "(") + describeValue(low) + ", " + describeValue(high) +
         (high.isInclusive() ? "]" : ")");
}

// "a inside [5, 5]", "b > 'M'", "a outside all [1, 1] [2, 2]"; ranges
// joined by "; ".
inline std::string describeRanges(const RangeFields& fields, const PointerArray& ranges) {
  std::string text;
  for (int i = 0; i < ranges.count(); ++i) {
    const auto* range = static_cast<const FieldValueRange*>(ranges.at(i));
    if (!text.empty()) text += "; ";
    text += fields.nameOf(range->getField()) + " ";
    const int16_t kind = range->getKind();
    // The signs are picked by distance from kRangeBelow, so the four one-sided kinds must stay
    // consecutive and in the order of the table. One of these kinds with a value count other than
    // 1 falls through and is printed as "kind" and its number.
    if (kind >= kRangeBelow && kind <= kRangeAtLeast && range->valueCount() == 1) {
      static const char* kSigns[] = {"<", ">", "<=", ">="};
      text += std::string(kSigns[kind - kRangeBelow]) + " " + describeValue(*range->valueAt(0));
      continue;
    }
    text += kind == kRangeInside ? "inside" : kind == kRangeOutside ? "outside" : kind == kRangeInsideAny ? "inside any"
            : kind == kRangeOutsideAll                                                                   ? "outside all"
                                                                                                         : "kind " + std::to_string(kind);
    // Values are read as low and high pairs. A last value without a partner is left out: three
    // values print one pair.
    for (int v = 0; v + 1 < range->valueCount(); v += 2) {
      text += " " + describePair(*range->valueAt(v), *range->valueAt(v + 1));
    }
  }
  return text;
}

}  // namespace rangetest
