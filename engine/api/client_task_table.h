#pragma once
// The tasks that have opened the engine: at most 100, each with its count of
// opens not yet closed and its OLE state. Entries have no order: removing
// one moves the last entry into its place.
#include <cstdint>

#include "platform/kernel/system.h"

struct ClientTask {
  plat::TaskId task = 0;
  uint16_t openCount = 0;
  // Bit 0: OLE 2 is initialised for the task; bit 1: the engine did it.
  uint16_t oleState = 0;
};

class ClientTaskTable {
 public:
  static constexpr int kMaxTasks = 100;

  // The task's entry, or null.
  ClientTask* find(plat::TaskId task);
  // One more open of the task; false when the task is new and the table
  // is full.
  bool registerOpen(plat::TaskId task);
  // One open less; the entry goes at 0. Nothing for an unknown task.
  void unregisterOpen(plat::TaskId task);
  int count() const { return count_; }
  void clear() { count_ = 0; }

 private:
  ClientTask entries_[kMaxTasks];
  int count_ = 0;
};
