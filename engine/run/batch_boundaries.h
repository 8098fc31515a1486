#pragma once
// The sizes of the batches in a records file, kept after its records when a
// batch holds fewer records than the batch limit although another follows
// it (a batch spilled early because memory ran short). A store re-opened over
// the file finds the batches by them; without them it takes the batch area as
// consecutive batches of the limit. A reader that knows nothing of them never
// reads past the records, so the file stays readable as before.
//
// Layout, all little-endian, at the end of the file right after the records:
//   k x 2 bytes  record count of each batch, in file order
//   4 bytes      k
//   8 bytes      "ovqbatch"
// Written and read only here.
#include <cstdint>
#include <vector>

#include "engine/foundation/file_error.h"

// True when the sizes differ from consecutive batches of `limit` records
// with a shorter last one, so the file needs them.
bool batchesNeedBoundaries(const std::vector<uint16_t>& sizes, uint16_t limit);

// Bytes the sizes of `count` batches take in the file.
int64_t batchBoundariesBytes(size_t count);

// Writes the sizes at `position`; the file layer's code.
FileErrorCode writeBatchBoundaries(int16_t handle, uint32_t position, const std::vector<uint16_t>& sizes);

// Reads the sizes from the end of the file into `sizes`: true only when the
// table sits right after `records` records of `recordSize` bytes past
// `headerSize` (the batch area, or the batch area and its merged copy), each
// size lies in 1..limit and they add up to `records`. Anything else leaves
// `sizes` empty and answers false.
bool readBatchBoundaries(int16_t handle, uint16_t headerSize, uint16_t recordSize, uint32_t records, uint16_t limit,
                         std::vector<uint16_t>& sizes);

// The size of the file behind the handle, -1 when it cannot be had.
int64_t recordsFileSize(int16_t handle);
