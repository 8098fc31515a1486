/*
 * Moves blocks of whole records between memory and the file, seeking to position_ before every
 * transfer so that the handle's own file pointer is never relied on. Derived classes fill or drain
 * buffer_ and keep count_ in step with it; a capacity_ of 0 sends them to one-record transfers.
 */
#include "engine/run/record_file_buffer.h"

#include "engine/foundation/file_layer.h"
#include "platform/kernel/memory.h"

RecordFileBuffer::RecordFileBuffer(int16_t handle, uint16_t recordSize, uint16_t wantedCapacity, uint32_t position,
                                   uint16_t bufferBytes)
    : handle_(handle), bufferBytes_(bufferBytes), recordSize_(recordSize), position_(position) {
  if (recordSize == 0) return;
  uint32_t capacity = wantedCapacity;
  // Records of 100 bytes under a 5120-byte limit give 51, and a wish for 10 stays 10; at 3000
  // bytes only 1 fits, so no buffer is made.
  if (capacity == 0 || capacity * recordSize > bufferBytes) capacity = bufferBytes / recordSize;
  if (capacity < 2) return;
  buffer_ = static_cast<uint8_t*>(plat::heapAlloc(capacity * recordSize));
  if (buffer_) capacity_ = static_cast<uint16_t>(capacity);
}

RecordFileBuffer::~RecordFileBuffer() { plat::heapFree(buffer_); }

FileErrorCode RecordFileBuffer::release() {
  plat::heapFree(buffer_);
  buffer_ = nullptr;
  capacity_ = 0;
  count_ = 0;
  return kFileOk;
}

FileErrorCode RecordFileBuffer::readBlock(uint16_t count, void* into, uint16_t* recordsRead) {
  *recordsRead = 0;
  FileErrorCode code = seekFile(handle_, 0, static_cast<int32_t>(position_), nullptr);
  if (code != kFileOk) return code;
  const uint32_t bytes = static_cast<uint32_t>(count) * recordSize_;
  uint16_t got = 0;
  code = readFileBytes(handle_, static_cast<uint16_t>(bytes), &got, into);
  if (code != kFileOk && code != kFileEndOfFile) return code;
  const uint16_t records = static_cast<uint16_t>(got / recordSize_);
  // A tail of 250 bytes with 100-byte records answers end of file and delivers none, not even the
  // 2 whole ones.
  if (records == 0 || got % recordSize_ != 0) return kFileEndOfFile;
  *recordsRead = records;
  position_ += bytes;
  return kFileOk;
}

FileErrorCode RecordFileBuffer::writeBlock(uint16_t count, const void* from) {
  FileErrorCode code = seekFile(handle_, 0, static_cast<int32_t>(position_), nullptr);
  if (code != kFileOk) return code;
  const uint32_t bytes = static_cast<uint32_t>(count) * recordSize_;
  uint16_t written = 0;
  code = writeFileBytes(handle_, static_cast<uint16_t>(bytes), &written, from);
  if (code == kFileOk && written == bytes) position_ += bytes;
  return code;
}
