#pragma once
// Turns a field name given as text (a sort or group field of the job API)
// into its field: a field in braces, or a summary call over fields, which
// gives the shared summary field. No formula is compiled here.
#include "engine/formula/compiler/formula_compiler.h"

class FieldNameParserFront;

class FieldNameCompiler : public FormulaCompilerBase {
 public:
  static constexpr plat::ClassId kClassId = 5501;

  FieldNameCompiler(EvaluationContext* context, FormulaErrorInfo* errors)
      : FormulaCompilerBase(context, nullptr, errors) {}
  ~FieldNameCompiler() override;
  plat::ClassId isA() const override { return kClassId; }

  int16_t makeParser() override;
  virtual int16_t checkNode(NodeSlot slot);
  virtual int16_t checkFunctionCall(NodeSlot slot);
  // The field, with one reference for the caller; null (message recorded)
  // when the text names none.
  virtual FieldDefinition* compileFieldName(const char* text);

 private:
  FieldNameParserFront* parser_ = nullptr;
};

// A compiler with its parser; null when memory runs out.
FieldNameCompiler* createFieldNameCompiler(EvaluationContext* context, FormulaErrorInfo* errors);
