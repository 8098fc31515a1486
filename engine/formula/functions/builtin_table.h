#pragma once
// The built-in functions of the formula language in one table: name, id,
// how a call is checked, how many arguments it takes, what each argument
// must be, the result, and the one parameter of its rule (the evaluation
// time it fixes, the node a neighbour-value call becomes, the summary
// operation, the special field kind). The checker of calls reads only this.
#include <cstdint>
#include <span>

#include "engine/formula/compiler/formula_type_set.h"

enum class BuiltinRule : uint8_t {
  kEvaluationTime,   // no arguments; fixes the evaluation time; becomes the number 0
  kNeighbourValue,   // one field; becomes a previous/next (is-null) node
  kIsNull,           // one field of any scalar type; becomes an is-null node
  kArguments,        // arguments checked by the table; stays a call
  kRemainder,        // as kArguments; the divisor depends on the dividend
  kToText,           // as kArguments; only a number or currency takes decimals
  kDate,             // as kArguments; folded to a date constant over constants
  kSummary,          // a field: a shared summary; a range or array: a call
  kToday,            // no arguments; the print date as a constant
  kDateRange,        // no arguments; a date range constant from the print date
  kSpecialVariable,  // no arguments; a field over the special field
  kUserFunction,     // checked by the library's template
};

// One argument: the accepted types, the message for another type, the
// arrays that get "this array must be subscripted" instead, and whether an
// integral number constant there becomes an integer constant.
struct BuiltinArgument {
  TypeSet accepted = 0;
  uint16_t message = 0;
  TypeSet needsSubscript = 0;
  bool integer = false;
};

// What a summary function takes besides a summarized field: the scalar types
// that go the summary way, the ranges and arrays it computes over at run
// time, the result over those (0: their element type), and the message for
// anything else.
struct SummaryShape {
  TypeSet scalars = 0;
  TypeSet collections = 0;
  int16_t collectionResult = 0;
  uint16_t wrong = 0;
};

struct BuiltinFunction {
  const char* name;
  int16_t id;
  BuiltinRule rule;
  int8_t required;  // arguments that must be given
  int8_t allowed;   // arguments that may be given
  int16_t result;   // 0: the type of the first argument
  int16_t parameter;
  BuiltinArgument arguments[3];
  SummaryShape summary;
};

// Ids 0-68 are built in; id 69 is the row of the user functions, the id
// the lexer gives every user function word.
constexpr int16_t kFirstBuiltinId = 0;
constexpr int16_t kBuiltinCount = 70;
constexpr int16_t kUserFunctionId = kBuiltinCount - 1;

// The table in id order (index = id).
std::span<const BuiltinFunction> builtinFunctions();
// The function of an id; null outside 0-69 (69: any user function).
const BuiltinFunction* builtinFunction(int16_t id);
// The function of a name, matched without regard to case; null when none.
// The lexer reads function words through it.
const BuiltinFunction* findBuiltinFunction(const char* name);
