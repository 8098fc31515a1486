#pragma once
// A whole file carried inside a record stream: the file is cut into chunks,
// each compressed on its own in the PKWARE Data Compression Library format
// (binary, 4096-byte dictionary), each compressed chunk one record of the
// caller's tag. No header or count is stored; each record expands on its own
// and the chunks are appended in order. The sequence ends at the first record
// of another tag or the end of the stream; an empty file gives no record.
#include <cstdint>

#include "engine/foundation/record_stream.h"

// 1 when the file, from its current position to its end, was written as
// records of the tag; 0 on failure (records written before it stay).
int16_t writeFileAsCompressedRecords(RecordStream* stream, uint16_t tag, int16_t fileHandle);
// 1 when every consecutive record of the tag from the stream's current one on
// was expanded and appended to the file at its current position; 0 when a
// record could not be read or expanded, or the file not written.
int16_t readCompressedRecordsToFile(RecordStream* stream, uint16_t tag, int16_t fileHandle);
// 1 when the next record has the tag and fits the buffer: its data is copied
// and its length given. Otherwise 0 with length 0, the record left current; a
// record of length 0 is consumed and gives 0.
int16_t readRecordIntoBuffer(RecordStream* stream, uint16_t tag, void* buffer, uint16_t bufferSize,
                             uint16_t& length);
