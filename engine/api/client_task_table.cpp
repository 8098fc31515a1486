/*
 * Keeps the tasks packed at the front of a fixed array, so a search is a plain scan of the used
 * entries.
 */
#include "engine/api/client_task_table.h"

ClientTask* ClientTaskTable::find(plat::TaskId task) {
  for (int i = 0; i < count_; ++i) {
    if (entries_[i].task == task) return &entries_[i];
  }
  return nullptr;
}

bool ClientTaskTable::registerOpen(plat::TaskId task) {
  if (ClientTask* entry = find(task)) {
    ++entry->openCount;
    return true;
  }
  if (count_ >= kMaxTasks) return false;
  entries_[count_++] = ClientTask{task, 1, 0};
  return true;
}

void ClientTaskTable::unregisterOpen(plat::TaskId task) {
  ClientTask* entry = find(task);
  if (!entry) return;
  // When entry 0 of 3 goes, entry 2 is copied over it, so pointers from find go stale.
  if (--entry->openCount > 0) return;
  *entry = entries_[--count_];
}
