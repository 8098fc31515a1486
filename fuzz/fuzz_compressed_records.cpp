// Compressed file records from outside: the same input read as a record
// stream over a file and over a block in memory. The first byte is a script:
// its low two bits give how many records are first taken whole through
// readRecordIntoBuffer, the rest the size of the buffer they are taken into
// (in steps of 64 bytes, 0 included). What follows the first byte is the
// stream; the records left are then expanded into a temporary file.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/foundation/compressed_records.h"
#include "engine/foundation/file_layer.h"
#include "engine/foundation/record_stream.h"
#include "engine/foundation/sized_block.h"
#include "fuzz/support/fuzz_platform.h"
#include "fuzz/support/record_stream_inputs.h"

namespace {

// The tag the seeds are written with.
constexpr uint16_t kTag = 0x102e;

void takeWhole(RecordStream* s, uint8_t script) {
  const int count = script & 3;
  // A buffer of exactly the size, so that a copy past it shows.
  std::vector<uint8_t> buffer(static_cast<size_t>(script >> 2) * 64);
  for (int i = 0; i < count; ++i) {
    uint16_t length = 0;
    if (!readRecordIntoBuffer(s, kTag, buffer.data(), static_cast<uint16_t>(buffer.size()), length)) {
      if (length != 0) __builtin_trap();
      continue;
    }
    if (length > buffer.size()) __builtin_trap();
    ovqfuzz::touch(buffer.data(), length);
  }
}

void expand(RecordStream* s, uint8_t script) {
  takeWhole(s, script);
  static const std::string output = ovqfuzz::platformRoot() + "/expanded.tmp";
  int16_t file = -1;
  if (createFile(output.c_str(), kFileAccessReadWrite, kFileShareExclusive, &file) != kFileOk) __builtin_trap();
  readCompressedRecordsToFile(s, kTag, file);
  closeFile(file);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ovqfuzz::platformRoot();
  if (size == 0) return 0;
  const uint8_t script = data[0];
  ovqfuzz::readAsFileAndFromMemory(data + 1, size - 1, [script](RecordStream* s) { expand(s, script); });
  return 0;
}
