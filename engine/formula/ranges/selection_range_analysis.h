#pragma once
// Turns the compiled code of a record selection formula into value ranges
// per database field, so that the drivers can skip records. The code is run
// symbolically: constants, database fields and comparisons become nodes, the
// code shapes of "and" and "or" become conjunctions and disjunctions, and
// from that tree each field gets at most one FieldValueRange.
//
// The ranges never keep out a record that the formula selects; they may let
// through records it rejects, since the run still evaluates the formula for
// every record. Whatever cannot be analysed restricts nothing, and any
// failure (memory, a full stack, code that cannot be followed) gives fewer
// or no ranges, never an error.
#include "engine/foundation/pointer_array.h"

// The deepest symbolic tree followed; deeper code gives no ranges.
constexpr uint16_t kMaxSelectionNodeHeight = 512;

// Adds the ranges of the code block (bytecode_format.h) to the caller's list
// (FieldValueRange objects the caller destroys). Nothing is added when the
// analysis gives nothing or the block is null.
void analyseSelectionRanges(const void* codeBlock, PointerArray& ranges);
