/*
 * One function-local static holds the maker for the setter and getter, null until set.
 */
#include "engine/run/page_output_maker.h"

namespace {
PageOutputMaker& registeredMaker() {
  static PageOutputMaker maker = nullptr;
  return maker;
}
}  // namespace

void setPageOutputMaker(PageOutputMaker maker) { registeredMaker() = maker; }
PageOutputMaker pageOutputMaker() { return registeredMaker(); }
