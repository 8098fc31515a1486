#pragma once
// Writes fixed-size records one by one from a start position onward,
// gathering up to 65530 bytes of them into one write.
#include "engine/run/record_file_buffer.h"

class RecordFileWriter : public RecordFileBuffer {
 public:
  static constexpr uint16_t kBufferBytes = 65530;

  RecordFileWriter(int16_t handle, uint16_t recordSize, uint16_t wantedCapacity, uint32_t position);
  // Records still waiting are written here too, so that none is lost when a
  // caller forgets `release`; a caller that must know of a failed write
  // releases first and checks its code.
  ~RecordFileWriter() override;

  // Takes a copy of one record; a full buffer is flushed first, and when that
  // fails the record is not taken and the failure is answered.
  FileErrorCode writeOne(const void* source);
  // Writes the waiting records: 0, 586 when records wait without a buffer,
  // or the write's code (the records then stay waiting).
  FileErrorCode flush();
  // Flushes, then frees the buffer; the flush's code.
  FileErrorCode release() override;
};
