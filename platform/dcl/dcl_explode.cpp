// Expansion of an implode stream.
#include <cstring>
#include <new>
#include <vector>

#include "platform/dcl/dcl.h"
#include "platform/dcl/dcl_code_table.h"

namespace plat {
namespace {

constexpr uint32_t kInputBlock = 4096;
constexpr uint32_t kMaxDictionary = 4096;
// Output collects behind the dictionary and is handed on in blocks of this size.
constexpr uint32_t kOutputBlock = 8192;

// Bits from the read callback, least significant bit of each byte first.
class BitReader {
 public:
  BitReader(DclReadCallback read, void* user) : read_(read), user_(user), buffer_(kInputBlock) {}

  // The next `count` (at most 16) bits as a number, the first bit lowest.
  // False when the input ends first.
  bool bits(int count, uint32_t& value) {
    while (held_ < count) {
      int byte = nextByte();
      if (byte < 0) return false;
      accumulator_ |= static_cast<uint32_t>(byte) << held_;
      held_ += 8;
    }
    value = accumulator_ & ((1u << count) - 1u);
    accumulator_ >>= count;
    held_ -= count;
    return true;
  }

  // A byte; -1 at the end of input.
  int nextByte() {
    if (position_ == filled_) {
      if (ended_) return -1;
      uint32_t given = read_(buffer_.data(), kInputBlock, user_);
      if (given == 0) {
        ended_ = true;
        return -1;
      }
      filled_ = given > kInputBlock ? kInputBlock : given;  // never trust more than was asked
      position_ = 0;
    }
    return buffer_[position_++];
  }

 private:
  DclReadCallback read_;
  void* user_;
  std::vector<uint8_t> buffer_;
  uint32_t position_ = 0;
  uint32_t filled_ = 0;
  bool ended_ = false;
  uint32_t accumulator_ = 0;
  int held_ = 0;
};

// The output window: the last dictionary's worth of bytes for copies, and the
// bytes not yet handed to the write callback.
class OutputWindow {
 public:
  OutputWindow(DclWriteCallback write, void* user)
      : write_(write), user_(user), buffer_(kMaxDictionary + kOutputBlock) {}

  uint64_t total() const { return total_; }

  bool put(uint8_t byte) {
    if (end_ == buffer_.size() && !flush()) return false;
    buffer_[end_++] = byte;
    ++total_;
    return true;
  }

  // Copies `length` bytes from `distance` back; the caller has checked that
  // the distance stays within the output. Overlapping copies repeat bytes.
  bool copy(uint32_t distance, int length) {
    for (int i = 0; i < length; ++i) {
      if (end_ == buffer_.size() && !flush()) return false;
      buffer_[end_] = buffer_[end_ - distance];
      ++end_;
      ++total_;
    }
    return true;
  }

  // Hands on the pending bytes and keeps the dictionary's worth at the front.
  bool flush() {
    if (end_ > written_) {
      if (!write_(buffer_.data() + written_, static_cast<uint32_t>(end_ - written_), user_)) return false;
    }
    if (end_ > kMaxDictionary) {
      std::memmove(buffer_.data(), buffer_.data() + end_ - kMaxDictionary, kMaxDictionary);
      end_ = kMaxDictionary;
    }
    written_ = end_;
    return true;
  }

 private:
  DclWriteCallback write_;
  void* user_;
  std::vector<uint8_t> buffer_;
  size_t end_ = 0;
  size_t written_ = 0;
  uint64_t total_ = 0;
};

// Reads one canonical code bit by bit (bits come inverted, most significant
// first). -1 at the end of input, -2 for a bit pattern with no symbol (the
// format's codes are complete, so this guards only the table itself).
int decode(BitReader& in, const DclCodeTable& table) {
  int code = 0;
  int first = 0;
  int index = 0;
  for (int bits = 1; bits <= DclCodeTable::kMaxBits; ++bits) {
    uint32_t bit = 0;
    if (!in.bits(1, bit)) return -1;
    code |= static_cast<int>(bit ^ 1u);
    int count = table.countOfLength(bits);
    if (code - first < count) return table.symbolAt(index + code - first);
    index += count;
    first = (first + count) << 1;
    code <<= 1;
  }
  return -2;
}

int explodeStream(BitReader& in, OutputWindow& out) {
  int mode = in.nextByte();
  int dictCode = in.nextByte();
  if (mode < 0 || dictCode < 0) return kDclUnexpectedEnd;
  if (mode > 1 || dictCode < 4 || dictCode > 6) return kDclInvalidHeader;
  const bool asciiLiterals = mode == 1;
  const int dictBits = dictCode;

  const DclCodeTable& literals = dclLiteralCodes();
  const DclCodeTable& lengths = dclLengthCodes();
  const DclCodeTable& distances = dclDistanceCodes();

  for (;;) {
    uint32_t flag = 0;
    if (!in.bits(1, flag)) return kDclUnexpectedEnd;
    if (flag == 0) {
      int literal = 0;
      if (asciiLiterals) {
        literal = decode(in, literals);
      } else {
        uint32_t raw = 0;
        literal = in.bits(8, raw) ? static_cast<int>(raw) : -1;
      }
      if (literal == -1) return kDclUnexpectedEnd;
      if (literal < 0) return kDclBadCode;
      if (!out.put(static_cast<uint8_t>(literal))) return kDclWriteRefused;
      continue;
    }

    int symbol = decode(in, lengths);
    if (symbol == -1) return kDclUnexpectedEnd;
    if (symbol < 0) return kDclBadCode;
    uint32_t extra = 0;
    if (!in.bits(kDclLengthExtra[symbol], extra)) return kDclUnexpectedEnd;
    int length = kDclLengthBase[symbol] + static_cast<int>(extra);
    if (length == kDclEndLength) return out.flush() ? kDclOk : kDclWriteRefused;

    int high = decode(in, distances);
    if (high == -1) return kDclUnexpectedEnd;
    if (high < 0) return kDclBadCode;
    int lowBits = length == kDclMinLength ? kDclShortCopyBits : dictBits;
    uint32_t low = 0;
    if (!in.bits(lowBits, low)) return kDclUnexpectedEnd;
    uint32_t distance = (static_cast<uint32_t>(high) << lowBits) + low + 1;
    if (distance > out.total()) return kDclInvalidDistance;
    if (!out.copy(distance, length)) return kDclWriteRefused;
  }
}

}  // namespace

int dclExplode(DclReadCallback read, DclWriteCallback write, void* user) {
  if (!read || !write) return kDclInvalidArgument;
  try {
    BitReader in(read, user);
    OutputWindow out(write, user);
    return explodeStream(in, out);
  } catch (const std::bad_alloc&) {
    return kDclNoMemory;
  }
}

}  // namespace plat
