/*
 * Answers the compiler's questions about user functions from the registry's records: a function's
 * argument codes and result type, and the length its string result may need. For a length, the
 * call's parse tree becomes a linked chain of descriptions that is handed to the library's size
 * query. Constants carry their values, while a computed expression gets at most a type and a
 * length worked out from the tree. The chain and its texts belong to one local object and last for
 * a single query.
 */
#include "engine/formula/functions/user_function_registry_templates.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <string>

#include "engine/formula/compiler/parse_chain.h"
#include "engine/formula/compiler/parse_node.h"
#include "engine/formula/formula_value_type.h"
#include "engine/formula/functions/user_function_call.h"
#include "engine/formula/functions/user_function_registry.h"
#include "ovqlpe/user_functions.h"

namespace {

constexpr int16_t kUnknownLength = -1;
constexpr int16_t kMaxLength = 255;

// The descriptions of one call's arguments and the text copies they point
// at; all freed together after the size query.
class ArgumentDescriptions {
 public:
  // The chain of the list's elements (an argument list or an array's
  // elements), in source order; null for none.
  UserFunctionArgumentDescription* describeList(ParseNode* list) {
    UserFunctionArgumentDescription* first = nullptr;
    // Points at the link to fill next, first the head and then the latest record's next, so the
    // first element needs no special case.
    UserFunctionArgumentDescription** tail = &first;
    // A link node holds an element in first() and the rest in second(); a node of another kind is
    // itself the last element and ends the walk.
    while (list) {
      bool link = list->kind == kNodeArgumentLink;
      UserFunctionArgumentDescription* made = describe(link ? list->first() : list);
      *tail = made;
      tail = &made->next;
      list = link ? list->second() : nullptr;
    }
    return first;
  }

 private:
  UserFunctionArgumentDescription* describe(ParseNode* node) {
    // A deque keeps references to its elements valid while it grows at the end, so d survives the
    // nested describeList call below and the chained pointers stay good.
    UserFunctionArgumentDescription& d = descriptions_.emplace_back();
    d.size = sizeof(UserFunctionArgumentDescription);
    d.kind = UF_DESCRIPTION_EXPRESSION;
    d.length = 0;
    if (!node) return &d;
    d.typeCode = static_cast<uint16_t>(formulaTypeToArgumentType(node->valueType));
    switch (node->kind) {
      case kNodeNumber: constant(d, UF_ARG_NUMBER).value.number = node->value.number; break;
      case kNodeBoolean: constant(d, UF_ARG_BOOLEAN).value.boolean = node->value.truth ? 1 : 0; break;
      case kNodeString: {
        const char* text = node->text() ? node->text() : "";
        constant(d, UF_ARG_STRING).value.text = texts_.emplace_back(text).data();
        // Counts the terminator, so "abc" gives 4; the cap here is the range of the int16_t field,
        // not the 255 used for computed expressions.
        d.length = static_cast<int16_t>(std::min<size_t>(std::strlen(text) + 1, INT16_MAX));
        break;
      }
      case kNodeField: constant(d, UF_ARG_FIELD).length = kMaxLength; break;
      case kNodeInteger: constant(d, UF_ARG_INTEGER).value.date = node->value.integer; break;
      case kNodeDate: constant(d, UF_ARG_DATE).value.date = node->value.day; break;
      case kNodeIntegerRange:
      case kNodeDateRange:
        constant(d, node->kind == kNodeIntegerRange ? UF_ARG_INTEGER_RANGE : UF_ARG_DATE_RANGE);
        d.value.integerRange.low = node->value.pair.low;
        d.value.integerRange.high = node->value.pair.high;
        break;
      case kNodeArray: {
        d.kind = UF_DESCRIPTION_ARRAY_LITERAL;
        int16_t count = 0;
        // Counts by the same steps as describeList, so the length matches the number of element
        // records chained below.
        for (ParseNode* at = node->first(); at; at = at->kind == kNodeArgumentLink ? at->second() : nullptr) ++count;
        d.length = count;
        d.value.elements = describeList(node->first());
        break;
      }
      case kNodeFunctionName:
      case kNodeWord:
        d.kind = UF_DESCRIPTION_NAME;
        d.length = static_cast<int16_t>(node->valueLength);
        break;
      case kNodeVariable:
        d.kind = UF_DESCRIPTION_NAME;
        d.length = kUnknownLength;
        break;
      default: d.length = expressionLength(node); break;
    }
    return &d;
  }

  static UserFunctionArgumentDescription& constant(UserFunctionArgumentDescription& d, int16_t code) {
    d.kind = UF_DESCRIPTION_CONSTANT;
    d.typeCode = static_cast<uint16_t>(code);
    return d;
  }

  // The string length an expression is known to have, -1 when it cannot be
  // told from the tree.
  static int16_t expressionLength(ParseNode* node, int depth = 0) {
    // The depth limit bounds the recursion; a deeper tree just has an unknown length.
    if (!node || depth > 64) return kUnknownLength;
    switch (node->kind) {
      case kNodeString: {
        const char* text = node->text() ? node->text() : "";
        return static_cast<int16_t>(std::min<size_t>(std::strlen(text) + 1, kMaxLength));
      }
      case kNodeField: return kMaxLength;
      case kNodeAssign:
      case kNodeSequence:
      case kNodeIf:
      case kNodePreviousValue:
      case kNodeNextValue: return expressionLength(node->second() ? node->second() : node->first(), depth + 1);
      case kNodeVariableRead: return expressionLength(node->first(), depth + 1);
      case kNodeSubscript:
      case kNodePlus: return chainLength(node, depth);
      case kNodeThenElse: {
        int16_t thenLength = expressionLength(node->first(), depth + 1);
        int16_t elseLength = expressionLength(node->second(), depth + 1);
        // The longer branch decides, so both must be known: lengths 4 and 10 give 10.
        if (thenLength < 0 || elseLength < 0) return kUnknownLength;
        return std::max(thenLength, elseLength);
      }
      default: return kUnknownLength;
    }
  }

  // Concatenations and subscripts, followed along their chain in a loop
  // from the lowest node up: a subscript keeps the length of what it
  // subscripts, a concatenation adds its second operand's.
  static int16_t chainLength(ParseNode* head, int depth) {
    const ParseChain chain(head);
    int16_t length = expressionLength(chain.lowest()->first(), depth + 1);
    for (size_t i = chain.size(); length >= 0 && i-- > 0;) {
      const ParseNode* node = chain.at(i);
      if (node->kind == kNodeSubscript) continue;
      if (node->kind != kNodePlus) return kUnknownLength;
      const int16_t right = expressionLength(node->second(), depth + 1);
      if (right < 0) return kUnknownLength;
      // Both lengths count a terminator and the result needs one: "ab" + "cde" is 3 + 4 - 1 = 6. A
      // field followed by "ab" would come to 257 and is held at 255.
      length = static_cast<int16_t>(std::min(length + right - 1, static_cast<int>(kMaxLength)));
    }
    return length;
  }

  std::deque<UserFunctionArgumentDescription> descriptions_;
  std::deque<std::string> texts_;
};

class RegistryTemplates : public UserFunctionTemplates {
 public:
  bool getTemplate(int16_t index, UserFunctionTemplate& result) override {
    const UserFunction* record = getUserFunction(index);
    if (!record || !record->name) return false;
    result.argumentCount = record->argumentCount;
    // Points into the registry's record instead of copying, so the template is usable only as long
    // as that record stays in place.
    result.argumentCodes = record->argumentTypes;
    result.resultType = userReturnTypeToFormulaType(record->returnType);
    return result.resultType != 0;
  }

  uint16_t queryLength(int16_t index, ParseNode* arguments) override {
    ArgumentDescriptions descriptions;
    int16_t length = 0;
    // A failed query and a length of zero or less both come back as 0, which the two-argument
    // queryUserFunctionLength turns into 255.
    if (!queryUserFunctionLength(index, descriptions.describeList(arguments), &length)) return 0;
    return length > 0 ? static_cast<uint16_t>(length) : 0;
  }
};

}  // namespace

UserFunctionTemplates& userFunctionRegistryTemplates() {
  static RegistryTemplates templates;
  return templates;
}
