#pragma once
// The open jobs of all tasks: at most 100 entries of the owning task and
// the job's handle. Unordered: removing an entry moves the last one into
// its place. The table only holds the handles; whoever removes an entry
// decides what becomes of its handle.
#include <cstdint>

#include "engine/api/print_job_handle.h"
#include "platform/kernel/system.h"

struct PrintJobEntry {
  plat::TaskId task = 0;
  PrintJobHandle* handle = nullptr;
  // The handle's live-handle, kept apart so that a stale entry can be
  // recognised without touching its object.
  plat::Handle32 liveHandle = 0;
};

class PrintJobTable {
 public:
  static constexpr int kMaxJobs = 100;

  // False when the table is full.
  bool append(plat::TaskId task, PrintJobHandle* handle);
  // The index of the task's job with that number, or -1.
  int find(plat::TaskId task, uint16_t jobNumber) const;
  const PrintJobEntry& at(int index) const { return entries_[index]; }
  // Takes the entry out and gives its handle.
  PrintJobHandle* removeAt(int index);
  // True while the entry's handle object still lives.
  bool isLive(int index) const;
  int count() const { return count_; }

 private:
  PrintJobEntry entries_[kMaxJobs];
  int count_ = 0;
};
