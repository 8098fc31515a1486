// The collation and case table of code page 1252.
//
// Case: a-z pair with A-Z, 0xE0-0xFE with 0xC0-0xDE (except the signs 0xF7
// and 0xD7), and 0x9A/0x8A (s caron), 0x9C/0x8C (oe), 0x9E/0x8E (z caron),
// 0xFF/0x9F (y diaeresis). 0xDF (sharp s), 0xB5 (micro), 0x83 (f hook), 0xAA
// and 0xBA (ordinal indicators) are letters without a one-byte partner and
// stay as they are.
//
// Order: texts compare linguistically, in up to three passes over the whole
// text, the first difference of a pass deciding:
//  1. primary: the base character. Control characters (and the five unused
//     codes 0x81, 0x8D, 0x8F, 0x90, 0x9D) come first, then space,
//     punctuation and symbols, then the digits, then the letters a to z,
//     thorn and micro. Case and accents do not count here; a text that ends
//     sorts before a longer one with the same beginning.
//  2. secondary: the accent. The plain letter comes before its accented forms
//     (a, a acute, a grave, a circumflex, a diaeresis, a tilde, a ring, ...);
//     ligatures and similar forms sort with a base (ae with a, oe with o,
//     sharp s with s, eth with d); a few signs likewise have variants (curly
//     quotes after the straight ones, dashes after the hyphen,
//     superscript digits after the digits).
//  3. tertiary, for the case-sensitive comparison only: lower case before
//     upper case.
// Every byte has its own key of the three weights, so the case-sensitive
// comparison is a total order in which only identical texts are equal; the
// case-blind one stops after the accent pass, so texts that differ only in
// case are equal there. There are no expansions or ignored characters: each
// byte weighs as one character.
#include "platform/keyboard/collation.h"

#include <array>
#include <cstring>

namespace plat {
namespace {

struct Weight {
  uint16_t primary = 0;
  uint8_t secondary = 0;
  uint8_t tertiary = 0;
};

struct Tables {
  std::array<uint8_t, 256> upper{};
  std::array<uint8_t, 256> lower{};
  std::array<bool, 256> alpha{};
  std::array<Weight, 256> weight{};
  bool complete = false;
};

constexpr int kEnd = -1;

// Lower-case letter and its upper case, beyond ASCII.
constexpr int kCasePairs[][2] = {{0x9A, 0x8A}, {0x9C, 0x8C}, {0x9E, 0x8E}, {0xFF, 0x9F}};
constexpr int kCaselessLetters[] = {0xDF, 0xB5, 0x83, 0xAA, 0xBA};
// Codes without a character; they weigh as control characters.
constexpr int kUnused[] = {0x81, 0x8D, 0x8F, 0x90, 0x9D};

// After the control characters, the groups of one primary weight in order,
// each ended by kEnd; within a group, the secondary order. Letters are listed
// in lower case; their upper case follows from the case table.
constexpr int kOrder[] = {
    // Space, punctuation and symbols.
    0x20, 0xA0, kEnd,                    // space, no-break space
    0x21, 0xA1, kEnd,                    // ! and inverted !
    0x22, 0x93, 0x94, 0x84, kEnd,        // " and the curly and low double quotes
    0x23, kEnd, 0x24, kEnd,              // # $
    0x25, 0x89, kEnd,                    // % per mille
    0x26, kEnd,                          // &
    0x27, 0x91, 0x92, 0x82, kEnd,        // ' and the curly and low single quotes
    0x28, kEnd, 0x29, kEnd, 0x2A, kEnd, 0x2B, kEnd, 0x2C, kEnd,
    0x2D, 0xAD, 0x96, 0x97, kEnd,        // - soft hyphen, en and em dash
    0x2E, kEnd, 0x2F, kEnd, 0x3A, kEnd, 0x3B, kEnd, 0x3C, kEnd, 0x3D, kEnd, 0x3E, kEnd,
    0x3F, 0xBF, kEnd,                    // ? and inverted ?
    0x40, kEnd, 0x5B, kEnd, 0x5C, kEnd, 0x5D, kEnd,
    0x5E, 0x88, kEnd,                    // ^ modifier circumflex
    0x5F, kEnd, 0x60, kEnd, 0x7B, kEnd,
    0x7C, 0xA6, kEnd,                    // | broken bar
    0x7D, kEnd,
    0x7E, 0x98, kEnd,                    // ~ small tilde
    0x80, kEnd, 0x85, kEnd, 0x86, kEnd, 0x87, kEnd, 0x8B, kEnd, 0x95, kEnd, 0x99, kEnd,
    0x9B, kEnd, 0xA2, kEnd, 0xA3, kEnd, 0xA4, kEnd, 0xA5, kEnd, 0xA7, kEnd, 0xA8, kEnd,
    0xA9, kEnd, 0xAB, kEnd, 0xAC, kEnd, 0xAE, kEnd, 0xAF, kEnd, 0xB0, kEnd, 0xB1, kEnd,
    0xB4, kEnd, 0xB6, kEnd, 0xB7, kEnd, 0xB8, kEnd, 0xBB, kEnd, 0xBC, kEnd, 0xBD, kEnd,
    0xBE, kEnd, 0xD7, kEnd, 0xF7, kEnd,
    // Digits; superscripts after the plain digit.
    0x30, kEnd, 0x31, 0xB9, kEnd, 0x32, 0xB2, kEnd, 0x33, 0xB3, kEnd, 0x34, kEnd, 0x35, kEnd,
    0x36, kEnd, 0x37, kEnd, 0x38, kEnd, 0x39, kEnd,
    // Letters.
    'a', 0xE1, 0xE0, 0xE2, 0xE4, 0xE3, 0xE5, 0xAA, 0xE6, kEnd,
    'b', kEnd,
    'c', 0xE7, kEnd,
    'd', 0xF0, kEnd,
    'e', 0xE9, 0xE8, 0xEA, 0xEB, kEnd,
    'f', 0x83, kEnd,
    'g', kEnd, 'h', kEnd,
    'i', 0xED, 0xEC, 0xEE, 0xEF, kEnd,
    'j', kEnd, 'k', kEnd, 'l', kEnd, 'm', kEnd,
    'n', 0xF1, kEnd,
    'o', 0xF3, 0xF2, 0xF4, 0xF6, 0xF5, 0xF8, 0xBA, 0x9C, kEnd,
    'p', kEnd, 'q', kEnd, 'r', kEnd,
    's', 0x9A, 0xDF, kEnd,
    't', kEnd,
    'u', 0xFA, 0xF9, 0xFB, 0xFC, kEnd,
    'v', kEnd, 'w', kEnd, 'x', kEnd,
    'y', 0xFD, 0xFF, kEnd,
    'z', 0x9E, kEnd,
    0xFE, kEnd,  // thorn
    0xB5, kEnd,  // micro
};

constexpr void buildCase(Tables& t) {
  for (int c = 0; c < 256; ++c) t.upper[c] = t.lower[c] = static_cast<uint8_t>(c);
  auto pair = [&t](int lower, int upper) {
    t.upper[lower] = static_cast<uint8_t>(upper);
    t.lower[upper] = static_cast<uint8_t>(lower);
    t.alpha[lower] = t.alpha[upper] = true;
  };
  for (int c = 'a'; c <= 'z'; ++c) pair(c, c - 0x20);
  for (int c = 0xE0; c <= 0xFE; ++c) {
    if (c != 0xF7) pair(c, c - 0x20);
  }
  for (const auto& p : kCasePairs) pair(p[0], p[1]);
  for (int c : kCaselessLetters) t.alpha[c] = true;
}

// Gives every byte its weights; complete is true when each byte got exactly
// one key.
constexpr void buildWeights(Tables& t) {
  std::array<int, 256> assigned{};
  uint16_t primary = 0;
  auto give = [&](int c, uint16_t p, uint8_t s, uint8_t tertiary) {
    t.weight[c] = Weight{p, s, tertiary};
    ++assigned[c];
  };
  give(0, primary++, 0, 0);
  for (int c = 1; c < 256; ++c) {
    bool unused = false;
    for (int u : kUnused) unused = unused || u == c;
    if (c < 0x20 || c == 0x7F || unused) give(c, primary++, 0, 0);
  }
  uint8_t secondary = 0;
  for (int c : kOrder) {
    if (c == kEnd) {
      ++primary;
      secondary = 0;
      continue;
    }
    give(c, primary, secondary, 0);
    if (t.upper[c] != c) give(t.upper[c], primary, secondary, 1);
    ++secondary;
  }
  t.complete = true;
  for (int n : assigned) t.complete = t.complete && n == 1;
}

constexpr Tables buildTables() {
  Tables t;
  buildCase(t);
  buildWeights(t);
  return t;
}

constexpr Tables kTables = buildTables();
static_assert(kTables.complete, "every byte of the code page needs exactly one collation key");

// No two bytes share all three weights, so that texts are equal under the
// case-sensitive order exactly when their bytes are; equalAnsiText leans on it.
constexpr bool keysAreDistinct(const Tables& t) {
  for (int a = 0; a < 256; ++a) {
    for (int b = a + 1; b < 256; ++b) {
      const Weight& x = t.weight[a];
      const Weight& y = t.weight[b];
      if (x.primary == y.primary && x.secondary == y.secondary && x.tertiary == y.tertiary) return false;
    }
  }
  return true;
}
static_assert(keysAreDistinct(kTables), "every byte needs a collation key of its own");

uint8_t byteOf(char c) { return static_cast<uint8_t>(c); }

int sign(int difference) { return difference < 0 ? -1 : (difference > 0 ? 1 : 0); }

int levelWeight(char c, int level) {
  const Weight& w = kTables.weight[byteOf(c)];
  if (level == 1) return w.primary;
  return level == 2 ? w.secondary : w.tertiary;
}

// Pass by pass; only the primary pass can see texts of different lengths,
// because every character but the zero byte has a primary weight. A
// beginning the two texts share byte for byte weighs the same in every
// pass, so the passes start after it.
int compareLevels(std::string_view one, std::string_view two, int levels) {
  size_t same = 0;
  const size_t shorter = one.size() < two.size() ? one.size() : two.size();
  while (same < shorter && one[same] == two[same]) ++same;
  one.remove_prefix(same);
  two.remove_prefix(same);
  for (int level = 1; level <= levels; ++level) {
    size_t common = one.size() < two.size() ? one.size() : two.size();
    for (size_t i = 0; i < common; ++i) {
      int difference = levelWeight(one[i], level) - levelWeight(two[i], level);
      if (difference) return sign(difference);
    }
    if (one.size() != two.size()) return one.size() < two.size() ? -1 : 1;
  }
  return 0;
}

std::string_view viewOf(const char* text, size_t length) {
  if (!text) return {};
  return std::string_view(text, strnlen(text, length));
}

constexpr int kWithCase = 3;
constexpr int kWithoutCase = 2;

}  // namespace

int compareAnsiText(std::string_view one, std::string_view two) { return compareLevels(one, two, kWithCase); }

int compareAnsiTextNoCase(std::string_view one, std::string_view two) {
  return compareLevels(one, two, kWithoutCase);
}

int compareAnsi(const char* one, const char* two) { return compareAnsiN(one, two, static_cast<size_t>(-1)); }

int compareAnsiNoCase(const char* one, const char* two) {
  return compareAnsiNoCaseN(one, two, static_cast<size_t>(-1));
}

int compareAnsiN(const char* one, const char* two, size_t length) {
  // Texts equal byte for byte (the common case when records are sorted by
  // a field of few values) are equal under every pass: no need to measure
  // them first.
  if (one && two) {
    size_t same = 0;
    while (same < length && one[same] == two[same]) {
      if (one[same] == '\0') return 0;
      ++same;
    }
    if (same == length) return 0;
  }
  return compareAnsiText(viewOf(one, length), viewOf(two, length));
}

int compareAnsiNoCaseN(const char* one, const char* two, size_t length) {
  return compareAnsiTextNoCase(viewOf(one, length), viewOf(two, length));
}

char toUpperAnsi(char c) { return static_cast<char>(kTables.upper[byteOf(c)]); }
char toLowerAnsi(char c) { return static_cast<char>(kTables.lower[byteOf(c)]); }
bool isAlphaAnsi(char c) { return kTables.alpha[byteOf(c)]; }
bool isUpperAnsi(char c) { return kTables.lower[byteOf(c)] != byteOf(c); }
// Letters without an upper case (sharp s, micro, ...) count as lower case.
bool isLowerAnsi(char c) { return isAlphaAnsi(c) && !isUpperAnsi(c); }

char* upperAnsi(char* text) {
  for (char* p = text; p && *p; ++p) *p = toUpperAnsi(*p);
  return text;
}

char* lowerAnsi(char* text) {
  for (char* p = text; p && *p; ++p) *p = toLowerAnsi(*p);
  return text;
}

}  // namespace plat
