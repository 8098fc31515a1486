#pragma once
// Reads fixed-size records one by one from a start position onward, a block
// of up to 5120 bytes at a time.
#include "engine/run/record_file_buffer.h"

class RecordFileReader : public RecordFileBuffer {
 public:
  static constexpr uint16_t kBufferBytes = 5120;

  // `wantedCapacity` is the number of records the caller expects; a smaller
  // run than the buffer could hold gets a buffer of its own size.
  RecordFileReader(int16_t handle, uint16_t recordSize, uint16_t wantedCapacity, uint32_t position);

  // Copies the next record into `destination`: 0, 584 past the last record
  // or at a file that ends inside one, or the file layer's code.
  FileErrorCode readOne(void* destination);

  FileErrorCode release() override;

 private:
  uint16_t next_ = 0;
};
