/*
 * Reads and writes single tagged records for the field definition code. A read looks at the header
 * first and takes the record only if the tag fits, then keeps its block until the next read or
 * destruction. The writers build the data in memory and pass it on in one call.
 */
#include "engine/report/field_record.h"

#include <cstring>

FieldRecord::~FieldRecord() { freeBlock(block_); }

// The earlier block is freed even when this read fails, so pointers from data() and views from
// text() do not outlive the next call.
bool FieldRecord::read(RecordStream* stream, uint16_t tag) {
  freeBlock(block_);
  length_ = 0;
  if (!stream) return false;
  uint16_t found = 0, length = 0;
  if (peekRecordHeader(stream, found, length) != kFileOk || found != tag) return false;
  BlockHandle block = kNullBlock;
  if (::readRecord(stream, found, length, block) != kFileOk) return false;
  // A record of length 0 comes without a block.
  block_ = block;
  length_ = block_ == kNullBlock ? 0 : length;
  return true;
}

const uint8_t* FieldRecord::data() const {
  return static_cast<const uint8_t*>(blockData(block_));
}

uint16_t FieldRecord::word(size_t offset) const {
  // With a length of 3, offset 1 is the last that holds a full word.
  if (offset + 2 > length_) return 0;
  const uint8_t* bytes = data();
  return static_cast<uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

std::string_view FieldRecord::text() const {
  if (length_ == 0) return {};
  const char* chars = reinterpret_cast<const char*>(data());
  const void* end = std::memchr(chars, 0, length_);
  size_t size = end ? static_cast<size_t>(static_cast<const char*>(end) - chars) : length_;
  return std::string_view(chars, size);
}

uint16_t peekRecordTag(RecordStream* stream) {
  uint16_t tag = 0, length = 0;
  if (!stream || peekRecordHeader(stream, tag, length) != kFileOk) return 0;
  return tag;
}

bool writeWordRecord(RecordStream* stream, uint16_t tag, std::initializer_list<uint16_t> words) {
  uint8_t bytes[32];
  size_t n = 0;
  for (uint16_t w : words) {
    // The buffer holds 16 words; a seventeenth fails the call before anything is written.
    if (n + 2 > sizeof bytes) return false;
    bytes[n++] = static_cast<uint8_t>(w & 0xFF);
    bytes[n++] = static_cast<uint8_t>(w >> 8);
  }
  return ::writeRecord(stream, tag, static_cast<uint16_t>(n), bytes) == kFileOk;
}

bool writeTextRecord(RecordStream* stream, uint16_t tag, const char* text) {
  const char* value = text ? text : "";
  size_t length = std::strlen(value) + 1;
  if (length > kMaxRecordLength) return false;
  return ::writeRecord(stream, tag, static_cast<uint16_t>(length), value) == kFileOk;
}
