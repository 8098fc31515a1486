/*
 * Cuts formula text into tokens through a two-character window, current_ and lookahead_, that
 * advance() slides along the source. start() must run first; nextToken() then skips blanks and
 * comments, picks a scanner by the first character and leaves the result in token_. Strings, field
 * names and words share nameBuffer_, so the text a token points to lasts only until the next of
 * these is scanned. Words are also looked up among the declarations added so far, so what a name
 * lexes as depends on what was parsed before it.
 */
#include "engine/formula/compiler/formula_lexer.h"

#include <iterator>

#include "engine/formula/compiler/formula_text_source.h"
#include "engine/formula/evaluation_context.h"
#include "engine/formula/formula_error_info.h"
#include "engine/formula/formula_messages.h"
#include "engine/formula/formula_value_type.h"
#include "engine/formula/functions/builtin_table.h"
#include "engine/formula/functions/user_function_lookup.h"
#include "platform/keyboard/collation.h"

namespace {

constexpr int16_t kBlank = ' ';
constexpr int16_t kLineFeed = '\n';
constexpr int16_t kTab = '\t';

constexpr FormulaWord kKeywords[] = {
    {"numberVar", kTokenNumberVar}, {"currencyVar", kTokenCurrencyVar}, {"booleanVar", kTokenBooleanVar},
    {"dateVar", kTokenDateVar},     {"stringVar", kTokenStringVar},     {"range", kTokenRange},
    {"array", kTokenArray},         {"not", kTokenNot},                 {"to", kTokenTo},
    {"in", kTokenIn},               {"and", kTokenAnd},                 {"or", kTokenOr},
    {"if", kTokenIf},               {"then", kTokenThen},               {"else", kTokenElse},
};

// The id is the truth value itself and goes straight into token_.value.truth. "False" and "No"
// give 0, so a match has to be tested with >= 0.
constexpr FormulaWord kBooleanWords[] = {{"True", 1}, {"False", 0}, {"Yes", 1}, {"No", 0}};


bool isDigit(int16_t c) { return c >= '0' && c <= '9'; }
bool isAsciiLetter(int16_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Stops where either word ends and then compares the two stopping characters, so a prefix does not
// match: "not" against "note" compares NUL with 'e' and fails.
bool sameWord(const char* one, const char* two) {
  for (; *one && *two; ++one, ++two) {
    if (plat::toLowerAnsi(*one) != plat::toLowerAnsi(*two)) return false;
  }
  return *one == *two;
}

}  // namespace

int16_t lookupFormulaWord(const char* text, const FormulaWord* table, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    if (sameWord(text, table[i].name)) return table[i].id;
  }
  return -1;
}

// The two blanks fill the window and are pushed out by the blank skipping in nextToken(). The
// first advance() brings the first character into lookahead_, the second moves it to current_,
// still at position 0.
void FormulaLexer::start(FormulaTextSource* source) {
  source_ = source;
  currentPosition_ = lookaheadPosition_ = followingPosition_ = 0;
  current_ = lookahead_ = kBlank;
  endOfText_ = 0;
  nextToken();
}

// Each position travels with its character. The source is not read again once it has given a NUL:
// the window takes one line feed, and every later call shifts in a 0.
void FormulaLexer::advance() {
  currentPosition_ = lookaheadPosition_;
  current_ = lookahead_;
  lookaheadPosition_ = followingPosition_;
  if (endOfText_) {
    lookahead_ = 0;
    return;
  }
  uint8_t c = source_ ? source_->getChar(followingPosition_) : 0;
  // Bytes from 0x80 up turn negative here, so isDigit() and isAsciiLetter() reject them; the cast
  // back to char in the scanners restores the byte.
  lookahead_ = static_cast<int16_t>(static_cast<int8_t>(c));
  if (c == 0) {
    lookahead_ = kLineFeed;
    endOfText_ = 1;
  }
}

void FormulaLexer::setParseError(uint16_t id) {
  if (errors_) errors_->record(id, token_.start);
}

// Scanning errors are recorded where the problem was found.
void FormulaLexer::makeErrorHere(uint16_t id) {
  // setParseError() reports token_.start, so the start has to move first. For a missing quote that
  // is the line feed where the string broke off.
  token_.start = token_.end = currentPosition_;
  setParseError(id);
  token_.kind = kTokenError;
}

ParseNode* FormulaLexer::findDeclaration(const char* name) const {
  for (uint16_t i = 0; i < declarations_.count(); ++i) {
    auto* node = static_cast<ParseNode*>(declarations_.at(i));
    if (node && node->text() && sameWord(node->text(), name)) return node;
  }
  return nullptr;
}

// At the end of the text current_ stays 0 and is not consumed, so further calls keep giving
// kTokenEnd.
uint16_t FormulaLexer::nextToken() {
  for (;;) {
    while (current_ == kBlank || current_ == kLineFeed || current_ == kTab) advance();
    // Built anew in each round, so that no value or type of the previous token survives and the
    // start lies behind any comment.
    token_ = FormulaToken();
    token_.start = currentPosition_;
    if (current_ == '/' && lookahead_ == '/') {
      skipComment();
      continue;
    }
    break;
  }
  // Takes the last character of an operator; the two-character operators call advance() once
  // themselves before this.
  auto single = [this](int16_t kind) {
    token_.kind = kind;
    advance();
  };
  switch (current_) {
    case 0: token_.kind = kTokenEnd; break;
    case '"':
    case '\'': scanString(); break;
    case '$': single(kTokenDollar); break;
    case '%': single(kTokenPercent); break;
    case '(': single(kTokenOpenParen); break;
    case ')': single(kTokenCloseParen); break;
    case '*': single(kTokenTimes); break;
    case '+': single(kTokenPlus); break;
    case ',': single(kTokenComma); break;
    case '-': single(kTokenMinus); break;
    case ';': single(kTokenSemicolon); break;
    case '=': single(kTokenEqual); break;
    case '[': single(kTokenOpenBracket); break;
    case ']': single(kTokenCloseBracket); break;
    case '/': single(kTokenSlash); break;
    case ':':
      if (lookahead_ == '=') {
        advance();
        single(kTokenAssign);
      } else {
        single(kTokenError);
      }
      break;
    case '<':
      if (lookahead_ == '=' || lookahead_ == '>') {
        int16_t kind = lookahead_ == '=' ? kTokenLessEqual : kTokenNotEqual;
        advance();
        single(kind);
      } else {
        single(kTokenLess);
      }
      break;
    case '>':
      if (lookahead_ == '=') {
        advance();
        single(kTokenGreaterEqual);
      } else {
        single(kTokenGreater);
      }
      break;
    case '.':
      if (isDigit(lookahead_)) scanNumber();
      break;
    case '{': scanField(); break;
    default:
      if (isDigit(current_)) {
        scanNumber();
      } else if (isAsciiLetter(current_)) {
        scanWord();
      }
      break;
  }
  token_.end = currentPosition_;
  return token_.start;
}

void FormulaLexer::skipComment() {
  while (current_ != kLineFeed && current_ != 0) advance();
}

// The loop needs no test for the end of the text, because a line feed comes before the NULs. The
// other kind of quote counts as an ordinary character, so "it's" is one string.
void FormulaLexer::scanString() {
  const int16_t quote = current_;
  advance();
  size_t length = 0;
  while (current_ != quote && current_ != kLineFeed) {
    // Tested before the write: 254 characters fill indexes 0 to 253 and leave index 254 for the
    // NUL.
    if (length == kMaxTokenText) {
      makeErrorHere(kMsgStringTooLong);
      return;
    }
    nameBuffer_[length++] = static_cast<char>(current_);
    advance();
  }
  if (current_ == kLineFeed) {
    makeErrorHere(quote == '"' ? kMsgDoubleQuoteMissing : kMsgApostropheMissing);
    return;
  }
  nameBuffer_[length] = 0;
  advance();
  token_.kind = kTokenString;
  token_.valueType = kFormulaString;
  // Counts the terminating NUL, so "abc" gives 4.
  token_.valueLength = static_cast<uint16_t>(length + 1);
  token_.value.text = nameBuffer_;
}

// The name goes to the lookup exactly as written between the braces, blanks included. Without a
// context every field is unknown.
void FormulaLexer::scanField() {
  advance();
  size_t length = 0;
  while (current_ != '}' && current_ != kLineFeed) {
    if (length == kMaxTokenText) {
      makeErrorHere(kMsgFieldNameTooLong);
      return;
    }
    nameBuffer_[length++] = static_cast<char>(current_);
    advance();
  }
  if (current_ != '}') {
    makeErrorHere(kMsgBraceMissing);
    return;
  }
  nameBuffer_[length] = 0;
  FieldDefinition* field = context_ ? context_->findField(nameBuffer_) : nullptr;
  if (!field) {
    // Recorded at the opening brace.
    setParseError(kMsgFieldUnknown);
    token_.kind = kTokenError;
    return;
  }
  advance();
  token_.kind = kTokenField;
  token_.value.field = field;
}

// The weight carries the scaling: "12.5" goes 100, 1200, and then the weight drops to 10 and adds
// 50, giving 1250. ".5" skips the first loop and gives 50.
void FormulaLexer::scanNumber() {
  double value = 0;
  double weight = 100;
  while (isDigit(current_)) {
    value = 10 * value + weight * (current_ - '0');
    advance();
  }
  if (current_ == '.') {
    advance();
    while (isDigit(current_)) {
      weight /= 10;
      value += weight * (current_ - '0');
      advance();
    }
  }
  token_.kind = kTokenNumber;
  token_.valueType = kFormulaNumber;
  token_.value.number = value;
}

// The order of the lookups decides what a name means: keywords win over boolean words, then
// built-in functions, user functions and last the variables, so a declaration cannot hide a
// function.
void FormulaLexer::scanWord() {
  size_t length = 0;
  while (isAsciiLetter(current_) || isDigit(current_)) {
    if (length == kMaxTokenText) {
      makeErrorHere(kMsgNameTooLong);
      return;
    }
    nameBuffer_[length++] = static_cast<char>(current_);
    advance();
  }
  nameBuffer_[length] = 0;
  int16_t id = lookupFormulaWord(nameBuffer_, kKeywords, std::size(kKeywords));
  if (id >= 0) {
    token_.kind = id;
    return;
  }
  id = lookupFormulaWord(nameBuffer_, kBooleanWords, std::size(kBooleanWords));
  if (id >= 0) {
    token_.kind = kTokenBoolean;
    token_.valueType = kFormulaBoolean;
    token_.value.truth = id;
    return;
  }
  if (const BuiltinFunction* function = findBuiltinFunction(nameBuffer_)) {
    token_.kind = kTokenFunction;
    token_.value.function = {function->id, 0};
    return;
  }
  int16_t userIndex = 0;
  if (lookupUserFunction(nameBuffer_, userIndex)) {
    token_.kind = kTokenFunction;
    token_.value.function = {kUserFunctionId, userIndex};
    return;
  }
  // Set before the lookup, so that a variable and an unknown word both carry their name.
  token_.value.text = nameBuffer_;
  if (ParseNode* declaration = findDeclaration(nameBuffer_)) {
    token_.kind = kTokenVariable;
    token_.valueType = declaration->valueType;
    return;
  }
  token_.kind = kTokenWord;
}
