#pragma once
// What a summary cell of a run's cross-tab grid reads: one accumulator of
// the cross-tab, held with a reference for as long as some cell holds the
// source.
#include "engine/report/crosstab/crosstab_cell.h"

class SummaryAccumulator;

class CrossTabCellSummary : public CrossTabSummarySource {
 public:
  // Takes a reference of its own on the accumulator; the source starts with
  // no holder and deletes itself when the last holder releases it.
  explicit CrossTabCellSummary(SummaryAccumulator* accumulator);
  ~CrossTabCellSummary() override;
  CrossTabCellSummary(const CrossTabCellSummary&) = delete;
  CrossTabCellSummary& operator=(const CrossTabCellSummary&) = delete;

  void addRef() override { ++refCount_; }
  void release() override;
  const void* getResult() override;

 private:
  SummaryAccumulator* accumulator_;
  int refCount_ = 0;
};
