#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/dcl/dcl.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Input handed out at most `step` bytes at a time. A callback that lies
// answers `overclaim` more bytes than it gave (0 still ends the input).
struct Source {
  const Bytes* data = nullptr;
  size_t position = 0;
  uint32_t step = 0xffffffffu;
  uint32_t overclaim = 0;
};

// Output that refuses any write taking it past `limit`.
struct Sink {
  Bytes data;
  size_t limit = SIZE_MAX;
};

struct Channel {
  Source in;
  Sink out;
};

uint32_t readSource(uint8_t* buffer, uint32_t size, void* user) {
  Source& s = static_cast<Channel*>(user)->in;
  size_t n = std::min<size_t>({size, s.step, s.data->size() - s.position});
  std::copy_n(s.data->begin() + static_cast<long>(s.position), n, buffer);
  s.position += n;
  if (n == 0) return 0;
  return static_cast<uint32_t>(std::min<uint64_t>(n + uint64_t{s.overclaim}, 0xffffffffu));
}

bool writeSink(const uint8_t* buffer, uint32_t size, void* user) {
  Sink& s = static_cast<Channel*>(user)->out;
  if (s.data.size() + size > s.limit) return false;
  s.data.insert(s.data.end(), buffer, buffer + size);
  return true;
}

struct Result {
  int status;
  Bytes data;
};

Result implode(const Bytes& input, uint16_t type = plat::kDclBinary, uint16_t dict = 4096,
               uint32_t step = 0xffffffffu, size_t limit = SIZE_MAX) {
  Channel c{{&input, 0, step}, {{}, limit}};
  int status = plat::dclImplode(readSource, writeSink, nullptr, &c, type, dict);
  return {status, c.out.data};
}

Result explode(const Bytes& input, uint32_t step = 0xffffffffu, size_t limit = SIZE_MAX) {
  Channel c{{&input, 0, step}, {{}, limit}};
  int status = plat::dclExplode(readSource, writeSink, &c);
  return {status, c.out.data};
}

Bytes randomBytes(size_t size, uint32_t seed) {
  std::mt19937 rng(seed);
  Bytes b(size);
  for (auto& x : b) x = static_cast<uint8_t>(rng());
  return b;
}

Bytes textBytes(size_t size, uint32_t seed) {
  static const char* const words[] = {"report", "print", "engine", "the", "of", "a", "total", "page",
                                      "field", "band", "customer", "invoice", "amount", "date", "\r\n"};
  std::mt19937 rng(seed);
  std::string text;
  while (text.size() < size) {
    text += words[rng() % std::size(words)];
    text += ' ';
  }
  text.resize(size);
  return Bytes(text.begin(), text.end());
}

// A stream built bit by bit: header bytes, then bits in the order they are
// sent ("1011" sends 1, 0, 1, 1), or numbers sent from their lowest bit.
class StreamBuilder {
 public:
  StreamBuilder(uint8_t mode, uint8_t dictCode) : bytes_{mode, dictCode} {}
  StreamBuilder& code(const char* sent) {
    for (const char* p = sent; *p; ++p) bit(*p == '1');
    return *this;
  }
  StreamBuilder& number(uint32_t value, int count) {
    for (int i = 0; i < count; ++i) bit((value >> i) & 1u);
    return *this;
  }
  // Length 519: flag, the code of length symbol 15, eight extra bits of one.
  StreamBuilder& end() { return code("1").code("0000000").number(255, 8); }
  Bytes bytes() const { return bytes_; }

 private:
  void bit(bool on) {
    if (used_ == 8 || bytes_.size() == 2) {
      bytes_.push_back(0);
      used_ = 0;
    }
    if (on) bytes_.back() |= static_cast<uint8_t>(1u << used_);
    ++used_;
  }
  Bytes bytes_;
  int used_ = 0;
};

TEST(DclExplode, PublishedExampleGivesItsText) {
  Bytes example = {0x00, 0x04, 0x82, 0x24, 0x25, 0x8f, 0x80, 0x7f};
  for (uint32_t step : {1u, 3u, 0xffffffffu}) {
    Result r = explode(example, step);
    EXPECT_EQ(r.status, plat::kDclOk);
    EXPECT_EQ(std::string(r.data.begin(), r.data.end()), "AIAIAIAIAIAIA");
  }
  Bytes trailing = example;
  trailing.insert(trailing.end(), {0xde, 0xad});
  EXPECT_EQ(explode(trailing).status, plat::kDclOk);
}

TEST(DclExplode, HandBuiltAsciiStreamDecodes) {
  // "tea tea\n" then "a\n" again: literals with the ASCII literal code, a copy
  // of three from four back (2048-byte dictionary: five low distance bits) and
  // a copy of two from two back (two low bits).
  Bytes stream = StreamBuilder(1, 5)
                     .code("0").code("10100")     // 't'
                     .code("0").code("11011")     // 'e'
                     .code("0").code("11100")     // 'a'
                     .code("0").code("1111")      // ' '
                     .code("1").code("11")        // length 3 (symbol 0)
                     .code("11").number(3, 5)     // distance 4: high 0, low 3
                     .code("0").code("0100011")   // '\n'
                     .code("1").code("101")       // length 2 (symbol 1)
                     .code("11").number(1, 2)     // distance 2: high 0, low 1
                     .end()
                     .bytes();
  Result r = explode(stream);
  EXPECT_EQ(r.status, plat::kDclOk);
  EXPECT_EQ(std::string(r.data.begin(), r.data.end()), "tea tea\na\n");
}

TEST(DclExplode, HandBuiltBinaryStreamReachesAcrossTheWholeDictionary) {
  // 4096 literals, then a copy of 264 (symbol 15, extra 0) from 4096 back:
  // distance high 63 (code 00000000), low 63 in six bits.
  StreamBuilder b(0, 6);
  Bytes expected = randomBytes(4096, 7);
  for (uint8_t x : expected) b.code("0").number(x, 8);
  b.code("1").code("0000000").number(0, 8).code("00000000").number(63, 6).end();
  expected.insert(expected.end(), expected.begin(), expected.begin() + 264);
  Result r = explode(b.bytes());
  EXPECT_EQ(r.status, plat::kDclOk);
  EXPECT_EQ(r.data, expected);
}

TEST(DclExplode, RefusesBadHeaders) {
  const Bytes headers[] = {{2, 4}, {0, 3}, {0, 7}, {1, 0}, {0xff, 6}};
  for (const Bytes& h : headers) {
    Bytes stream = h;
    stream.insert(stream.end(), {0x82, 0x24, 0x25, 0x8f, 0x80, 0x7f});
    EXPECT_EQ(explode(stream).status, plat::kDclInvalidHeader) << int(h[0]) << "," << int(h[1]);
  }
}

TEST(DclExplode, EveryTruncationIsAnUnexpectedEnd) {
  Bytes example = {0x00, 0x04, 0x82, 0x24, 0x25, 0x8f, 0x80, 0x7f};
  for (size_t n = 0; n < example.size(); ++n) {
    EXPECT_EQ(explode(Bytes(example.begin(), example.begin() + static_cast<long>(n))).status,
              plat::kDclUnexpectedEnd)
        << n;
  }
  Bytes packed = implode(textBytes(20000, 3)).data;
  for (size_t n : {size_t{3}, packed.size() / 2, packed.size() - 1}) {
    EXPECT_EQ(explode(Bytes(packed.begin(), packed.begin() + static_cast<long>(n))).status,
              plat::kDclUnexpectedEnd)
        << n;
  }
}

TEST(DclExplode, CopyBeforeTheStartIsRefused) {
  // At the very start, and a copy of three from two back after one literal.
  Bytes first = StreamBuilder(0, 6).code("1").code("11").code("11").number(0, 6).end().bytes();
  Bytes second =
      StreamBuilder(0, 4).code("0").number('A', 8).code("1").code("11").code("11").number(1, 4).end().bytes();
  EXPECT_EQ(explode(first).status, plat::kDclInvalidDistance);
  Result r = explode(second);
  EXPECT_EQ(r.status, plat::kDclInvalidDistance);
}

TEST(DclExplode, CorruptInputAlwaysEndsWithAStatus) {
  Bytes good = implode(textBytes(30000, 11)).data;
  std::mt19937 rng(5);
  for (int round = 0; round < 300; ++round) {
    Bytes bad = good;
    if (round % 2 == 0) {
      for (int i = 0; i < 4; ++i) bad[2 + rng() % (bad.size() - 2)] ^= static_cast<uint8_t>(1u << (rng() % 8));
    } else {
      bad = randomBytes(1 + rng() % 4000, static_cast<uint32_t>(round));
      bad[0] = static_cast<uint8_t>(rng() % 2);
      if (bad.size() > 1) bad[1] = static_cast<uint8_t>(4 + rng() % 3);
    }
    Result r = explode(bad, 1 + rng() % 5000, 200000);
    EXPECT_GE(r.status, plat::kDclOk);
    EXPECT_LE(r.data.size(), 200000u);
  }
}

// The decoder reads no further than the bytes it asked for, whatever the
// callback answers (the test runs under the address sanitizer).
TEST(DclExplode, ReadAnswerPastTheAskedSizeIsNotTrusted) {
  Bytes data = textBytes(60000, 7);
  Bytes packed = implode(data).data;
  ASSERT_GT(packed.size(), 2 * 4096u);
  for (uint32_t overclaim : {1u, 4096u, 0xffffffffu}) {
    Channel c{{&packed, 0, 0xffffffffu, overclaim}, {}};
    EXPECT_EQ(plat::dclExplode(readSource, writeSink, &c), plat::kDclOk) << overclaim;
    EXPECT_TRUE(c.out.data == data) << overclaim;
  }
}

TEST(DclExplode, RefusedWriteFails) {
  Bytes data = textBytes(65521, 1);
  Bytes packed = implode(data).data;
  EXPECT_EQ(explode(packed, 0xffffffffu, 65520).status, plat::kDclWriteRefused);
  Result exact = explode(packed, 0xffffffffu, 65521);
  EXPECT_EQ(exact.status, plat::kDclOk);
  EXPECT_EQ(exact.data, data);
  EXPECT_EQ(plat::dclExplode(nullptr, writeSink, nullptr), plat::kDclInvalidArgument);
}

TEST(DclImplode, RoundTripsEveryModeDictionaryAndSize) {
  struct Kind {
    const char* name;
    Bytes (*make)(size_t, uint32_t);
  };
  const Kind kinds[] = {{"random", randomBytes}, {"text", textBytes}};
  const size_t sizes[] = {0, 1, 4095, 4096, 65520, 65521};
  for (const Kind& kind : kinds) {
    for (size_t size : sizes) {
      Bytes data = kind.make(size, static_cast<uint32_t>(size));
      for (uint16_t type : {plat::kDclBinary, plat::kDclAscii}) {
        for (uint16_t dict : {uint16_t{1024}, uint16_t{2048}, uint16_t{4096}}) {
          SCOPED_TRACE(std::string(kind.name) + " size " + std::to_string(size) + " type " +
                       std::to_string(type) + " dict " + std::to_string(dict));
          // Small reads for some cases, so the input is taken a little at a time.
          uint32_t step = (size + dict) % 3 == 0 ? 97u : 0xffffffffu;
          Result packed = implode(data, type, dict, step);
          ASSERT_EQ(packed.status, plat::kDclOk);
          ASSERT_GE(packed.data.size(), 2u);
          EXPECT_EQ(packed.data[0], type);
          EXPECT_EQ(packed.data[1], dict == 1024 ? 4 : dict == 2048 ? 5 : 6);
          Result back = explode(packed.data, step);
          ASSERT_EQ(back.status, plat::kDclOk);
          EXPECT_EQ(back.data, data);
          bool random = std::string(kind.name) == "random";
          if (random && type == plat::kDclBinary) {
            EXPECT_LE(packed.data.size(), size * 9 / 8 + 8);  // nothing worse than raw literals
          }
          if (!random && size >= 4095) {
            EXPECT_LT(packed.data.size(), size / 3);
          }
        }
      }
    }
  }
}

TEST(DclImplode, LongRunCompressesSmall) {
  Bytes run(65520, 0x5a);
  Result packed = implode(run);
  ASSERT_EQ(packed.status, plat::kDclOk);
  // One literal, then copies of 518 bytes at 24 bits each.
  EXPECT_LT(packed.data.size(), 400u);
  Result back = explode(packed.data);
  ASSERT_EQ(back.status, plat::kDclOk);
  EXPECT_EQ(back.data, run);
}

TEST(DclImplode, StreamsLongerThanItsPositionTablesRoundTrip) {
  // Longer than a megabyte: the compressor's chain positions are moved on while it
  // runs, and copies must still reach the right bytes.
  Bytes data = textBytes(3 << 19, 21);
  Result packed = implode(data, plat::kDclBinary, 4096, 5000);
  ASSERT_EQ(packed.status, plat::kDclOk);
  EXPECT_LT(packed.data.size(), data.size() / 3);
  Result back = explode(packed.data, 5000);
  ASSERT_EQ(back.status, plat::kDclOk);
  EXPECT_TRUE(back.data == data);
}

TEST(DclImplode, EmptyInputGivesHeaderAndEndCode) {
  Result packed = implode({});
  ASSERT_EQ(packed.status, plat::kDclOk);
  EXPECT_EQ(packed.data, StreamBuilder(0, 6).end().bytes());
}

TEST(DclImplode, RefusesBadArgumentsAndFailsOnARefusedWrite) {
  Bytes data = textBytes(100, 2);
  EXPECT_EQ(implode(data, plat::kDclBinary, 512).status, plat::kDclInvalidDictSize);
  EXPECT_EQ(implode(data, plat::kDclBinary, 8192).status, plat::kDclInvalidDictSize);
  EXPECT_EQ(implode(data, 2, 4096).status, plat::kDclInvalidMode);
  EXPECT_EQ(plat::dclImplode(readSource, nullptr, nullptr, nullptr, 0, 4096), plat::kDclInvalidArgument);

  Bytes random = randomBytes(65520, 9);
  Result refused = implode(random, plat::kDclBinary, 4096, 0xffffffffu, 65520);
  EXPECT_EQ(refused.status, plat::kDclWriteRefused);
  EXPECT_LE(refused.data.size(), 65520u);
}

}  // namespace
