#pragma once
// The sample value that stands for a placed field while the report is laid
// out, so that the layout needs no data: a fixed value of the definition's
// value type, or a row of letters X as long as a text of the field may be.
#include <cstddef>
#include <cstdint>

class FieldDefinition;

// Room of a sample: the longest text (255 characters) and its terminator.
constexpr size_t kSampleValueSize = 256;

// The sample in the raw bytes of the definition's value type, written into
// `value` (kSampleValueSize bytes). False, with nothing written, for a null
// definition or a type that has no sample.
//
// A text sample is a string constant's own text, else n - 1 letters X with n
// the value size cut to 255; for the layout a formula text of 255 (or a
// summary of one) takes n = 16, any other text at most n = 40. Memos take n =
// 20 for the layout, else 255. A size of 0 gives an empty text.
bool makeSampleValue(const FieldDefinition* definition, bool forLayout, uint8_t* value);
