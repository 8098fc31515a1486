#pragma once
// The sort manager's status codes, 0 for success. Keep in step with the
// texts in sort_manager_error.cpp.
#include <cstdint>

enum SortManagerError : uint16_t {
  kSortOk = 0,
  kSortNoMemory = 641,
  kSortCannotOpen = 642,
  kSortCannotClose = 643,
  kSortCannotWrite = 644,
  kSortCannotRead = 645,
  kSortSequentialOnly = 646,
  kSortRandomOnly = 647,
  kSortOutOfBounds = 648,
  kSortCancelled = 649,
  kSortNotImplemented = 650,
};

// The code's text; null for a code outside the set.
const char* sortManagerErrorText(uint16_t code);
