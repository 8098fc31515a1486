/*
 * Builds the code tables of the compression format from packed lists of code lengths. The
 * constructor unpacks the lengths, counts them, assigns canonical codes and stores each code in
 * the bit order of the stream. The three accessors each build their table on first use and then
 * hand out the same constant object.
 */
#include "platform/dcl/dcl_code_table.h"

#include <cstddef>

namespace plat {
namespace {

constexpr uint8_t kLiteralLengths[] = {
    11,  124, 8,   7,   28,  7,   188, 13,  76,  4,   10,  8,   12,  10,  12,  10,  8,
    23,  8,   9,   7,   6,   7,   8,   7,   6,   55,  8,   23,  24,  12,  11,  7,   9,
    11,  12,  6,   7,   22,  5,   7,   24,  6,   11,  9,   6,   7,   22,  7,   11,  38,
    7,   9,   8,   25,  11,  8,   11,  9,   12,  8,   12,  5,   38,  5,   38,  5,   11,
    7,   5,   6,   21,  6,   10,  53,  8,   7,   24,  10,  27,  44,  253, 253, 253, 252,
    252, 252, 13,  12,  45,  12,  45,  12,  61,  12,  45,  44,  173};
constexpr uint8_t kLengthLengths[] = {2, 35, 36, 53, 38, 23};
constexpr uint8_t kDistanceLengths[] = {2, 20, 53, 230, 247, 151, 248};

}  // namespace

DclCodeTable::DclCodeTable(const uint8_t* compact, int compactSize) {
  for (int i = 0; i < compactSize; ++i) {
    // The high four bits hold the repeat count less one and the low four the length: 0x35 stands
    // for four symbols of length 5.
    int repeat = (compact[i] >> 4) + 1;
    for (int r = 0; r < repeat; ++r) lengths_.push_back(compact[i] & 0x0f);
  }
  for (uint8_t bits : lengths_) ++counts_[bits];
  counts_[0] = 0;  // a zero length means the symbol has no code

  // Canonical assignment: the first code of each length follows the last code
  // of the length before, shifted by one bit.
  uint32_t next[kMaxBits + 2] = {};
  uint32_t code = 0;
  for (int bits = 1; bits <= kMaxBits; ++bits) {
    // For lengths 1, 2, 2 the first codes are 0 and (0 + 1) << 1 = 2, giving 0, 10 and 11 in
    // binary. Clearing the zero-length count above keeps unused symbols from shifting them.
    code = (code + counts_[bits - 1]) << 1;
    next[bits] = code;
  }

  streamBits_.resize(lengths_.size());
  for (int bits = 1; bits <= kMaxBits; ++bits) {
    for (size_t symbol = 0; symbol < lengths_.size(); ++symbol) {
      // Symbols end up ordered by length and, within one length, by number, the same order in
      // which codes are assigned.
      if (lengths_[symbol] == bits) sorted_.push_back(static_cast<uint16_t>(symbol));
    }
  }
  for (size_t symbol = 0; symbol < lengths_.size(); ++symbol) {
    int bits = lengths_[symbol];
    if (bits == 0) continue;
    uint32_t value = next[bits]++;
    uint32_t stream = 0;
    for (int i = 0; i < bits; ++i) {
      // The stream carries codes inverted and from their top bit on, so binary 110 is stored as
      // 100, with its first bit lowest.
      uint32_t bit = ((value >> (bits - 1 - i)) & 1u) ^ 1u;
      stream |= bit << i;
    }
    streamBits_[symbol] = stream;
  }
}

const DclCodeTable& dclLiteralCodes() {
  static const DclCodeTable table(kLiteralLengths, sizeof kLiteralLengths);
  return table;
}

const DclCodeTable& dclLengthCodes() {
  static const DclCodeTable table(kLengthLengths, sizeof kLengthLengths);
  return table;
}

const DclCodeTable& dclDistanceCodes() {
  static const DclCodeTable table(kDistanceLengths, sizeof kDistanceLengths);
  return table;
}

}  // namespace plat
