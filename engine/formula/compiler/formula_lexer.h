#pragma once
// The formula lexer: turns formula text, read through a FormulaTextSource,
// into tokens. Numbers are scaled by 100 as they are read; field names in
// braces are resolved at once through the evaluation context; words are
// keywords, boolean words, built-in or user function names, variables
// declared earlier in the same formula, or other words. A lexical error
// records its message (first one wins) and gives the error token.
//
// The lexer sees the text as its characters, then one line feed, then NULs.
#include <cstddef>
#include <cstdint>

#include "engine/formula/compiler/parse_node.h"
#include "engine/formula/functions/builtin_table.h"
#include "engine/foundation/pointer_array.h"

class EvaluationContext;
class FormulaTextSource;
struct FormulaErrorInfo;

// Token kinds; the same numbers are the node kinds of leaves and operators.
enum TokenKind : int16_t {
  kTokenError = 0,
  kTokenEnd = 1,
  kTokenNumber = 3,
  kTokenBoolean = 4,
  kTokenString = 5,
  kTokenField = 6,
  kTokenFunction = 7,
  kTokenWord = 8,
  kTokenVariable = 9,
  kTokenNumberVar = 10,
  kTokenCurrencyVar = 11,
  kTokenBooleanVar = 12,
  kTokenDateVar = 13,
  kTokenStringVar = 14,
  kTokenRange = 15,
  kTokenArray = 16,
  kTokenAssign = 17,
  kTokenSemicolon = 18,
  kTokenOpenParen = 19,
  kTokenCloseParen = 20,
  kTokenOpenBracket = 21,
  kTokenCloseBracket = 22,
  kTokenComma = 23,
  kTokenPercent = 24,
  kTokenNot = 25,
  kTokenTimes = 26,
  kTokenSlash = 27,
  kTokenPlus = 28,
  kTokenMinus = 29,
  kTokenTo = 30,
  kTokenIn = 31,
  kTokenLess = 32,
  kTokenGreater = 33,
  kTokenGreaterEqual = 34,
  kTokenLessEqual = 35,
  kTokenEqual = 36,
  kTokenNotEqual = 37,
  kTokenAnd = 38,
  kTokenOr = 39,
  kTokenIf = 40,
  kTokenThen = 41,
  kTokenElse = 42,
  kTokenDollar = 59,
};

// Texts of strings, field names and words hold at most this many bytes.
constexpr size_t kMaxTokenText = 254;

struct FormulaWord {
  const char* name;
  int16_t id;
};

// The id of the first word of the table equal to the text without regard
// to case; -1 when there is none.
int16_t lookupFormulaWord(const char* text, const FormulaWord* table, size_t count);

class FormulaLexer {
 public:
  FormulaLexer(EvaluationContext* context, FormulaErrorInfo* errors) : context_(context), errors_(errors) {}

  // Positions and characters reset, then the first token read.
  void start(FormulaTextSource* source);
  // Scans the next token; answers its start position.
  uint16_t nextToken();
  // Records the id at the current token's start unless a message is held
  // or the id is 0.
  void setParseError(uint16_t id);

  const FormulaToken& token() const { return token_; }
  int16_t tokenKind() const { return token_.kind; }

  // The declarations of this formula so far (nodes of the tree, not owned).
  void addDeclaration(ParseNode* declaration) { declarations_.add(declaration); }
  void forgetDeclarations() { declarations_.detachAll(); }
  ParseNode* findDeclaration(const char* name) const;

  EvaluationContext* context() const { return context_; }
  FormulaErrorInfo* errors() const { return errors_; }

 private:
  void advance();
  void makeErrorHere(uint16_t id);
  void scanString();
  void scanField();
  void scanNumber();
  void scanWord();
  void skipComment();

  uint16_t currentPosition_ = 0;
  uint16_t lookaheadPosition_ = 0;
  uint16_t followingPosition_ = 0;
  int16_t endOfText_ = 0;
  int16_t current_ = ' ';
  int16_t lookahead_ = ' ';
  FormulaToken token_;
  char nameBuffer_[kMaxTokenText + 1] = {};
  PointerArray declarations_{8, 8};
  FormulaTextSource* source_ = nullptr;
  EvaluationContext* context_;
  FormulaErrorInfo* errors_;
};
