#pragma once
// The records that open a placed field in the report file: 0x1006 with the
// field's offset, width and format, and 0x1017 with its border when that is
// not the default border. The field's font, colour and definition records
// follow them (read by their owners). readPlacedFieldRecords and
// writePlacedFieldRecords are the two ends of one layout: keep them in step.
#include <cstdint>

#include "engine/foundation/field_format_record.h"
#include "engine/report/placed/field_border.h"

class RecordStream;

constexpr uint16_t kPlacedFieldFormatTag = 0x1006;
constexpr uint16_t kFieldBorderTag = 0x1017;

struct PlacedFieldRecords {
  int16_t offset = 0;
  int16_t width = 0;
  FieldFormatRecord format;
  FieldBorder border;
  bool borderRead = false;
};

// Reads 0x1006 (80 bytes, or 64 in the older form, converted) and, when the
// next record is 0x1017 of 22 bytes, the border; any other next record stays
// in the stream. Reports whose file version has a major number below 2 used
// a RoundingType of 0 for "as many as the decimals" and white for "no fill":
// both are read in today's meaning. 1 on success; 0 when the next record is
// not a 0x1006 of either length or cannot be read.
int16_t readPlacedFieldRecords(RecordStream* stream, uint16_t fileMajorVersion, PlacedFieldRecords& out);

// Writes 0x1006 in its current 80-byte form, then 0x1017 unless the border
// is the default one. 1 on success.
int16_t writePlacedFieldRecords(RecordStream* stream, const PlacedFieldRecords& records);
