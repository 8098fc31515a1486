/*
 * Converts the records that open a placed field to a PlacedFieldRecords and back. The reader looks
 * at each record header before taking the record, so one that does not match stays in the stream
 * for whoever reads next. The format record is required and the border is not. Older meanings are
 * converted right after reading, so callers handle one form.
 */
#include "engine/report/placed/placed_field_records.h"

#include <span>

#include "engine/foundation/record_stream.h"

namespace {

constexpr uint16_t kOlderFormatsBefore = 2;
constexpr uint32_t kOlderNoFill = 0x00FFFFFF;

// Keep in step with writePlacedFieldRecords.
bool readFormatRecord(RecordStream* stream, PlacedFieldRecords& out) {
  uint16_t tag = 0, length = 0;
  if (peekRecordHeader(stream, tag, length) != kFileOk || tag != kPlacedFieldFormatTag) return false;
  // The length comes from the file, so it is checked before it sets how much is read into the
  // fixed buffer.
  if (length != kPlacedFieldFormatSize && length != kOlderPlacedFieldFormatSize) return false;
  uint8_t body[kPlacedFieldFormatSize];
  if (!readRecordInto(stream, tag, body, length)) return false;
  return readPlacedFieldFormat(std::span<const uint8_t>(body, length), out.offset, out.width, out.format);
}

// The border is optional: anything but a 0x1017 of 22 bytes stays unread.
bool readBorderRecord(RecordStream* stream, FieldBorder& border) {
  uint16_t tag = 0, length = 0;
  if (peekRecordHeader(stream, tag, length) != kFileOk) return false;
  if (tag != kFieldBorderTag || length != kFieldBorderSize) return false;
  uint8_t body[kFieldBorderSize];
  if (!readRecordInto(stream, tag, body, kFieldBorderSize)) return false;
  return readFieldBorder(body, border);
}

}  // namespace

int16_t readPlacedFieldRecords(RecordStream* stream, uint16_t fileMajorVersion, PlacedFieldRecords& out) {
  out = PlacedFieldRecords{};
  if (!readFormatRecord(stream, out)) return 0;
  const bool older = fileMajorVersion < kOlderFormatsBefore;
  // In a file of major version 1, type 0 with 2 decimals becomes formatCodeOfKind(2); a type other
  // than 0 is kept.
  if (older && out.format.roundingType == 0) out.format.roundingType = formatCodeOfKind(out.format.decimalPlaces);
  out.borderRead = readBorderRecord(stream, out.border);
  // Tested only after a border was read, as the defaults set above are already in the current
  // meaning.
  if (out.borderRead && older && out.border.backgroundColor == kOlderNoFill) out.border.backgroundColor = kNoBackground;
  return 1;
}

// Keep in step with readFormatRecord and readBorderRecord.
int16_t writePlacedFieldRecords(RecordStream* stream, const PlacedFieldRecords& records) {
  uint8_t format[kPlacedFieldFormatSize];
  writePlacedFieldFormat(records.offset, records.width, records.format, format);
  if (writeRecord(stream, kPlacedFieldFormatTag, kPlacedFieldFormatSize, format) != kFileOk) return 0;
  // Success without a second record: the reader meets a different tag and leaves borderRead false.
  if (isDefaultBorder(records.border)) return 1;
  uint8_t border[kFieldBorderSize];
  writeFieldBorder(records.border, border);
  return writeRecord(stream, kFieldBorderTag, kFieldBorderSize, border) == kFileOk ? 1 : 0;
}
