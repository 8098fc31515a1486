#include "engine/foundation/compressed_records.h"

#include <cstring>

#include "engine/foundation/file_layer.h"
#include "platform/dcl/dcl.h"
#include "platform/kernel/memory.h"

namespace {

// A chunk before compression, and a compressed chunk (the record limit).
constexpr uint16_t kChunkSize = kMaxRecordLength;
constexpr uint16_t kDictionarySize = 4096;

// The two buffers of one copy, freed when the copy ends.
class CopyBuffers {
 public:
  CopyBuffers()
      : input_(static_cast<uint8_t*>(plat::heapAlloc(kChunkSize))),
        output_(static_cast<uint8_t*>(plat::heapAlloc(kChunkSize))) {}
  ~CopyBuffers() {
    if (input_) plat::heapFree(input_);
    if (output_) plat::heapFree(output_);
  }
  CopyBuffers(const CopyBuffers&) = delete;
  CopyBuffers& operator=(const CopyBuffers&) = delete;

  bool valid() const { return input_ && output_; }
  uint8_t* input() const { return input_; }
  uint8_t* output() const { return output_; }

 private:
  uint8_t* input_;
  uint8_t* output_;
};

// What the kit's callbacks work on: the bytes handed out from the input and
// the bytes taken into the output, which accepts no more than one record.
struct Transfer {
  const uint8_t* input;
  uint32_t inputLeft;
  uint8_t* output;
  uint32_t outputUsed;
};

uint32_t readFromInput(uint8_t* buffer, uint32_t size, void* user) {
  auto* t = static_cast<Transfer*>(user);
  uint32_t n = size < t->inputLeft ? size : t->inputLeft;
  std::memcpy(buffer, t->input, n);
  t->input += n;
  t->inputLeft -= n;
  return n;
}

bool writeToOutput(const uint8_t* buffer, uint32_t size, void* user) {
  auto* t = static_cast<Transfer*>(user);
  if (size > kChunkSize - t->outputUsed) return false;
  std::memcpy(t->output + t->outputUsed, buffer, size);
  t->outputUsed += size;
  return true;
}

// Compresses `size` input bytes; kDclWriteRefused when they do not fit one
// record.
int compressPiece(const uint8_t* input, uint32_t size, uint8_t* output, uint32_t& compressed) {
  Transfer t{input, size, output, 0};
  int status = plat::dclImplode(&readFromInput, &writeToOutput, nullptr, &t, plat::kDclBinary, kDictionarySize);
  compressed = t.outputUsed;
  return status;
}

// Writes one chunk as one record, or, when its compressed form would pass the
// record limit (data that does not compress), as several records of smaller
// pieces. The reader appends whatever each record expands to, so the file
// reads back the same.
bool writeChunk(RecordStream* stream, uint16_t tag, const CopyBuffers& buffers, uint32_t chunkSize) {
  uint32_t done = 0;
  while (done < chunkSize) {
    uint32_t piece = chunkSize - done;
    uint32_t compressed = 0;
    int status;
    while ((status = compressPiece(buffers.input() + done, piece, buffers.output(), compressed)) ==
               plat::kDclWriteRefused &&
           piece > 1) {
      piece /= 2;
    }
    if (status != plat::kDclOk) return false;
    if (stream->writeRecord(tag, static_cast<uint16_t>(compressed), buffers.output()) != kFileOk) return false;
    done += piece;
  }
  return true;
}

enum class NextRecord { Read, End, Failed };

// The next record of the tag into the buffer. End when the stream ends or
// the next record is of another tag (or empty) or, in a memory stream, at
// the zero padding after its records; Failed when a record cannot be read
// (cut short, corrupt header, no memory), which must never pass for the end
// of the copy.
NextRecord nextRecordInto(RecordStream* stream, uint16_t tag, void* buffer, uint16_t bufferSize,
                          uint16_t& length) {
  length = 0;
  uint16_t found = 0, recordLength = 0;
  FileErrorCode result = stream->peekRecordHeader(found, recordLength);
  if (result == kFileEndOfFile) return NextRecord::End;
  // A memory stream's block is padded with zeros after its last record.
  if (result == kFileInvalidTlvRecord && stream->atZeroPadding()) return NextRecord::End;
  if (result != kFileOk) return NextRecord::Failed;
  if (found != tag) return NextRecord::End;
  if (recordLength == 0) {
    stream->skipRecord();
    return NextRecord::End;
  }
  if (recordLength > bufferSize) return NextRecord::Failed;
  BlockHandle block = kNullBlock;
  if (stream->readRecord(found, recordLength, block) != kFileOk) return NextRecord::Failed;
  std::memcpy(buffer, blockData(block), recordLength);
  freeBlock(block);
  length = recordLength;
  return NextRecord::Read;
}

}  // namespace

int16_t writeFileAsCompressedRecords(RecordStream* stream, uint16_t tag, int16_t fileHandle) {
  CopyBuffers buffers;
  if (!buffers.valid()) return 0;
  for (;;) {
    uint16_t got = 0;
    FileErrorCode result = readFileBytes(fileHandle, kChunkSize, &got, buffers.input());
    if (result != kFileOk && result != kFileEndOfFile) return 0;
    if (got == 0) return 1;
    if (!writeChunk(stream, tag, buffers, got)) return 0;
    if (result == kFileEndOfFile) return 1;
  }
}

int16_t readCompressedRecordsToFile(RecordStream* stream, uint16_t tag, int16_t fileHandle) {
  CopyBuffers buffers;
  if (!buffers.valid()) return 0;
  for (;;) {
    uint16_t length = 0;
    NextRecord next = nextRecordInto(stream, tag, buffers.input(), kChunkSize, length);
    if (next == NextRecord::End) return 1;
    if (next == NextRecord::Failed) return 0;
    Transfer t{buffers.input(), length, buffers.output(), 0};
    if (plat::dclExplode(&readFromInput, &writeToOutput, &t) != plat::kDclOk) return 0;
    uint16_t written = 0;
    if (t.outputUsed && writeFileBytes(fileHandle, static_cast<uint16_t>(t.outputUsed), &written,
                                       buffers.output()) != kFileOk) {
      return 0;
    }
  }
}

int16_t readRecordIntoBuffer(RecordStream* stream, uint16_t tag, void* buffer, uint16_t bufferSize,
                             uint16_t& length) {
  uint16_t found = 0, recordLength = 0;
  length = 0;
  if (stream->peekRecordHeader(found, recordLength) != kFileOk || found != tag) return 0;
  if (recordLength > bufferSize) return 0;
  return nextRecordInto(stream, tag, buffer, bufferSize, length) == NextRecord::Read ? 1 : 0;
}
