#pragma once
// The selection ranges a reading pass hands the driver, tested against each
// record so that records no range can want are passed over. The engine still
// tests every record it is given, so a range may keep too much but must
// never drop a record the selection keeps; wherever a range cannot be read
// with certainty it keeps the record:
//   - a range whose value type or (for numbers, dates and booleans) length
//     is not the field's, or whose field is not in the table, tests nothing;
//   - a null value passes every range;
//   - a range without bounds, and under "values outside" a pair without
//     either bound, excludes nothing.
#include <cstdint>
#include <optional>
#include <vector>

#include "plugins/pdbdbf/dbase_header.h"

namespace pdbdbf {

struct RangeBound {
  std::optional<std::vector<uint8_t>> low;  // none: no lower bound
  bool lowInclusive = true;
  std::optional<std::vector<uint8_t>> high;
  bool highInclusive = true;
};

struct FieldRange {
  uint16_t field = 0;  // position in the table's fields
  uint16_t valueType = 0;
  uint16_t length = 0;
  bool inside = true;  // the values inside the bounds are wanted, else those outside all of them
  std::vector<RangeBound> bounds;
};

class RangeFilter {
 public:
  // Keeps the range when it can be tested with certainty (see above).
  void add(const std::vector<DbaseField>& fields, FieldRange range);
  bool empty() const { return ranges_.empty(); }
  const std::vector<FieldRange>& ranges() const { return ranges_; }

  // Whether a record with these field values may be wanted. `value(n,
  // bytes)` writes field n in the engine's form and answers false for null.
  template <typename Decode>
  bool keeps(Decode&& value) const {
    uint8_t bytes[256];
    for (const FieldRange& range : ranges_)
      if (value(range.field, bytes) && !rangeKeeps(range, bytes)) return false;
    return true;
  }

  static bool rangeKeeps(const FieldRange& range, const uint8_t* value);

 private:
  std::vector<FieldRange> ranges_;
};

}  // namespace pdbdbf
