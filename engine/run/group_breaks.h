#pragma once
// How many of the innermost groups end with the current record: none after
// an ordinary record, every group when the current or the next record is
// the end of the records, else the count the current record carries (never
// more than there are groups).
#include <cstdint>

class RecordBuffer;

int16_t groupsEndingAfter(const RecordBuffer* current, const RecordBuffer* next, int16_t groupCount);
