/*
 * Admits ranges whose type and operand sizes agree with the table's field, then tests single field
 * values against them. rangeKeeps relies on the size checks add has made and repeats none of them.
 * The first pair of bounds that holds the value settles the whole range.
 */
#include "plugins/pdbdbf/range_filter.h"

#include <cmath>
#include <cstring>

#include "plugins/pdbdbf/dbase_values.h"

namespace pdbdbf {

namespace {

bool withinBound(const FieldRange& range, const RangeBound& bound, const uint8_t* value) {
  if (bound.low) {
    int c = compareValues(range.valueType, range.length, value, bound.low->data());
    if (c < 0 || (c == 0 && !bound.lowInclusive)) return false;
  }
  if (bound.high) {
    int c = compareValues(range.valueType, range.length, value, bound.high->data());
    if (c > 0 || (c == 0 && !bound.highInclusive)) return false;
  }
  return true;
}

// compareValues is given range.length for both operands, so a bound must hold at least that many
// bytes.
bool boundsFit(const FieldRange& range) {
  for (const RangeBound& b : range.bounds)
    if ((b.low && b.low->size() < range.length) || (b.high && b.high->size() < range.length)) return false;
  return true;
}

}  // namespace

void RangeFilter::add(const std::vector<DbaseField>& fields, FieldRange range) {
  if (range.field >= fields.size() || range.bounds.empty()) return;
  const DbaseField& field = fields[range.field];
  uint16_t type = valueTypeOf(field);
  if (range.valueType != type || type == kMemoType) return;
  // Texts end at their terminator (a field's value always has one), so a
  // text bound of another length is still read with certainty.
  if (type == kStringType ? range.length == 0 : range.length != valueLengthOf(field)) return;
  if (!boundsFit(range)) return;
  ranges_.push_back(std::move(range));
}

bool RangeFilter::rangeKeeps(const FieldRange& range, const uint8_t* value) {
  if (range.valueType == kNumberType) {
    double d;
    std::memcpy(&d, value, sizeof d);
    // A NaN has no order against a bound, so it is kept.
    if (std::isnan(d)) return true;
  }
  for (const RangeBound& bound : range.bounds) {
    // withinBound accepts every value for such a pair, which here would drop every record.
    if (!range.inside && !bound.low && !bound.high) continue;
    if (withinBound(range, bound, value)) return range.inside;
  }
  if (range.inside) return false;
  return true;
}

}  // namespace pdbdbf
