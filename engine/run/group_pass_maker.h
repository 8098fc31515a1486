#pragma once
// The grouping pass a run uses: one that sorts groups when their summaries
// are needed before they print, else one that tracks them in store order.
class GroupController;
class RunProgress;
class StoringPass;

// A GroupSortingPass when the controller sorts groups by summary, needs a
// pre-pass, has a cross-tab or any group has a boolean condition; otherwise
// a TrackingPass. Null when memory runs out.
StoringPass* makeGroupPass(GroupController* controller, RunProgress* progress);
