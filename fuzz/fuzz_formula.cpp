// Formula texts from outside: the input (up to its first zero byte) is the
// text of a formula of a report with a field of each value type and one other
// formula, {@total}. It is compiled for a run, so that the type checker and
// the code generator run on it; when it compiles it is evaluated once over a
// fake record, so that the interpreter runs the compiler's own code, and a
// boolean one is compiled and evaluated as a record selection too. The same
// text then goes through the field-name compiler.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/formula/compiler/compile_context.h"
#include "engine/formula/formula_error_info.h"
#include "engine/formula/report_evaluation_context.h"
#include "engine/formula/runtime/formula_runner.h"
#include "engine/formula/runtime/formula_variable_table.h"
#include "engine/foundation/block_string.h"
#include "engine/foundation/day_number.h"
#include "engine/foundation/field_value_type.h"
#include "engine/foundation/print_date.h"
#include "engine/report/field_definition.h"
#include "engine/report/formula_field_definition.h"
#include "fuzz/support/fuzz_platform.h"
#include "platform/user/message_box.h"
#include "tests/formula/neighbour_run.h"
#include "tests/formula/value_bytes.h"
#include "tests/report/field_fakes.h"

using formulatest::Bytes;
using formulatest::bytesOf;
using formulatest::textBytes;

namespace {

// One report: its database fields, the field manager, the evaluation and
// compile contexts and the runner, made afresh for every input so that no
// variable or formula carries over.
class Report {
 public:
  Report() {
    db.add("orders", "amount", kValueNumber, 8);
    db.add("orders", "price", kValueCurrency, 8);
    db.add("orders", "qty", kValueInt16, 2);
    db.add("orders", "id", kValueUInt32, 4);
    db.add("orders", "name", kValueString, 21);
    db.add("orders", "city", kValueString, 16);
    db.add("orders", "paid", kValueBoolean, 2);
    db.add("orders", "when", kValueDate, 4);
    db.add("orders", "memo", kValueMemo, 4);
    db.add("orders", "missing", kValueNumber, 8);
    manager_ = new FieldManager(db.database(), &report_);
    report_.manager = manager_;
    report_.sections = {&cityGroup_, &grand_};
    cityGroup_.spec.conditionField = manager_->findField("orders.city");
    cityGroup_.spec.conditionField->addRef();
    context_ = new ReportEvaluationContext(manager_, nullptr, &run_);
    compiler_ = createFormulaCompileContext(context_, &variables_, &errors_);
    runner_ = new FormulaRunner(context_, &variables_, &errors_);
    put("orders.amount", bytesOf(10000.0), bytesOf(25050.0), {});
    put("orders.price", {}, bytesOf(1250.0), bytesOf(300.0));
    put("orders.qty", bytesOf<int16_t>(3), bytesOf<int16_t>(-15), bytesOf<int16_t>(5));
    put("orders.id", bytesOf<uint32_t>(7), bytesOf<uint32_t>(4000000000u), {});
    put("orders.name", textBytes("zed", 21), textBytes("abc", 21), textBytes("abd", 21));
    put("orders.city", textBytes("Oslo", 16), textBytes("Oslo", 16), textBytes("Bergen", 16));
    put("orders.paid", bytesOf<int16_t>(0), bytesOf<int16_t>(2), bytesOf<int16_t>(1));
    put("orders.when", {}, bytesOf<int32_t>(dayNumberFromDate(2000, 2, 29)), bytesOf<int32_t>(-5));
    put("orders.missing", {}, std::nullopt, {});
    put("orders.memo", {}, std::nullopt, {});
    formula("total", "{orders.amount} * 2 + {orders.qty}", kFormulaValue);
  }
  ~Report() {
    delete runner_;
    for (FormulaFieldDefinition* made : made_) made->release();
    for (auto& [field, values] : run_.record) field->release();
    cityGroup_.spec.conditionField->release();
    delete compiler_;
    delete context_;
    delete manager_;
  }
  Report(const Report&) = delete;
  Report& operator=(const Report&) = delete;

  FormulaFieldDefinition* formula(const char* name, const char* text, int16_t kind) {
    BlockHandle block = kNullBlock;
    setBlockString(name, block);
    auto* made = new FormulaFieldDefinition(manager_, block, kind);
    made->setText(text);
    manager_->addFormula(made);
    made->addRef();
    made_.push_back(made);
    return made;
  }

  // Compiles the text for a run and evaluates it; answers the formula when
  // it compiled.
  FormulaFieldDefinition* compileAndRun(const char* name, const char* text, int16_t kind) {
    FormulaFieldDefinition* f = formula(name, text, kind);
    if (kind == kFormulaValue) {
      if (!compiler_->compileFormulaForRun(f)) return nullptr;
      if (runner_->evaluate(*f) && f->getValueBuffer()) ovqfuzz::touch(f->getValueBuffer(), f->getValueSize());
      return f;
    }
    if (!compiler_->compileSelectionForRun(f)) return nullptr;
    int16_t truth = 0;
    runner_->evaluateCondition(*f, truth);
    return f;
  }

  void compileFieldName(const char* text) {
    FieldNameCompileContext names(context_, &errors_);
    FieldDefinition* field = names.compileFieldName(text);
    if (field) field->release();
  }

  fieldtest::FakeDatabase db;

 private:
  // The fields of the record are held, as the report's placed fields are.
  void put(const char* name, Bytes previous, Bytes current, Bytes next) {
    FieldDefinition* field = manager_->findField(name);
    field->addRef();
    run_.record[field] = {std::move(previous), std::move(current), std::move(next)};
  }

  formulatest::NeighbourRun run_;
  fieldtest::FakeReport report_;
  fieldtest::FakeSection cityGroup_{kGroupHeaderArea, true};
  fieldtest::FakeSection grand_{kGrandTotalArea, false};
  FieldManager* manager_ = nullptr;
  ReportEvaluationContext* context_ = nullptr;
  FormulaVariableTable variables_;
  FormulaErrorInfo errors_;
  FormulaCompileContext* compiler_ = nullptr;
  FormulaRunner* runner_ = nullptr;
  std::vector<FormulaFieldDefinition*> made_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    ovqfuzz::platformRoot();
    return setPrintDate(dayNumberFromDate(2024, 3, 15), 12 * 3600);
  }();
  (void)ready;
  std::string text(reinterpret_cast<const char*>(data), size);
  text.resize(text.find('\0') == std::string::npos ? size : text.find('\0'));
  Report report;
  FormulaFieldDefinition* f = report.compileAndRun("fuzzed", text.c_str(), kFormulaValue);
  if (f && f->getValueType() == kValueBoolean) report.compileAndRun("chosen", text.c_str(), kFormulaRecordSelection);
  report.compileFieldName(text.c_str());
  // The platform keeps every box shown; the log must not grow run by run.
  plat::resetMessageBoxes();
  return 0;
}
