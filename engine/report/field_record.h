#pragma once
// One record of a field definition, read whole from a record stream. Every
// read of a word or text inside it is bounded by the record's own length, so
// a short or damaged record never drives a copy past its data: a word beyond
// the end reads as 0, a text ends at its terminator or at the record's end.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "engine/foundation/record_stream.h"

class FieldRecord {
 public:
  FieldRecord() = default;
  ~FieldRecord();
  FieldRecord(const FieldRecord&) = delete;
  FieldRecord& operator=(const FieldRecord&) = delete;

  // Reads the next record when it has the tag; otherwise (another tag, end of
  // data, a stream error, no memory) the stream is left where it was and the
  // result is false.
  bool read(RecordStream* stream, uint16_t tag);

  uint16_t length() const { return length_; }
  const uint8_t* data() const;
  // The little-endian word at the offset; 0 when it lies beyond the record.
  uint16_t word(size_t offset) const;
  int16_t signedWord(size_t offset) const { return static_cast<int16_t>(word(offset)); }
  // The bytes up to the first zero byte, or all of them when there is none.
  std::string_view text() const;

 private:
  BlockHandle block_ = kNullBlock;
  uint16_t length_ = 0;
};

// The tag of the next record, 0 when there is none.
uint16_t peekRecordTag(RecordStream* stream);
// Writes a record of 16-bit little-endian words; true on success.
bool writeWordRecord(RecordStream* stream, uint16_t tag, std::initializer_list<uint16_t> words);
// Writes a record holding the text and its terminator (just the terminator
// for a null text); true on success.
bool writeTextRecord(RecordStream* stream, uint16_t tag, const char* text);
