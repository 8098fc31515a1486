#pragma once
// What callers outside the formula language compile through: a context
// over an evaluation context, a variable table and the caller's error
// record. It makes its compiler on first use, keeps it for every later
// request and deletes it with itself. Every operation answers 0 or null on
// failure with the message in the caller's error record; none shows a box.
#include <cstdint>

#include "engine/foundation/linked_object.h"

class EvaluationContext;
class FieldDefinition;
class FieldNameCompiler;
class FormulaCompiler;
class FormulaFieldDefinitionBase;
class FormulaVariableTable;
struct FormulaErrorInfo;

class CompileContext : public LinkedObject {
 public:
  static constexpr plat::ClassId kClassId = 5500;

  CompileContext(EvaluationContext* context, FormulaVariableTable* variables, FormulaErrorInfo* errors)
      : context_(context), variables_(variables), errors_(errors) {}
  plat::ClassId isA() const override { return kClassId; }

  // Marks every formula of the context not compiled, so each is compiled
  // again when next used, and the context prepared.
  virtual void prepare();

  virtual int16_t compileFormula(FormulaFieldDefinitionBase* formula) { return compile(formula, 0); }
  virtual int16_t compileFormulaForRun(FormulaFieldDefinitionBase* formula) { return compile(formula, 1); }
  virtual int16_t compileSelection(FormulaFieldDefinitionBase* formula) { return compileCondition(formula, 0); }
  virtual int16_t compileSelectionForRun(FormulaFieldDefinitionBase* formula) {
    return compileCondition(formula, 1);
  }
  virtual int16_t compile(FormulaFieldDefinitionBase* formula, int16_t forRun) = 0;
  virtual int16_t compileCondition(FormulaFieldDefinitionBase* formula, int16_t forRun) = 0;

  int16_t isPrepared() const { return prepared_; }
  void setPrepared(int16_t prepared) { prepared_ = prepared; }
  EvaluationContext* getContext() const { return context_; }
  FormulaErrorInfo* getErrorRecord() const { return errors_; }

 protected:
  // Clears the compile mark of every formula of the context.
  void clearCompileMarks();

  EvaluationContext* context_;
  FormulaVariableTable* variables_;
  FormulaErrorInfo* errors_;
  int16_t prepared_ = 0;
};

class FormulaCompileContext : public CompileContext {
 public:
  static constexpr plat::ClassId kClassId = 5499;

  using CompileContext::CompileContext;
  ~FormulaCompileContext() override;
  plat::ClassId isA() const override { return kClassId; }

  int16_t compile(FormulaFieldDefinitionBase* formula, int16_t forRun) override;
  int16_t compileCondition(FormulaFieldDefinitionBase* formula, int16_t forRun) override;

 private:
  // The compiler, made on first use; null when out of memory.
  FormulaCompiler* compiler();
  FormulaCompiler* compiler_ = nullptr;
};

class FieldNameCompileContext : public CompileContext {
 public:
  static constexpr plat::ClassId kClassId = 5498;

  FieldNameCompileContext(EvaluationContext* context, FormulaErrorInfo* errors)
      : CompileContext(context, nullptr, errors) {}
  ~FieldNameCompileContext() override;
  plat::ClassId isA() const override { return kClassId; }

  void prepare() override {}
  int16_t compileFormula(FormulaFieldDefinitionBase*) override { return 0; }
  int16_t compileFormulaForRun(FormulaFieldDefinitionBase*) override { return 0; }
  int16_t compile(FormulaFieldDefinitionBase*, int16_t) override { return 0; }
  int16_t compileCondition(FormulaFieldDefinitionBase* formula, int16_t forRun) override;
  // The field a name given as text stands for (a field in braces or a
  // summary over fields), with one reference for the caller; null on
  // failure.
  virtual FieldDefinition* compileFieldName(const char* text);

 private:
  FormulaCompiler* formulaCompiler_ = nullptr;
  FieldNameCompiler* fieldNames_ = nullptr;
};

// A prepared formula compile context; null when out of memory. Installs
// releaseCompiledFormula as the formulas' code releaser.
FormulaCompileContext* createFormulaCompileContext(EvaluationContext* context, FormulaVariableTable* variables,
                                                   FormulaErrorInfo* errors);

// Frees a formula's code and value buffer and marks it not compiled and
// unmarked. The context is not used.
void releaseCompiledFormula(EvaluationContext& context, FormulaFieldDefinitionBase& formula);
