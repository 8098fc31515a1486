// Compression into an implode stream: a sliding dictionary searched through
// hash chains of earlier positions, with one step of lazy matching.
#include <algorithm>
#include <new>
#include <vector>

#include "platform/dcl/dcl.h"
#include "platform/dcl/dcl_code_table.h"

namespace plat {
namespace {

// The ring holds the dictionary behind the current position and the
// lookahead in front of it; positions are absolute input offsets.
constexpr int64_t kMaxDictionary = 4096;
constexpr int64_t kRingSize = 2 * kMaxDictionary;
constexpr int64_t kRingMask = kRingSize - 1;
constexpr int64_t kMaxLookahead = kRingSize - kMaxDictionary;
// Enough lookahead for the longest match at the next position too.
constexpr int64_t kMinLookahead = kDclMaxLength + 2;
// Chains link positions with the same hash of three bytes; a second table
// keeps the latest position of every pair of bytes, for two-byte copies.
constexpr int kHashBits = 15;
constexpr int kHashCount = 1 << kHashBits;
constexpr int kPairCount = 1 << 16;
constexpr int kMaxChain = 64;
// The chains hold positions as 32-bit offsets from a base that moves on every
// so many bytes, which keeps the tables small and any input length possible.
constexpr int64_t kRebaseSpan = int64_t{1} << 20;
// A match at least this long is taken without looking one byte further.
constexpr int kLazyLimit = 48;
// The farthest a two-byte copy reaches, given its two low distance bits.
constexpr int64_t kShortCopyReach = int64_t{kDclDistanceSymbols} << kDclShortCopyBits;
constexpr size_t kOutputBlock = 4096;

struct Match {
  int length = 0;
  int64_t distance = 0;
};

// Bits to the write callback, least significant bit of each byte first.
class BitWriter {
 public:
  BitWriter(DclWriteCallback write, void* user) : write_(write), user_(user) { buffer_.reserve(kOutputBlock); }

  bool ok() const { return ok_; }

  void bits(uint32_t value, int count) {
    accumulator_ |= static_cast<uint64_t>(value) << held_;
    held_ += count;
    while (held_ >= 8) {
      byte(static_cast<uint8_t>(accumulator_));
      accumulator_ >>= 8;
      held_ -= 8;
    }
  }

  void byte(uint8_t value) {
    buffer_.push_back(value);
    if (buffer_.size() == kOutputBlock) flush();
  }

  // Pads the last byte with zero bits and hands everything on.
  bool finish() {
    if (held_ > 0) bits(0, 8 - held_);
    flush();
    return ok_;
  }

 private:
  void flush() {
    if (ok_ && !buffer_.empty() && !write_(buffer_.data(), static_cast<uint32_t>(buffer_.size()), user_)) ok_ = false;
    buffer_.clear();
  }

  DclWriteCallback write_;
  void* user_;
  std::vector<uint8_t> buffer_;
  uint64_t accumulator_ = 0;
  int held_ = 0;
  bool ok_ = true;
};

class Imploder {
 public:
  Imploder(DclReadCallback read, DclWriteCallback write, void* user, bool ascii, int dictBits)
      : read_(read),
        user_(user),
        out_(write, user),
        ascii_(ascii),
        dictBits_(dictBits),
        dictSize_(int64_t{1} << (dictBits + 6)),
        ring_(kRingSize),
        head_(kHashCount, -1),
        prev_(kRingSize, -1),
        pairs_(kPairCount, -1) {
    for (int length = kDclMinLength; length <= kDclEndLength; ++length) {
      int symbol = lengthSymbol(length);
      const DclCodeTable& codes = dclLengthCodes();
      lengthBits_[length] = codes.streamBits(symbol) |
                            (static_cast<uint32_t>(length - kDclLengthBase[symbol]) << codes.length(symbol));
      lengthCount_[length] = codes.length(symbol) + kDclLengthExtra[symbol];
    }
  }

  int run() {
    out_.byte(ascii_ ? 1 : 0);
    out_.byte(static_cast<uint8_t>(dictBits_));
    fill();
    Match current = find(position_);
    while (position_ < end_ && out_.ok()) {
      if (!worthCopying(current, position_)) {
        literal(ring_[position_ & kRingMask]);
        insert(position_);
        advance(1);
        current = find(position_);
        continue;
      }
      insert(position_);
      if (current.length < kLazyLimit && position_ + 1 < end_) {
        Match next = find(position_ + 1);
        if (next.length > current.length && worthCopying(next, position_ + 1)) {
          literal(ring_[position_ & kRingMask]);
          advance(1);
          current = next;
          continue;
        }
      }
      copy(current);
      for (int i = 1; i < current.length; ++i) insert(position_ + i);
      advance(current.length);
      current = find(position_);
    }
    out_.bits(lengthBits_[kDclEndLength] << 1 | 1u, lengthCount_[kDclEndLength] + 1);
    return out_.finish() ? kDclOk : kDclWriteRefused;
  }

 private:
  static int lengthSymbol(int length) {
    for (int symbol = 0; symbol < kDclLengthSymbols; ++symbol) {
      int base = kDclLengthBase[symbol];
      if (length >= base && length < base + (1 << kDclLengthExtra[symbol])) return symbol;
    }
    return 0;  // not reached: the symbols cover 2..519
  }

  uint8_t at(int64_t position) const { return ring_[position & kRingMask]; }

  // Moves on and keeps enough lookahead.
  void advance(int count) {
    position_ += count;
    if (end_ - position_ < kMinLookahead) fill();
  }

  // Reads until the ring holds as much lookahead as it can or the input ends.
  void fill() {
    while (!inputEnded_ && end_ - position_ < kMaxLookahead) {
      int64_t offset = end_ & kRingMask;
      int64_t room = std::min(kRingSize - offset, position_ + kMaxLookahead - end_);
      uint32_t asked = static_cast<uint32_t>(room);
      uint32_t given = read_(ring_.data() + offset, asked, user_);
      if (given == 0) {
        inputEnded_ = true;
        return;
      }
      end_ += std::min(given, asked);  // never trust more than was asked
    }
  }

  int pair(int64_t position) const { return at(position) << 8 | at(position + 1); }

  int hash(int64_t position) const {
    uint32_t three = static_cast<uint32_t>(pair(position)) << 8 | at(position + 2);
    return static_cast<int>((three * 2654435761u) >> (32 - kHashBits));
  }

  void insert(int64_t position) {
    if (position + 1 >= end_) return;  // the last byte of the input starts no copy
    if (position - base_ >= kRebaseSpan) rebase(position);
    int32_t stored = static_cast<int32_t>(position - base_);
    pairs_[pair(position)] = stored;
    if (position + 2 >= end_) return;
    int h = hash(position);
    prev_[position & kRingMask] = head_[h];
    head_[h] = stored;
  }

  // Moves the base up to a ring's length behind `position`; entries older than
  // that are beyond every dictionary and are dropped.
  void rebase(int64_t position) {
    int64_t shift = position - kRingSize - base_;
    auto move = [shift](int32_t& entry) { entry = entry >= shift ? static_cast<int32_t>(entry - shift) : -1; };
    for (int32_t& entry : head_) move(entry);
    for (int32_t& entry : prev_) move(entry);
    for (int32_t& entry : pairs_) move(entry);
    base_ += shift;
  }

  // The longest earlier occurrence of the bytes at `position` within the
  // dictionary, nearest first among equals; else the nearest two-byte one a
  // short copy reaches.
  Match find(int64_t position) const {
    Match best;
    int64_t limit = std::min<int64_t>(kDclMaxLength, end_ - position);
    if (limit < kDclMinLength) return best;
    if (limit > kDclMinLength) best = findLong(position, limit);
    if (best.length > kDclMinLength) return best;
    int64_t candidate = entry(pairs_[pair(position)]);
    if (candidate >= 0 && position - candidate <= kShortCopyReach) {
      best.length = kDclMinLength;
      best.distance = position - candidate;
    }
    return best;
  }

  // Walks the hash chain for a copy of three bytes or more.
  Match findLong(int64_t position, int64_t limit) const {
    Match best;
    int chain = kMaxChain;
    for (int64_t candidate = entry(head_[hash(position)]);
         candidate >= 0 && position - candidate <= dictSize_ && chain-- > 0;
         candidate = entry(prev_[candidate & kRingMask])) {
      if (at(candidate + best.length) != at(position + best.length)) continue;
      int length = 0;
      while (length < limit && at(candidate + length) == at(position + length)) ++length;
      if (length <= best.length || length <= kDclMinLength) continue;
      best.length = length;
      best.distance = position - candidate;
      if (length == limit) break;
    }
    return best;
  }

  // The absolute position of a chain entry; -1 for none.
  int64_t entry(int32_t stored) const { return stored < 0 ? -1 : base_ + stored; }

  int literalCost(uint8_t value) const { return 1 + (ascii_ ? dclLiteralCodes().length(value) : 8); }

  int copyCost(const Match& match) const {
    int lowBits = match.length == kDclMinLength ? kDclShortCopyBits : dictBits_;
    int high = static_cast<int>((match.distance - 1) >> lowBits);
    return 1 + lengthCount_[match.length] + dclDistanceCodes().length(high) + lowBits;
  }

  // A copy is taken when it is shorter in the stream than its bytes as literals.
  bool worthCopying(const Match& match, int64_t position) const {
    if (match.length < kDclMinLength) return false;
    if (!ascii_) return true;  // a copy of two or more never costs 18 bits
    int literals = 0;
    for (int i = 0; i < match.length; ++i) literals += literalCost(at(position + i));
    return copyCost(match) < literals;
  }

  void literal(uint8_t value) {
    if (!ascii_) {
      out_.bits(static_cast<uint32_t>(value) << 1, 9);
      return;
    }
    const DclCodeTable& codes = dclLiteralCodes();
    out_.bits(codes.streamBits(value) << 1, codes.length(value) + 1);
  }

  void copy(const Match& match) {
    out_.bits(lengthBits_[match.length] << 1 | 1u, lengthCount_[match.length] + 1);
    int lowBits = match.length == kDclMinLength ? kDclShortCopyBits : dictBits_;
    uint32_t distance = static_cast<uint32_t>(match.distance - 1);
    uint32_t high = distance >> lowBits;
    const DclCodeTable& codes = dclDistanceCodes();
    out_.bits(codes.streamBits(static_cast<int>(high)), codes.length(static_cast<int>(high)));
    out_.bits(distance & ((1u << lowBits) - 1u), lowBits);
  }

  DclReadCallback read_;
  void* user_;
  BitWriter out_;
  bool ascii_;
  int dictBits_;
  int64_t dictSize_;
  std::vector<uint8_t> ring_;
  std::vector<int32_t> head_;
  std::vector<int32_t> prev_;
  std::vector<int32_t> pairs_;
  int64_t base_ = 0;
  int64_t position_ = 0;
  int64_t end_ = 0;
  bool inputEnded_ = false;
  // Each length's symbol code and extra bits, in stream order.
  uint32_t lengthBits_[kDclEndLength + 1] = {};
  int lengthCount_[kDclEndLength + 1] = {};
};

int dictionaryBits(uint16_t dictSize) {
  switch (dictSize) {
    case 1024: return 4;
    case 2048: return 5;
    case 4096: return 6;
    default: return 0;
  }
}

}  // namespace

int dclImplode(DclReadCallback read, DclWriteCallback write, void* workArea, void* user, uint16_t type,
               uint16_t dictSize) {
  (void)workArea;  // the compressor keeps its own buffers
  if (!read || !write) return kDclInvalidArgument;
  int dictBits = dictionaryBits(dictSize);
  if (dictBits == 0) return kDclInvalidDictSize;
  if (type != kDclBinary && type != kDclAscii) return kDclInvalidMode;
  try {
    Imploder imploder(read, write, user, type == kDclAscii, dictBits);
    return imploder.run();
  } catch (const std::bad_alloc&) {
    return kDclNoMemory;
  }
}

}  // namespace plat
