/*
 * Stores tagged records, each a four-byte header of little-endian tag and length followed by the
 * data, in a file, an OLE stream or a memory block. FileRecordStream builds the record operations
 * on seek, readBytes and writeBytes, and OleRecordStream supplies its own versions of those three,
 * so both share one record logic. MemoryRecordStream works directly on a block it reaches through
 * the caller's handle variable. A read that fails puts the position back at the record's header,
 * so the caller can go on from there. The create and open functions set the caller's stream only
 * on success, and closeRecordStream both closes and deletes it.
 */
#include "engine/foundation/record_stream.h"

#include <cstring>
#include <new>

#include "engine/foundation/compound_file.h"
#include "engine/foundation/file_layer.h"
#include "platform/kernel/memory.h"

namespace {

// Two bytes of tag and two of length; the stored length counts the data only, not these four
// bytes.
constexpr uint16_t kHeaderSize = 4;
// A memory stream keeps this much zeroed room after the record it grew for.
constexpr uint32_t kMemoryGrowthRoom = 256;
// Holds a first record of up to 252 data bytes beside its header before writeRecord has to grow
// the block.
constexpr uint32_t kInitialMemoryBlock = 256;

// Assembled byte by byte, so the address needs no alignment and the host's byte order does not
// matter: bytes 0x15, 0x10 give 0x1015.
uint16_t readLe16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

void writeLe16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v & 0xFF);
  p[1] = static_cast<uint8_t>(v >> 8);
}

// Tag 0 is refused because zeroed room would otherwise read as an endless run of empty records.
bool validHeader(uint16_t tag, uint16_t length) { return tag != 0 && length <= kMaxRecordLength; }

}  // namespace

// ---- RecordStream: what every medium shares, and the refusals of the
// abstract stream.

FileErrorCode RecordStream::readRecord(uint16_t&, uint16_t&, BlockHandle&) { return kFileDosError; }
FileErrorCode RecordStream::readRecordInPlace(uint16_t&, uint16_t&, const uint8_t*&) { return kFileDosError; }
FileErrorCode RecordStream::writeRecord(uint16_t, uint16_t, const void*) { return kFileDosError; }
FileErrorCode RecordStream::peekRecordHeader(uint16_t&, uint16_t&) { return kFileDosError; }
FileErrorCode RecordStream::skipRecord() { return kFileDosError; }
FileErrorCode RecordStream::seek(int16_t, int32_t, int32_t&) { return kFileDosError; }
// The count is cleared even on refusal, so a caller that looks at it never sees an old value.
FileErrorCode RecordStream::readBytes(uint16_t, uint16_t& countRead, void*) {
  countRead = 0;
  return kFileDosError;
}
FileErrorCode RecordStream::writeBytes(uint16_t, uint16_t& countWritten, const void*) {
  countWritten = 0;
  return kFileDosError;
}

// A null block is refused even for length 0, unlike writeRecord, which needs no data then. The
// length may be smaller than the block, and only that many bytes are written.
FileErrorCode RecordStream::writeRecordBlock(uint16_t tag, uint16_t length, BlockHandle block) {
  if (block == kNullBlock) return kFileNotEnoughMemory;
  if (length > blockLength(block)) return kFileInvalidTlvRecord;
  return writeRecord(tag, length, blockData(block));
}

// Searches forward from the current position and stops in front of the match, so the caller still
// has to read or skip it; calling again without doing so finds the same record. When the tag is
// absent, the result is the error that ended the search, and the records passed over stay behind
// the position.
FileErrorCode RecordStream::findRecord(uint16_t tag) {
  for (;;) {
    uint16_t found = 0, length = 0;
    FileErrorCode result = peekRecordHeader(found, length);
    if (result != kFileOk) return result;
    if (found == tag) return kFileOk;
    result = skipRecord();
    if (result != kFileOk) return result;
  }
}

// ---- FileRecordStream: records over a byte stream.

FileErrorCode FileRecordStream::close() { return closeFile(fileHandle_); }

FileErrorCode FileRecordStream::seek(int16_t origin, int32_t offset, int32_t& position) {
  return seekFile(fileHandle_, origin, offset, &position);
}

FileErrorCode FileRecordStream::readBytes(uint16_t count, uint16_t& countRead, void* buffer) {
  return readFileBytes(fileHandle_, count, &countRead, buffer);
}

FileErrorCode FileRecordStream::writeBytes(uint16_t count, uint16_t& countWritten, const void* buffer) {
  return writeFileBytes(fileHandle_, count, &countWritten, buffer);
}

// There is no memory holding the file's data to point into; callers use readRecord to get a copy.
FileErrorCode FileRecordStream::readRecordInPlace(uint16_t&, uint16_t&, const uint8_t*&) {
  return kFileInvalidHandle;
}

// Moves past the header even when it turns out invalid; the callers restore the position. The
// outputs change only for a valid header.
FileErrorCode FileRecordStream::readHeader(uint16_t& tag, uint16_t& length) {
  uint8_t header[kHeaderSize];
  uint16_t got = 0;
  FileErrorCode result = readBytes(kHeaderSize, got, header);
  if (result != kFileOk) return result;
  uint16_t t = readLe16(header), n = readLe16(header + 2);
  if (!validHeader(t, n)) return kFileInvalidTlvRecord;
  tag = t;
  length = n;
  return kFileOk;
}

// Hands back the result it was given, ignoring the seek's own, so that the first error is the one
// the caller sees.
FileErrorCode FileRecordStream::restorePosition(int32_t position, FileErrorCode result) {
  int32_t ignored = 0;
  seek(kSeekStart, position, ignored);
  return result;
}

FileErrorCode FileRecordStream::peekRecordHeader(uint16_t& tag, uint16_t& length) {
  int32_t start = 0;
  // A seek by 0 from the current place moves nothing and just reports the position.
  FileErrorCode result = seek(kSeekCurrent, 0, start);
  if (result != kFileOk) return result;
  // A failed peek also leaves the position where it was, so that the caller
  // can go on from a known place.
  return restorePosition(start, readHeader(tag, length));
}

// On success with data, the caller gets a new block and must free it. The outputs are set only
// once everything has been read.
FileErrorCode FileRecordStream::readRecord(uint16_t& tag, uint16_t& length, BlockHandle& block) {
  int32_t start = 0;
  FileErrorCode result = seek(kSeekCurrent, 0, start);
  if (result != kFileOk) return result;
  uint16_t t = 0, n = 0;
  result = readHeader(t, n);
  if (result != kFileOk) return restorePosition(start, result);
  // An empty record makes no block and leaves the caller's handle as it was, so the caller should
  // set it to kNullBlock beforehand or check the length first.
  if (n == 0) {
    tag = t;
    length = 0;
    return kFileOk;
  }
  BlockHandle data = kNullBlock;
  if (!allocBlock(data, n)) return restorePosition(start, kFileNotEnoughMemory);
  uint16_t got = 0;
  result = readBytes(n, got, blockData(data));
  if (result != kFileOk) {
    freeBlock(data);
    // The header promised n bytes, so an end inside the data means a broken record. Passing
    // kFileEndOfFile on would look like the ordinary end after the last record.
    return restorePosition(start, result == kFileEndOfFile ? kFileInvalidTlvRecord : result);
  }
  tag = t;
  length = n;
  block = data;
  return kFileOk;
}

// Unlike the reads, a failure here does not restore the position, and the header may already have
// been written by then.
FileErrorCode FileRecordStream::writeRecord(uint16_t tag, uint16_t length, const void* data) {
  // A record no reader would accept is never written.
  if (!validHeader(tag, length)) return kFileInvalidTlvRecord;
  uint8_t header[kHeaderSize];
  writeLe16(header, tag);
  writeLe16(header + 2, length);
  uint16_t written = 0;
  FileErrorCode result = writeBytes(kHeaderSize, written, header);
  // With length 0 the data pointer is not touched and may be null.
  if (result != kFileOk || length == 0) return result;
  return writeBytes(length, written, data);
}

FileErrorCode FileRecordStream::skipRecord() {
  uint16_t tag = 0, length = 0;
  FileErrorCode result = peekRecordHeader(tag, length);
  if (result != kFileOk) return result;
  int32_t position = 0;
  // The peek went back to the header, so the move has to cross that as well: a record with 10 data
  // bytes moves the position by 14. The data itself is not read or checked.
  return seek(kSeekCurrent, static_cast<int32_t>(length) + kHeaderSize, position);
}

// ---- OleRecordStream: records over an OLE stream.

OleRecordStream::OleRecordStream(plat::ole::Stream* stream) : FileRecordStream(0), stream_(stream) {
  // This reference keeps the OLE stream alive independently of whoever passed it in; close gives
  // it back.
  if (stream_) stream_->addRef();
}

FileErrorCode OleRecordStream::close() {
  if (stream_) stream_->release();
  // Clearing the pointer keeps a second close from releasing twice and makes later calls answer
  // kFileInvalidHandle.
  stream_ = nullptr;
  return kFileOk;
}

FileErrorCode OleRecordStream::seek(int16_t origin, int32_t offset, int32_t& position) {
  if (!stream_) return kFileInvalidHandle;
  uint64_t moved = 0;
  // The origin goes through unchanged, so the kSeek constants have to agree with the OLE seek
  // origins.
  plat::ole::HResult result = stream_->seek(offset, static_cast<uint32_t>(origin), &moved);
  if (plat::ole::failed(result)) return fileErrorFromHResult(result);
  position = static_cast<int32_t>(static_cast<uint32_t>(moved));
  return kFileOk;
}

FileErrorCode OleRecordStream::readBytes(uint16_t count, uint16_t& countRead, void* buffer) {
  countRead = 0;
  if (!stream_) return kFileInvalidHandle;
  uint32_t got = 0;
  plat::ole::HResult result = stream_->read(buffer, count, &got);
  if (plat::ole::failed(result)) return fileErrorFromHResult(result);
  countRead = static_cast<uint16_t>(got);
  // An OLE read may succeed with fewer bytes than asked for. That becomes kFileEndOfFile here,
  // while countRead still tells how many arrived.
  return got < count ? kFileEndOfFile : kFileOk;
}

FileErrorCode OleRecordStream::writeBytes(uint16_t count, uint16_t& countWritten, const void* buffer) {
  countWritten = 0;
  if (!stream_) return kFileInvalidHandle;
  uint32_t written = 0;
  plat::ole::HResult result = stream_->write(buffer, count, &written);
  if (plat::ole::failed(result)) return fileErrorFromHResult(result);
  countWritten = static_cast<uint16_t>(written);
  // A write that succeeds but falls short is reported as a full disk, so that callers need not
  // compare counts.
  return written < count ? kFileDiskFull : kFileOk;
}

// ---- MemoryRecordStream: records in a sized block.

MemoryRecordStream::MemoryRecordStream(BlockHandle* handleVariable)
    : handle_(handleVariable), data_(static_cast<uint8_t*>(blockData(*handleVariable))), position_(0) {}

// After closeRecordStream this is a second close, which is harmless because close only clears a
// pointer.
MemoryRecordStream::~MemoryRecordStream() { close(); }

// A stream over no block is an empty one, not a closed one: it is at its
// end, as a stream that has read its last record is.
bool MemoryRecordStream::isEmptyBlock() const { return !data_ && *handle_ == kNullBlock; }

// Tells unused room from a damaged record: peekRecordHeader answers kFileInvalidTlvRecord for
// both, since the padding reads as tag 0. Also true exactly at the block's end, where nothing is
// left to test.
bool MemoryRecordStream::atZeroPadding() const {
  if (isEmptyBlock()) return true;
  if (!data_) return false;
  uint32_t size = blockLength(*handle_);
  for (uint32_t p = position_; p < size; ++p) {
    if (data_[p] != 0) return false;
  }
  return true;
}

// The block is not freed: it stays with the owner of the handle variable, who can go on using the
// records.
FileErrorCode MemoryRecordStream::close() {
  data_ = nullptr;
  return kFileOk;
}

FileErrorCode MemoryRecordStream::peekRecordHeader(uint16_t& tag, uint16_t& length) {
  if (isEmptyBlock()) return kFileEndOfFile;
  if (!data_) return kFileInvalidHandle;
  uint32_t size = blockLength(*handle_);
  uint32_t p = position_;
  if (p >= size) return kFileEndOfFile;
  // One to three bytes are left, too few for a header, which counts as damage and not as the end.
  if (size < p + kHeaderSize) return kFileInvalidTlvRecord;
  uint16_t t = readLe16(data_ + p), n = readLe16(data_ + p + 2);
  // The whole record must lie inside the block: in one of 256 bytes, a header at 250 may announce
  // 2 data bytes but not 3. The sum is made in 32 bits, so a large length cannot wrap around.
  // skipRecord and both reads rely on this check.
  if (!validHeader(t, n) || size < p + kHeaderSize + n) return kFileInvalidTlvRecord;
  tag = t;
  length = n;
  return kFileOk;
}

FileErrorCode MemoryRecordStream::skipRecord() {
  uint16_t tag = 0, length = 0;
  FileErrorCode result = peekRecordHeader(tag, length);
  if (result != kFileOk) return result;
  position_ = static_cast<uint16_t>(position_ + length + kHeaderSize);
  return kFileOk;
}

// The pointer leads into the block itself, so it holds only until the block is freed or a
// writeRecord grows it, which may move it.
FileErrorCode MemoryRecordStream::readRecordInPlace(uint16_t& tag, uint16_t& length, const uint8_t*& data) {
  uint16_t t = 0, n = 0;
  FileErrorCode result = peekRecordHeader(t, n);
  if (result != kFileOk) return result;
  tag = t;
  length = n;
  // Taken before skipRecord, which moves position_ on to the next record.
  data = data_ + position_ + kHeaderSize;
  return skipRecord();
}

FileErrorCode MemoryRecordStream::readRecord(uint16_t& tag, uint16_t& length, BlockHandle& block) {
  uint16_t start = position_;
  uint16_t t = 0, n = 0;
  const uint8_t* source = nullptr;
  FileErrorCode result = readRecordInPlace(t, n, source);
  if (result != kFileOk) return result;
  if (n != 0) {
    BlockHandle copy = kNullBlock;
    if (!allocBlock(copy, n)) {
      // readRecordInPlace has already moved past the record; going back lets the caller try again.
      position_ = start;
      return kFileNotEnoughMemory;
    }
    std::memcpy(blockData(copy), source, n);
    block = copy;
  }
  tag = t;
  length = n;
  return kFileOk;
}

// Writes at the current position over whatever is there, growing the block when the record does
// not fit. A stream opened over no block has no data pointer and refuses to write.
FileErrorCode MemoryRecordStream::writeRecord(uint16_t tag, uint16_t length, const void* data) {
  if (!data_) return kFileInvalidHandle;
  if (!validHeader(tag, length)) return kFileInvalidTlvRecord;
  uint32_t p = position_;
  uint32_t needed = p + kHeaderSize + length;
  if (blockLength(*handle_) < needed) {
    // At position 200 with 100 data bytes, 304 bytes are needed; a 256-byte block grows to 560, so
    // that the next small records fit without another reallocation.
    uint32_t grown = p + length + kHeaderSize + kMemoryGrowthRoom;
    if (grown > kMaxBlockLength) return kFileNotEnoughMemory;
    // Reallocation works on a copy, so the owner's variable changes only when growing has
    // succeeded.
    BlockHandle handle = *handle_;
    if (!reallocBlock(handle, grown)) return kFileNotEnoughMemory;
    *handle_ = handle;
    // The block may have moved, so the old pointer must not be used after this.
    data_ = static_cast<uint8_t*>(blockData(handle));
  }
  writeLe16(data_ + p, tag);
  writeLe16(data_ + p + 2, length);
  if (length) std::memcpy(data_ + p + kHeaderSize, data, length);
  position_ = static_cast<uint16_t>(needed);
  return kFileOk;
}

// A memory stream is used by whole records only; seeking and plain byte access are refused.
FileErrorCode MemoryRecordStream::seek(int16_t, int32_t, int32_t&) { return kFileInvalidHandle; }

FileErrorCode MemoryRecordStream::readBytes(uint16_t, uint16_t& countRead, void*) {
  countRead = 0;
  return kFileInvalidHandle;
}

FileErrorCode MemoryRecordStream::writeBytes(uint16_t, uint16_t& countWritten, const void*) {
  countWritten = 0;
  return kFileInvalidHandle;
}

// ---- Making streams.

namespace {

// Takes over the opened handle: either the new stream holds it, or it is closed here so that it
// does not stay open with no owner.
FileErrorCode wrapFile(FileErrorCode opened, int16_t handle, RecordStream*& stream) {
  if (opened != kFileOk) return opened;
  RecordStream* made = plat::allocationAllowed() ? new (std::nothrow) FileRecordStream(handle) : nullptr;
  if (!made) {
    closeFile(handle);
    return kFileNotEnoughMemory;
  }
  stream = made;
  return kFileOk;
}

}  // namespace

FileErrorCode createFileRecordStream(const char* fileName, uint16_t access, uint16_t share, RecordStream*& stream) {
  int16_t handle = -1;
  FileErrorCode result = createFile(fileName, access, share, &handle);
  return wrapFile(result, handle, stream);
}

FileErrorCode openFileRecordStream(const char* fileName, uint16_t access, uint16_t share, RecordStream*& stream) {
  int16_t handle = -1;
  FileErrorCode result = openFile(fileName, access, share, &handle);
  return wrapFile(result, handle, stream);
}

namespace {


// The record stream takes its own reference; the one the storage gave is
// released either way.
FileErrorCode wrapOleStream(plat::ole::Stream* oleStream, RecordStream*& stream) {
  RecordStream* made = new (std::nothrow) OleRecordStream(oleStream);
  // Must follow the constructor, whose addRef then keeps the stream alive. If no object was made,
  // this gives up the only reference held here.
  oleStream->release();
  if (!made) return kFileNotEnoughMemory;
  stream = made;
  return kFileOk;
}

}  // namespace

FileErrorCode createContentsStream(plat::ole::Storage* storage, RecordStream*& stream) {
  if (!storage) return kFileInvalidHandle;
  plat::ole::Stream* oleStream = nullptr;
  plat::ole::HResult result = storage->createStream(kContentsStreamName, kContentsCreateMode, &oleStream);
  if (plat::ole::failed(result)) return fileErrorFromHResult(result);
  FileErrorCode made = wrapOleStream(oleStream, stream);
  // A "CONTENTS" without a record stream to fill it would be left empty.
  if (made != kFileOk) storage->destroyElement(kContentsStreamName);
  return made;
}

// Unlike createContentsStream, a failure removes nothing from the storage, as the stream was there
// before.
FileErrorCode openContentsStream(plat::ole::Storage* storage, RecordStream*& stream) {
  if (!storage) return kFileInvalidHandle;
  plat::ole::Stream* oleStream = nullptr;
  plat::ole::HResult result = storage->openStream(kContentsStreamName, kContentsOpenMode, &oleStream);
  if (plat::ole::failed(result)) return fileErrorFromHResult(result);
  return wrapOleStream(oleStream, stream);
}

// The stream keeps the address of `block`, not its value, and updates it when the block grows. The
// caller's variable must therefore stay in place for as long as the stream lives.
FileErrorCode createMemoryRecordStream(BlockHandle& block, RecordStream*& stream) {
  BlockHandle made = kNullBlock;
  if (!allocBlock(made, kInitialMemoryBlock)) return kFileNotEnoughMemory;
  // Set before the stream is made, because the constructor reads the block's data through this
  // variable.
  block = made;
  RecordStream* s = plat::allocationAllowed() ? new (std::nothrow) MemoryRecordStream(&block) : nullptr;
  if (!s) {
    freeBlock(block);
    return kFileNotEnoughMemory;
  }
  stream = s;
  return kFileOk;
}

// The block stays the caller's, even on failure, and the variable must outlive the stream here
// too. A null block is accepted and reads as a stream at its end.
FileErrorCode openMemoryRecordStream(BlockHandle& block, RecordStream*& stream) {
  RecordStream* s = plat::allocationAllowed() ? new (std::nothrow) MemoryRecordStream(&block) : nullptr;
  if (!s) return kFileNotEnoughMemory;
  stream = s;
  return kFileOk;
}

// ---- Wrappers.

FileErrorCode closeRecordStream(RecordStream* stream) {
  if (!stream) return kFileInvalidHandle;
  // The stream is deleted even when closing fails, so the caller must drop its pointer whatever
  // the result.
  FileErrorCode result = stream->close();
  delete stream;
  return result;
}

FileErrorCode readRecord(RecordStream* stream, uint16_t& tag, uint16_t& length, BlockHandle& block) {
  return stream->readRecord(tag, length, block);
}

FileErrorCode readRecordInPlace(RecordStream* stream, uint16_t& tag, uint16_t& length, const uint8_t*& data) {
  return stream->readRecordInPlace(tag, length, data);
}

FileErrorCode writeRecordBlock(RecordStream* stream, uint16_t tag, uint16_t length, BlockHandle block) {
  return stream->writeRecordBlock(tag, length, block);
}

FileErrorCode writeRecord(RecordStream* stream, uint16_t tag, uint16_t length, const void* data) {
  return stream->writeRecord(tag, length, data);
}

FileErrorCode peekRecordHeader(RecordStream* stream, uint16_t& tag, uint16_t& length) {
  return stream->peekRecordHeader(tag, length);
}

// Returns 1 only when a record of this tag with at least `size` bytes was read. A longer one is
// cut and consumed whole: 20 bytes into a 12-byte buffer give the first 12. With another tag or
// too short a record, the stream stays in front of it.
int16_t readRecordInto(RecordStream* stream, uint16_t tag, void* buffer, uint16_t size) {
  uint16_t found = 0, length = 0;
  if (stream->peekRecordHeader(found, length) != kFileOk || found != tag) return 0;
  if (length == 0) {
    // An empty record is passed over only when the caller expected no data; the answer is 0 even
    // then.
    if (size == 0) stream->skipRecord();
    return 0;
  }
  if (length < size) return 0;
  BlockHandle block = kNullBlock;
  if (stream->readRecord(found, length, block) != kFileOk) return 0;
  if (size) std::memcpy(buffer, blockData(block), size);
  freeBlock(block);
  return 1;
}

// On entry `length` is the buffer's capacity; on return it is the record's full length, which may
// be larger: with room for 32 bytes, a 50-byte record copies 32 and reports 50. With another tag
// or a failed read it stays unchanged.
int16_t readRecordIntoBounded(RecordStream* stream, uint16_t tag, void* buffer, uint16_t& length) {
  uint16_t found = 0, recordLength = 0;
  if (stream->peekRecordHeader(found, recordLength) != kFileOk || found != tag) return 0;
  if (recordLength == 0) {
    // An empty record is consumed although the answer is 0; the length of 0 distinguishes it from
    // a missing one if the caller passed a capacity above 0.
    stream->skipRecord();
    length = 0;
    return 0;
  }
  BlockHandle block = kNullBlock;
  if (stream->readRecord(found, recordLength, block) != kFileOk) return 0;
  uint16_t copied = recordLength < length ? recordLength : length;
  if (copied) std::memcpy(buffer, blockData(block), copied);
  freeBlock(block);
  length = recordLength;
  return 1;
}
