/*
 * Collects record copies in buffer_ and writes them as one block when the next record finds it
 * full, or on flush, release or destruction.
 */
#include "engine/run/record_file_writer.h"

#include <cstring>

RecordFileWriter::RecordFileWriter(int16_t handle, uint16_t recordSize, uint16_t wantedCapacity, uint32_t position)
    : RecordFileBuffer(handle, recordSize, wantedCapacity, position, kBufferBytes) {}

// The flush belongs here because the base destructor, which runs afterwards, frees the buffer
// without writing.
RecordFileWriter::~RecordFileWriter() { flush(); }

FileErrorCode RecordFileWriter::writeOne(const void* source) {
  if (recordSize_ == 0) return kFileOk;
  if (capacity_ == 0) return writeBlock(1, source);
  if (count_ == capacity_) {
    FileErrorCode code = flush();
    if (code != kFileOk) return code;
  }
  std::memcpy(buffer_ + static_cast<size_t>(count_) * recordSize_, source, recordSize_);
  ++count_;
  return kFileOk;
}

FileErrorCode RecordFileWriter::flush() {
  if (count_ == 0) return kFileOk;
  if (buffer_ == nullptr) return kFileDiskFull;
  FileErrorCode code = writeBlock(count_, buffer_);
  if (code == kFileOk) count_ = 0;
  return code;
}

FileErrorCode RecordFileWriter::release() {
  FileErrorCode code = flush();
  // A failed flush keeps the buffer, so the caller can call release again.
  if (code != kFileOk) return code;
  return RecordFileBuffer::release();
}
