#pragma once
// The fixed prefix codes of the implode format: literals (ASCII mode only),
// length symbols and the high six bits of distances. Each code is canonical:
// codes of one bit length are consecutive in symbol order, shorter codes come
// first. In the stream every code bit is inverted and the code is sent from
// its most significant bit on, each bit going into the next free bit of the
// byte stream (least significant first).
#include <cstdint>
#include <vector>

namespace plat {

class DclCodeTable {
 public:
  static constexpr int kMaxBits = 13;

  // Built from the format's compact form: each byte gives a bit length in its
  // low nibble and, in its high nibble, how many more symbols share it.
  DclCodeTable(const uint8_t* compact, int compactSize);

  int symbolCount() const { return static_cast<int>(lengths_.size()); }
  int length(int symbol) const { return lengths_[symbol]; }
  // The code's bits in stream order, the first bit to send in bit 0.
  uint32_t streamBits(int symbol) const { return streamBits_[symbol]; }
  // Canonical decoding: how many codes have `bits` bits, and the symbols in
  // code order.
  int countOfLength(int bits) const { return counts_[bits]; }
  int symbolAt(int index) const { return sorted_[index]; }

 private:
  std::vector<uint8_t> lengths_;
  std::vector<uint32_t> streamBits_;
  std::vector<uint16_t> sorted_;
  int counts_[kMaxBits + 1] = {};
};

const DclCodeTable& dclLiteralCodes();
const DclCodeTable& dclLengthCodes();
const DclCodeTable& dclDistanceCodes();

// Length symbol s stands for kDclLengthBase[s] plus kDclLengthExtra[s] more
// bits. The end of the stream is the length kDclEndLength.
constexpr int kDclLengthSymbols = 16;
constexpr uint16_t kDclLengthBase[kDclLengthSymbols] = {3,  2,  4,  5,  6,  7,   8,   9,
                                                        10, 12, 16, 24, 40, 72, 136, 264};
constexpr uint8_t kDclLengthExtra[kDclLengthSymbols] = {0, 0, 0, 0, 0, 0, 0, 0,
                                                        1, 2, 3, 4, 5, 6, 7, 8};
constexpr int kDclMinLength = 2;
constexpr int kDclMaxLength = 518;
constexpr int kDclEndLength = 519;
// A copy of two bytes carries two low distance bits, so reaches 256 bytes back.
constexpr int kDclShortCopyBits = 2;
constexpr int kDclDistanceSymbols = 64;

}  // namespace plat
