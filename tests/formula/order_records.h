#pragma once
// Generated order records and the two formulas evaluated per record by the
// evaluator benchmark and its allocation test, compiled from their text and
// hand-assembled as the code generator emits them:
//   {orders.amount} > 250 and {orders.region} = 'West' or {orders.qty} in 10 to 20
//   UpperCase({orders.name}) + ' - ' + ToText({orders.amount} * 1.1, 2)
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/formula/functions/builtin_functions.h"
#include "engine/formula/run_services.h"
#include "engine/foundation/field_value_type.h"
#include "engine/report/formula_field_definition_base.h"
#include "tests/formula/bytecode_assembler.h"
#include "tests/formula/compiled_report.h"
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

// The four order fields and where each stands in a record.
struct OrderFields {
  FieldDefinition *amount = nullptr, *region = nullptr, *qty = nullptr, *name = nullptr;

  // 1 with the value of the field in the record, else 0 and null.
  int16_t valueOf(const OrderRecord* record, FieldDefinition* field, const void*& value) const {
    value = nullptr;
    if (!record) return 0;
    if (field == amount) value = &record->amount;
    if (field == region) value = record->region;
    if (field == qty) value = &record->qty;
    if (field == name) value = record->name;
    return value ? 1 : 0;
  }
};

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
    return OrderFields{amount, region, qty, name}.valueOf(current, field, value);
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

constexpr const char* kSelectionText =
    "{orders.amount} > 250 and {orders.region} = 'West' or {orders.qty} in 10 to 20";
constexpr const char* kLabelText = "UpperCase({orders.name}) + ' - ' + ToText({orders.amount} * 1.1, 2)";

// The report run's side: the current record's values.
class OrderRunServices : public ReportRunServices {
 public:
  void addSummaryField(SummaryFieldDefinition*) override {}
  void addUsedField(FormulaFieldDefinitionBase*) override {}
  int16_t getPreviousFieldValue(FieldDefinition*, const void*& value) override {
    value = nullptr;
    return 0;
  }
  int16_t getNextFieldValue(FieldDefinition*, const void*& value) override {
    value = nullptr;
    return 0;
  }
  int16_t getFieldValue(FieldDefinition* field, const void*& value) override {
    return fields.valueOf(current, field, value);
  }
  const OrderRecord* current = nullptr;
  OrderFields fields;
};

// The two formulas compiled from their text for a run over the order
// fields.
struct CompiledOrders {
  CompiledOrders() {
    report.db.add("orders", "amount", kValueNumber, 8);
    report.db.add("orders", "region", kValueString, 10);
    report.db.add("orders", "qty", kValueInt16, 2);
    report.db.add("orders", "name", kValueString, 20);
    services.fields = {report.field("orders.amount"), report.field("orders.region"), report.field("orders.qty"),
                       report.field("orders.name")};
    selection = report.formula(kSelectionText, kFormulaRecordSelection);
    label = report.formula(kLabelText);
  }
  OrderRunServices services;
  CompiledReport report{&services};
  FormulaFieldDefinition* selection = nullptr;
  FormulaFieldDefinition* label = nullptr;
};

}  // namespace formulatest
