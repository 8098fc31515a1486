/*
 * Takes one formula from text to stored results. compile() loads the formula's field description,
 * resets the evaluation state and empties the referenced list; run() relies on that and goes
 * through parsing, checking, the evaluation time, storing the operands and, for a run, generating
 * code. A failed stage skips the later ones, but the operands are stored and the tree is destroyed
 * either way. compileCondition() wraps compile() for a formula that must be boolean.
 */
#include "engine/formula/compiler/formula_compiler.h"

#include <new>

#include "engine/formula/bytecode_format.h"
#include "engine/formula/compiler/code_generator.h"
#include "engine/formula/compiler/formula_parser.h"
#include "engine/formula/evaluation_context.h"
#include "engine/formula/formula_error_info.h"
#include "engine/formula/formula_messages.h"
#include "engine/foundation/field_value_type.h"
#include "engine/report/formula_field_definition_base.h"

void FormulaCompilerBase::reportError(uint16_t id, const ParseNode* node) {
  if (!errors_) return;
  errors_->record(id, node ? node->start : 0);
}

bool FormulaCompilerBase::hasError() const { return errors_ && errors_->hasMessage(); }

FormulaCompiler::FormulaCompiler(EvaluationContext* context, FormulaVariableTable* variables,
                                 FormulaErrorInfo* errors)
    : FormulaCompilerBase(context, variables, errors) {}

FormulaCompiler::~FormulaCompiler() {
  referenced_.detachAll();
  delete parser_;
}

FormulaCompiler* createFormulaCompiler(EvaluationContext* context, FormulaVariableTable* variables,
                                       FormulaErrorInfo* errors) {
  auto* compiler = new (std::nothrow) FormulaCompiler(context, variables, errors);
  if (!compiler) return nullptr;
  if (!compiler->makeParser()) {
    delete compiler;
    return nullptr;
  }
  return compiler;
}

int16_t FormulaCompiler::makeParser() {
  if (!parser_) parser_ = new (std::nothrow) FormulaParserFront(context_, errors_);
  return parser_ ? 1 : 0;
}

int16_t FormulaCompiler::compile(FormulaFieldDefinitionBase* formula, int16_t forRun) {
  formula_ = formula;
  if (!formula) return 0;
  if (errors_) {
    errors_->field = formula;
    errors_->clearMessage();
  }
  // The result starts as the formula's present description, and run() writes it back only on
  // success.
  if (!formula->getFieldInfo(result_)) return 0;
  state_.reset(formula->getKind());
  forRun_ = forRun;
  referenced_.detachAll();
  return run();
}

int16_t FormulaCompiler::compileCondition(FormulaFieldDefinitionBase* formula, int16_t forRun) {
  if (!formula) return 0;
  FieldInfo info;
  if (!formula->getFieldInfo(info)) return 0;
  info.setValueType(kValueBoolean);
  info.setValueSize(2);
  // This must be stored before compile(), which reads the description back from the formula into
  // result_.
  formula->setFieldInfo(info);
  if (!compile(formula, forRun)) return 0;
  if (formula->getValueType() == kValueBoolean) return 1;
  reportError(kMsgSelectionNotBoolean, nullptr);
  // A successful run() has already marked the formula compiled and without error, so both are
  // reversed here.
  formula->setCompiled(0);
  formula->setError(1);
  return 0;
}

int16_t FormulaCompiler::run() {
  FormulaFieldDefinitionBase* formula = formula_;
  formula->setCompileMark(1);
  // Older code goes with its handles: they name the operands about to be
  // replaced.
  freeFormulaCode(formula->getCode());
  formula->setCode(nullptr);

  ParseNode* tree = nullptr;
  bool ok = parser_->parse(formula, tree) && checkResult(tree);
  if (ok) {
    ParseNode* failedAt = nullptr;
    uint16_t message = decideEvaluationTime(tree, state_, formula->isGroupSelection() != 0, referenced_, failedAt);
    if (message) {
      reportError(message, failedAt);
      ok = false;
    }
  }
  // This also happens after a failure, so the old operands give way to whatever fields were
  // gathered before the stop.
  formula->setOperands(referenced_);
  referenced_.detachAll();
  if (ok && forRun_) ok = generateCode(tree);
  destroyParseTree(tree);
  // A message recorded by a stage that still answered true counts as a failure too. Without an
  // error record only the stages' own answers count.
  if (hasError()) ok = false;
  formula->setCompileMark(0);

  if (ok) {
    formula->setCompiled(1);
    // These flags are what inheritFrom() receives when another formula names this one.
    formula->setNeedsRecords(state_.needsRecords());
    formula->setNeedsPrintState(state_.needsPrintState());
    formula->setNeedsPrintTime(state_.needsPrintTime());
    formula->setFieldInfo(result_);
    if (forRun_ && formula->isFormula()) context_->addFormulaToRun(formula);
  }
  formula->setError(ok ? 0 : 1);
  return ok ? 1 : 0;
}

bool FormulaCompiler::generateCode(ParseNode* tree) {
  return CodeGenerator(variables_, errors_).generateCode(tree, *formula_);
}
