/*
 * Turns formula text into a tree of ParseNodes by recursive descent over the lexer's current
 * token. Control runs from parseStatementList() through parseExpression() and the operator levels,
 * loosest first, down to parsePrimary(), which comes back to parseExpression() for nested parts. A
 * true result with an empty pointer means that no value began here, and the caller decides whether
 * that is an error; false stops the whole parse. FieldNameParser uses just the call and leaf
 * methods, and the Front classes create their parser when it is first needed and keep it.
 */
#include "engine/formula/compiler/formula_parser.h"

#include <cstring>
#include <new>
#include <vector>

#include "engine/formula/compiler/formula_text_source.h"
#include "engine/formula/formula_error_info.h"
#include "engine/formula/formula_messages.h"
#include "engine/formula/formula_value_type.h"
#include "engine/report/formula_field_definition_base.h"
#include "platform/kernel/memory.h"

// Counts the nesting of expressions and unary operators, so that deeply
// nested text stops with a message instead of exhausting the stack.
class ParseDepthGuard {
 public:
  // Counts up even when the limit is passed. The destructor takes the count back on every return
  // path, so callers only have to test tooDeep() before going deeper.
  explicit ParseDepthGuard(FormulaParserBase& parser) : parser_(parser) { ++parser_.depth_; }
  ~ParseDepthGuard() { --parser_.depth_; }
  // A copy would count down a second time without having counted up.
  ParseDepthGuard(const ParseDepthGuard&) = delete;
  ParseDepthGuard& operator=(const ParseDepthGuard&) = delete;
  bool tooDeep() const { return parser_.depth_ > kMaxParseDepth; }

 private:
  FormulaParserBase& parser_;
};

namespace {

// The operator lists end with 0. That is also kTokenError, so an error token never matches an
// operator.
constexpr int16_t kOrOps[] = {kTokenOr, 0};
constexpr int16_t kAndOps[] = {kTokenAnd, 0};
constexpr int16_t kEqualityOps[] = {kTokenEqual, kTokenNotEqual, 0};
constexpr int16_t kRelationalOps[] = {kTokenLess, kTokenGreater, kTokenGreaterEqual, kTokenLessEqual, kTokenIn, 0};
constexpr int16_t kRangeOps[] = {kTokenTo, 0};
constexpr int16_t kAdditiveOps[] = {kTokenPlus, kTokenMinus, 0};
constexpr int16_t kMultiplicativeOps[] = {kTokenTimes, kTokenSlash, kTokenPercent, 0};

bool isOneOf(int16_t kind, const int16_t* ops) {
  for (; *ops; ++ops) {
    if (*ops == kind) return true;
  }
  return false;
}

// "<>", ">=" and "<=" are "=", "<" and ">" under a "not".
int16_t nodeKindForOperator(int16_t tokenKind, bool& negate) {
  // For example, a >= b ends as not (a < b). The caller has to add the "not" node when negate is
  // set; the other operators keep their token number as node kind.
  negate = true;
  switch (tokenKind) {
    case kTokenNotEqual: return kNodeEqual;
    case kTokenGreaterEqual: return kNodeLess;
    case kTokenLessEqual: return kNodeGreater;
    default: negate = false; return tokenKind;
  }
}

int16_t unaryNodeKind(int16_t tokenKind) {
  switch (tokenKind) {
    case kTokenPlus: return kNodeUnaryPlus;
    case kTokenMinus: return kNodeUnaryMinus;
    case kTokenDollar: return kNodeToCurrency;
    case kTokenNot: return kNodeNot;
    default: return 0;
  }
}

// The declared type of a declaration keyword, alone or with "range" or
// "array" (0 where there is none).
int16_t declaredType(int16_t keyword, int16_t modifier) {
  static constexpr int16_t kPlain[] = {kFormulaNumber, kFormulaCurrency, kFormulaBoolean, kFormulaDate,
                                       kFormulaString};
  static constexpr int16_t kRanges[] = {kFormulaNumberRange, kFormulaCurrencyRange, 0, kFormulaDateRange,
                                        kFormulaStringRange};
  static constexpr int16_t kArrays[] = {kFormulaNumberArray, kFormulaCurrencyArray, kFormulaBooleanArray,
                                        kFormulaDateArray, kFormulaStringArray};
  // The keywords are numbered in the order of the table columns: currencyVar is 11, so with
  // "array" it gives index 1 and kFormulaCurrencyArray. The keyword numbers and all three tables
  // have to stay in step.
  const int index = keyword - kTokenNumberVar;
  if (modifier == kTokenRange) return kRanges[index];
  if (modifier == kTokenArray) return kArrays[index];
  return kPlain[index];
}

}  // namespace

// Complements ParseDepthGuard: a chain such as a + b + c is built in a loop without deeper
// recursion, yet each operator adds a level to the tree.
bool FormulaParserBase::checkHeight(const ParseNode& node) {
  if (node.height <= kMaxParseDepth) return true;
  return fail(kMsgFormulaTooDeep);
}

bool FormulaParserBase::textFits(const char* text) {
  constexpr size_t kMax = FormulaTextSource::kMaxTextLength;
  // The scan stops one character past the limit, however long the text is. Null counts as fitting.
  if (!text || strnlen(text, kMax + 1) <= kMax) return true;
  if (FormulaErrorInfo* errors = lexer_.errors()) errors->record(kMsgFormulaTooDeep, FormulaTextSource::kMaxTextLength);
  return false;
}

// Takes over all three nodes. The out pointer may be the same variable as left, as in the loops
// that grow a tree leftwards, because left is released before out is assigned. The ends are copied
// first, while both operands are still held.
bool FormulaParserBase::joinBinary(ParseTreePtr& op, ParseTreePtr& left, ParseTreePtr& right, ParseTreePtr& out) {
  op->start = left->start;
  op->end = right->end;
  op->setFirst(left.release());
  op->setSecond(right.release());
  out = std::move(op);
  return checkHeight(*out);
}

// Empty statements are dropped, so ";;a" is just a, and a text without any statement gives an
// empty tree. "a; b; c" becomes sequence(sequence(a, b), c). The list stops at the first token
// that is no semicolon, and the caller checks that it is the right one.
bool FormulaParserBase::parseStatementList(ParseTreePtr& out) {
  ParseTreePtr tree;
  for (;;) {
    ParseTreePtr statement;
    if (!parseExpression(statement)) return false;
    if (statement && !tree) {
      tree = std::move(statement);
    } else if (statement) {
      ParseTreePtr sequence(new ParseNode(kNodeSequence, 0, 0));
      if (!sequence) return false;
      if (!joinBinary(sequence, tree, statement, tree)) return false;
    }
    if (lexer_.tokenKind() != kTokenSemicolon) break;
    lexer_.nextToken();
  }
  out = std::move(tree);
  return true;
}

bool FormulaParserBase::parseExpression(ParseTreePtr& out) {
  ParseDepthGuard guard(*this);
  if (guard.tooDeep()) return fail(kMsgFormulaTooDeep);
  return parseOr(out);
}

// From here to parseMultiplicative() each level takes its operands from the next, tighter one, so
// a + b * 2 > c and d groups as ((a + (b * 2)) > c) and d. "not" is read in parseUnary(), tighter
// than all of these: not a = b means (not a) = b.
bool FormulaParserBase::parseOr(ParseTreePtr& out) {
  return parseBinaryLevel(out, kOrOps, &FormulaParserBase::parseAnd, true);
}

bool FormulaParserBase::parseAnd(ParseTreePtr& out) {
  return parseBinaryLevel(out, kAndOps, &FormulaParserBase::parseEquality, true);
}

bool FormulaParserBase::parseEquality(ParseTreePtr& out) {
  return parseBinaryLevel(out, kEqualityOps, &FormulaParserBase::parseRelational, false);
}

bool FormulaParserBase::parseRelational(ParseTreePtr& out) {
  return parseBinaryLevel(out, kRelationalOps, &FormulaParserBase::parseRange, false);
}

bool FormulaParserBase::parseRange(ParseTreePtr& out) {
  return parseBinaryLevel(out, kRangeOps, &FormulaParserBase::parseAdditive, false);
}

bool FormulaParserBase::parseAdditive(ParseTreePtr& out) {
  return parseBinaryLevel(out, kAdditiveOps, &FormulaParserBase::parseMultiplicative, true);
}

bool FormulaParserBase::parseMultiplicative(ParseTreePtr& out) {
  return parseBinaryLevel(out, kMultiplicativeOps, &FormulaParserBase::parseUnary, true);
}

// Groups to the left: a - b - c becomes (a - b) - c. Where chains is false, one operator at most
// is taken, so in a < b < c the second "<" stays unread and ends as remaining text. When no left
// operand is found, the operator is not touched and the empty result goes up.
bool FormulaParserBase::parseBinaryLevel(ParseTreePtr& out, const int16_t* ops, Level next, bool chains) {
  ParseTreePtr left;
  if (!(this->*next)(left)) return false;
  while (left && isOneOf(lexer_.tokenKind(), ops)) {
    const int16_t tokenKind = lexer_.tokenKind();
    // The node has to be made before nextToken(), which replaces the token it is made from.
    ParseTreePtr op = tokenNode();
    if (!op) return false;
    lexer_.nextToken();
    ParseTreePtr right;
    if (!(this->*next)(right)) return false;
    if (!right) return fail(kMsgValueExpected);
    bool negate = false;
    op->kind = nodeKindForOperator(tokenKind, negate);
    if (!joinBinary(op, left, right, left)) return false;
    if (negate) {
      // Wrapped only after the join, so that the "not" covers the whole comparison and has the
      // same span.
      ParseTreePtr inverse(new ParseNode(kNodeNot, left->start, left->end));
      if (!inverse) return false;
      inverse->setFirst(left.release());
      left = std::move(inverse);
      if (!checkHeight(*left)) return false;
    }
    if (!chains) break;
  }
  out = std::move(left);
  return true;
}

// Signs may be stacked, as in - - a, and each one recurses here without passing parseExpression(),
// so this method needs its own depth guard.
bool FormulaParserBase::parseUnary(ParseTreePtr& out) {
  const int16_t kind = unaryNodeKind(lexer_.tokenKind());
  if (!kind) return parsePostfix(out);
  ParseDepthGuard guard(*this);
  if (guard.tooDeep()) return fail(kMsgFormulaTooDeep);
  ParseTreePtr op = tokenNode();
  if (!op) return false;
  lexer_.nextToken();
  ParseTreePtr operand;
  if (!parseUnary(operand)) return false;
  if (!operand) return fail(kMsgValueExpected);
  op->kind = kind;
  op->end = operand->end;
  op->setFirst(operand.release());
  out = std::move(op);
  return checkHeight(*out);
}

// A "[" after a value is a subscript, while one where a value should begin is an array literal.
// The loop lets subscripts follow each other: a[1][2] becomes subscript(subscript(a, 1), 2). They
// bind tighter than signs, so -a[1] negates the element.
bool FormulaParserBase::parsePostfix(ParseTreePtr& out) {
  ParseTreePtr value;
  if (!parsePrimary(value)) return false;
  while (value && lexer_.tokenKind() == kTokenOpenBracket) {
    ParseTreePtr op = tokenNode();
    if (!op) return false;
    lexer_.nextToken();
    ParseTreePtr index;
    if (!parseExpression(index)) return false;
    if (!index) return fail(kMsgValueExpected);
    if (lexer_.tokenKind() != kTokenCloseBracket) return fail(kMsgCloseBracketMissing);
    op->kind = kNodeSubscript;
    // The node was made at the "[", so its span is widened to run from the value to the "]". Both
    // ends have to be read before the token moves on and the value is released.
    op->start = value->start;
    op->end = lexer_.token().end;
    lexer_.nextToken();
    op->setFirst(value.release());
    op->setSecond(index.release());
    value = std::move(op);
    if (!checkHeight(*value)) return false;
  }
  out = std::move(value);
  return true;
}

bool FormulaParserBase::parseLeaf(ParseTreePtr& out) {
  out = tokenNode();
  if (!out) return false;
  lexer_.nextToken();
  return true;
}

bool FormulaParserBase::parsePrimary(ParseTreePtr& out) {
  switch (lexer_.tokenKind()) {
    case kTokenNumber:
    case kTokenBoolean:
    case kTokenString:
    case kTokenField: return parseLeaf(out);
    case kTokenFunction: return parseCall(out, false);
    case kTokenVariable: {
      ParseTreePtr variable;
      if (!parseLeaf(variable)) return false;
      return parseAssignmentTail(variable, out);
    }
    case kTokenOpenParen: return parseParenthesized(out);
    case kTokenOpenBracket: return parseArrayLiteral(out);
    case kTokenIf: return parseIf(out);
    case kTokenNumberVar:
    case kTokenCurrencyVar:
    case kTokenBooleanVar:
    case kTokenDateVar:
    case kTokenStringVar: return parseDeclaration(out);
    // Nothing is consumed and no message given, since an empty value is allowed in places such as
    // "()" or between semicolons. A word that is not declared also ends here.
    default: out.reset(); return true;
  }
}

// The first child is the name and the second the arguments. A name without parentheses and one
// with empty parentheses both leave the second child empty; they differ only in the span.
bool FormulaParserBase::parseCall(ParseTreePtr& out, bool fieldNamesOnly) {
  ParseTreePtr name = tokenNode();
  if (!name) return false;
  ParseTreePtr call(new ParseNode(kNodeCall, name->start, name->end));
  if (!call) return false;
  call->setFirst(name.release());
  lexer_.nextToken();
  if (lexer_.tokenKind() == kTokenOpenParen) {
    lexer_.nextToken();
    ParseTreePtr arguments;
    if (!parseArgumentList(arguments, fieldNamesOnly)) return false;
    if (lexer_.tokenKind() != kTokenCloseParen) return fail(kMsgCloseParenMissing);
    call->end = lexer_.token().end;
    lexer_.nextToken();
    call->setSecond(arguments.release());
  }
  out = std::move(call);
  return checkHeight(*out);
}

bool FormulaParserBase::parseFieldNameElement(ParseTreePtr& out) {
  const int16_t kind = lexer_.tokenKind();
  if (kind == kTokenField || kind == kTokenString) return parseLeaf(out);
  out.reset();
  // Only an empty list may stand in a field name's call.
  return kind == kTokenCloseParen || fail(kMsgValueExpected);
}

// Elements joined by right-nested links: a, b, c is link(a, link(b, c)).
// Each link spans from its element to the end of the list.
bool FormulaParserBase::parseArgumentList(ParseTreePtr& out, bool fieldNamesOnly) {
  // The list form is shared by calls, array literals and field names; only the kind of element
  // differs. A single element is returned as it is, without a link.
  auto element = [this, fieldNamesOnly](ParseTreePtr& node) {
    return fieldNamesOnly ? parseFieldNameElement(node) : parseExpression(node);
  };
  ParseTreePtr head;
  if (!element(head)) return false;
  if (!head) {
    out.reset();
    return true;
  }
  // The links are kept to give each the list's end once it is known.
  std::vector<ParseNode*> links;
  ParseNode* tail = nullptr;  // the last link; its second child is the last element
  while (lexer_.tokenKind() == kTokenComma) {
    ParseTreePtr link = tokenNode();
    if (!link) return false;
    lexer_.nextToken();
    ParseTreePtr next;
    if (!element(next)) return false;
    if (!next) return fail(kMsgValueExpected);
    // The last element so far is taken off the chain and hung under the new link. For a, b, c the
    // first comma gives link(a, b); the second takes b off and puts link(b, c) in its place.
    ParseNode* last = tail ? tail->takeSecond() : head.release();
    link->start = last->start;
    link->setFirst(last);
    link->setSecond(next.release());
    ParseNode* raw = link.release();
    if (tail) {
      tail->setSecond(raw);
    } else {
      head.reset(raw);
    }
    tail = raw;
    links.push_back(raw);
  }
  const uint16_t listEnd = tail ? tail->second()->end : head->end;
  // Runs from the innermost link outwards, because each height depends on the link below it, which
  // was attached after the outer link was built. As every further element nests one level deeper,
  // the check at the end also limits the length of the list.
  for (size_t i = links.size(); i-- > 0;) {
    links[i]->end = listEnd;
    links[i]->refreshHeight();
  }
  out = std::move(head);
  return checkHeight(*out);
}

// Adds no node of its own. The inner node's span is stretched over the parentheses, so that an
// operator joined to it later covers them too. A whole statement list may stand inside, and "()"
// succeeds with an empty result.
bool FormulaParserBase::parseParenthesized(ParseTreePtr& out) {
  const uint16_t start = lexer_.token().start;
  lexer_.nextToken();
  ParseTreePtr inner;
  if (!parseStatementList(inner)) return false;
  if (lexer_.tokenKind() != kTokenCloseParen) return fail(kMsgCloseParenMissing);
  if (inner) {
    inner->start = start;
    inner->end = lexer_.token().end;
  }
  lexer_.nextToken();
  out = std::move(inner);
  return true;
}

bool FormulaParserBase::parseArrayLiteral(ParseTreePtr& out) {
  ParseTreePtr array = tokenNode();
  if (!array) return false;
  array->kind = kNodeArray;
  lexer_.nextToken();
  ParseTreePtr elements;
  if (!parseArgumentList(elements, false)) return false;
  // Unlike a call's argument list, an array literal may not be empty.
  if (!elements) return fail(kMsgValueExpected);
  if (lexer_.tokenKind() != kTokenCloseBracket) return fail(kMsgCloseBracketMissing);
  array->end = lexer_.token().end;
  lexer_.nextToken();
  array->setFirst(elements.release());
  out = std::move(array);
  return checkHeight(*out);
}

// Builds if(condition, thenElse(then, else)), with an empty last child when there is no "else". An
// "else" goes to the nearest open "if", because the inner one is parsed first. The branches are
// full expressions, so in if a then b else c + d the sum belongs to the "else" branch.
bool FormulaParserBase::parseIf(ParseTreePtr& out) {
  ParseTreePtr node = tokenNode();
  if (!node) return false;
  lexer_.nextToken();
  ParseTreePtr condition;
  if (!parseExpression(condition)) return false;
  if (!condition) return fail(kMsgValueExpected);
  if (lexer_.tokenKind() != kTokenThen) return fail(kMsgThenMissing);
  ParseTreePtr pair = tokenNode();
  if (!pair) return false;
  pair->kind = kNodeThenElse;
  lexer_.nextToken();
  ParseTreePtr thenBranch;
  if (!parseExpression(thenBranch)) return false;
  if (!thenBranch) return fail(kMsgValueExpected);
  ParseTreePtr elseBranch;
  if (lexer_.tokenKind() == kTokenElse) {
    lexer_.nextToken();
    if (!parseExpression(elseBranch)) return false;
    if (!elseBranch) return fail(kMsgValueExpected);
  }
  // The ends are read while the branches are still held, and the pair's end is needed for the
  // outer node below.
  pair->end = elseBranch ? elseBranch->end : thenBranch->end;
  pair->setFirst(thenBranch.release());
  pair->setSecond(elseBranch.release());
  node->end = pair->end;
  node->setFirst(condition.release());
  node->setSecond(pair.release());
  out = std::move(node);
  return checkHeight(*out);
}

// The name may be new or already declared, but a repeated declaration must have the same type:
// numberVar x followed by stringVar x fails. Names of keywords and functions never lex as a word
// or variable and so are refused.
bool FormulaParserBase::parseDeclaration(ParseTreePtr& out) {
  const int16_t keyword = lexer_.tokenKind();
  const uint16_t start = lexer_.token().start;
  lexer_.nextToken();
  int16_t modifier = lexer_.tokenKind();
  if (modifier == kTokenRange && keyword == kTokenBooleanVar) return fail(kMsgBooleanRangeVariable);
  if (modifier == kTokenRange || modifier == kTokenArray) {
    lexer_.nextToken();
  } else {
    modifier = 0;
  }
  const int16_t type = declaredType(keyword, modifier);
  const int16_t nameKind = lexer_.tokenKind();
  if (nameKind == kTokenVariable && lexer_.token().valueType != type) return fail(kMsgVariableRedeclaredInFormula);
  if (nameKind != kTokenVariable && nameKind != kTokenWord) return fail(kMsgVariableNameExpected);
  ParseTreePtr variable = tokenNode();
  if (!variable) return false;
  variable->kind = kNodeVariable;
  // scanWord() copies this type to later uses of the name, so it has to be set before the node is
  // added as a declaration.
  variable->valueType = type;
  // The span begins at the keyword, so an assignment built on this node covers the declaration
  // too.
  variable->start = start;
  // A new name lexes as this variable from here on.
  if (nameKind == kTokenWord) lexer_.addDeclaration(variable.get());
  lexer_.nextToken();
  return parseAssignmentTail(variable, out);
}

// The right side is a full expression, so x := y := 1 groups as x := (y := 1), and 1 + x := 2 + 3
// as 1 + (x := (2 + 3)). It is called right after a variable, before any subscript is read, so
// x[1] := 2 leaves the ":=" as remaining text.
bool FormulaParserBase::parseAssignmentTail(ParseTreePtr& variable, ParseTreePtr& out) {
  if (lexer_.tokenKind() != kTokenAssign) {
    out = std::move(variable);
    return true;
  }
  ParseTreePtr assignment = tokenNode();
  if (!assignment) return false;
  lexer_.nextToken();
  ParseTreePtr value;
  if (!parseExpression(value)) return false;
  if (!value) return fail(kMsgValueExpected);
  return joinBinary(assignment, variable, value, out);
}

bool FormulaParser::parse(FormulaFieldDefinitionBase* formula, ParseNode*& tree) {
  tree = nullptr;
  FormulaErrorInfo* errors = lexer_.errors();
  if (errors) {
    errors->field = formula;
    // Needed before each run, because a message already held would keep new ones out.
    errors->clearMessage();
  }
  // A missing formula or text is no error: the answer is true with no tree.
  if (!formula || !formula->textView()) return true;
  char* text = formula->getText();
  if (!text) return false;
  bool ok = parseText(text, tree);
  // The text from getText() belongs to this method and is freed whether or not the parse
  // succeeded.
  plat::heapFree(text);
  return ok;
}

// The tree passes to the caller, who has to look at it even after false: "1 2" fails on the
// remaining text but still hands over the node for 1.
bool FormulaParser::parseText(const char* text, ParseNode*& tree) {
  tree = nullptr;
  if (!textFits(text)) return false;
  FormulaTextSource source(text);
  startText(&source);
  ParseTreePtr result;
  bool ok = parseStatementList(result);
  if (ok && lexer_.tokenKind() != kTokenEnd) ok = fail(kMsgRemainingText);
  endText();
  tree = result.release();
  return ok;
}

// Accepts a field, a string, or a function whose arguments are fields or strings, and no
// operators. Empty text gives true with no tree. As in parseText(), a tree may come back together
// with false.
bool FieldNameParser::parse(const char* text, ParseNode*& tree) {
  tree = nullptr;
  FormulaErrorInfo* errors = lexer_.errors();
  if (errors) {
    errors->field = nullptr;
    errors->clearMessage();
  }
  if (!textFits(text)) return false;
  FormulaTextSource source(text);
  startText(&source);
  ParseTreePtr result;
  bool ok = true;
  const int16_t kind = lexer_.tokenKind();
  if (kind == kTokenFunction) {
    ok = parseCall(result, true);
  } else if (kind == kTokenField || kind == kTokenString) {
    ok = parseLeaf(result);
  } else if (kind != kTokenEnd) {
    ok = fail(kMsgValueExpected);
  }
  if (ok && lexer_.tokenKind() != kTokenEnd) ok = fail(kMsgRemainingText);
  endText();
  tree = result.release();
  return ok;
}

bool FormulaParserFront::createParser() {
  // Made without throwing, so a lack of memory shows as a null parser and parse() answers false.
  if (!parser_) parser_.reset(new (std::nothrow) FormulaParser(context_, errors_));
  return parser_ != nullptr;
}

bool FormulaParserFront::parse(FormulaFieldDefinitionBase* formula, ParseNode*& tree) {
  tree = nullptr;
  // Set before the parser is created, so that the error information names this formula even if
  // creation fails.
  if (errors_) errors_->field = formula;
  if (!createParser()) return false;
  return parser_->parse(formula, tree);
}

bool FieldNameParserFront::createParser() {
  if (!parser_) parser_.reset(new (std::nothrow) FieldNameParser(context_, errors_));
  return parser_ != nullptr;
}

bool FieldNameParserFront::parse(const char* text, ParseNode*& tree) {
  tree = nullptr;
  // No formula belongs to a bare field name, so one left from an earlier parse is removed.
  if (errors_) errors_->field = nullptr;
  if (!createParser()) return false;
  return parser_->parse(text, tree);
}
