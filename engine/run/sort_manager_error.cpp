/*
 * Turns a sort manager status code into its fixed text by position in a table, so the table must
 * follow the enum's unbroken run of values.
 */
#include "engine/run/sort_manager_error.h"

namespace {

// One text per code from 641; keep in step with SortManagerError.
constexpr const char* kTexts[] = {
    "Not enough memory.",
    "Cannot open file.",
    "Cannot close file.",
    "Cannot write to temporary file.",
    "Cannot read from temporary file.",
    "Only sequential access allowed.",
    "Only random access allowed.",
    "Random access out of bounds.",
    "User cancelled operation.",
    "Function not implemented.",
};

}  // namespace

const char* sortManagerErrorText(uint16_t code) {
  if (code < kSortNoMemory || code > kSortNotImplemented) return nullptr;
  // 641 reads entry 0 and 650 entry 9.
  return kTexts[code - kSortNoMemory];
}
