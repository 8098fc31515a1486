#pragma once
// One level of the report's grouping: the grand total or one group. A level
// knows the summary fields it totals (a list that does not own them) and
// reads its group condition field's value in a record buffer.
#include <cstdint>

#include "engine/foundation/linked_object.h"
#include "engine/foundation/pointer_array.h"

class FieldDefinition;
class GroupController;
class GroupingRun;
class RecordBuffer;
class ReportSection;
class SummaryFieldDefinition;
struct GroupSpec;

class GroupLevel : public LinkedObject {
 public:
  explicit GroupLevel(GroupController* controller) : controller_(controller) {}
  // Empties the summary list without deleting its entries.
  ~GroupLevel() override = default;
  GroupLevel(const GroupLevel&) = delete;
  GroupLevel& operator=(const GroupLevel&) = delete;

  // The band whose summaries the level totals.
  virtual ReportSection* getSummarySection() const = 0;
  virtual const GroupSpec* getGroupSpec() const { return nullptr; }
  virtual void addSummaryField(SummaryFieldDefinition* field);
  virtual void copySummaryFieldsTo(PointerArray& list) const;
  // The condition field's value in the buffer through the run (see
  // GroupingRun); 0 when the level has no group condition.
  virtual int16_t getGroupValueIn(RecordBuffer* buffer, const void*& value);
  virtual int16_t copyGroupValueIn(RecordBuffer* buffer, void*& copy);
  virtual int16_t duplicateGroupValue(RecordBuffer* buffer, void*& copy);
  // Takes the level's bands and summaries; 1 ok, 0 failed.
  virtual int16_t prepare(const PointerArray& groupSortFields) = 0;

  GroupController* getController() const { return controller_; }
  const PointerArray& getSummaryFields() const { return summaryFields_; }

 protected:
  // The condition field and the run that reads it; null without either.
  FieldDefinition* conditionField(GroupingRun*& run) const;

  GroupController* controller_;
  PointerArray summaryFields_{8, 8};
};
