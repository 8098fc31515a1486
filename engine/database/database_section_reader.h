#pragma once
// Reading a report file's database section (database_section_format.h) into
// the report's stored database definition. The section is read strictly
// forward: each record wanted is the next one of its tag (and, for a fixed
// record, of at least its length); whatever comes before it is skipped, so a
// record that is missing runs the search to the end and fails.
//
// Statuses are DatabaseError codes: 257 when the stream runs out of memory,
// 264 for the end of the section or a malformed record (a text without its
// terminator, a link announcing more than 10 index numbers), 259 for a header
// that is none or a link whose tables or fields are not there, 258 for a
// table that names no driver.
#include <cstdint>

#include "engine/database/database_section_format.h"

class Dictionary;
class RecordStream;

// Reads the section from the stream. The full form goes into the dictionary
// (its query block, verify flag, tables with their items, and links); the
// short form into shortForm. isShortForm tells which was read. On failure
// the dictionary keeps what was read so far; its owner destroys it.
int16_t readDatabaseSectionRecords(RecordStream* stream, Dictionary& dictionary, section::ShortForm& shortForm,
                                   bool& isShortForm);
