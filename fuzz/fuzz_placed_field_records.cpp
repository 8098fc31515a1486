// The records that open a placed field (0x1006 with offset, width and
// format, and the optional border 0x1017) read from outside bytes, as a file
// and as a block in memory. The first byte gives the report's file major
// version (low two bits); the rest is the stream. Whatever is read writes
// out in the current form, reads back the same, and writes the same bytes
// again.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/foundation/record_stream.h"
#include "engine/foundation/sized_block.h"
#include "engine/report/placed/placed_field_records.h"
#include "fuzz/support/fuzz_platform.h"
#include "fuzz/support/record_stream_inputs.h"

namespace {

constexpr uint16_t kCurrentMajorVersion = 3;

std::vector<uint8_t> written(const PlacedFieldRecords& records) {
  BlockHandle block = kNullBlock;
  RecordStream* out = nullptr;
  if (createMemoryRecordStream(block, out) != kFileOk) return {};
  if (writePlacedFieldRecords(out, records) != 1) __builtin_trap();
  const auto* data = static_cast<const uint8_t*>(blockData(block));
  std::vector<uint8_t> bytes(data, data + static_cast<MemoryRecordStream*>(out)->position());
  closeRecordStream(out);
  freeBlock(block);
  return bytes;
}

PlacedFieldRecords readBack(std::vector<uint8_t>& bytes) {
  BlockHandle block = kNullBlock;
  if (!allocBlock(block, static_cast<uint32_t>(bytes.size()))) __builtin_trap();
  std::copy(bytes.begin(), bytes.end(), static_cast<uint8_t*>(blockData(block)));
  RecordStream* in = nullptr;
  if (openMemoryRecordStream(block, in) != kFileOk) __builtin_trap();
  PlacedFieldRecords again;
  if (readPlacedFieldRecords(in, kCurrentMajorVersion, again) != 1) __builtin_trap();
  closeRecordStream(in);
  freeBlock(block);
  return again;
}

void checkRoundTrip(const PlacedFieldRecords& first) {
  std::vector<uint8_t> bytes = written(first);
  if (bytes.empty()) return;
  const PlacedFieldRecords again = readBack(bytes);
  if (again.offset != first.offset || again.width != first.width || !(again.format == first.format)) {
    __builtin_trap();
  }
  if (compareBorders(again.border, first.border) != 1) __builtin_trap();
  if (written(again) != bytes) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ovqfuzz::platformRoot();
  if (size == 0) return 0;
  const uint16_t major = data[0] & 3;
  ovqfuzz::readAsFileAndFromMemory(data + 1, size - 1, [major](RecordStream* s) {
    PlacedFieldRecords records;
    if (readPlacedFieldRecords(s, major, records) == 1) checkRoundTrip(records);
  });
  return 0;
}
