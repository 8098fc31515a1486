/*
 * Keeps live and stale entries packed in the first count_ slots; find asks isLive before it
 * follows a handle, because a stale entry's pointer may no longer lead to an object.
 */
#include "engine/api/print_job_table.h"

bool PrintJobTable::append(plat::TaskId task, PrintJobHandle* handle) {
  if (count_ >= kMaxJobs) return false;
  entries_[count_++] = PrintJobEntry{task, handle, handle->liveHandle()};
  return true;
}

int PrintJobTable::find(plat::TaskId task, uint16_t jobNumber) const {
  for (int i = 0; i < count_; ++i) {
    if (entries_[i].task != task || !isLive(i)) continue;
    if (entries_[i].handle->jobNumber() == jobNumber) return i;
  }
  return -1;
}

PrintJobHandle* PrintJobTable::removeAt(int index) {
  if (index < 0 || index >= count_) return nullptr;
  PrintJobHandle* handle = entries_[index].handle;
  // With five entries, removing index 1 puts entry 4 there, so a loop that removes must look at
  // index 1 again.
  entries_[index] = entries_[--count_];
  return handle;
}

bool PrintJobTable::isLive(int index) const {
  const PrintJobEntry& entry = entries_[index];
  return plat::lookupHandle(entry.liveHandle, plat::HandleKind::Object) == entry.handle;
}
