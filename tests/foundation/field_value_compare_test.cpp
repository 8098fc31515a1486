/*
 * Checks the typed comparison of two field values by handing it raw stored bytes and looking at
 * the result. The bulk of it is a table: small builders turn numbers, texts and dates into byte
 * vectors, and a parameterised test compares each pair in both directions. Separate tests follow a
 * string function supplied by the caller, the comparison with default settings, and the copying of
 * a value on the heap. The recording function passes what it received to its test through a
 * namespace-level variable.
 */
#include "engine/foundation/field_value_compare.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/foundation/day_number.h"
#include "platform/kernel/memory.h"

namespace {

using Bytes = std::optional<std::vector<uint8_t>>;

// The vector is exactly as wide as T, so rows name T where a literal would deduce another type:
// raw<int16_t>(5) gives two bytes, raw(5) would give an int's.
template <typename T>
Bytes raw(T value) {
  std::vector<uint8_t> bytes(sizeof value);
  std::memcpy(bytes.data(), &value, sizeof value);
  return bytes;
}

// A text's bytes with its terminator.
Bytes text(const std::string& s) { return std::vector<uint8_t>(s.c_str(), s.c_str() + s.size() + 1); }
// Exactly the bytes, with no terminator.
Bytes unterminated(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

Bytes date(int y, int m, int d) { return raw<int32_t>(dayNumberFromDate(y, m, d)); }

const Bytes kNull = std::nullopt;
const double kNan = std::numeric_limits<double>::quiet_NaN();

// Rows fill this by position, so member order matters: after the expected result come descending,
// period and size. A row ending in 0, 0, 0, 3 expects equality and limits the texts to three
// characters.
struct CompareCase {
  const char* name;
  int16_t type;
  Bytes a;
  Bytes b;
  int16_t expected;
  int16_t descending = 0;
  int16_t period = 0;
  uint16_t size = 255;
};

// Signedness comes from the type code alone: byte 200 read as kValueInt8 is 200 - 256 = -56 and
// sorts below 100, while kValueUInt8 keeps it above. For dates, period 0 compares days, 1 weeks, 4
// months and 7 years, so 3 and 31 March 1997 are equal under 4, but 31 March and 1 April are not.
const CompareCase kCases[] = {
    {"both null", kValueInt16, kNull, kNull, 0},
    {"null first", kValueInt16, kNull, raw<int16_t>(-32768), -1},
    {"value above null", kValueString, text(""), kNull, 1},
    {"null last when descending", kValueInt16, kNull, raw<int16_t>(5), 1, 1},
    {"signed byte -56 below 100", kValueInt8, raw<uint8_t>(200), raw<uint8_t>(100), -1},
    {"unsigned byte 200 above 100", kValueUInt8, raw<uint8_t>(200), raw<uint8_t>(100), 1},
    {"signed word", kValueInt16, raw<int16_t>(-1), raw<int16_t>(1), -1},
    {"unsigned word", kValueUInt16, raw<uint16_t>(0xFFFF), raw<uint16_t>(1), 1},
    {"signed long equal", kValueInt32, raw<int32_t>(-5), raw<int32_t>(-5), 0},
    {"unsigned long", kValueUInt32, raw<uint32_t>(0xFFFFFFFF), raw<uint32_t>(0), 1},
    {"number below", kValueNumber, raw(150.0), raw(250.0), -1},
    {"number descending", kValueNumber, raw(150.0), raw(250.0), 1, 1},
    {"currency equal", kValueCurrency, raw(1250.0), raw(1250.0), 0},
    {"minus zero equals zero", kValueNumber, raw(-0.0), raw(0.0), 0},
    {"NaN above a number", kValueNumber, raw(kNan), raw(1e300), 1},
    {"number below NaN", kValueCurrency, raw(-1.0), raw(kNan), -1},
    {"NaN equals NaN", kValueNumber, raw(kNan), raw(kNan), 0},
    {"boolean", kValueBoolean, raw<int16_t>(1), raw<int16_t>(0), 1},
    {"dates daily", kValueDate, date(1997, 3, 3), date(1997, 3, 5), -1, 0, 0},
    {"dates of one week", kValueDate, date(1997, 3, 3), date(1997, 3, 5), 0, 0, 1},
    {"dates of one month", kValueDate, date(1997, 3, 3), date(1997, 3, 31), 0, 0, 4},
    {"dates of two months", kValueDate, date(1997, 3, 31), date(1997, 4, 1), -1, 0, 4},
    {"dates annually descending", kValueDate, date(1996, 12, 31), date(1997, 1, 1), 1, 1, 7},
    {"time", kValueTime, raw<int32_t>(10), raw<int32_t>(20), -1},
    {"strings", kValueString, text("abc"), text("abd"), -1},
    {"memo", kValueMemo, text("b"), text("a"), 1},
    {"persistent memo", kValuePersistentMemo, text("a"), text("b"), -1},
    {"strings equal within their size", kValueString, text("abcX"), text("abcY"), 0, 0, 0, 3},
    {"unterminated strings stop at their size", kValueString, unterminated("abcd"), unterminated("abce"), -1, 0, 0,
     4},
    {"type above 13", 14, raw<int16_t>(1), raw<int16_t>(2), 0},
};

class CompareTable : public ::testing::TestWithParam<CompareCase> {};

// The pointer leads into the vector, so the case must outlive the call. An empty vector may give a
// null pointer too, so a value that is present needs at least one byte.
const void* pointerOf(const Bytes& bytes) { return bytes ? bytes->data() : nullptr; }

TEST_P(CompareTable, OrdersTypedValues) {
  const CompareCase& c = GetParam();
  EXPECT_EQ(compareFieldValues(&c.period, c.descending, c.type, c.size, pointerOf(c.a), pointerOf(c.b), nullptr, 0,
                               0),
            c.expected);
  // The same pair the other way round gives the opposite answer.
  EXPECT_EQ(compareFieldValues(&c.period, c.descending, c.type, c.size, pointerOf(c.b), pointerOf(c.a), nullptr, 0,
                               0),
            -c.expected);
}

INSTANTIATE_TEST_SUITE_P(Values, CompareTable, ::testing::ValuesIn(kCases), [](const auto& info) {
  std::string name = info.param.name;
  // GoogleTest accepts only letters, digits and underscores in these names and needs them
  // distinct, so two rows may not differ in punctuation alone.
  for (char& ch : name) {
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  }
  return name;
});

struct SeenWords {
  uint16_t size, word1, word2;
};
SeenWords seen;

int16_t recordingCompare(const void*, const void*, uint16_t size, uint16_t word1, uint16_t word2) {
  seen = {size, word1, word2};
  // 42 lies outside -1, 0 and 1, so getting it back shows that the result is not reduced to a
  // sign.
  return 42;
}

TEST(CompareFieldValues, StringFunctionGetsSizeAndWordsAndItsResultStands) {
  const char a[] = "a", b[] = "b";
  EXPECT_EQ(compareFieldValues(nullptr, 0, kValueMemo, 7, a, b, recordingCompare, 3, 9), 42);
  EXPECT_EQ(seen.size, 7);
  EXPECT_EQ(seen.word1, 3);
  EXPECT_EQ(seen.word2, 9);
}

TEST(CompareFieldValues, DefaultIsDailyAscendingStrings) {
  EXPECT_LT(compareValuesDefault(kValueString, 255, "abc", "abd"), 0);
  const int32_t one = dayNumberFromDate(1997, 3, 3), two = dayNumberFromDate(1997, 3, 5);
  // Both days fall in one week, so -1 shows that the default period is the day; a weekly one would
  // give 0.
  EXPECT_EQ(compareValuesDefault(kValueDate, 4, &one, &two), -1);
  EXPECT_EQ(compareStringValues(nullptr, "", 10, 0, 0), 0);
}

TEST(DuplicateValue, CopiesTheBytesOrFails) {
  const int32_t value = 123456;
  void* copy = duplicateValue(&value, sizeof value);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(std::memcmp(copy, &value, sizeof value), 0);
  // The copy belongs to the caller and is released through plat::heapFree.
  plat::heapFree(copy);

  EXPECT_EQ(duplicateValue(nullptr, 4), nullptr);
  // Makes the next allocation fail. The setting outlasts the call, so it is set to -1 again before
  // the test ends.
  plat::setAllocationFailure(0);
  EXPECT_EQ(duplicateValue(&value, sizeof value), nullptr);
  plat::setAllocationFailure(-1);
}

}  // namespace
