/*
 * Decides whether a formula's evaluation time suits what it uses. EvaluationState holds the fixed
 * time and three flags, and reset() starts it afresh for a formula. decideEvaluationTime() walks
 * the tree, where fields and neighbouring-record functions call require(), which raises a flag and
 * looks the fixed time up in kConflicts. The first refusal ends the walk with its message and
 * node, leaving the flags and referenced fields gathered so far. The compiler stores the flags on
 * the formula, and inheritFrom() applies them to a formula that names it.
 */
#include "engine/formula/compiler/evaluation_time.h"

#include "engine/formula/compiler/parse_chain.h"
#include "engine/formula/compiler/parse_node.h"
#include "engine/formula/formula_messages.h"
#include "engine/foundation/pointer_array.h"
#include "engine/report/formula_field_definition_base.h"
#include "engine/report/special_field_definition.h"
#include "engine/report/summary_field_definition.h"

namespace {

// The times that rule each dependency out.
struct Conflict {
  Dependency dependency;
  bool forbiddenAt[4];  // by EvaluationTime
};
// The rows are indexed by time: index 1 (before reading) forbids all three, index 2 (while
// reading) allows only records, and indexes 0 and 3 forbid nothing. A fixed time outside 0 to 3
// would read past the row.
constexpr Conflict kConflicts[] = {
    {Dependency::kRecords, {false, true, false, false}},
    {Dependency::kPrintState, {false, true, true, false}},
    {Dependency::kPrintTime, {false, true, true, false}},
};

// What fixing a time implies.
struct TimeImplication {
  int16_t time;
  bool setsFlag;
  Dependency dependency;
};
constexpr TimeImplication kImplications[] = {
    {kBeforeReadingRecords, false, Dependency::kRecords},
    {kWhileReadingRecords, true, Dependency::kRecords},
    {kWhilePrintingRecords, true, Dependency::kPrintTime},
};

// The time a formula starts with, by its kind.
constexpr int16_t kInitialTimes[] = {
    kTimeNotFixed,         // a value formula
    kWhileReadingRecords,  // the record selection
    kWhilePrintingRecords, // the group selection
};

constexpr int16_t kPrintTimeSpecialKinds[] = {kRecordNumber, kPageNumber, kGroupNumber};

}  // namespace

void EvaluationState::reset(int16_t formulaKind) {
  // Kind 1 starts at time 2 and kind 2 at time 3; a kind outside 0 to 2 starts not fixed. A
  // starting time raises no flag, unlike time 2 or 3 set through fixTime().
  fixedTime_ = formulaKind >= 0 && formulaKind < 3 ? kInitialTimes[formulaKind] : static_cast<int16_t>(kTimeNotFixed);
  flags_[0] = flags_[1] = flags_[2] = 0;
}

void EvaluationState::set(Dependency dependency) { flags_[static_cast<int>(dependency)] = 1; }

bool EvaluationState::require(Dependency dependency) {
  set(dependency);
  for (const Conflict& conflict : kConflicts) {
    if (conflict.dependency == dependency) return !conflict.forbiddenAt[fixedTime_];
  }
  return true;
}

bool EvaluationState::fixTime(int16_t asked) {
  // Asking again for the time already fixed succeeds: a record selection, which starts at 2,
  // accepts 2 and refuses 1 or 3.
  if (fixedTime_ != kTimeNotFixed) return fixedTime_ == asked;
  fixedTime_ = asked;
  for (const TimeImplication& implication : kImplications) {
    if (implication.time == asked && implication.setsFlag) set(implication.dependency);
  }
  return true;
}

bool EvaluationState::inheritFrom(int16_t records, int16_t printState, int16_t printTime, bool groupSelection) {
  if (records && !require(Dependency::kRecords)) return false;
  // A group selection is refused a formula that needs print state or print time, although its time
  // 3 allows both in the table. The flag is raised even so, because require() runs first.
  if (printState && (!require(Dependency::kPrintState) || groupSelection)) return false;
  if (printTime && (!require(Dependency::kPrintTime) || groupSelection)) return false;
  return true;
}

bool specialKindNeedsPrintTime(int16_t kind) {
  for (int16_t listed : kPrintTimeSpecialKinds) {
    if (listed == kind) return true;
  }
  return false;
}

namespace {

class TimeWalk {
 public:
  TimeWalk(EvaluationState& state, bool groupSelection, PointerArray& referenced)
      : state_(state), groupSelection_(groupSelection), referenced_(referenced) {}

  uint16_t walk(ParseNode* node, ParseNode*& failedAt) {
    if (!node) return 0;
    // The checked tree is no deeper than the checker allowed; the walk
    // keeps its own bound all the same.
    if (depth_ > static_cast<int16_t>(kMaxCheckedDepth)) return stop(kMsgFormulaTooDeep, node, failedAt);
    ++depth_;
    uint16_t message = continuesChain(node) ? walkChain(node, failedAt) : walkNode(node, failedAt);
    --depth_;
    return message;
  }

 private:
  // The operators of a chain need nothing themselves; their operands are
  // walked in the order of the recursion.
  uint16_t walkChain(ParseNode* head, ParseNode*& failedAt) {
    const ParseChain chain(head);
    // In a + b + c the lowest operator holds a and b, so a is walked first, then b and c as the
    // index falls to 0. The order decides which use is reported and how the referenced list is
    // ordered.
    uint16_t message = walk(chain.lowest()->first(), failedAt);
    for (size_t i = chain.size(); !message && i-- > 0;) message = walk(chain.at(i)->second(), failedAt);
    return message;
  }

  uint16_t walkList(ParseNode* list, ParseNode*& failedAt) {
    uint16_t message = 0;
    visitListElements(NodeSlot(list), [&](NodeSlot element) {
      message = walk(element.get(), failedAt);
      // Answering false ends the visit, so a later element cannot overwrite the first refusal.
      return message == 0;
    });
    return message;
  }

  uint16_t walkNode(ParseNode* node, ParseNode*& failedAt) {
    switch (node->kind) {
      case kNodeField: return useField(node, failedAt);
      case kNodePreviousValue:
      case kNodeNextValue:
      case kNodePreviousIsNull:
      case kNodeNextIsNull:
        // A group selection is refused here whatever its time, since the table alone would let
        // time 3 through.
        if (groupSelection_ || !state_.require(Dependency::kPrintTime)) {
          return stop(kMsgFunctionTooLate, node, failedAt);
        }
        return walk(node->first(), failedAt);
      case kNodeIsNull: return walk(node->first(), failedAt);
      case kNodeArgumentLink: return walkList(node, failedAt);
      default: break;
    }
    if (!node->holdsChildren()) return 0;
    uint16_t message = walk(node->first(), failedAt);
    return message ? message : walk(node->second(), failedAt);
  }

  uint16_t useField(ParseNode* node, ParseNode*& failedAt) {
    FieldDefinition* field = node->value.field;
    if (!field) return 0;
    // The field is listed before any test, so a refused field is still among the operands that
    // run() stores.
    if (referenced_.indexOf(field) < 0) referenced_.add(field);
    if (field->isRecurring() == 1 && !state_.require(Dependency::kRecords)) {
      return stop(kMsgFieldTooLate, node, failedAt);
    }
    // A formula is judged by the flags stored on it, which are set at the end of its own
    // successful compile; its text is not walked again.
    if (field->isFormulaField()) return inherit(field, node, failedAt);
    if (field->isSpecialField()) {
      int16_t kind = static_cast<SpecialFieldDefinition*>(field)->getKind();
      if (specialKindNeedsPrintTime(kind) && !state_.require(Dependency::kPrintTime)) {
        return stop(kMsgFunctionTooLate, node, failedAt);
      }
      return 0;
    }
    if (field->isSummaryField()) {
      if (!state_.require(Dependency::kPrintState)) return stop(kMsgFunctionTooLate, node, failedAt);
      FieldDefinition* summarized = static_cast<SummaryFieldDefinition*>(field)->getSummarizedField();
      if (!summarized) return 0;
      // No test is needed here: only time 1 forbids records, and it also forbids print state,
      // which has just been accepted.
      if (summarized->isRecurring() == 1) state_.set(Dependency::kRecords);
      if (summarized->isFormulaField()) return inherit(summarized, node, failedAt);
    }
    return 0;
  }

  uint16_t inherit(FieldDefinition* field, ParseNode* node, ParseNode*& failedAt) {
    auto* formula = static_cast<FormulaFieldDefinitionBase*>(field);
    if (state_.inheritFrom(formula->getNeedsRecords(), formula->getNeedsPrintState(), formula->getNeedsPrintTime(),
                           groupSelection_)) {
      return 0;
    }
    return stop(kMsgFormulaTooLate, node, failedAt);
  }

  static uint16_t stop(uint16_t message, ParseNode* node, ParseNode*& failedAt) {
    failedAt = node;
    return message;
  }

  EvaluationState& state_;
  bool groupSelection_;
  PointerArray& referenced_;
  int16_t depth_ = 0;
};

}  // namespace

uint16_t decideEvaluationTime(ParseNode* tree, EvaluationState& state, bool groupSelection, PointerArray& referenced,
                              ParseNode*& failedAt) {
  failedAt = nullptr;
  return TimeWalk(state, groupSelection, referenced).walk(tree, failedAt);
}
