/*
 * Stores a table of batch sizes after the records of a file and finds it again from the file's
 * end. Writing builds the whole table in memory, then sends it out in chunks. Reading works
 * backwards: the fixed-size tail gives the marker and the count, the count gives where the table
 * must start, and that start has to agree with the record area before a single size is read.
 */
#include "engine/run/batch_boundaries.h"

#include <algorithm>
#include <cstring>

#include "engine/foundation/file_layer.h"

namespace {

// Eight characters without a terminating zero, so sizeof gives 8 and the tail takes 12 bytes.
constexpr char kMagic[8] = {'o', 'v', 'q', 'b', 'a', 't', 'c', 'h'};
constexpr uint32_t kTailBytes = 4 + sizeof kMagic;
// Sizes go through the file layer in chunks its 16-bit counts can carry.
constexpr uint32_t kChunkEntries = 16384;

void putWord(uint8_t* at, uint16_t value) {
  at[0] = static_cast<uint8_t>(value);
  at[1] = static_cast<uint8_t>(value >> 8);
}

uint32_t getLong(const uint8_t* at) {
  return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 | static_cast<uint32_t>(at[2]) << 16 |
         static_cast<uint32_t>(at[3]) << 24;
}

FileErrorCode readExactly(int16_t handle, int64_t position, uint32_t count, void* into) {
  FileErrorCode code = seekFile(handle, 0, static_cast<int32_t>(position), nullptr);
  if (code != kFileOk) return code;
  uint16_t got = 0;
  return readFileBytes(handle, static_cast<uint16_t>(count), &got, into);
}

// Appends to `sizes` as it goes, so a failure can leave some entries behind; the caller clears
// them.
bool readSizes(int16_t handle, int64_t start, uint32_t count, uint16_t limit, std::vector<uint16_t>& sizes) {
  std::vector<uint8_t> chunk(std::min(count, kChunkEntries) * 2);
  for (uint32_t done = 0; done < count;) {
    const uint32_t entries = std::min(count - done, kChunkEntries);
    if (readExactly(handle, start + 2 * static_cast<int64_t>(done), entries * 2, chunk.data()) != kFileOk) return false;
    for (uint32_t i = 0; i < entries; ++i) {
      const uint16_t size = static_cast<uint16_t>(chunk[2 * i] | chunk[2 * i + 1] << 8);
      if (size == 0 || size > limit) return false;
      sizes.push_back(size);
    }
    done += entries;
  }
  return true;
}

}  // namespace

int64_t batchBoundariesBytes(size_t count) { return 2 * static_cast<int64_t>(count) + kTailBytes; }

// The last batch is not tested, since it may be short anyway. With a limit of 100, sizes 100, 100,
// 40 give false and 100, 60, 100 give true. Writing the test as i + 1 keeps an empty list from
// wrapping below zero.
bool batchesNeedBoundaries(const std::vector<uint16_t>& sizes, uint16_t limit) {
  for (size_t i = 0; i + 1 < sizes.size(); ++i) {
    if (sizes[i] != limit) return true;
  }
  return false;
}

// Moves the file position to the end, so the reads here seek to their own place first.
int64_t recordsFileSize(int16_t handle) {
  int32_t end = 0;
  if (seekFile(handle, 2, 0, &end) != kFileOk) return -1;
  return end;
}

FileErrorCode writeBatchBoundaries(int16_t handle, uint32_t position, const std::vector<uint16_t>& sizes) {
  std::vector<uint8_t> bytes(static_cast<size_t>(batchBoundariesBytes(sizes.size())));
  for (size_t i = 0; i < sizes.size(); ++i) putWord(&bytes[2 * i], sizes[i]);
  uint8_t* tail = &bytes[sizes.size() * 2];
  const auto count = static_cast<uint32_t>(sizes.size());
  for (int i = 0; i < 4; ++i) tail[i] = static_cast<uint8_t>(count >> (8 * i));
  std::memcpy(tail + 4, kMagic, sizeof kMagic);

  FileErrorCode code = seekFile(handle, 0, static_cast<int32_t>(position), nullptr);
  for (size_t done = 0; code == kFileOk && done < bytes.size();) {
    // At most 32768 bytes go out at once, which fits the 16-bit count.
    const auto part = static_cast<uint16_t>(std::min<size_t>(bytes.size() - done, 2 * kChunkEntries));
    uint16_t written = 0;
    code = writeFileBytes(handle, part, &written, &bytes[done]);
    done += part;
  }
  return code;
}

bool readBatchBoundaries(int16_t handle, uint16_t headerSize, uint16_t recordSize, uint32_t records, uint16_t limit,
                         std::vector<uint16_t>& sizes) {
  sizes.clear();
  const int64_t size = recordsFileSize(handle);
  if (size < kTailBytes || records == 0) return false;
  uint8_t tail[kTailBytes];
  if (readExactly(handle, size - kTailBytes, kTailBytes, tail) != kFileOk) return false;
  if (std::memcmp(tail + 4, kMagic, sizeof kMagic) != 0) return false;
  const uint32_t count = getLong(tail);
  if (count == 0 || count > records) return false;
  // With a header of 16, 100 records of 10 bytes, a merged copy and 3 batches, the file has 2034
  // bytes; 2034 - 12 - 6 gives 2016, which equals 16 + 2 * 1000. A count too large for the file
  // makes the start negative, and that matches neither form.
  const int64_t start = size - kTailBytes - 2 * static_cast<int64_t>(count);
  const int64_t area = static_cast<int64_t>(records) * recordSize;
  if (start != headerSize + area && start != headerSize + 2 * area) return false;
  // 64 bits, because many 16-bit sizes could wrap a 32-bit sum round to a false match.
  uint64_t sum = 0;
  if (readSizes(handle, start, count, limit, sizes)) {
    for (uint16_t s : sizes) sum += s;
    if (sum == records) return true;
  }
  sizes.clear();
  return false;
}
