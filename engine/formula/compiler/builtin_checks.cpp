// Checking calls of the built-in functions by the table of builtin_table.h,
// and rewriting the calls decided at compile time: the evaluation-time
// functions, summaries over fields, the special variables, Today, the date
// ranges and Date over constants become constants or fields; Previous, Next
// and the null tests become nodes of their own.
#include "engine/formula/compiler/constant_nodes.h"
#include "engine/formula/compiler/formula_compiler.h"
#include "engine/formula/evaluation_context.h"
#include "engine/formula/formula_messages.h"
#include "engine/formula/functions/builtin_table.h"
#include "engine/formula/functions/user_function_templates.h"
#include "engine/formula/opcodes.h"
#include "engine/foundation/date_ranges.h"
#include "engine/foundation/field_value_type.h"
#include "engine/foundation/print_date.h"
#include "engine/report/field_definition.h"
#include "engine/report/group_spec.h"
#include "engine/report/report_section.h"
#include "engine/report/summary_field_definition.h"

namespace {

// The size of the slot arrays here. The count from argumentSlots can be larger, so loops over the
// slots need this bound too. User functions walk their list link by link and are not held to it.
constexpr int16_t kMaxArguments = 3;

// A field node without its field counts as no field, so value.field may be dereferenced once this
// holds.
bool isFieldNode(const ParseNode* node) { return node && node->kind == kNodeField && node->value.field; }

// Makes a variable in argument position deliver its value: for a bare variable node the generator
// emits only a handle, and the read node around it adds the fetch. A sequence has the value of its
// last statement, so for (x := 1; y) the loop goes down to y and wraps that.
void prepareArguments(NodeSlot* slots, int16_t count) {
  for (int16_t i = 0; i < count && i < kMaxArguments; ++i) {
    NodeSlot slot = slots[i];
    while (slot && slot->kind == kNodeSequence && slot->second()) slot = NodeSlot::secondOf(slot.get());
    if (slot && slot->kind == kNodeVariable) wrapNode(slot, kNodeVariableRead, slot->valueType);
  }
}

}  // namespace

bool FormulaCompilerBase::replaceByField(NodeSlot slot, FieldDefinition* field) {
  becomeField(slot.get(), field);
  return typeFieldNode(slot.get());
}

// Turns a summary over a field into a field node for a summary field that the evaluation context
// makes. One argument asks for the grand total. With two, the second is a group field for which
// findSubtotalSection must find a section, and a third gives the condition of that group. Errors
// found before the summary is made leave the call node as it was.
bool FormulaCompilerBase::checkSummary(NodeSlot call, int16_t functionId) {
  ParseNode* node = call.get();
  ParseNode* name = node->first();
  NodeSlot slots[kMaxArguments] = {NodeSlot(node, true), NodeSlot(node, true), NodeSlot(node, true)};
  int16_t count = argumentSlots(NodeSlot::secondOf(node), slots, kMaxArguments);
  if (count > kMaxArguments) {
    reportError(kMsgTooManyArguments, name);
    return false;
  }
  if (count < 1) {
    reportError(kMsgTooFewArguments, name);
    return false;
  }
  ParseNode* summarized = slots[0].get();
  if (!isFieldNode(summarized)) {
    reportError(kMsgFieldRequired, summarized);
    return false;
  }
  if (!summarized->value.field->isRecurringNotMemo()) {
    reportError(kMsgFieldNotSummarizable, summarized);
    return false;
  }
  int16_t operation = builtinFunction(functionId)->parameter;
  ReportSection* section = nullptr;
  // Goes to makeSummaryField with the section: 1 with the section of the grand total area, 0 with
  // the one found for the group.
  int16_t grandTotal = 1;
  if (count >= 2) {
    ParseNode* group = slots[1].get();
    if (!isFieldNode(group)) {
      reportError(kMsgFieldRequired, group);
      return false;
    }
    FieldDefinition* groupField = group->value.field;
    if (!groupField->isRecurring()) {
      reportError(kMsgNotConditionField, group);
      return false;
    }
    // Stays 0 without a third argument. Only a boolean or date group field takes a condition, and
    // it must be a string constant, because its text is looked up now and not at run time.
    int16_t condition = 0;
    if (count == 3) {
      int16_t valueType = groupField->getValueType();
      if (valueType != kValueBoolean && valueType != kValueDate) {
        reportError(kMsgConditionNotAllowed, slots[2].get());
        return false;
      }
      ParseNode* text = slots[2].get();
      if (text->kind != kNodeString) {
        reportError(kMsgConditionNotString, text);
        return false;
      }
      int16_t known = valueType == kValueBoolean ? context_->lookupBooleanCondition(text->text(), condition)
                                                  : context_->lookupDateCondition(text->text(), condition);
      if (!known) {
        reportError(kMsgConditionUnknown, text);
        return false;
      }
    }
    GroupSpec spec;
    spec.conditionField = groupField;
    spec.condition = condition;
    if (!context_->findSubtotalSection(spec, section, 1)) {
      reportError(kMsgNoMatchingSubtotal, group);
      return false;
    }
    grandTotal = 0;
  } else {
    section = context_->findSection(kGrandTotalArea, 0);
  }
  FieldDefinition* summary = context_->makeSummaryField(section, summarized->value.field, grandTotal, operation);
  if (!summary) {
    reportError(kMsgSummaryNotCreated, node);
    return false;
  }
  // The summary joins the run only once the node has become its field and has a type, so a refusal
  // here adds nothing to the run. The cast relies on makeSummaryField giving a summary field.
  if (!replaceByField(call, summary)) return false;
  context_->addSummaryToRun(static_cast<SummaryFieldDefinition*>(summary));
  return true;
}

// Checks one call; returns 1, or reports an error and returns 0. The first child must be the
// function name, whose id picks the table row. The rule of that row decides whether the call stays
// a call and gets a result type, or its node is changed in place into a constant, a field or a
// node of its own kind.
int16_t FormulaCompiler::checkFunctionCall(NodeSlot slot) {
  ParseNode* call = slot.get();
  ParseNode* name = call->first();
  if (!name || name->valueType != kFormulaFunctionName) {
    reportError(kMsgParseTreeError, call);
    return 0;
  }
  int16_t id = name->value.function.id;
  const BuiltinFunction* function = builtinFunction(id);
  if (!function) {
    reportError(kMsgParseTreeError, name);
    return 0;
  }
  // Leaves before the slots are gathered, since the number of arguments comes from the template of
  // the user function and not from this row.
  if (function->rule == BuiltinRule::kUserFunction) return checkUserFunctionCall(slot) ? 1 : 0;

  NodeSlot arguments[kMaxArguments] = {NodeSlot(call, true), NodeSlot(call, true), NodeSlot(call, true)};
  int16_t count = argumentSlots(NodeSlot::secondOf(call), arguments, kMaxArguments);
  prepareArguments(arguments, count);
  // The summaries count their arguments by the shape of the first.
  if (function->rule != BuiltinRule::kSummary) {
    if (count > function->allowed) {
      reportError(kMsgTooManyArguments, name);
      return 0;
    }
    if (count < function->required) {
      reportError(kMsgTooFewArguments, name);
      return 0;
    }
  }

  switch (function->rule) {
    case BuiltinRule::kEvaluationTime:
      // fixTime takes the evaluation time into the state of the formula or refuses it as a
      // conflict. The call needs no code of its own afterwards; the number 0 stands in its place
      // so that the expression still has a value.
      if (!state_.fixTime(function->parameter)) {
        reportError(kMsgTimeConflict, name);
        return 0;
      }
      becomeLeaf(call, kNodeNumber, kFormulaNumber);
      call->value.number = 0;
      return 1;

    case BuiltinRule::kNeighbourValue:
    case BuiltinRule::kIsNull: {
      ParseNode* argument = arguments[0].get();
      if (!isFieldNode(argument) || !isFormulaScalarType(argument->valueType)) {
        reportError(kMsgFieldRequired, argument);
        return 0;
      }
      FieldDefinition* field = argument->value.field;
      // Being flat or recurring is enough, one of the two. The null tests skip this condition.
      if (function->rule == BuiltinRule::kNeighbourValue && field->isFlat() != 1 && field->isRecurring() != 1) {
        reportError(kMsgNoNeighbourValue, argument);
        return 0;
      }
      // The node holds its field as its only child.
      ParseNode* held = call->takeSecond();
      // The argument has been detached and now takes the place of the name, because
      // emitFieldOperand looks for the field in the first child. From here on name points to a
      // destroyed node and must not be used, while argument lives on inside held.
      destroyParseTree(call->takeFirst());
      call->setFirst(held);
      // For these rules the parameter of the row is the new node kind. A result of 0 means the
      // value has the type of the field itself.
      call->kind = function->parameter;
      call->valueType = function->result ? function->result : argument->valueType;
      call->valueLength = argument->valueLength;
      return 1;
    }

    case BuiltinRule::kSummary: {
      ParseNode* first = count > 0 ? arguments[0].get() : nullptr;
      int16_t type = first ? first->valueType : static_cast<int16_t>(kFormulaUntyped);
      const SummaryShape& shape = function->summary;
      // A range or array is summarized at run time, so the call node stays and only gets a type:
      // the fixed one of the row or, where that is 0, the element type. A currency range then
      // gives currency.
      if (first && inSet(shape.collections, type)) {
        if (count > 1) {
          reportError(kMsgTooManyArguments, name);
          return 0;
        }
        int16_t element = isFormulaRangeType(type) ? rangeElementType(type) : arrayElementType(type);
        call->valueType = shape.collectionResult ? shape.collectionResult : element;
        return 1;
      }
      // A call without arguments passes this test by, and checkSummary reports that there are too
      // few.
      if (first && !inSet(shape.scalars, type)) {
        reportError(shape.wrong, first);
        return 0;
      }
      return checkSummary(slot, id) ? 1 : 0;
    }

    case BuiltinRule::kToday:
      becomeLeaf(call, kNodeDate, kFormulaDate);
      // The print date is read while compiling, so the code keeps this day until the formula is
      // compiled again.
      call->value.day = printDateTime().dayNumber;
      return 1;

    case BuiltinRule::kDateRange: {
      DateRangeFunction range = dateRangeFunction(id);
      int32_t firstDay = 0;
      int32_t lastDay = 0;
      if (!range || !range(firstDay, lastDay)) {
        reportError(kMsgYearOutOfRange, name);
        return 0;
      }
      becomeLeaf(call, kNodeDateRange, kFormulaDateRange);
      call->value.pair = {firstDay, lastDay};
      return 1;
    }

    case BuiltinRule::kSpecialVariable: {
      FieldDefinition* special = context_->makeSpecialField(function->parameter);
      if (!special) {
        reportError(kMsgSpecialNotCreated, name);
        return 0;
      }
      return replaceByField(slot, special) ? 1 : 0;
    }

    case BuiltinRule::kArguments:
    case BuiltinRule::kRemainder:
    case BuiltinRule::kToText:
    case BuiltinRule::kDate: return checkArguments(call, id, arguments, count) ? 1 : 0;

    // Answered before the switch; it would drop to the parse tree error below.
    case BuiltinRule::kUserFunction: break;
  }
  reportError(kMsgParseTreeError, name);
  return 0;
}

// Tests the type of each argument against the set its position in the table accepts, then types
// the call. The caller has checked the count, which keeps the loop inside the row. The type of the
// first argument can narrow the second, hence the special tests ahead of the general refusal.
bool FormulaCompiler::checkArguments(ParseNode* call, int16_t functionId, NodeSlot* arguments, int count) {
  const BuiltinFunction& function = *builtinFunction(functionId);
  for (int i = 0; i < count; ++i) {
    ParseNode* argument = arguments[i].get();
    const BuiltinArgument& rule = function.arguments[i];
    int16_t type = argument->valueType;
    // Only a number or currency amount is written with decimals.
    if (function.rule == BuiltinRule::kToText && i == 1 &&
        arguments[0]->valueType != kFormulaNumber && arguments[0]->valueType != kFormulaCurrency) {
      reportError(kMsgTooManyArguments, call->first());
      return false;
    }
    bool accepted = inSet(rule.accepted, type);
    // The divisor of a number is a number.
    if (function.rule == BuiltinRule::kRemainder && i == 1 && arguments[0]->valueType == kFormulaNumber &&
        type != kFormulaNumber) {
      reportError(kMsgNumberRequired, argument);
      return false;
    }
    if (!accepted) {
      // A type that would do with a subscript gets a message saying so; another gets the message
      // of its position.
      reportError(inSet(rule.needsSubscript, type) ? static_cast<uint16_t>(kMsgArrayNotSubscripted) : rule.message,
                  argument);
      return false;
    }
    if (rule.integer) makeIntegerConstant(argument);
  }
  call->valueType = function.result ? function.result : arguments[0]->valueType;
  // Over constants the date is known now, by the calendar of the day
  // numbers, so the constant is what the call would give at run time.
  if (function.rule == BuiltinRule::kDate) foldDateCall(call);
  return true;
}

// The count must match the template exactly and each argument must fit its code. Three arguments
// form link(a, link(b, c)): a and b are first children of links, and c, having no link of its own,
// is the second child of the last one.
bool FormulaCompiler::checkUserFunctionCall(NodeSlot slot) {
  ParseNode* call = slot.get();
  ParseNode* name = call->first();
  const int16_t index = name->value.function.userIndex;
  // operatorOpcode tests the same bound before the index is written as one byte, so the two belong
  // together.
  if (index < 0 || index > kMaxCallableUserFunction) {
    reportError(kMsgUserFunctionNotCallable, name);
    return false;
  }
  UserFunctionTemplate shape;
  if (!getUserFunctionTemplate(name->value.function.userIndex, shape)) {
    reportError(kMsgParseTreeError, name);
    return false;
  }
  ParseNode* list = call->second();
  int16_t count = countArguments(list);
  if (count != shape.argumentCount) {
    reportError(count > shape.argumentCount ? kMsgTooManyArguments : kMsgTooFewArguments, list ? list : name);
    return false;
  }
  // Without arguments there is no node here, and the loop, which would read its kind, does not
  // run.
  NodeSlot at = NodeSlot::secondOf(call);
  for (int16_t i = 0; i < count; ++i) {
    bool link = at->kind == kNodeArgumentLink;
    NodeSlot element = link ? NodeSlot::firstOf(at.get()) : at;
    prepareArguments(&element, 1);
    uint16_t accepted = 0;
    uint16_t message = 0;
    bool known = userArgumentRule(shape.argumentCodes[i], accepted, message);
    if (!known || !inSet(accepted, element->valueType)) {
      reportError(message, element.get());
      return false;
    }
    if (link) at = NodeSlot::secondOf(at.get());
  }
  call->valueType = shape.resultType;
  return true;
}
