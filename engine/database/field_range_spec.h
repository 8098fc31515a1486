#pragma once
// What the report run hands the database layer before it reads records: per
// database field, the stretches of values the selection formula can select,
// so that a driver may skip records (through an index, for example). The
// ranges only narrow what a driver delivers: every record it does deliver is
// still tested against the selection formula, so a driver may ignore any
// range it cannot use.
//
// A bound value is a copy in the field's own representation (the bytes of its
// FieldValueType and value size). A driver compares a record's value with a
// bound as the formula compares values: with compareValuesDefault, and for
// strings after removing trailing blanks from the record's value (string
// bounds carry none).
//
// Every block here comes from the far heap (plat::heapAlloc): the pair array
// and each bound copy. Destroying a spec frees its pairs and their copies.
#include <cstdint>

#include "engine/database/field_services.h"

// One stretch: low and high value (null: no bound on that side) with their
// inclusive flags (1 the bound belongs to the stretch). A flag has no
// meaning when its pointer is null.
struct RangeBoundPair {
  void* low = nullptr;
  int16_t lowInclusive = 0;
  void* high = nullptr;
  int16_t highInclusive = 0;
};

// The ranges of one field. include 1: the records wanted lie inside one of
// the pairs; include 0: they lie outside all of them.
struct FieldRangeSpec {
  FieldHandle field = 0;
  uint16_t count = 0;
  RangeBoundPair* pairs = nullptr;
  int16_t include = 0;
};

// count empty pairs, or null when memory runs out (or count is 0).
RangeBoundPair* allocateRangeBoundPairs(uint16_t count);
// Frees the range spec's pairs and their bound copies; the range spec is left empty.
void clearFieldRangeSpec(FieldRangeSpec& spec);

// An array of count empty specs, or null when memory runs out (or count is 0).
FieldRangeSpec* allocateFieldRangeSpecs(uint16_t count);
// Clears every spec of the array, then frees the array. Null: nothing.
void destroyFieldRangeSpecs(FieldRangeSpec* specs, uint16_t count);

// Whether a record's value lies where the range spec wants it: inside one of the
// pairs (include 1) or outside all of them (include 0). The value is in the
// field's representation (valueType, valueSize); a null value lies below
// every bound. A number or currency value that is NaN is always admitted:
// the formula orders it with nothing, so a negated comparison selects it
// whatever the bounds (a driver reading through an index must not skip it).
// The comparison a driver makes when it applies a range itself.
bool fieldRangeSpecAdmits(const FieldRangeSpec& spec, int16_t valueType, uint16_t valueSize, const void* value);
