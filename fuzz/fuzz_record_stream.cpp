// Record streams over outside bytes: the same input read as a file and as a
// block in memory. The first byte gives the length (low four bits) of a
// script of operations that runs first; each script byte names an operation
// (low three bits) and its argument (the rest). What follows the script is
// the stream. After the script every remaining record is read.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/foundation/file_layer.h"
#include "engine/foundation/record_stream.h"
#include "engine/foundation/sized_block.h"
#include "fuzz/support/fuzz_platform.h"
#include "fuzz/support/record_stream_inputs.h"

namespace {

// Tags the script names: 0x1000 and up, the tags the seeds use.
uint16_t scriptTag(uint8_t op) { return static_cast<uint16_t>(0x1000 | (op >> 3)); }

void takeBlock(BlockHandle& block, uint16_t length) {
  if (block == kNullBlock) return;
  if (blockLength(block) < length) __builtin_trap();
  ovqfuzz::touch(blockData(block), length);
  freeBlock(block);
}

void runOperation(RecordStream* s, uint8_t op) {
  uint16_t tag = 0, length = 0;
  switch (op & 7) {
    case 0: {
      BlockHandle block = kNullBlock;
      if (readRecord(s, tag, length, block) == kFileOk) takeBlock(block, length);
      break;
    }
    case 1: {
      const uint8_t* data = nullptr;
      if (readRecordInPlace(s, tag, length, data) == kFileOk) ovqfuzz::touch(data, length);
      break;
    }
    case 2:
      peekRecordHeader(s, tag, length);
      break;
    case 3:
      s->findRecord(scriptTag(op));
      break;
    case 4:
      s->skipRecord();
      break;
    case 5: {
      // A buffer of exactly the asked size, so that a copy past it shows.
      if (peekRecordHeader(s, tag, length) != kFileOk) break;
      std::vector<uint8_t> buffer(op >> 3);
      readRecordInto(s, tag, buffer.data(), static_cast<uint16_t>(buffer.size()));
      break;
    }
    case 6: {
      if (peekRecordHeader(s, tag, length) != kFileOk) break;
      std::vector<uint8_t> buffer(op >> 3);
      uint16_t bounded = static_cast<uint16_t>(buffer.size());
      readRecordIntoBounded(s, tag, buffer.data(), bounded);
      break;
    }
    default: {
      int32_t position = 0;
      s->seek(kSeekStart, (op >> 3) * 4, position);
      break;
    }
  }
}

void readAll(RecordStream* s, const uint8_t* script, size_t scriptSize) {
  for (size_t i = 0; i < scriptSize; ++i) runOperation(s, script[i]);
  // Every read consumes at least a header, so this ends; the bound only
  // guards against a stream that stops moving.
  for (int i = 0; i < 70000; ++i) {
    uint16_t tag = 0, length = 0;
    if (peekRecordHeader(s, tag, length) != kFileOk) break;
    BlockHandle block = kNullBlock;
    if (readRecord(s, tag, length, block) != kFileOk) break;
    takeBlock(block, length);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ovqfuzz::platformRoot();
  if (size == 0) return 0;
  size_t scriptSize = data[0] & 0x0F;
  if (scriptSize > size - 1) scriptSize = size - 1;
  const uint8_t* script = data + 1;
  const uint8_t* stream = script + scriptSize;
  size_t streamSize = size - 1 - scriptSize;
  ovqfuzz::readAsFileAndFromMemory(stream, streamSize,
                                   [script, scriptSize](RecordStream* s) { readAll(s, script, scriptSize); });
  return 0;
}
