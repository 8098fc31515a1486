/*
 * Checks how toWords spells numbers as English words through a shared library that each test first
 * places on a temporary plugin host. Tests go through the helper words(), which folds a refusal
 * into an empty string and leaves the reason in the FormulaMessage. An empty string alone is
 * therefore ambiguous, and the tests look at the message as well. Parameterised tables cover
 * accepted values and refusals, while the single tests cover other value kinds and the state of
 * the library itself.
 */
#include "engine/formula/functions/number_to_words.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/kernel/memory.h"
#include "tests/support/plugin_host_fixture.h"

namespace {

using V = FormulaValue;

class NumberToWordsTest : public ovqtest::PluginHostFixture {
 protected:
  static std::string library() { return ovqtest::runtimeDir() + "/DUVUZAV.DLL"; }
  // ToWords(x) or ToWords(x, n); "" when it failed.
  std::string words(const V& x, const V* n, FormulaMessage& message) {
    V result;
    // On failure the result is not looked at; on success it must be a string, whatever kind the
    // input had.
    if (!toWords(x, n, result, message)) return "";
    EXPECT_EQ(result.kind, V::kString);
    return result.text;
  }
};

struct WordsCase {
  double value;  // not scaled
  int decimals;  // -1: the system's default
  const char* expected;
};

class NumberToWordsCases : public NumberToWordsTest, public ::testing::WithParamInterface<WordsCase> {};

TEST_P(NumberToWordsCases, WritesTheNumberInWords) {
  installInSystem(library(), "duvuzav.dll");
  const WordsCase& c = GetParam();
  // ofNumber takes hundredths, so 12.5 goes in as 1250 and a count of 2 decimals as 200. For -1 a
  // value is still built here, but a null pointer is passed in its place.
  V n = V::ofNumber(c.decimals * 100.0);
  FormulaMessage message;
  EXPECT_EQ(words(V::ofNumber(c.value * 100), c.decimals < 0 ? nullptr : &n, message), c.expected);
  EXPECT_TRUE(message.empty());
  // Each conversion must have given back its global memory blocks by the time it returns.
  EXPECT_EQ(plat::liveGlobalBlocks(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cheques, NumberToWordsCases,
    ::testing::Values(WordsCase{12.5, 2, "Twelve and 50 / 100"}, WordsCase{12.5, -1, "Twelve and 50 / 100"},
                      WordsCase{0, 0, "Zero"}, WordsCase{7, 1, "Seven and 0 / 10"},
                      WordsCase{21.999, 2, "Twenty-two and 00 / 100"},
                      WordsCase{1234567.89, 2,
                                "One million two hundred thirty-four thousand five hundred sixty-seven and 89 / 100"},
                      WordsCase{-40.05, 2, "Minus forty and 05 / 100"},
                      WordsCase{1000000000, 0, "One billion"}, WordsCase{115, 0, "One hundred fifteen"}));

TEST_F(NumberToWordsTest, CurrencyAndLongDecimalCounts) {
  installLibrary(library(), "DUVUZAV.DLL");
  FormulaMessage message;
  // ofLong takes the plain count, 2, where ofNumber would need 200.
  V two = V::ofLong(2);
  EXPECT_EQ(words(V::ofCurrency(300), &two, message), "Three and 00 / 100");
  EXPECT_EQ(words(V::ofCurrency(300), nullptr, message), "Three and 00 / 100");
  EXPECT_TRUE(message.empty());
}

// One refused call. When withN is false a null pointer is passed and n is ignored. In hundredths,
// 1100 asks for 11 decimals, 250 for two and a half and -100 for minus one.
struct RefusalCase {
  V x;
  V n;
  bool withN;
  int16_t message;
};

class NumberToWordsRefusals : public NumberToWordsTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(NumberToWordsRefusals, RecordTheirMessage) {
  installLibrary(library(), "DUVUZAV.DLL");
  const RefusalCase& c = GetParam();
  FormulaMessage message;
  EXPECT_EQ(words(c.x, c.withN ? &c.n : nullptr, message), "");
  EXPECT_EQ(message.id, c.message);
}

INSTANTIATE_TEST_SUITE_P(Refusals, NumberToWordsRefusals,
                         ::testing::Values(RefusalCase{V::ofNumber(100), V::ofNumber(1100), true, kMsgDecimalsBad},
                                           RefusalCase{V::ofNumber(100), V::ofNumber(250), true, kMsgDecimalsBad},
                                           RefusalCase{V::ofNumber(100), V::ofNumber(-100), true, kMsgDecimalsBad},
                                           RefusalCase{V::ofNumber(100), V::ofString("2"), true, kMsgDecimalsBad},
                                           RefusalCase{V::ofString("1"), V{}, false, kMsgFormulaCodeError},
                                           RefusalCase{V::ofDate(1), V{}, false, kMsgFormulaCodeError}));

TEST_F(NumberToWordsTest, AMissingOrDamagedLibraryIsReported) {
  FormulaMessage missing;
  // This call has to come before any library is installed, or the missing case could not arise.
  EXPECT_EQ(words(V::ofNumber(100), nullptr, missing), "");
  EXPECT_EQ(missing.id, kMsgWordsLibraryMissing);
  installLibrary(sample(), "DUVUZAV.DLL");  // a library without the entry
  FormulaMessage damaged;
  EXPECT_EQ(words(V::ofNumber(100), nullptr, damaged), "");
  EXPECT_EQ(damaged.id, kMsgWordsLibraryDamaged);
}

TEST_F(NumberToWordsTest, NoTextEndsWithoutAMessageAndTheLibraryStaysRegistered) {
  installLibrary(library(), "DUVUZAV.DLL");
  FormulaMessage message;
  EXPECT_EQ(words(V::ofNumber(1e22), nullptr, message), "");  // too large to write
  // The empty message tells this outcome apart from a refusal, which would have set an id.
  EXPECT_TRUE(message.empty());
  EXPECT_EQ(words(V::ofNumber(100), nullptr, message), "One and 00 / 100");
  // Two calls leave one registration, so the second did not add another.
  EXPECT_EQ(registeredLibraries(), 1u);
}

}  // namespace
