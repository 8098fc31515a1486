#pragma once
// An input of a record reader's fuzz target read both ways a report's
// records come: as a record stream over a file, and over a sized block in
// memory. The file must open; a block holds at most kMaxBlockLength bytes
// and the rest is cut.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/foundation/file_layer.h"
#include "engine/foundation/record_stream.h"
#include "engine/foundation/sized_block.h"
#include "fuzz/support/fuzz_platform.h"

namespace ovqfuzz {

template <typename Read>
void readAsFileAndFromMemory(const uint8_t* data, size_t size, Read read) {
  const std::string path = writeRootFile("input.rpt", data, size);
  RecordStream* s = nullptr;
  if (openFileRecordStream(path.c_str(), kFileAccessRead, kFileShareDenyWrite, s) != kFileOk) __builtin_trap();
  read(s);
  closeRecordStream(s);

  const uint32_t length = size < kMaxBlockLength ? static_cast<uint32_t>(size) : kMaxBlockLength;
  BlockHandle block = kNullBlock;
  if (!allocBlock(block, length)) return;
  std::copy(data, data + length, static_cast<uint8_t*>(blockData(block)));
  if (openMemoryRecordStream(block, s) == kFileOk) {
    read(s);
    closeRecordStream(s);
  }
  freeBlock(block);
}

}  // namespace ovqfuzz
