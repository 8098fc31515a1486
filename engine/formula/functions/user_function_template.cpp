/*
 * Parses a definition string into a function record, reading from left to right: the return type,
 * the name, then an optional argument list in parentheses. A small reader hands out words and
 * punctuation, and one table turns type words into codes according to shape and to whether a
 * return or an argument is being read. Code 0 means failure throughout, and a failed parse leaves
 * a cleared record. Two further tables convert between these codes and the compiler's value types.
 */
#include "engine/formula/functions/user_function_template.h"

#include <cstring>
#include <string>

#include "engine/foundation/string_helpers.h"
#include "platform/keyboard/collation.h"
#include "platform/kernel/memory.h"

namespace {

// One type word and its codes in the six columns; 0 where the word is not
// allowed.
struct TypeWord {
  const char* word;
  int16_t scalarReturn, rangeReturn, arrayReturn;
  int16_t scalarArgument, rangeArgument, arrayArgument;
};

constexpr TypeWord kTypeWords[] = {
    {"string", UF_RETURN_STRING, UF_RETURN_STRING_RANGE, UF_RETURN_STRING_ARRAY, UF_ARG_STRING, UF_ARG_STRING_RANGE,
     UF_ARG_STRING_ARRAY},
    {"number", UF_RETURN_NUMBER, UF_RETURN_NUMBER_RANGE, UF_RETURN_NUMBER_ARRAY, UF_ARG_NUMBER, UF_ARG_NUMBER_RANGE,
     UF_ARG_NUMBER_ARRAY},
    {"date", UF_RETURN_DATE, UF_RETURN_DATE_RANGE, UF_RETURN_DATE_ARRAY, UF_ARG_DATE, UF_ARG_DATE_RANGE,
     UF_ARG_DATE_ARRAY},
    {"boolean", UF_RETURN_BOOLEAN, 0, UF_RETURN_BOOLEAN_ARRAY, UF_ARG_BOOLEAN, UF_ARG_BOOLEAN_RANGE,
     UF_ARG_BOOLEAN_ARRAY},
    {"currency", UF_RETURN_CURRENCY, UF_RETURN_CURRENCY_RANGE, UF_RETURN_CURRENCY_ARRAY, UF_ARG_CURRENCY,
     UF_ARG_CURRENCY_RANGE, UF_ARG_CURRENCY_ARRAY},
    {"number=>currency", 0, 0, 0, UF_ARG_NUMBER_TO_CURRENCY, UF_ARG_NUMBER_TO_CURRENCY_RANGE,
     UF_ARG_NUMBER_TO_CURRENCY_ARRAY},
    {"none", 0, 0, 0, UF_ARG_NONE, 0, 0},
};

enum class Shape { Scalar, Range, Array };

// Ignores case. A known word in a column that does not allow it gives 0 just like an unknown word:
// range(boolean) is a valid argument but not a valid return type.
int16_t codeOf(const std::string& word, Shape shape, bool argument) {
  for (const TypeWord& t : kTypeWords) {
    if (plat::compareAnsiNoCase(word.c_str(), t.word) != 0) continue;
    switch (shape) {
      case Shape::Scalar: return argument ? t.scalarArgument : t.scalarReturn;
      case Shape::Range: return argument ? t.rangeArgument : t.rangeReturn;
      case Shape::Array: return argument ? t.arrayArgument : t.arrayReturn;
    }
  }
  return 0;
}

bool isWordChar(char c) { return plat::isAlphaAnsi(c) || (c >= '0' && c <= '9'); }

// Reads the definition's parts: words (letters and digits, optionally joined
// to a second word with "=>") and the punctuation "(", "," and ")".
class TemplateReader {
 public:
  explicit TemplateReader(const char* text) : p_(text ? text : "") {}

  bool atEnd() {
    skipBlanks();
    return *p_ == '\0';
  }
  bool take(char punctuation) {
    skipBlanks();
    // Nothing but blanks is consumed on a mismatch, so callers can try one character and then
    // another.
    if (*p_ != punctuation) return false;
    ++p_;
    return true;
  }
  // False when no word stands here or it is too long.
  bool word(std::string& out) {
    skipBlanks();
    out.clear();
    if (!readRun(out)) return false;
    // The arrow must touch both words: "number => currency" with blanks yields just "number" here,
    // and the caller then fails on the "=".
    if (p_[0] == '=' && p_[1] == '>') {
      p_ += 2;
      out += "=>";
      if (!readRun(out)) return false;
    }
    return static_cast<int>(out.size()) <= kMaxTemplateWord;
  }

 private:
  void skipBlanks() {
    while (*p_ == ' ' || *p_ == '\t') ++p_;
  }
  bool readRun(std::string& out) {
    const char* start = p_;
    while (isWordChar(*p_)) ++p_;
    out.append(start, static_cast<size_t>(p_ - start));
    return p_ != start;
  }
  const char* p_;
};

// A type: a word, or "range" / "array" with "(" word ")". 0 when it is not a
// type of that column.
int16_t readType(TemplateReader& reader, bool argument) {
  std::string word;
  if (!reader.word(word)) return 0;
  Shape shape = Shape::Scalar;
  if (plat::compareAnsiNoCase(word.c_str(), "range") == 0) shape = Shape::Range;
  if (plat::compareAnsiNoCase(word.c_str(), "array") == 0) shape = Shape::Array;
  if (shape == Shape::Scalar) return codeOf(word, shape, argument);
  // The tests run in reading order and stop at the first failure. A bare "range" or "array" is
  // refused because the parenthesis is required.
  if (!reader.take('(') || !reader.word(word) || !reader.take(')')) return 0;
  return codeOf(word, shape, argument);
}

bool readArguments(TemplateReader& reader, UserFunction& record) {
  // The list may be missing altogether, so "number Now" and "number Now()" both give a function
  // without arguments.
  if (reader.atEnd()) return true;
  if (!reader.take('(')) return false;
  if (reader.take(')')) return true;
  // The bound keeps the writes inside argumentTypes; the count starts at 0 because
  // parseFunctionTemplate clears the record first.
  while (record.argumentCount < UF_MAX_ARGUMENTS) {
    int16_t code = readType(reader, true);
    if (code == 0) return false;
    record.argumentTypes[record.argumentCount++] = code;
    if (reader.take(')')) return true;
    if (!reader.take(',')) return false;
  }
  return true;
}

void clearRecord(UserFunction& record) {
  plat::heapFree(record.name);
  record = UserFunction{};
}

}  // namespace

bool parseFunctionTemplate(const char* definition, UserFunction& record) {
  // This frees the old name and also resets function and sizeQuery, so a caller has to set those
  // two after parsing. The record's name must be null or a heap block it owns.
  clearRecord(record);
  TemplateReader reader(definition);
  record.returnType = readType(reader, false);
  std::string name;
  // word() also accepts joined words such as "a=>b", which are fine as types but not as names,
  // hence the search for "=".
  if (record.returnType == 0 || !reader.word(name) || name.find('=') != std::string::npos) {
    clearRecord(record);
    return false;
  }
  record.name = duplicateString(name.c_str());
  if (!record.name || !readArguments(reader, record)) {
    clearRecord(record);
    return false;
  }
  return true;
}

int16_t userReturnTypeToFormulaType(int16_t returnType) {
  // Indexed by return code, 0 to 14: code 1 gives type 5 and code 2 gives type 1. The range check
  // must change together with the table.
  static constexpr int16_t kTable[] = {0, 5, 1, 4, 3, 2, 9, 7, 8, 10, 15, 11, 14, 13, 12};
  if (returnType < 0 || returnType > 14) return 0;
  return kTable[returnType];
}

int16_t formulaTypeToArgumentType(int16_t formulaType) {
  // Indexed by value type, 0 to 15: type 5 gives code 7. Type 6 has no code, and codes that accept
  // two types, such as 3, do not come out of this table.
  static constexpr int16_t kTable[] = {0, 1, 2, 5, 6, 7, 0, 8, 9, 13, 14, 15, 16, 19, 20, 21};
  if (formulaType < 0 || formulaType > 15) return 0;
  return kTable[formulaType];
}
