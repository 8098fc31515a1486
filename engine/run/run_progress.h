#pragma once
// The progress and cancel calls a long step of a run (the sort manager's
// merge) makes on the run that owns it. The print run implements them and
// paces them itself, so a step may call them for every record.
#include <cstdint>

class RunProgress {
 public:
  virtual ~RunProgress() = default;
  // Shows a new stage of the run (2 "Merging sort batches").
  virtual void setStage(int16_t stage) = 0;
  virtual void showProgress(uint32_t read, uint32_t selected, uint32_t total) = 0;
  // Non-zero when the user cancelled the run.
  virtual int16_t isCancelled() = 0;
};
