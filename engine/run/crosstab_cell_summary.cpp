/*
 * Passes an accumulator's result to grid cells. It holds one accumulator reference from
 * construction to destruction, and its own count decides when it is deleted.
 */
#include "engine/run/crosstab_cell_summary.h"

#include "engine/run/summary_accumulator.h"

CrossTabCellSummary::CrossTabCellSummary(SummaryAccumulator* accumulator) : accumulator_(accumulator) {
  accumulator_->addRef();
}

CrossTabCellSummary::~CrossTabCellSummary() { accumulator_->release(); }

void CrossTabCellSummary::release() {
  if (--refCount_ <= 0) delete this;
}

const void* CrossTabCellSummary::getResult() {
  const void* result = nullptr;
  accumulator_->getResult(result);
  return result;
}
