/*
 * Passes a grouping pass and its controller to the report as a pair, and takes the pair up again
 * for a later print. The two are useful only together, so both directions check that they match
 * before reporting success.
 */
#include "engine/run/kept_pass.h"

#include "engine/foundation/field_value_compare.h"
#include "engine/report/report_definition.h"
#include "engine/run/group_controller.h"
#include "engine/run/storing_pass.h"

bool keepPassWithReport(ReportDefinition* report, StoringPass* pass, GroupController* controller) {
  if (!report || !pass || !controller || !report->getSavedRecords()) return false;
  report->setSavedPassData(pass, controller);
  // Ownership has moved only if the report really holds both pointers, so they are read back
  // rather than assumed.
  return report->getSavedPassData1() == pass && report->getSavedPassData2() == controller;
}

StoringPass* takeUpKeptPass(ReportDefinition* report, GroupingRun* run, RunProgress* progress, SortManager* store) {
  if (!report) return nullptr;
  auto* pass = dynamic_cast<StoringPass*>(report->getSavedPassData1());
  auto* controller = dynamic_cast<GroupController*>(report->getSavedPassData2());
  // The casts give null for an absent object or one of another type. A pass tied to a different
  // controller is refused too, since only the controller found here is pointed at the new run.
  if (!pass || !controller || pass->getController() != controller) return nullptr;
  // The run compares texts with the engine's collation and no context.
  controller->rebind(run, compareStringValues, 0);
  controller->setStore(store);
  pass->setProgress(progress);
  return pass;
}
