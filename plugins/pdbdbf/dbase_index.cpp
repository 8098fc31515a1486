/*
 * Keeps the keys of a table's records in one flat byte array of equal-sized entries and searches
 * them by binary search. addRecord appends entries, finish sorts the positions in order_ while the
 * entries stay put, and find and matches then work on that order. The sort and the search must
 * agree on how nulls and values compare, or the search would miss records.
 */
#include "plugins/pdbdbf/dbase_index.h"

#include <algorithm>

#include "plugins/pdbdbf/dbase_values.h"

namespace pdbdbf {

DbaseIndex::DbaseIndex(IndexDeclaration declaration, const std::vector<DbaseField>& fields, bool textIsAnsi)
    : declaration_(std::move(declaration)), fields_(fields), textIsAnsi_(textIsAnsi) {
  // Each value is preceded by a presence byte. Value lengths 8 and 5 give offsets 1 and 10, a
  // stride of 15 and a key length of 13, as callers' keys carry no presence bytes. fields_ is a
  // reference, so the vector must outlive the index.
  for (uint16_t n : declaration_.fields) {
    const DbaseField& f = fields_[n];
    parts_.push_back(Part{n, valueTypeOf(f), valueLengthOf(f), static_cast<uint16_t>(stride_ + 1)});
    stride_ += 1 + valueLengthOf(f);
    keyLength_ = static_cast<uint16_t>(keyLength_ + valueLengthOf(f));
  }
}

DbaseStatus DbaseIndex::addRecord(uint32_t number, const uint8_t* record) {
  try {
    size_t at = keys_.size();
    keys_.resize(at + stride_);
    for (const Part& part : parts_) {
      // Taken after the resize, which may move the array. The byte before the value is 1 when a
      // value was decoded and 0 for null.
      uint8_t* value = keys_.data() + at + part.offset;
      value[-1] = decodeValue(fields_[part.field], record, textIsAnsi_, 0, value) ? 1 : 0;
    }
    records_.push_back(number);
  } catch (...) {
    return DbaseStatus::noMemory;
  }
  return DbaseStatus::ok;
}

void DbaseIndex::finish() {
  order_.resize(records_.size());
  for (size_t i = 0; i < order_.size(); ++i) order_[i] = static_cast<uint32_t>(i);
  // Stable, so equal keys keep the order they were added in, and find can return the earliest of
  // them.
  std::stable_sort(order_.begin(), order_.end(), [this](uint32_t a, uint32_t b) {
    return compareEntries(keys_.data() + static_cast<size_t>(a) * stride_,
                          keys_.data() + static_cast<size_t>(b) * stride_) < 0;
  });
}

int DbaseIndex::compareEntries(const uint8_t* a, const uint8_t* b) const {
  for (const Part& part : parts_) {
    bool hasA = a[part.offset - 1] != 0, hasB = b[part.offset - 1] != 0;
    if (hasA != hasB) return hasA ? 1 : -1;  // a null key sorts first
    if (!hasA) continue;
    int c = compareValues(part.valueType, part.length, a + part.offset, b + part.offset);
    if (c != 0) return c;
  }
  return 0;
}

// Compares just the part of the entry that the key covers. With an 8-byte number and a 20-byte
// text, a key of 11 bytes compares the number and the first 3 characters. A cut value that isn't
// text is ignored along with what follows it.
int DbaseIndex::compareWithKey(const uint8_t* entry, const uint8_t* key, uint16_t keyLength) const {
  size_t used = 0;
  for (const Part& part : parts_) {
    size_t left = keyLength - used;
    if (left == 0) break;
    uint16_t length = part.length;
    if (left < length) {
      if (part.valueType != kStringType) break;
      length = static_cast<uint16_t>(left);
    }
    // The key holds no null here, and nulls sort first, so this entry lies before it, as in
    // compareEntries.
    if (entry[part.offset - 1] == 0) return -1;
    int c = compareValues(part.valueType, length, entry + part.offset, key + used);
    if (c != 0) return c;
    used += length;
  }
  return 0;
}

bool DbaseIndex::keyHasNull(const uint16_t* nullFlags, uint16_t keyLength) const {
  size_t used = 0;
  for (size_t i = 0; i < parts_.size() && used < keyLength; ++i) {
    if (nullFlags && nullFlags[i] != 0) return true;
    used += parts_[i].length;
  }
  return false;
}

// Narrows to the first entry not below the key, then checks that it matches. For keys 10, 20, 20,
// 30 and a search for 20, high goes 4, 2, 1, low becomes 1, and position 1 is returned.
size_t DbaseIndex::find(const uint8_t* key, const uint16_t* nullFlags, uint16_t keyLength) const {
  if (!key || keyLength == 0 || keyHasNull(nullFlags, keyLength)) return npos;
  size_t low = 0, high = order_.size();
  while (low < high) {
    size_t mid = low + (high - low) / 2;
    if (compareWithKey(entry(mid), key, keyLength) < 0)
      low = mid + 1;
    else
      high = mid;
  }
  return low < order_.size() && compareWithKey(entry(low), key, keyLength) == 0 ? low : npos;
}

bool DbaseIndex::matches(size_t position, const uint8_t* key, const uint16_t* nullFlags, uint16_t keyLength) const {
  if (position >= order_.size() || !key || keyLength == 0 || keyHasNull(nullFlags, keyLength)) return false;
  return compareWithKey(entry(position), key, keyLength) == 0;
}

}  // namespace pdbdbf
