#pragma once
// What the compiler needs of the user function libraries: the template of a
// function (its argument codes and its result as a formula value type) and
// the length of a string result for given arguments. The libraries install
// a provider when they are started; without one no user function call
// passes the check.
#include <cstdint>

class ParseNode;

struct UserFunctionTemplate {
  int16_t argumentCount = 0;
  const int16_t* argumentCodes = nullptr;  // one template argument code each
  int16_t resultType = 0;                  // FormulaValueType
};

class UserFunctionTemplates {
 public:
  virtual ~UserFunctionTemplates() = default;
  // The template of the function at the index; false when there is none.
  virtual bool getTemplate(int16_t index, UserFunctionTemplate& result) = 0;
  // The length (bytes with the terminator) of a string result for the
  // arguments (an argument list); 0 when the library reports none.
  virtual uint16_t queryLength(int16_t index, ParseNode* arguments) = 0;
};

// Installs the provider (not owned; null removes it).
void installUserFunctionTemplates(UserFunctionTemplates* templates);
bool getUserFunctionTemplate(int16_t index, UserFunctionTemplate& result);
// The reported length, at most 255; 255 when none is reported.
uint16_t queryUserFunctionLength(int16_t index, ParseNode* arguments);

// The types a template argument code asks for and the message for another
// type; false for an unknown code.
bool userArgumentRule(int16_t code, uint16_t& acceptedSet, uint16_t& message);
