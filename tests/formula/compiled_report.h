#pragma once
// A report's formulas compiled from their text for a run: a fake database
// of fields, the report's field manager, a report evaluation context over
// run services that deliver the record's values, the compile context and
// the runner, as the report run keeps them.
#include <memory>
#include <string>
#include <vector>

#include "engine/formula/compiler/compile_context.h"
#include "engine/formula/formula_error_info.h"
#include "engine/formula/report_evaluation_context.h"
#include "engine/formula/run_services.h"
#include "engine/formula/runtime/formula_runner.h"
#include "engine/formula/runtime/formula_variable_table.h"
#include "engine/foundation/block_string.h"
#include "engine/report/formula_field_definition.h"
#include "tests/report/field_fakes.h"

namespace formulatest {

class CompiledReport {
 public:
  // The fields are declared with fieldtest::FakeDatabase::add before the
  // first formula.
  explicit CompiledReport(ReportRunServices* run) : run_(run) {}
  ~CompiledReport() {
    runner_.reset();
    for (FormulaFieldDefinition* made : made_) made->release();
    delete compiler_;
    delete context_;
    delete manager_;
  }
  CompiledReport(const CompiledReport&) = delete;
  CompiledReport& operator=(const CompiledReport&) = delete;

  fieldtest::FakeDatabase db;

  FieldDefinition* field(const char* name) { return ensure().findField(name); }
  // A formula of the text compiled for the run; null (the message in
  // errors()) when it does not compile.
  FormulaFieldDefinition* formula(const char* text, int16_t kind = kFormulaValue) {
    ensure();
    BlockHandle block = kNullBlock;
    setBlockString(("f" + std::to_string(made_.size())).c_str(), block);
    auto* made = new FormulaFieldDefinition(manager_, block, kind);
    made->setText(text);
    manager_->addFormula(made);
    made->addRef();
    made_.push_back(made);
    const int16_t ok = kind == kFormulaValue ? compiler_->compileFormulaForRun(made)
                                             : compiler_->compileSelectionForRun(made);
    return ok ? made : nullptr;
  }
  FormulaRunner& runner() { return *runner_; }
  FormulaErrorInfo& errors() { return errors_; }
  FormulaVariableTable& variables() { return variables_; }
  EvaluationContext* context() {
    ensure();
    return context_;
  }

 private:
  FieldManager& ensure() {
    if (manager_) return *manager_;
    manager_ = new FieldManager(db.database(), &report_);
    report_.manager = manager_;
    context_ = new ReportEvaluationContext(manager_, nullptr, run_);
    compiler_ = createFormulaCompileContext(context_, &variables_, &errors_);
    runner_ = std::make_unique<FormulaRunner>(context_, &variables_, &errors_);
    return *manager_;
  }

  ReportRunServices* run_;
  fieldtest::FakeReport report_;
  FieldManager* manager_ = nullptr;
  ReportEvaluationContext* context_ = nullptr;
  FormulaVariableTable variables_;
  FormulaErrorInfo errors_;
  FormulaCompileContext* compiler_ = nullptr;
  std::unique_ptr<FormulaRunner> runner_;
  std::vector<FormulaFieldDefinition*> made_;
};

}  // namespace formulatest
