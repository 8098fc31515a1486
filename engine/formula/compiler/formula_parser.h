#pragma once
// The recursive-descent parsers over the formula lexer. FormulaParser reads
// a formula field's text into a parse tree; FieldNameParser reads a field
// name given as text (a field in braces, or a summary call over fields).
// Each parse reports success; the first message goes to the error record.
// The tree handed back (possibly partial after a failure) belongs to the
// caller, who destroys it.
//
// A parser front per parser kind makes its parser on first use.
#include <cstdint>
#include <memory>

#include "engine/formula/compiler/formula_lexer.h"
#include "engine/formula/compiler/parse_node.h"
#include "engine/foundation/linked_object.h"

class EvaluationContext;
class FormulaFieldDefinitionBase;
struct FormulaErrorInfo;

class FormulaParserBase : public LinkedObject {
 public:
  static constexpr plat::ClassId kClassId = 5455;

  FormulaParserBase(EvaluationContext* context, FormulaErrorInfo* errors) : lexer_(context, errors) {}
  plat::ClassId isA() const override { return kClassId; }

 protected:
  using Level = bool (FormulaParserBase::*)(ParseTreePtr&);

  // Text source, lexer reset, first token.
  void startText(FormulaTextSource* source) { lexer_.start(source); }
  void endText() { lexer_.forgetDeclarations(); }

  bool parseStatementList(ParseTreePtr& out);
  bool parseExpression(ParseTreePtr& out);
  bool parseOr(ParseTreePtr& out);
  bool parseAnd(ParseTreePtr& out);
  bool parseEquality(ParseTreePtr& out);
  bool parseRelational(ParseTreePtr& out);
  bool parseRange(ParseTreePtr& out);
  bool parseAdditive(ParseTreePtr& out);
  bool parseMultiplicative(ParseTreePtr& out);
  bool parseUnary(ParseTreePtr& out);
  bool parsePostfix(ParseTreePtr& out);
  bool parsePrimary(ParseTreePtr& out);
  bool parseFieldNameElement(ParseTreePtr& out);

  // A call node over the current function-name token; with fieldNamesOnly
  // the arguments may only be fields and string literals.
  bool parseCall(ParseTreePtr& out, bool fieldNamesOnly);
  bool parseArgumentList(ParseTreePtr& out, bool fieldNamesOnly);
  bool parseParenthesized(ParseTreePtr& out);
  bool parseArrayLiteral(ParseTreePtr& out);
  bool parseIf(ParseTreePtr& out);
  bool parseDeclaration(ParseTreePtr& out);
  // ":=" after a variable makes an assignment of the variable.
  bool parseAssignmentTail(ParseTreePtr& variable, ParseTreePtr& out);
  bool parseLeaf(ParseTreePtr& out);

  // A level of binary operators from ops (ending with 0); a level that does
  // not chain takes at most one operator.
  bool parseBinaryLevel(ParseTreePtr& out, const int16_t* ops, Level next, bool chains);
  // op over left and right, with their positions; false when too deep.
  bool joinBinary(ParseTreePtr& op, ParseTreePtr& left, ParseTreePtr& right, ParseTreePtr& out);
  bool checkHeight(const ParseNode& node);
  // Text is read with 16-bit offsets: longer text is refused (710 at the
  // first byte past them) rather than read in part.
  bool textFits(const char* text);
  // A node from the current token; null when out of memory.
  ParseTreePtr tokenNode() { return ParseTreePtr(ParseNode::fromToken(lexer_.token())); }
  bool fail(uint16_t message) {
    lexer_.setParseError(message);
    return false;
  }

  FormulaLexer lexer_;

 private:
  friend class ParseDepthGuard;
  uint16_t depth_ = 0;
};

class FormulaParser : public FormulaParserBase {
 public:
  static constexpr plat::ClassId kClassId = 5454;
  using FormulaParserBase::FormulaParserBase;
  plat::ClassId isA() const override { return kClassId; }

  // The formula's text (a copy taken and freed here) as a statement list
  // that must reach the end of the text. An empty text gives a null tree.
  virtual bool parse(FormulaFieldDefinitionBase* formula, ParseNode*& tree);
  // The same over a text (the record's field is left as it is).
  bool parseText(const char* text, ParseNode*& tree);
};

class FieldNameParser : public FormulaParserBase {
 public:
  static constexpr plat::ClassId kClassId = 5453;
  using FormulaParserBase::FormulaParserBase;
  plat::ClassId isA() const override { return kClassId; }

  // A field, a string literal, or a call over fields and string literals,
  // reaching the end of the text. An empty text gives a null tree.
  virtual bool parse(const char* text, ParseNode*& tree);
};

class ParserFront : public LinkedObject {
 public:
  static constexpr plat::ClassId kClassId = 5451;

  ParserFront(EvaluationContext* context, FormulaErrorInfo* errors) : context_(context), errors_(errors) {}
  plat::ClassId isA() const override { return kClassId; }

  // Makes the parser when there is none; false when out of memory.
  virtual bool createParser() = 0;

 protected:
  EvaluationContext* context_;
  FormulaErrorInfo* errors_;
};

class FormulaParserFront : public ParserFront {
 public:
  static constexpr plat::ClassId kClassId = 5450;
  using ParserFront::ParserFront;
  plat::ClassId isA() const override { return kClassId; }

  bool createParser() override;
  // Stores the formula in the error record, then parses its text.
  virtual bool parse(FormulaFieldDefinitionBase* formula, ParseNode*& tree);

 private:
  std::unique_ptr<FormulaParser> parser_;
};

class FieldNameParserFront : public ParserFront {
 public:
  static constexpr plat::ClassId kClassId = 5449;
  using ParserFront::ParserFront;
  plat::ClassId isA() const override { return kClassId; }

  bool createParser() override;
  // Clears the error record's formula, then parses the text.
  virtual bool parse(const char* text, ParseNode*& tree);

 private:
  std::unique_ptr<FieldNameParser> parser_;
};
