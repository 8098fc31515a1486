#pragma once
// Streams of tagged records: a 16-bit non-zero tag, a 16-bit length of at
// most 65520 and the data, little-endian, one record after the other with no
// padding. Everything the engine stores is such a sequence: report files
// (flat, or the "CONTENTS" stream of a compound file), the database section
// kept in memory, packed dictionaries and compressed copies of files.
//
// A stream reads and writes records over a file, an OLE stream or a sized
// block in memory. Every operation answers a FileErrorCode, 0 for success.
#include <cstdint>

#include "engine/foundation/file_error.h"
#include "engine/foundation/linked_object.h"
#include "engine/foundation/sized_block.h"
#include "platform/ole/storage.h"
#include "platform/ole/stream.h"

// The largest data length of one record.
constexpr uint16_t kMaxRecordLength = 65520;

// Seek origins.
constexpr int16_t kSeekStart = 0;
constexpr int16_t kSeekCurrent = 1;
constexpr int16_t kSeekEnd = 2;

class RecordStream : public LinkedObject {
 public:
  ~RecordStream() override = default;
  uint16_t isA() const override { return 5174; }

  virtual int16_t isFileBased() const { return 0; }
  virtual int16_t isMemoryBased() const { return 0; }
  // True when nothing but the zero bytes that follow the last record of a
  // memory block is left.
  virtual bool atZeroPadding() const { return false; }
  virtual FileErrorCode close() { return kFileOk; }
  // Reads the next record into a new block; a record of length 0 gives no
  // block (the caller's handle is left as it was).
  virtual FileErrorCode readRecord(uint16_t& tag, uint16_t& length, BlockHandle& block);
  // Points at the next record's data inside the medium and consumes it.
  virtual FileErrorCode readRecordInPlace(uint16_t& tag, uint16_t& length, const uint8_t*& data);
  FileErrorCode writeRecordBlock(uint16_t tag, uint16_t length, BlockHandle block);
  virtual FileErrorCode writeRecord(uint16_t tag, uint16_t length, const void* data);
  // Moves to the next record with the tag; 584 when the stream ends first.
  FileErrorCode findRecord(uint16_t tag);
  // The next record's header, without consuming the record.
  virtual FileErrorCode peekRecordHeader(uint16_t& tag, uint16_t& length);
  virtual FileErrorCode skipRecord();
  virtual FileErrorCode seek(int16_t origin, int32_t offset, int32_t& position);
  virtual FileErrorCode readBytes(uint16_t count, uint16_t& countRead, void* buffer);
  virtual FileErrorCode writeBytes(uint16_t count, uint16_t& countWritten, const void* buffer);
};

// Records over a byte stream: a DOS file here, an OLE stream in the derived
// OleRecordStream, which replaces the byte operations.
class FileRecordStream : public RecordStream {
 public:
  explicit FileRecordStream(int16_t fileHandle) : fileHandle_(fileHandle) {}
  uint16_t isA() const override { return 5173; }

  int16_t isFileBased() const override { return 1; }
  FileErrorCode close() override;
  FileErrorCode readRecord(uint16_t& tag, uint16_t& length, BlockHandle& block) override;
  FileErrorCode readRecordInPlace(uint16_t& tag, uint16_t& length, const uint8_t*& data) override;
  FileErrorCode writeRecord(uint16_t tag, uint16_t length, const void* data) override;
  FileErrorCode peekRecordHeader(uint16_t& tag, uint16_t& length) override;
  FileErrorCode skipRecord() override;
  FileErrorCode seek(int16_t origin, int32_t offset, int32_t& position) override;
  FileErrorCode readBytes(uint16_t count, uint16_t& countRead, void* buffer) override;
  FileErrorCode writeBytes(uint16_t count, uint16_t& countWritten, const void* buffer) override;

  int16_t fileHandle() const { return fileHandle_; }

 private:
  // Reads and checks a header at the current position, leaving the position
  // after it.
  FileErrorCode readHeader(uint16_t& tag, uint16_t& length);
  FileErrorCode restorePosition(int32_t position, FileErrorCode result);

  int16_t fileHandle_;
};

// Records in an OLE stream (the "CONTENTS" of a compound report file). The
// inherited file handle is unused (0); the stream holds one reference to the
// OLE stream, given up by close. Without an OLE stream every byte operation
// answers 583.
class OleRecordStream : public FileRecordStream {
 public:
  // Takes a reference of its own to the stream.
  explicit OleRecordStream(plat::ole::Stream* stream);
  uint16_t isA() const override { return 5171; }

  FileErrorCode close() override;
  FileErrorCode seek(int16_t origin, int32_t offset, int32_t& position) override;
  FileErrorCode readBytes(uint16_t count, uint16_t& countRead, void* buffer) override;
  FileErrorCode writeBytes(uint16_t count, uint16_t& countWritten, const void* buffer) override;

  plat::ole::Stream* oleStream() const { return stream_; }

 private:
  plat::ole::Stream* stream_;
};

// Records in a sized block. The block belongs to the caller, who keeps the
// handle variable alive while the stream lives: the stream updates it when
// the block grows. The block's length word is its allocated size; the bytes
// after the last record written are zero.
class MemoryRecordStream : public RecordStream {
 public:
  explicit MemoryRecordStream(BlockHandle* handleVariable);
  ~MemoryRecordStream() override;
  uint16_t isA() const override { return 5172; }

  int16_t isMemoryBased() const override { return 1; }
  bool atZeroPadding() const override;
  FileErrorCode close() override;
  FileErrorCode readRecord(uint16_t& tag, uint16_t& length, BlockHandle& block) override;
  FileErrorCode readRecordInPlace(uint16_t& tag, uint16_t& length, const uint8_t*& data) override;
  FileErrorCode writeRecord(uint16_t tag, uint16_t length, const void* data) override;
  FileErrorCode peekRecordHeader(uint16_t& tag, uint16_t& length) override;
  FileErrorCode skipRecord() override;
  FileErrorCode seek(int16_t origin, int32_t offset, int32_t& position) override;
  FileErrorCode readBytes(uint16_t count, uint16_t& countRead, void* buffer) override;
  FileErrorCode writeBytes(uint16_t count, uint16_t& countWritten, const void* buffer) override;

  uint16_t position() const { return position_; }

 private:
  bool isEmptyBlock() const;

  BlockHandle* handle_;
  uint8_t* data_;
  uint16_t position_;
};

// Making streams; on success the new stream goes to `stream`.
FileErrorCode createFileRecordStream(const char* fileName, uint16_t access, uint16_t share, RecordStream*& stream);
FileErrorCode openFileRecordStream(const char* fileName, uint16_t access, uint16_t share, RecordStream*& stream);
// The stream "CONTENTS" of a compound file, created (create, read-write,
// share exclusive) or opened for reading (share exclusive).
FileErrorCode createContentsStream(plat::ole::Storage* storage, RecordStream*& stream);
FileErrorCode openContentsStream(plat::ole::Storage* storage, RecordStream*& stream);
// A new block of 256 zero bytes and a stream writing into it.
FileErrorCode createMemoryRecordStream(BlockHandle& block, RecordStream*& stream);
// A stream reading the existing block from its start.
FileErrorCode openMemoryRecordStream(BlockHandle& block, RecordStream*& stream);

// The wrappers through which the rest of the engine uses streams.
FileErrorCode closeRecordStream(RecordStream* stream);
FileErrorCode readRecord(RecordStream* stream, uint16_t& tag, uint16_t& length, BlockHandle& block);
FileErrorCode readRecordInPlace(RecordStream* stream, uint16_t& tag, uint16_t& length, const uint8_t*& data);
FileErrorCode writeRecordBlock(RecordStream* stream, uint16_t tag, uint16_t length, BlockHandle block);
FileErrorCode writeRecord(RecordStream* stream, uint16_t tag, uint16_t length, const void* data);
FileErrorCode peekRecordHeader(RecordStream* stream, uint16_t& tag, uint16_t& length);
// 1 when the next record has the tag and at least `size` bytes of data: the
// record is read and its first `size` bytes copied. Otherwise 0 and the
// record stays current; a record of length 0 asked with size 0 is consumed.
int16_t readRecordInto(RecordStream* stream, uint16_t tag, void* buffer, uint16_t size);
// 1 when the next record has the tag: min(record length, length) bytes are
// copied and length becomes the record's full length. A record of length 0 is
// consumed and gives 0 with length 0.
int16_t readRecordIntoBounded(RecordStream* stream, uint16_t tag, void* buffer, uint16_t& length);
