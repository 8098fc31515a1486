/*
 * Hands out records from a buffered block and reads the next block once next_ reaches count_.
 */
#include "engine/run/record_file_reader.h"

#include <cstring>

RecordFileReader::RecordFileReader(int16_t handle, uint16_t recordSize, uint16_t wantedCapacity, uint32_t position)
    : RecordFileBuffer(handle, recordSize, wantedCapacity, position, kBufferBytes) {}

FileErrorCode RecordFileReader::readOne(void* destination) {
  uint16_t got = 0;
  if (recordSize_ == 0) return kFileEndOfFile;
  if (capacity_ == 0) return readBlock(1, destination, &got);
  if (next_ >= count_) {
    // Both are cleared before the read, so after a failed one the next call tries the file again
    // and does not copy stale bytes.
    count_ = 0;
    next_ = 0;
    FileErrorCode code = readBlock(capacity_, buffer_, &got);
    if (code != kFileOk) return code;
    count_ = got;
  }
  std::memcpy(destination, buffer_ + static_cast<size_t>(next_) * recordSize_, recordSize_);
  ++next_;
  return kFileOk;
}

FileErrorCode RecordFileReader::release() {
  next_ = 0;
  return RecordFileBuffer::release();
}
