/*
 * Picks the grouping pass for a run from what its controller reports, sorting when at least one
 * reason for it holds. The new pass belongs to the caller, who must test it for null, since a
 * missing controller gives null as well as a failed allocation.
 */
#include "engine/run/group_pass_maker.h"

#include <new>

#include "engine/foundation/field_value_type.h"
#include "engine/report/field_definition.h"
#include "engine/run/group_break_level.h"
#include "engine/run/group_controller.h"
#include "engine/run/group_sorting_pass.h"
#include "engine/run/tracking_pass.h"

namespace {

bool hasBooleanGroup(const GroupController& controller) {
  for (int16_t i = 0; i < static_cast<int16_t>(controller.getNGroupLevels()); ++i) {
    const GroupSpec* spec = controller.getGroupLevel(i)->getGroupSpec();
    // A level with no spec or no condition field is passed over, so by itself it does not call for
    // the sorting pass.
    if (spec && spec->conditionField && spec->conditionField->getValueType() == kValueBoolean) return true;
  }
  return false;
}

}  // namespace

StoringPass* makeGroupPass(GroupController* controller, RunProgress* progress) {
  if (!controller) return nullptr;
  if (controller->hasGroupSort() || controller->needsPrePass() || controller->getCrossTabSection() ||
      hasBooleanGroup(*controller)) {
    return new (std::nothrow) GroupSortingPass(controller, progress);
  }
  return new (std::nothrow) TrackingPass(controller, progress);
}
