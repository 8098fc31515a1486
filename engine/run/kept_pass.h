#pragma once
// A grouping pass and its controller kept by the report with its saved
// records, so that the next print of the same data prints from them without
// reading or grouping a record again.
class GroupController;
class GroupingRun;
class ReportDefinition;
class RunProgress;
class SortManager;
class StoringPass;

// The report keeps the pass and the controller (and deletes them when its
// saved data changes); false when it keeps no saved records, and the caller
// then still owns both.
bool keepPassWithReport(ReportDefinition* report, StoringPass* pass, GroupController* controller);
// The pass the report kept, its controller pointed at the new run and its
// store, its progress at the run; the report still owns both. Null when the
// report keeps none.
StoringPass* takeUpKeptPass(ReportDefinition* report, GroupingRun* run, RunProgress* progress, SortManager* store);
