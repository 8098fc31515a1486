#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/keyboard/collation.h"

namespace {

int caseSensitive(const std::string& a, const std::string& b) { return plat::compareAnsi(a.c_str(), b.c_str()); }
int caseBlind(const std::string& a, const std::string& b) { return plat::compareAnsiNoCase(a.c_str(), b.c_str()); }

// Pairs in ascending order: {lower, higher, case-blind result}.
struct Ordered {
  const char* low;
  const char* high;
  int blind;  // result of the case-blind comparison of low and high
};

TEST(Collation, OrderedPairs) {
  const Ordered cases[] = {
      {"", "a", -1},
      {"", " ", -1},
      {"abc", "abcd", -1},         // a prefix first
      {"a", "B", -1},               // letters by their base, not by byte value
      {"B", "c", -1},
      {"a", "A", 0},                // lower case before upper case
      {"ab", "Ab", 0},
      {"Ab", "ab" "c", -1},         // case only breaks ties
      {"e", "\xE9", -1},            // e before e acute
      {"E", "\xE9", -1},            // accent outranks case
      {"\xE9", "\xC9", 0},          // e acute before E acute
      {"\xE9", "f", -1},            // accented letters sort with their base
      {"ez", "\xE9z", -1},          // an accent counts after the letters
      {"\xE9" "a", "ez", -1},
      {"9", "a", -1},               // digits before letters
      {"9", "\xC0", -1},
      {"!", "0", -1},               // punctuation before digits
      {"~", "0", -1},
      {"\x80", "0", -1},            // symbols before digits
      {"\x01", " ", -1},            // control characters first
      {" ", "!", -1},
      {"-", "\x96", -1},            // hyphen before en dash
      {"1", "\xB9", -1},            // superscript one after one
      {"\xB9", "2", -1},
      {"s", "\x9A", -1},            // s before s caron
      {"\x9A", "\xDF", -1},         // s caron before sharp s
      {"\xDF", "t", -1},
      {"y", "\xFF", -1},
      {"\xFF", "\x9F", 0},          // y diaeresis before its upper case
      {"z", "\xFE", -1},            // thorn after z
      {"Stra\xDF" "e", "Strasse", -1},
      {"abc", "abd", -1},
      {"10", "9", -1},              // texts, not numbers
  };
  for (const Ordered& c : cases) {
    SCOPED_TRACE(testing::Message() << '"' << c.low << "\" < \"" << c.high << '"');
    EXPECT_EQ(caseSensitive(c.low, c.high), -1);
    EXPECT_EQ(caseSensitive(c.high, c.low), 1);
    EXPECT_EQ(caseBlind(c.low, c.high), c.blind);
    EXPECT_EQ(caseBlind(c.high, c.low), -c.blind);
  }
}

TEST(Collation, EqualTexts) {
  EXPECT_EQ(plat::compareAnsi("", ""), 0);
  EXPECT_EQ(plat::compareAnsi(nullptr, ""), 0);
  EXPECT_EQ(plat::compareAnsi(nullptr, "a"), -1);
  EXPECT_EQ(plat::compareAnsi("\xE9t\xE9", "\xE9t\xE9"), 0);
  EXPECT_EQ(plat::compareAnsiNoCase("\xC9T\xC9", "\xE9t\xE9"), 0);
  EXPECT_EQ(plat::compareAnsiNoCase("STRASSE", "strasse"), 0);
  EXPECT_NE(plat::compareAnsiNoCase("e", "\xE9"), 0);  // accent-sensitive
}

TEST(Collation, LimitedLengths) {
  EXPECT_EQ(plat::compareAnsiN("abcX", "abcY", 3), 0);
  EXPECT_EQ(plat::compareAnsiN("abcX", "abcY", 4), -1);
  EXPECT_EQ(plat::compareAnsiN("ab", "abc", 3), -1);  // the terminator ends a text early
  EXPECT_EQ(plat::compareAnsiN("ab\0X", "ab\0Y", 4), 0);  // nothing after it counts
  EXPECT_EQ(plat::compareAnsiNoCaseN("ABcX", "abCY", 3), 0);
  EXPECT_EQ(plat::compareAnsiN("A", "a", 0), 0);
  EXPECT_EQ(plat::compareAnsiText(std::string_view("a\0b", 3), std::string_view("a\0c", 3)), -1);
  EXPECT_EQ(plat::compareAnsiText(std::string_view("a", 1), std::string_view("a\0", 2)), -1);
}

// Every single byte against every other: a strict total order in which only
// a case pair is equal case-blind, and the order is transitive.
TEST(Collation, SingleBytesFormATotalOrder) {
  std::vector<std::string> bytes;
  for (int c = 1; c < 256; ++c) bytes.push_back(std::string(1, static_cast<char>(c)));
  std::sort(bytes.begin(), bytes.end(), [](const std::string& a, const std::string& b) {
    return caseSensitive(a, b) < 0;
  });
  for (size_t i = 0; i + 1 < bytes.size(); ++i) {
    SCOPED_TRACE(static_cast<int>(static_cast<unsigned char>(bytes[i][0])));
    ASSERT_EQ(caseSensitive(bytes[i], bytes[i + 1]), -1);
  }
  for (const std::string& a : bytes) {
    for (const std::string& b : bytes) {
      bool casePair = a != b && (plat::toUpperAnsi(a[0]) == b[0] || plat::toUpperAnsi(b[0]) == a[0]);
      EXPECT_EQ(caseBlind(a, b) == 0, a == b || casePair) << int(uint8_t(a[0])) << " " << int(uint8_t(b[0]));
    }
  }
}

// A beginning two texts share is skipped before the passes weigh them, and
// equality is tested byte for byte: both must answer what the passes over
// the whole texts answer. Texts made of a few bytes that differ in each pass
// (base, accent, case; a case or accent difference before a base one)
// behind beginnings of every kind.
TEST(Collation, SharedBeginningsAndEqualityKeepTheOrder) {
  const char* const tails[] = {"", "a", "A", "\xE1", "\xC1", "b", "B", " ", "1", "aA", "Aa", "a\xE1", "\xE1" "a", "ab", "Ab", "aa", "\xE1" "b"};
  const char* const beginnings[] = {"", "x", "X", "\xE9t\xE9", "a ", "Zz"};
  for (const char* a : tails) {
    for (const char* b : tails) {
      const int alone = caseSensitive(a, b);
      const int blindAlone = caseBlind(a, b);
      EXPECT_EQ(plat::equalAnsiText(a, b), alone == 0) << a << " / " << b;
      for (const char* beginning : beginnings) {
        const std::string one = std::string(beginning) + a;
        const std::string two = std::string(beginning) + b;
        EXPECT_EQ(caseSensitive(one, two), alone) << one << " / " << two;
        EXPECT_EQ(caseBlind(one, two), blindAlone) << one << " / " << two;
      }
    }
  }
}

TEST(Collation, CaseMapping) {
  struct Pair {
    unsigned char lower, upper;
  } pairs[] = {{'a', 'A'}, {'z', 'Z'}, {0xE9, 0xC9}, {0xFF, 0x9F}, {0x9A, 0x8A}, {0x9C, 0x8C},
               {0x9E, 0x8E}, {0xE0, 0xC0}, {0xFE, 0xDE}, {0xF8, 0xD8}, {0xE6, 0xC6}};
  for (const Pair& p : pairs) {
    char lower = static_cast<char>(p.lower), upper = static_cast<char>(p.upper);
    SCOPED_TRACE(static_cast<int>(p.lower));
    EXPECT_EQ(plat::toUpperAnsi(lower), upper);
    EXPECT_EQ(plat::toLowerAnsi(upper), lower);
    EXPECT_EQ(plat::toUpperAnsi(upper), upper);
    EXPECT_EQ(plat::toLowerAnsi(lower), lower);
    EXPECT_TRUE(plat::isAlphaAnsi(lower) && plat::isAlphaAnsi(upper));
    EXPECT_TRUE(plat::isLowerAnsi(lower) && plat::isUpperAnsi(upper));
  }
  // Unchanged: letters without a one-byte partner, and the signs in the
  // letter blocks.
  for (int c : {0xDF, 0xB5, 0x83, 0xAA, 0xBA, 0xD7, 0xF7, int('1'), int('@'), 0x80}) {
    SCOPED_TRACE(static_cast<int>(c));
    EXPECT_EQ(plat::toUpperAnsi(static_cast<char>(c)), static_cast<char>(c));
    EXPECT_EQ(plat::toLowerAnsi(static_cast<char>(c)), static_cast<char>(c));
  }
  EXPECT_TRUE(plat::isAlphaAnsi('\xDF'));
  EXPECT_FALSE(plat::isAlphaAnsi('\xD7'));
  EXPECT_FALSE(plat::isAlphaAnsi('1'));
  char text[] = "\xE9t\xE9 Stra\xDF" "e \xFF";
  EXPECT_STREQ(plat::upperAnsi(text), "\xC9T\xC9 STRA\xDF" "E \x9F");
  EXPECT_STREQ(plat::lowerAnsi(text), "\xE9t\xE9 stra\xDF" "e \xFF");
  EXPECT_EQ(plat::upperAnsi(nullptr), nullptr);
}

}  // namespace
