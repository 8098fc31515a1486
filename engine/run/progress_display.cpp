/*
 * One function-local static holds the progress dialog's maker for the setter and getter, null
 * until set.
 */
#include "engine/run/progress_display.h"

namespace {
ProgressDisplayMaker& registeredMaker() {
  static ProgressDisplayMaker maker = nullptr;
  return maker;
}
}  // namespace

void setProgressDisplayMaker(ProgressDisplayMaker maker) { registeredMaker() = maker; }
ProgressDisplayMaker progressDisplayMaker() { return registeredMaker(); }
