#pragma once
// Reading a field definition back by the tag of its kind record: 0x1007,
// then 0x1008 / 0x102c database, 0x100d formula (as an operand), 0x1010
// summary, 0x1014 special or 0x1018 string constant.
#include <cstdint>

class FieldDefinition;
class FieldManager;
class RecordStream;
class ReportSection;

// The header 0x1007: 6 bytes, or 2 in the older form (positions 0). False
// for a missing or other short record.
bool readFieldHeader(RecordStream* stream, uint16_t& index, uint16_t& offset);
// How deep summaries may nest (a summary of a summary of ...) in a stream.
// Real reports nest a level or two; each level is a call deeper, so a
// damaged stream of endless summaries must not reach the end of the stack.
constexpr uint16_t kMaxFieldNesting = 64;

// The definition, or null. `section` is the band a summary read here
// belongs to; a summary record that names no band clears it. `depth` counts
// the summaries around this definition; at kMaxFieldNesting the read fails.
FieldDefinition* readFieldDefinition(RecordStream* stream, FieldManager* manager, ReportSection*& section,
                                     uint16_t depth = 0);
// Deletes a definition that was read but found no user (a new string
// constant nobody holds); others stay with their manager.
void discardUnheldDefinition(FieldDefinition* definition);
