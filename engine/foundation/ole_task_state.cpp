/*
 * Reads and writes the calling task's word through a pair of function pointers, which start out at
 * a map keyed by task id.
 */
#include "engine/foundation/ole_task_state.h"

#include <map>

#include "platform/kernel/system.h"

namespace {

std::map<plat::TaskId, uint16_t>& builtinStates() {
  static std::map<plat::TaskId, uint16_t> states;
  return states;
}

uint16_t builtinGet() {
  auto& states = builtinStates();
  auto it = states.find(plat::currentTask());
  return it == states.end() ? 0 : it->second;
}

void builtinSet(uint16_t state) {
  if (state == 0) {
    builtinStates().erase(plat::currentTask());
    return;
  }
  builtinStates()[plat::currentTask()] = state;
}

TaskOleStateGetter gGet = &builtinGet;
TaskOleStateSetter gSet = &builtinSet;

}  // namespace

uint16_t getTaskOleState() { return gGet(); }

void setTaskOleState(uint16_t state) { gSet(state); }

void setTaskOleStateStore(TaskOleStateGetter get, TaskOleStateSetter set) {
  // Both pointers change together: a store given with only one function counts as none, so reads
  // and writes cannot go to different stores.
  gGet = get && set ? get : &builtinGet;
  gSet = get && set ? set : &builtinSet;
}

void resetTaskOleStates() { builtinStates().clear(); }
