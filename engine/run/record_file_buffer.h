#pragma once
// The common part of the buffered record files: fixed-size records moved
// between memory and a file handle in large blocks. The handle is neither
// opened nor closed here, and each object keeps its own 32-bit position, so
// several readers and writers can share one handle.
#include <cstdint>

#include "engine/foundation/file_error.h"

class RecordFileBuffer {
 public:
  // Frees the buffer; the writer flushes first and answers the flush's code.
  virtual FileErrorCode release();
  virtual ~RecordFileBuffer();

  RecordFileBuffer(const RecordFileBuffer&) = delete;
  RecordFileBuffer& operator=(const RecordFileBuffer&) = delete;

  // Records the buffer holds; 0 when the object works unbuffered.
  uint16_t capacity() const { return capacity_; }
  uint32_t position() const { return position_; }

 protected:
  // Allocates room for the wanted capacity when it fits `bufferBytes`, else
  // for as many records as do; fewer than 2 records (or no memory) leave the
  // object unbuffered.
  RecordFileBuffer(int16_t handle, uint16_t recordSize, uint16_t wantedCapacity, uint32_t position,
                   uint16_t bufferBytes);

  // Reads up to `count` records at the position into `into`; 584 for no
  // record or a partial one. The position moves by `count` records.
  FileErrorCode readBlock(uint16_t count, void* into, uint16_t* recordsRead);
  // Writes `count` records from `from` at the position; the position moves
  // only when all of them were written.
  FileErrorCode writeBlock(uint16_t count, const void* from);

  int16_t handle_;
  uint8_t* buffer_ = nullptr;
  uint16_t bufferBytes_;
  uint16_t recordSize_;
  uint16_t capacity_ = 0;
  uint16_t count_ = 0;
  uint32_t position_;
};
