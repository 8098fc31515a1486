/*
 * Holds the memory behind a job's export choice and frees it by who made it: heap blocks here,
 * encoded ones through freeExportOptions.
 */
#include "engine/api/job_export_settings.h"

#include <cstring>

#include "platform/kernel/memory.h"

namespace {

// Nulls the pointer, so a later release does not free the block twice.
void freeBlock(void*& block) {
  plat::heapFree(block);
  block = nullptr;
}

// A copy of the block; none for none, and for a length of 0 none too.
bool copyBlock(const void* block, uint16_t length, void*& copy) {
  copy = nullptr;
  // True with the copy left null: having nothing to copy is not a failure.
  if (!block || length == 0) return true;
  copy = plat::heapAlloc(length);
  if (!copy) return false;
  std::memcpy(copy, block, length);
  return true;
}

}  // namespace

JobExportSettings::~JobExportSettings() {
  releaseOptions();
  freeHostCopies();
}

void JobExportSettings::releaseOptions() {
  if (ownedOptions) {
    freeBlock(choice.formatOptions);
    freeBlock(choice.destinationOptions);
    ownedOptions = false;
  }
  if (encodedFormat || encodedDestination) freeExportOptions(choice, encodedFormat, encodedDestination);
}

bool JobExportSettings::replaceHostCopies(const void* format, uint16_t formatLength, const void* destination,
                                          uint16_t destinationLength) {
  freeHostCopies();
  if (copyBlock(format, formatLength, hostFormatCopy) &&
      copyBlock(destination, destinationLength, hostDestinationCopy)) {
    return true;
  }
  // If the format was copied and the destination failed, the first copy goes too, so no half set
  // is kept.
  freeHostCopies();
  return false;
}

void JobExportSettings::freeHostCopies() {
  freeBlock(hostFormatCopy);
  freeBlock(hostDestinationCopy);
}
