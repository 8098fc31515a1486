#pragma once
// The window in which a page output shows a run's stage, counts and percent
// and through which the user cancels it (the progress dialog). The dialog's
// class lives with the outputs, above the run, so the run reaches it through
// this interface and a maker that the output layer registers.
#include <cstdint>

#include "platform/user/window_types.h"

class PageOutput;

class ProgressDisplay {
 public:
  virtual ~ProgressDisplay() = default;
  // Makes the window; false when it cannot be made, and then the caller
  // deletes the object.
  virtual bool createWindow() = 0;
  virtual plat::WindowHandle windowHandle() const = 0;
  // Destroys the window; the object goes with it.
  virtual void destroyDialog() = 0;
  // The stage's status text and count label (RunStage codes).
  virtual void setStatusText(int16_t stage) = 0;
  virtual void setCountLabel(int16_t stage) = 0;
  virtual void setCurrentCount(int32_t count) = 0;
  virtual void setTotalCount(int32_t count) = 0;
  virtual void setPercentDone(int16_t percent) = 0;
};

// Makes the progress dialog of `owner` (the output the dialog reports to and
// cancels) under `parent` (0: none) with the report title (null: none); null
// when it cannot be made.
using ProgressDisplayMaker = ProgressDisplay* (*)(plat::WindowHandle parent, PageOutput* owner, const char* title);
// Registers the maker (null: none, and no output shows progress).
void setProgressDisplayMaker(ProgressDisplayMaker maker);
ProgressDisplayMaker progressDisplayMaker();
