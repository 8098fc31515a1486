#pragma once
// Generated order records and the two formulas evaluated per record by the
// evaluator benchmark and its allocation test, hand-assembled as the code
// generator emits them:
//   {orders.amount} > 250 and {orders.region} = 'West' or {orders.qty} in 10 to 20
//   UpperCase({orders.name}) + ' - ' + ToText({orders.amount} * 1.1, 2)
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/formula/builtin_functions.h"
#include "engine/formula/formula_error_info.h"
#include "engine/formula/formula_runner.h"
#include "engine/formula/formula_variable_table.h"
#include "engine/foundation/field_value_type.h"
#include "engine/report/formula_field_definition_base.h"
#include "tests/formula/bytecode_assembler.h"
#include "tests/formula/formula_fakes.h"

namespace formulatest {

struct OrderRecord {
  double amount;  // times 100
  char region[10];
  int16_t qty;
  char name[20];
};

inline std::vector<OrderRecord> makeOrderRecords(size_t count) {
  static const char* const kRegions[] = {"West", "East", "North", "South"};
  std::vector<OrderRecord> records(count);
  uint32_t seed = 12345;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
  for (size_t i = 0; i < count; ++i) {
    OrderRecord& r = records[i];
    r.amount = static_cast<double>(next() % 100000);  // 0.00 to 999.99
    std::snprintf(r.region, sizeof r.region, "%s", kRegions[next() % 4]);
    r.qty = static_cast<int16_t>(next() % 40);
    std::snprintf(r.name, sizeof r.name, "customer %u", static_cast<unsigned>(next() % 10000));
  }
  return records;
}

// The current record's fields, as the report run delivers them.
class OrderContext : public FakeContext {
 public:
  OrderContext() {
    amount = add("orders.amount", kValueNumber, 8);
    region = add("orders.region", kValueString, 10);
    qty = add("orders.qty", kValueInt16, 2);
    name = add("orders.name", kValueString, 20);
  }
  int16_t getCurrentValue(FieldDefinition* field, const void*& value) override {
    value = nullptr;
    if (!current) return 0;
    if (field == amount) value = &current->amount;
    if (field == region) value = current->region;
    if (field == qty) value = &current->qty;
    if (field == name) value = current->name;
    return value ? 1 : 0;
  }
  const OrderRecord* current = nullptr;
  FakeField *amount, *region, *qty, *name;
};

inline Code selectionCode(OrderContext& c) {
  const Code bigAmount{F(c.amount), N(250), Op(kOpGreaterNumber)};
  const Code west{F(c.region), S("West"), Op(kOpEqualNumber + 4)};
  const Code qtyRange{F(c.qty), N(10), N(20), Op(kOpMakeRange), Op(kOpInNumberRange)};
  return Or(And(bigAmount, west), qtyRange);
}

inline Code labelCode(OrderContext& c) {
  return {F(c.name),   Call(kFnUpperCase, 1), S(" - "),          Op(kOpConcatenate),    F(c.amount),
          N(1.1),      Op(kOpMultiplyNumber), L(2),              Call(kFnToText, 2),    Op(kOpConcatenate)};
}

// A formula holding a hand-assembled code block.
class AssembledFormula : public FormulaFieldDefinitionBase {
 public:
  AssembledFormula(const Code& code, int16_t kind, int16_t valueType)
      : FormulaFieldDefinitionBase(nullptr, 0, kind) {
    setCode(code.block());
    restoreValueType(valueType, valueType == kValueString ? 255 : 0);
  }
};

// What a run keeps to evaluate the two formulas per record.
struct OrderRun {
  OrderContext context;
  FormulaVariableTable variables;
  FormulaErrorInfo errors;
  FormulaRunner runner{&context, &variables, &errors};
  AssembledFormula selection{selectionCode(context), kFormulaRecordSelection, kValueBoolean};
  AssembledFormula label{labelCode(context), kFormulaValue, kValueString};
};

}  // namespace formulatest
