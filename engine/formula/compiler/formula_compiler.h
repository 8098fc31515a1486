#pragma once
// The formula compiler: parses a formula field's text, checks and types the
// tree bottom-up while rewriting it (conversions, folding, calls turned into
// fields), decides when the formula can be evaluated, generates its code
// for a run and stores the results in the formula field. A formula naming
// another that is not compiled compiles it first with a compiler of its
// own; a formula that reaches itself is refused.
//
// The phases sit in files of their own: type_checker.cpp (checkNode and the
// result), builtin_checks.cpp (calls of built-in and user functions),
// evaluation_time.cpp (when the formula runs).
#include <cstdint>

#include "engine/database/field_info.h"
#include "engine/formula/compiler/evaluation_time.h"
#include "engine/formula/compiler/node_slot.h"
#include "engine/foundation/linked_object.h"
#include "engine/foundation/pointer_array.h"

class EvaluationContext;
class FieldDefinition;
class FormulaFieldDefinitionBase;
class FormulaParserFront;
class FormulaVariableTable;
struct FormulaErrorInfo;

class FormulaCompilerBase : public LinkedObject {
 public:
  static constexpr plat::ClassId kClassId = 5503;

  FormulaCompilerBase(EvaluationContext* context, FormulaVariableTable* variables, FormulaErrorInfo* errors)
      : context_(context), variables_(variables), errors_(errors) {}
  plat::ClassId isA() const override { return kClassId; }

  virtual int16_t makeParser() = 0;

  // Records the message at the node's start (0 without a node) unless a
  // message is held already or the id is 0.
  void reportError(uint16_t id, const ParseNode* node);
  bool hasError() const;

  EvaluationContext* getContext() const { return context_; }
  FormulaVariableTable* getVariables() const { return variables_; }
  FormulaErrorInfo* getErrorRecord() const { return errors_; }

 protected:
  // Types a field node from its field's value type, compiling a formula
  // first where the compiler kind does (compileReferencedFormula).
  bool typeFieldNode(ParseNode* node);
  // A formula named by the formula being compiled and not compiled yet;
  // the base compiles none and types it as it stands.
  virtual bool compileReferencedFormula(FormulaFieldDefinitionBase& /*formula*/, ParseNode* /*at*/) { return true; }
  // The summary way of Sum .. DistinctCount over a field: the call becomes
  // a field node over a shared summary field.
  bool checkSummary(NodeSlot call, int16_t functionId);
  // Replaces the node in the slot by a field node holding the field.
  bool replaceByField(NodeSlot slot, FieldDefinition* field);
  // Counts the depth of the recursive check; false (with the message) past
  // the limit.
  bool enterNode(const ParseNode* node);
  void leaveNode() { --depth_; }

  EvaluationContext* context_;
  FormulaVariableTable* variables_;
  FormulaErrorInfo* errors_;
  int16_t depth_ = 0;
};

class FormulaCompiler : public FormulaCompilerBase {
 public:
  static constexpr plat::ClassId kClassId = 5502;

  FormulaCompiler(EvaluationContext* context, FormulaVariableTable* variables, FormulaErrorInfo* errors);
  ~FormulaCompiler() override;
  plat::ClassId isA() const override { return kClassId; }

  int16_t makeParser() override;
  // A check (forRun 0) or a compile for a run (forRun 1, code generated and
  // the formula registered with the run).
  virtual int16_t compile(FormulaFieldDefinitionBase* formula, int16_t forRun);
  // The same for a selection formula, whose result must be a boolean.
  virtual int16_t compileCondition(FormulaFieldDefinitionBase* formula, int16_t forRun);
  virtual int16_t run();
  virtual int16_t checkNode(NodeSlot slot);
  virtual int16_t checkFunctionCall(NodeSlot slot);

  const EvaluationState& evaluationState() const { return state_; }
  const FieldInfo& resultDescription() const { return result_; }

 protected:
  bool compileReferencedFormula(FormulaFieldDefinitionBase& formula, ParseNode* at) override;

 private:
  // type_checker.cpp
  bool checkResult(ParseNode*& tree);
  bool checkChildren(ParseNode* node);
  // A chain of one operator level, checked in a loop (parse_chain.h).
  bool checkChain(NodeSlot slot);
  bool checkOperator(NodeSlot slot);
  bool checkUnary(NodeSlot slot);
  bool checkIf(ParseNode* node);
  bool checkBranches(ParseNode* pair);
  bool checkAssignment(ParseNode* node);
  bool checkSubscript(ParseNode* node);
  bool checkArrayLiteral(ParseNode* node);
  // builtin_checks.cpp
  bool checkArguments(ParseNode* call, int16_t functionId, NodeSlot* arguments, int count);
  bool checkUserFunctionCall(NodeSlot call);
  // The code of a compile for a run, handed to the formula field.
  bool generateCode(ParseNode* tree);

  FormulaParserFront* parser_ = nullptr;
  FormulaFieldDefinitionBase* formula_ = nullptr;
  FieldInfo result_;
  EvaluationState state_;
  PointerArray referenced_{8, 8};
  int16_t forRun_ = 0;
};

// A compiler with its parser; null when memory runs out.
FormulaCompiler* createFormulaCompiler(EvaluationContext* context, FormulaVariableTable* variables,
                                       FormulaErrorInfo* errors);
