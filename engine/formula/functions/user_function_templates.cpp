/*
 * Stands between the compiler and whichever provider is installed, forwarding template and length
 * requests through one shared pointer. Without a provider no template is found and lengths fall
 * back to the maximum. Independently of the provider, a fixed table tells which value types an
 * argument code accepts and which message to give for others.
 */
#include "engine/formula/functions/user_function_templates.h"

#include "engine/formula/compiler/formula_type_set.h"
#include "engine/formula/formula_messages.h"

namespace {

UserFunctionTemplates* installed = nullptr;

struct ArgumentRule {
  int16_t code;
  TypeSet accepted;
  uint16_t message;
};

// Searched by code, so gaps are allowed: 11, 12 and 18 have no row and count as unknown. Code 3
// takes a number or a currency, code 4 a number alone.
constexpr ArgumentRule kArgumentRules[] = {
    {1, typeBit(kFormulaNumber), kMsgNumberRequired},
    {2, typeBit(kFormulaCurrency), kMsgCurrencyRequired},
    {3, typeBit(kFormulaNumber) | typeBit(kFormulaCurrency), kMsgCurrencyRequired},
    {4, typeBit(kFormulaNumber), kMsgNumberRequired},
    {5, typeBit(kFormulaBoolean), kMsgBooleanRequired},
    {6, typeBit(kFormulaDate), kMsgDateRequired},
    {7, typeBit(kFormulaString), kMsgStringRequired},
    {8, typeBit(kFormulaNumberRange), kMsgNumberRangeRequired},
    {9, typeBit(kFormulaCurrencyRange), kMsgCurrencyRangeRequired},
    {10, typeBit(kFormulaNumberRange) | typeBit(kFormulaCurrencyRange), kMsgCurrencyRangeRequired},
    {13, typeBit(kFormulaDateRange), kMsgDateRangeRequired},
    {14, typeBit(kFormulaStringRange), kMsgStringRequired},
    {15, typeBit(kFormulaNumberArray), kMsgNumberArrayRequired},
    {16, typeBit(kFormulaCurrencyArray), kMsgCurrencyArrayRequired},
    {17, typeBit(kFormulaNumberArray) | typeBit(kFormulaCurrencyArray), kMsgCurrencyArrayRequired},
    {19, typeBit(kFormulaBooleanArray), kMsgBooleanArrayRequired},
    {20, typeBit(kFormulaDateArray), kMsgDateArrayRequired},
    {21, typeBit(kFormulaStringArray), kMsgStringArrayRequired},
};

constexpr uint16_t kMaxLength = 255;

}  // namespace

void installUserFunctionTemplates(UserFunctionTemplates* templates) { installed = templates; }

bool getUserFunctionTemplate(int16_t index, UserFunctionTemplate& result) {
  return installed && installed->getTemplate(index, result);
}

uint16_t queryUserFunctionLength(int16_t index, ParseNode* arguments) {
  uint16_t length = installed ? installed->queryLength(index, arguments) : 0;
  // The result is between 1 and 255: a reported 40 stays 40, while 0 and 300 both become 255.
  return length == 0 || length > kMaxLength ? kMaxLength : length;
}

bool userArgumentRule(int16_t code, uint16_t& acceptedSet, uint16_t& message) {
  for (const ArgumentRule& rule : kArgumentRules) {
    if (rule.code != code) continue;
    acceptedSet = rule.accepted;
    message = rule.message;
    return true;
  }
  // acceptedSet is left untouched here, so callers may read it only after a true result.
  message = kMsgParseTreeError;
  return false;
}
