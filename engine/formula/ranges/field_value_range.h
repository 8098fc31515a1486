#pragma once
// The values of one database field that a record selection formula can
// select: a kind and its bounds in bound order. Ranges of one field are
// combined with andWith and orWith; a combination that cannot be expressed
// becomes unrestricted, so a range never keeps out a record the formula
// would select. toDriverRanges hands a range to the database layer.
#include <cstddef>
#include <cstdint>

#include "engine/database/field_range_spec.h"
#include "engine/foundation/linked_object.h"
#include "engine/foundation/pointer_array.h"
#include "engine/formula/ranges/range_value.h"

class FieldDefinition;

enum RangeKind : int16_t {
  kRangeBelow = 3,        // field < v
  kRangeAbove = 4,        // field > v
  kRangeAtMost = 5,       // field <= v
  kRangeAtLeast = 6,      // field >= v
  kRangeInside = 7,       // between low and high, each bound with its flag
  kRangeOutside = 8,      // not between low and high (the flags describe the excluded stretch)
  kRangeInsideAny = 11,   // inside one of the pairs low, high, low, high, ...
  kRangeOutsideAll = 12,  // outside all of the pairs
  kRangeUnrestricted = 17,
};

class FieldValueRange : public LinkedObject {
 public:
  static constexpr plat::ClassId kClassId = 5390;

  static void* operator new(size_t size) noexcept;
  static void operator delete(void* block) noexcept;

  FieldValueRange(FieldDefinition* field, int16_t kind) : field_(field), kind_(kind) {}
  // Destroys the bounds.
  ~FieldValueRange() override;
  FieldValueRange(const FieldValueRange&) = delete;
  FieldValueRange& operator=(const FieldValueRange&) = delete;

  plat::ClassId isA() const override { return kClassId; }

  // Both ranges hold (in place); the other's bounds are moved here when the
  // result uses them. Another field's range changes nothing.
  virtual void andWith(FieldValueRange& other);
  // Either range holds (in place), the same way.
  virtual void orWith(FieldValueRange& other);
  // Fills an empty spec: the field's handle, the pairs and the include flag.
  // False (the range spec left empty) for a field without a database handle, an
  // unrestricted range, or when a copy cannot be made.
  virtual bool toDriverRanges(FieldRangeSpec& spec) const;
  // A new copy of bound index (plat::heapFree) and its flag; false for no
  // such bound or out of memory.
  virtual bool getBound(int index, void*& copy, int16_t& inclusive) const;

  FieldDefinition* getField() const { return field_; }
  int16_t getKind() const { return kind_; }
  uint16_t valueCount() const { return values_.count(); }
  const RangeValue* valueAt(int index) const { return static_cast<const RangeValue*>(values_.at(index)); }
  // Takes the bound and appends it (null: nothing).
  void addValue(RangeValue* value);

 private:
  RangeValue* first() const { return static_cast<RangeValue*>(values_.at(0)); }
  // Whether first(this) and first(other) are comparable and a < b (orEqual:
  // a <= b).
  bool firstBelow(const FieldValueRange& other, bool orEqual) const;
  // The other's bounds are moved in front of (or after) this range's.
  void takeValues(FieldValueRange& other, bool inFront);
  void invertFlags();
  void becomeUnrestricted();

  FieldDefinition* field_;
  int16_t kind_;
  PointerArray values_{8, 8};
};

// What the run hands the database layer: one spec per range of the list, in
// list order. Null (count 0) when the list is empty or any range cannot be
// converted, in which case no spec is kept.
FieldRangeSpec* makeDriverRangeSpecs(const PointerArray& ranges, uint16_t& count);
