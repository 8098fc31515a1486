#include "engine/database/definition_records.h"

#include <cstddef>
#include <cstring>

#include "platform/kernel/memory.h"

namespace {

// The length sits before the data, in a header that keeps the data at the
// heap's alignment.
struct alignas(std::max_align_t) DefinitionHeader {
  uint32_t length;
};

DefinitionHeader* headerOf(DefinitionHandle handle) {
  if (handle == kNullDefinition) return nullptr;
  return static_cast<DefinitionHeader*>(plat::lookupHandle(handle, plat::HandleKind::DatabaseRecord));
}

// A definition never holds more than a block of the original could.
constexpr uint32_t kMaxDefinitionLength = 65532;

}  // namespace

int16_t allocDefinition(DefinitionHandle& handle, uint32_t length) {
  handle = kNullDefinition;
  if (length > kMaxDefinitionLength) return kDbNoMemory;
  void* block = plat::heapAlloc(sizeof(DefinitionHeader) + length);
  if (!block) return kDbNoMemory;
  std::memset(block, 0, sizeof(DefinitionHeader) + length);
  static_cast<DefinitionHeader*>(block)->length = length;
  handle = plat::registerHandle(block, plat::HandleKind::DatabaseRecord);
  if (handle != kNullDefinition) return 0;
  plat::heapFree(block);
  return kDbNoMemory;
}

void freeDefinition(DefinitionHandle& handle) {
  if (DefinitionHeader* header = headerOf(handle)) {
    plat::releaseHandle(handle);
    plat::heapFree(header);
  }
  handle = kNullDefinition;
}

uint32_t definitionLength(DefinitionHandle handle) {
  const DefinitionHeader* header = headerOf(handle);
  return header ? header->length : 0;
}

void* definitionData(DefinitionHandle handle) {
  DefinitionHeader* header = headerOf(handle);
  return header ? header + 1 : nullptr;
}
