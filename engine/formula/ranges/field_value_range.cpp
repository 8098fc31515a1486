/*
 * Represents the restriction on one field as a kind plus an ordered list of bound values, merges
 * such restrictions with "and" and "or", and converts them into the range specs a driver takes.
 * Merging moves the bounds out of the other range into this one, low bound before high bound, and
 * the conversion relies on that order. A combination that a single kind cannot express becomes
 * unrestricted, and an unrestricted range has no driver form.
 */
#include "engine/formula/ranges/field_value_range.h"

#include "engine/foundation/field_value_compare.h"
#include "engine/report/database_field_definition.h"
#include "platform/kernel/memory.h"

// Because this operator is noexcept, a null from it makes the new expression yield null without
// running the constructor, so callers must check the result.
void* FieldValueRange::operator new(size_t size) noexcept { return plat::heapAlloc(size); }
void FieldValueRange::operator delete(void* block) noexcept { plat::heapFree(block); }

FieldValueRange::~FieldValueRange() { values_.destroyAll(); }

void FieldValueRange::addValue(RangeValue* value) {
  if (value) values_.add(value);
}

// Also false when either side has no value or the two cannot be compared; the merges then end up
// unrestricted.
bool FieldValueRange::firstBelow(const FieldValueRange& other, bool orEqual) const {
  if (values_.count() == 0 || other.values_.count() == 0) return false;
  const RangeValue* a = first();
  const RangeValue* b = other.first();
  if (!a->isComparable(*b)) return false;
  const int16_t order = a->compare(*b);
  return order < 0 || (orEqual && order == 0);
}

void FieldValueRange::takeValues(FieldValueRange& other, bool inFront) {
  int at = inFront ? 0 : values_.count();
  while (other.values_.count() > 0) {
    plat::Object* value = other.values_.at(0);
    // Detached before being added, so that the two lists never own the value at once. Counting
    // "at" upwards keeps the order: [c, d] put in front of [a, b] gives [c, d, a, b].
    other.values_.detachAt(0);
    values_.addAt(value, at++);
  }
}

// Turns the flags of two allowed sides into those of the gap between them: for x < 5 or x >= 10
// the flags 0, 1 become 1, 0, which excludes 5 up to but not including 10.
void FieldValueRange::invertFlags() {
  for (int i = 0; i < values_.count(); ++i) {
    auto* value = static_cast<RangeValue*>(values_.at(i));
    value->setInclusive(value->isInclusive() ? 0 : 1);
  }
}

void FieldValueRange::becomeUnrestricted() {
  values_.destroyAll();
  kind_ = kRangeUnrestricted;
}

void FieldValueRange::andWith(FieldValueRange& other) {
  // With different fields neither range changes, and the caller gets no signal of it.
  if (other.field_ != field_) return;
  const int16_t m = other.kind_;
  // An upper bound a with a lower bound b: inside [b, a] when b lies below
  // a; the bound of the lower side goes first.
  switch (kind_) {
    case kRangeBelow:
      // Strict, because x < 10 and x >= 10 have no value in common. The kRangeAtMost case accepts
      // equal bounds, since x <= 10 and x >= 10 still leave 10.
      if ((m == kRangeAbove || m == kRangeAtLeast) && other.firstBelow(*this, false)) {
        takeValues(other, true);
        kind_ = kRangeInside;
        return;
      }
      break;
    case kRangeAbove:
      if ((m == kRangeBelow || m == kRangeAtMost) && firstBelow(other, false)) {
        takeValues(other, false);
        kind_ = kRangeInside;
        return;
      }
      break;
    case kRangeAtMost:
      if ((m == kRangeAtLeast || m == kRangeAbove) && other.firstBelow(*this, true)) {
        takeValues(other, true);
        kind_ = kRangeInside;
        return;
      }
      break;
    case kRangeAtLeast:
      if ((m == kRangeAtMost || m == kRangeBelow) && firstBelow(other, true)) {
        takeValues(other, false);
        kind_ = kRangeInside;
        return;
      }
      break;
    case kRangeOutside:
    case kRangeOutsideAll:
      if (m == kRangeOutside || m == kRangeOutsideAll) {
        // Each excluded range keeps its own pair of values; the pairs are lined up one after the
        // other, neither sorted nor merged.
        takeValues(other, false);
        kind_ = kRangeOutsideAll;
        return;
      }
      break;
    default: break;
  }
  // The result is wider than the exact one where no single kind fits: x < 5 and x > 10 ends here
  // too. The other range keeps its values.
  becomeUnrestricted();
}

void FieldValueRange::orWith(FieldValueRange& other) {
  if (other.field_ != field_) return;
  const int16_t m = other.kind_;
  // An upper bound a with a lower bound b leaves out the stretch between
  // them when a lies below b; the excluded stretch takes the opposite flags.
  switch (kind_) {
    case kRangeBelow:
      // Equal bounds count here, because x < 5 or x > 5 still leaves out 5 itself. With x <= 5 or
      // x >= 5 nothing is left out, so the kRangeAtMost case needs a strict order.
      if ((m == kRangeAbove || m == kRangeAtLeast) && firstBelow(other, true)) {
        takeValues(other, false);
        invertFlags();
        kind_ = kRangeOutside;
        return;
      }
      break;
    case kRangeAbove:
      if ((m == kRangeBelow || m == kRangeAtMost) && other.firstBelow(*this, true)) {
        takeValues(other, true);
        invertFlags();
        kind_ = kRangeOutside;
        return;
      }
      break;
    case kRangeAtMost:
      if ((m == kRangeAtLeast || m == kRangeAbove) && firstBelow(other, false)) {
        takeValues(other, false);
        invertFlags();
        kind_ = kRangeOutside;
        return;
      }
      break;
    case kRangeAtLeast:
      if ((m == kRangeAtMost || m == kRangeBelow) && other.firstBelow(*this, false)) {
        takeValues(other, true);
        invertFlags();
        kind_ = kRangeOutside;
        return;
      }
      break;
    case kRangeInside:
    case kRangeInsideAny:
      if (m == kRangeInside || m == kRangeInsideAny) {
        takeValues(other, false);
        kind_ = kRangeInsideAny;
        return;
      }
      break;
    default: break;
  }
  becomeUnrestricted();
}

bool FieldValueRange::getBound(int index, void*& copy, int16_t& inclusive) const {
  copy = nullptr;
  inclusive = 0;
  if (index < 0 || index >= values_.count()) return false;
  const RangeValue* value = valueAt(index);
  // The caller owns the copy. On failure copy is null and inclusive is 0.
  copy = duplicateValue(value->getValue(), value->getValueSize());
  if (!copy) return false;
  inclusive = value->isInclusive();
  return true;
}

namespace {

struct DriverShape {
  uint16_t pairs;
  int16_t include;
  bool low;   // the single pair has a low bound
  bool high;  // the single pair has a high bound
};

// Checks that the number of values fits the kind: one for a one-sided range, two for a single
// pair, and an even number from two up for the lists, so 6 values make 3 pairs. Strict and
// inclusive kinds share a shape because the bound's own flag carries the difference.
bool driverShape(int16_t kind, uint16_t values, DriverShape& shape) {
  switch (kind) {
    case kRangeBelow:
    case kRangeAtMost: shape = {1, 1, false, true}; return values == 1;
    case kRangeAbove:
    case kRangeAtLeast: shape = {1, 1, true, false}; return values == 1;
    case kRangeInside: shape = {1, 1, true, true}; return values == 2;
    case kRangeOutside: shape = {1, 0, true, true}; return values == 2;
    case kRangeInsideAny: shape = {static_cast<uint16_t>(values / 2), 1, true, true}; break;
    case kRangeOutsideAll: shape = {static_cast<uint16_t>(values / 2), 0, true, true}; break;
    default: return false;
  }
  return values >= 2 && values % 2 == 0;
}

}  // namespace

bool FieldValueRange::toDriverRanges(FieldRangeSpec& spec) const {
  // The exact class test is what permits the static_cast to DatabaseFieldDefinition below.
  if (!field_ || !field_->isDatabaseField() || field_->isA() != DatabaseFieldDefinition::kClassId) return false;
  DriverShape shape{};
  if (!driverShape(kind_, values_.count(), shape)) return false;
  RangeBoundPair* pairs = allocateRangeBoundPairs(shape.pairs);
  if (!pairs) return false;
  spec.field = static_cast<const DatabaseFieldDefinition*>(field_)->getFieldHandle();
  spec.count = shape.pairs;
  // Attached before any bound is copied, so that the failure path can pass a partly filled set to
  // clearFieldRangeSpec.
  spec.pairs = pairs;
  spec.include = shape.include;
  // Runs through the flat value list across pairs: with two-sided pairs, pair i reads values 2i
  // and 2i + 1.
  int next = 0;
  bool copied = true;
  for (uint16_t i = 0; i < shape.pairs && copied; ++i) {
    RangeBoundPair& pair = pairs[i];
    if (shape.low) copied = getBound(next++, pair.low, pair.lowInclusive);
    if (copied && shape.high) copied = getBound(next++, pair.high, pair.highInclusive);
  }
  if (copied) return true;
  clearFieldRangeSpec(spec);
  // Leaves no stale pointer behind, as makeDriverRangeSpecs still passes this spec to
  // destroyFieldRangeSpecs.
  spec = FieldRangeSpec();
  return false;
}

// All or nothing: one range that cannot be converted, such as an unrestricted one, discards the
// whole array. The count stays 0 until every range has been converted.
FieldRangeSpec* makeDriverRangeSpecs(const PointerArray& ranges, uint16_t& count) {
  count = 0;
  const uint16_t wanted = ranges.count();
  FieldRangeSpec* specs = allocateFieldRangeSpecs(wanted);
  if (!specs) return nullptr;
  for (uint16_t i = 0; i < wanted; ++i) {
    const plat::Object* element = ranges.at(i);
    const bool converted = element && element->isA() == FieldValueRange::kClassId &&
                           static_cast<const FieldValueRange*>(element)->toDriverRanges(specs[i]);
    if (!converted) {
      destroyFieldRangeSpecs(specs, wanted);
      return nullptr;
    }
  }
  count = wanted;
  return specs;
}
