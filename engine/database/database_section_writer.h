#pragma once
// Writing a report's database section (database_section_format.h), always in
// the current format, letter 'S'. Each writer takes the open memory record
// stream and answers a DatabaseError: 257 when the stream runs out of memory,
// 264 for any other stream failure.
#include <cstdint>

#include "engine/database/database_section_format.h"
#include "engine/database/definition_records.h"

class Dictionary;
class RecordStream;

// The header 0x2000: the form flag (1 for the short form), 1, 0, 'S'.
int16_t writeSectionHeader(RecordStream* stream, uint16_t formFlag);
// The dictionary record 0x201D of the short form; names that do not fit
// their 80-byte fields are cut.
int16_t writeDictionaryRecord(RecordStream* stream, const section::ShortForm& form);
// The saved-field descriptions of the short form, in order.
int16_t writeSavedFieldDescriptions(RecordStream* stream, const section::ShortForm& form);

// Whether a table is written with an empty name and no fields or indexes (a
// dictionary table none of whose fields the report uses); null: none is.
using WrittenEmptyTest = bool (*)(DefinitionHandle table, void* context);

// The full form after the header: the query block, the tables and the links
// of the dictionary, in list order.
int16_t writeDatabaseSection(RecordStream* stream, const Dictionary& dictionary, WrittenEmptyTest writtenEmpty = nullptr,
                             void* context = nullptr);
