#pragma once
// One declared index of an open table, built in memory: the key of every
// live record (its key fields' values in the engine's form, one after the
// other) in key order, records with equal keys in file order.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "plugins/pdbdbf/dbase_header.h"
#include "plugins/pdbdbf/dbase_status.h"
#include "plugins/pdbdbf/index_declarations.h"

namespace pdbdbf {

class DbaseIndex {
 public:
  static constexpr size_t npos = static_cast<size_t>(-1);

  DbaseIndex(IndexDeclaration declaration, const std::vector<DbaseField>& fields, bool textIsAnsi);

  // While the table is scanned: each live record once, in file order.
  DbaseStatus addRecord(uint32_t number, const uint8_t* record);
  // Sorts the keys; no record can be added afterwards.
  void finish();

  const IndexDeclaration& declaration() const { return declaration_; }
  // The summed value lengths of the key fields.
  uint16_t keyLength() const { return keyLength_; }
  size_t size() const { return records_.size(); }
  uint32_t recordAt(size_t position) const { return records_[order_[position]]; }

  // The first position whose key begins with `key`: its first `keyLength`
  // bytes are values of the key fields in order (a trailing text may be
  // cut short, the rest of a cut value is not compared), `nullFlags` one
  // 16-bit word per value (non-zero: null). npos when none matches, or when
  // a value is null (a null key matches no record).
  size_t find(const uint8_t* key, const uint16_t* nullFlags, uint16_t keyLength) const;
  // Whether the key at `position` begins with `key` (as for find).
  bool matches(size_t position, const uint8_t* key, const uint16_t* nullFlags, uint16_t keyLength) const;

 private:
  struct Part {
    uint16_t field, valueType, length, offset;
  };
  const uint8_t* entry(size_t position) const { return keys_.data() + static_cast<size_t>(order_[position]) * stride_; }
  int compareEntries(const uint8_t* a, const uint8_t* b) const;
  // Below 0 when the entry sorts before the key; 0 when it begins with it.
  int compareWithKey(const uint8_t* entry, const uint8_t* key, uint16_t keyLength) const;
  bool keyHasNull(const uint16_t* nullFlags, uint16_t keyLength) const;

  IndexDeclaration declaration_;
  const std::vector<DbaseField>& fields_;
  bool textIsAnsi_;
  std::vector<Part> parts_;
  uint16_t keyLength_ = 0;
  size_t stride_ = 0;  // per entry: each value's null byte, then the value
  std::vector<uint8_t> keys_;
  std::vector<uint32_t> records_;
  std::vector<uint32_t> order_;
};

}  // namespace pdbdbf
