/*
 * Reads a group's condition value out of a record buffer by way of the run. The level supplies the
 * condition field through getGroupSpec and the run through its controller, and conditionField
 * joins the two for the three read methods.
 */
#include "engine/run/group_level.h"

#include "engine/report/group_spec.h"
#include "engine/report/summary_field_definition.h"
#include "engine/run/group_controller.h"
#include "engine/run/grouping_run.h"

namespace {

GroupingRun* runOf(const GroupController* controller) { return controller ? controller->getRun() : nullptr; }

}  // namespace

void GroupLevel::addSummaryField(SummaryFieldDefinition* field) { summaryFields_.add(field); }

void GroupLevel::copySummaryFieldsTo(PointerArray& list) const {
  for (uint16_t i = 0; i < summaryFields_.count(); ++i) list.add(summaryFields_.at(i));
}

FieldDefinition* GroupLevel::conditionField(GroupingRun*& run) const {
  const GroupSpec* spec = getGroupSpec();
  run = runOf(controller_);
  // A field is returned only when there is a run too, so callers need to test the field alone.
  return spec && run ? spec->conditionField : nullptr;
}

int16_t GroupLevel::getGroupValueIn(RecordBuffer* buffer, const void*& value) {
  value = nullptr;
  GroupingRun* run = nullptr;
  FieldDefinition* field = conditionField(run);
  return field ? run->getFieldValueIn(buffer, field, value) : 0;
}

int16_t GroupLevel::copyGroupValueIn(RecordBuffer* buffer, void*& copy) {
  copy = nullptr;
  GroupingRun* run = nullptr;
  FieldDefinition* field = conditionField(run);
  return field ? run->copyFieldValueIn(buffer, field, copy) : 0;
}

int16_t GroupLevel::duplicateGroupValue(RecordBuffer* buffer, void*& copy) {
  copy = nullptr;
  const void* value = nullptr;
  if (!getGroupValueIn(buffer, value)) return 0;
  GroupingRun* run = nullptr;
  FieldDefinition* field = conditionField(run);
  // Neither pointer is tested here, because the read above succeeds only with both a field and a
  // run.
  return run->duplicateValue(field, value, copy);
}
