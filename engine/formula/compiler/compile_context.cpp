/*
 * Serves compile requests by handing them to a compiler that is made at the first request and
 * reused afterwards. A request first names its formula in the error record, then gets the
 * compiler, then clears the compile marks on the context's formulas, and then compiles. Field
 * names and formulas go to separate compilers, so a context asked only for names makes no formula
 * compiler. The function that releases a formula's code is installed when a formula compile
 * context is created.
 */
#include "engine/formula/compiler/compile_context.h"

#include <new>

#include "engine/formula/bytecode_format.h"
#include "engine/formula/compiled_formula_release.h"
#include "engine/formula/compiler/field_name_compiler.h"
#include "engine/formula/compiler/formula_compiler.h"
#include "engine/formula/evaluation_context.h"
#include "engine/formula/formula_error_info.h"
#include "engine/report/formula_field_definition_base.h"
#include "platform/kernel/memory.h"

namespace {

int16_t markNotCompiled(FieldDefinition* field, void*) {
  static_cast<FormulaFieldDefinitionBase*>(field)->setCompiled(0);
  return 1;
}

int16_t clearMark(FieldDefinition* field, void*) {
  static_cast<FormulaFieldDefinitionBase*>(field)->setCompileMark(0);
  return 1;
}

}  // namespace

void CompileContext::prepare() {
  // Without an evaluation context there are no formulas to mark, and the context still counts as
  // prepared.
  if (context_) context_->forEachFormula(markNotCompiled, nullptr);
  prepared_ = 1;
}

void CompileContext::clearCompileMarks() {
  if (context_) context_->forEachFormula(clearMark, nullptr);
}

FormulaCompileContext::~FormulaCompileContext() { delete compiler_; }

FormulaCompiler* FormulaCompileContext::compiler() {
  if (!compiler_) compiler_ = createFormulaCompiler(context_, variables_, errors_);
  return compiler_;
}

int16_t FormulaCompileContext::compile(FormulaFieldDefinitionBase* formula, int16_t forRun) {
  if (errors_) errors_->field = formula;
  FormulaCompiler* made = compiler();
  if (!made) return 0;
  // A mark left from an earlier request would make its formula look as if it were still being
  // compiled.
  clearCompileMarks();
  return made->compile(formula, forRun);
}

int16_t FormulaCompileContext::compileCondition(FormulaFieldDefinitionBase* formula, int16_t forRun) {
  if (errors_) errors_->field = formula;
  FormulaCompiler* made = compiler();
  if (!made) return 0;
  clearCompileMarks();
  return made->compileCondition(formula, forRun);
}

FieldNameCompileContext::~FieldNameCompileContext() {
  delete fieldNames_;
  delete formulaCompiler_;
}

int16_t FieldNameCompileContext::compileCondition(FormulaFieldDefinitionBase* formula, int16_t forRun) {
  if (errors_) errors_->field = formula;
  if (!formulaCompiler_) formulaCompiler_ = createFormulaCompiler(context_, variables_, errors_);
  if (!formulaCompiler_) return 0;
  clearCompileMarks();
  return formulaCompiler_->compileCondition(formula, forRun);
}

FieldDefinition* FieldNameCompileContext::compileFieldName(const char* text) {
  // No formula is involved, so a message recorded here must not be tied to the formula of an
  // earlier request.
  if (errors_) errors_->field = nullptr;
  if (!fieldNames_) fieldNames_ = createFieldNameCompiler(context_, errors_);
  if (!fieldNames_) return nullptr;
  return fieldNames_->compileFieldName(text);
}

FormulaCompileContext* createFormulaCompileContext(EvaluationContext* context, FormulaVariableTable* variables,
                                                   FormulaErrorInfo* errors) {
  auto* made = new (std::nothrow) FormulaCompileContext(context, variables, errors);
  if (!made) return nullptr;
  installCompiledCodeReleaser(releaseCompiledFormula);
  made->prepare();
  return made;
}

void releaseCompiledFormula(EvaluationContext& /*context*/, FormulaFieldDefinitionBase& formula) {
  freeFormulaCode(formula.getCode());
  // The compiler's run() frees getCode() before each compile, so a pointer left standing here
  // would be freed twice.
  formula.setCode(nullptr);
  plat::heapFree(formula.getValueBuffer());
  formula.setValueBuffer(nullptr);
  formula.setCompileMark(0);
  formula.setCompiled(0);
}
