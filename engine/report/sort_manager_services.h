#pragma once
// What the report calls of the run's saved-records store that it keeps as
// its saved data: writing the records still in memory to the store's file
// before the report is saved, and deleting the store when the report drops
// or replaces its saved data. The run's SortManager implements it.
#include <cstdint>

class SortManagerServices {
 public:
  // Closes and deletes the files the store still owns and frees its records.
  virtual ~SortManagerServices() = default;
  // Writes the records still in memory to the records file and commits it:
  // 1, or 0 when the file could not be made or written.
  virtual int16_t flushAndClose() = 0;
};
