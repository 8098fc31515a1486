#pragma once
// When a formula can be evaluated: before any record is read, while records
// are read, or while they are printed. The compiler fixes the moment a
// formula asks for (or its kind implies), collects three dependency flags
// from what the formula uses, and refuses a formula whose moment is too
// early for what it uses. The rules are the tables in evaluation_time.cpp.
#include <cstdint>

class FieldDefinition;
class ParseNode;
class PointerArray;

enum EvaluationTime : int16_t {
  kTimeNotFixed = 0,
  kBeforeReadingRecords = 1,
  kWhileReadingRecords = 2,
  kWhilePrintingRecords = 3,
};

enum class Dependency : uint8_t {
  kRecords,     // values that exist once records are read
  kPrintState,  // a summary
  kPrintTime,   // neighbouring records, page, record or group numbers
};

class EvaluationState {
 public:
  // The time a formula of the kind (FormulaKind) starts with: a record
  // selection is read with the records, a group selection printed.
  void reset(int16_t formulaKind);

  // Sets the flag, then answers whether the fixed time allows it.
  bool require(Dependency dependency);
  // Sets the flag with no test of the time.
  void set(Dependency dependency);
  // Fixes the time asked for by BeforeReadingRecords (1),
  // WhileReadingRecords (2) or WhilePrintingRecords (3); false when another
  // time is already fixed.
  bool fixTime(int16_t asked);

  // The dependencies a formula field stores: required as they are, with
  // the rule's conflict tests. False at the first one refused.
  bool inheritFrom(int16_t needsRecords, int16_t needsPrintState, int16_t needsPrintTime, bool groupSelection);

  int16_t fixedTime() const { return fixedTime_; }
  int16_t needsRecords() const { return flags_[0]; }
  int16_t needsPrintState() const { return flags_[1]; }
  int16_t needsPrintTime() const { return flags_[2]; }

 private:
  int16_t fixedTime_ = kTimeNotFixed;
  int16_t flags_[3] = {0, 0, 0};
};

// Whether a special field of the kind needs the print time (record, page
// and group numbers).
bool specialKindNeedsPrintTime(int16_t kind);

// Walks a checked tree depth first: appends every field it names to the
// referenced list (once each, in order of first use), requires what each
// use needs and answers 0, or the message (817-820) of the first use the
// fixed time forbids, with the node it stopped at.
uint16_t decideEvaluationTime(ParseNode* tree, EvaluationState& state, bool groupSelection, PointerArray& referenced,
                              ParseNode*& failedAt);
