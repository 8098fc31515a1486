/*
 * Takes user function libraries through their whole life: installed as files, bound at the first
 * lookup, called by index and let go when the engine closes. A test finds a function by name and
 * passes its index to callUserFunction, which gives either a result or a FormulaMessage. Two
 * tables drive most of the calls, one for results and one for failures. Numbers and currencies are
 * in hundredths throughout, so 314 is 3.14, while dates are plain day counts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/formula/functions/user_function_call.h"
#include "engine/formula/functions/user_function_registry.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/modules.h"
#include "tests/support/plugin_host_fixture.h"

namespace {

using V = FormulaValue;

class UserFunctionLibraryTest : public ovqtest::PluginHostFixture {
 protected:
  // The lookup also binds the libraries if that has not happened yet, so files must be installed
  // before the first use. An unknown name fails the test and gives -1.
  int16_t indexOf(const char* name) {
    int16_t index = -1;
    EXPECT_TRUE(findUserFunction(name, &index)) << name;
    return index;
  }
  // Calls a function of the sample by name.
  bool call(const char* name, std::vector<V> args, V& result, FormulaMessage& message, UFJobId job = 0) {
    return callUserFunction(args, indexOf(name), job, result, message);
  }
  // The UFTerminate count of a broken library copied into the engine
  // directory.
  int terminations(const std::string& file) {
    // The count is read through a function the library itself exports. If that is missing the
    // answer is -1, which cannot pass for a count of 1.
    plat::ModuleHandle m = plat::loadLibrary((engineDir() + file).c_str());
    auto count = reinterpret_cast<int (*)()>(plat::getProcAddress(m, "uflTestTerminations"));
    int n = count ? count() : -1;
    plat::freeLibrary(m);
    return n;
  }
};

// Finding no library is still a successful load: the lookup fails, yet the registry counts as
// loaded and is empty.
TEST_F(UserFunctionLibraryTest, WithoutLibrariesEveryLookupAnswersNothing) {
  int16_t index = -1;
  EXPECT_FALSE(findUserFunction("Twice", &index));
  EXPECT_TRUE(userFunctionLibrariesLoaded());
  EXPECT_EQ(userFunctionCount(), 0);
  EXPECT_EQ(getUserFunction(0), nullptr);
}

// Four files are installed and two are bound. The upper-case name is among them, so the file
// pattern ignores case.
TEST_F(UserFunctionLibraryTest, LoadsOnceFromTheEngineAndSystemDirectoriesAndUnloadsAtClose) {
  installLibrary(sample(), "UFLSAMP.DLL");
  installInSystem(ovqtest::PluginHostFixture::broken("tmpl"), "ufltmpl.dll");
  installLibrary(sample(), "samp.dll");       // does not match the pattern
  installLibrary(sample(), "ufl.dll.bak");    // nor does this
  int16_t index = -1;
  ASSERT_TRUE(findUserFunction("twice", &index));
  EXPECT_EQ(userFunctionLibraryCount(), 2);
  EXPECT_EQ(registeredLibraries(), 2u);
  // Two libraries are registered, but one exit callback serves them both.
  EXPECT_EQ(exitCallbacks(), 1u);
  // Newest first: the library from the system directory holds index 0.
  EXPECT_EQ(userFunctionLibrary(0)->functionCount, 2);
  // Index 1 is the sample from the engine directory, which was bound before the one from the
  // system directory.
  EXPECT_EQ(userFunctionLibrary(1)->version, 0x0100);
  const UserFunction* twice = getUserFunction(index);
  ASSERT_NE(twice, nullptr);
  // The lookup was for "twice", but the record keeps the spelling of the definition.
  EXPECT_STREQ(twice->name, "Twice");
  EXPECT_EQ(twice->returnType, UF_RETURN_NUMBER);
  EXPECT_EQ(libraryOfUserFunction(index), userFunctionLibrary(1));
  // Loading again succeeds and adds nothing, so callers may ask for it without checking first.
  EXPECT_TRUE(loadUserFunctionLibraries());
  EXPECT_EQ(userFunctionLibraryCount(), 2);
  closeEngine();
  EXPECT_FALSE(userFunctionLibrariesLoaded());
  EXPECT_EQ(userFunctionCount(), 0);
  // Indexes do not outlive the engine: one that was valid before the close now gives null.
  EXPECT_EQ(getUserFunction(index), nullptr);
}

// Three libraries that fail in different ways stand beside one that works.
TEST_F(UserFunctionLibraryTest, BrokenLibrariesAreLeftOutAndTheOthersStay) {
  installLibrary(sample(), "uflsamp.dll");
  for (const char* kind : {"nodef", "badhd", "init"}) installLibrary(broken(kind), std::string("ufl") + kind + ".dll");
  int16_t index = -1;
  ASSERT_TRUE(findUserFunction("Shout", &index));
  EXPECT_EQ(userFunctionLibraryCount(), 1);
  // A library that is turned away is still told to terminate, and exactly once.
  for (const char* kind : {"nodef", "badhd", "init"})
    EXPECT_EQ(terminations(std::string("ufl") + kind + ".dll"), 1) << kind;
  V result;
  FormulaMessage message;
  // The remaining library is called as well as found, to show that the failed loads left it
  // usable.
  ASSERT_TRUE(callUserFunction(std::vector<V>{V::ofString("abc")}, index, 0, result, message));
  EXPECT_EQ(result.text, "ABC");
}

TEST_F(UserFunctionLibraryTest, ShortTemplateListsAndBadDefinitionsHideNothing) {
  installLibrary(broken("tmpl"), "ufltmpl.dll");
  installInSystem(sample(), "uflsamp.dll");
  int16_t later = -1;
  ASSERT_TRUE(findUserFunction("LATER", &later));  // after a definition that does not parse
  // A definition that does not parse keeps its slot with a null name, so the functions after it
  // keep their indexes.
  EXPECT_EQ(getUserFunction(later - 1)->name, nullptr);
  int16_t pi = -1;
  EXPECT_TRUE(findUserFunction("Pi", &pi));  // a later library's
  // This library has three examples but one template, so the two lists must be counted separately.
  const UserFunctionLibrary* tmpl = libraryOfUserFunction(later);
  EXPECT_EQ(tmpl->exampleCount, 3);
  EXPECT_EQ(tmpl->templateCount, 1);
  // Both lists run over all libraries and end with a null entry.
  int examples = 0, templates = 0;
  while (userFunctionExamples()[examples]) ++examples;
  while (userFunctionTemplates()[templates]) ++templates;
  // Index 0 is the sample, as the system directory is bound last and the newest library comes
  // first. The totals are its counts plus the 3 examples and 1 template of the other.
  EXPECT_EQ(examples, 3 + userFunctionLibrary(0)->exampleCount);
  EXPECT_EQ(templates, 1 + userFunctionLibrary(0)->templateCount);
}

// A load that runs out of memory must not leave the registry marked as loaded, or later lookups
// would find it empty for good.
TEST_F(UserFunctionLibraryTest, AFailedLoadBindsNothingAndTheNextLookupTriesAgain) {
  installLibrary(sample(), "uflsamp.dll");
  plat::setAllocationFailure(0, true);
  // The index pointer may be null when the caller just wants to know whether the function exists.
  EXPECT_FALSE(findUserFunction("Twice", nullptr));
  EXPECT_FALSE(userFunctionLibrariesLoaded());
  // A count of -1 turns the failures off, so that the next lookup can succeed.
  plat::setAllocationFailure(-1);
  closeEngine();  // the registry lets the library go, so it is bound anew
  EXPECT_TRUE(findUserFunction("Twice", nullptr));
}

struct CallCase {
  const char* function;
  std::vector<V> arguments;
  V expected;
};

// Builds an array value whose elements are all numbers or all currencies, from values in
// hundredths.
V numbers(std::vector<double> values, bool currency = false) {
  std::vector<V> e;
  for (double v : values) e.push_back(currency ? V::ofCurrency(v) : V::ofNumber(v));
  return V::ofArray(e);
}

// The sample library in the engine directory.
class SampleLibraryTest : public UserFunctionLibraryTest {
 protected:
  // The file is in place before the test body runs, but nothing is bound until a test looks up a
  // function or loads the libraries.
  void SetUp() override {
    UserFunctionLibraryTest::SetUp();
    installLibrary(sample(), "uflsamp.dll");
  }
};

class UserFunctionCallTest : public SampleLibraryTest, public ::testing::WithParamInterface<CallCase> {};

// Elements are compared by recursion, so nested values are covered. The kinds and element counts
// are asserted first, which keeps the loop from reading past the shorter list. A failed assertion
// ends just this call, and the caller goes on with its next element.
void expectSameValue(const V& actual, const V& expected) {
  ASSERT_EQ(actual.kind, expected.kind);
  EXPECT_EQ(actual.number, expected.number);
  EXPECT_EQ(actual.integer, expected.integer);
  EXPECT_EQ(actual.text, expected.text);
  EXPECT_EQ(actual.elementKind, expected.elementKind);
  ASSERT_EQ(actual.elements.size(), expected.elements.size());
  for (size_t i = 0; i < actual.elements.size(); ++i) expectSameValue(actual.elements[i], expected.elements[i]);
}

// Success means three things together: a true return, no recorded message and the expected value.
TEST_P(UserFunctionCallTest, PassesAndReturnsEachType) {
  const CallCase& c = GetParam();
  V result;
  FormulaMessage message;
  ASSERT_TRUE(call(c.function, c.arguments, result, message)) << message.id;
  EXPECT_TRUE(message.empty());
  expectSameValue(result, c.expected);
}

// Counts passed to a function are in hundredths as well: Pad with 400 fills "ab" to 4 characters,
// and DaySpan from day 10 to 13 gives 300. AddTax accepts a number or a currency first and answers
// in currency both ways. Span puts its ends in order though "pear" is passed first. The last two
// rows are limits: Sequence is asked for 30 elements and gives 24, and Fill gives 254 characters,
// the longest string shown to pass.
INSTANTIATE_TEST_SUITE_P(
    EachType, UserFunctionCallTest,
    ::testing::Values(
        CallCase{"Shout", {V::ofString("quiet")}, V::ofString("QUIET")},
        CallCase{"Twice", {V::ofNumber(1250)}, V::ofNumber(2500)},
        CallCase{"AddTax", {V::ofNumber(1000), V::ofCurrency(150)}, V::ofCurrency(1150)},
        CallCase{"AddTax", {V::ofCurrency(1000), V::ofCurrency(150)}, V::ofCurrency(1150)},
        CallCase{"NextDay", {V::ofDate(2451544)}, V::ofDate(2451545)},
        CallCase{"Negate", {V::ofBoolean(1)}, V::ofBoolean(0)},
        CallCase{"Pi", {}, V::ofNumber(314)},
        CallCase{"Pad", {V::ofString("ab"), V::ofNumber(400)}, V::ofString("ab**")},
        CallCase{"WeekOf", {V::ofDate(100)}, V::ofRange(V::ofDate(100), V::ofDate(106))},
        CallCase{"Around", {V::ofNumber(500), V::ofNumber(100)}, V::ofRange(V::ofNumber(400), V::ofNumber(600))},
        CallCase{"Band", {V::ofCurrency(300)}, V::ofRange(V::ofCurrency(300), V::ofCurrency(600))},
        CallCase{"Span", {V::ofString("pear"), V::ofString("apple")},
                 V::ofRange(V::ofString("apple"), V::ofString("pear"))},
        CallCase{"Width", {V::ofRange(V::ofNumber(100), V::ofNumber(350))}, V::ofNumber(250)},
        CallCase{"CurrencyWidth", {V::ofRange(V::ofCurrency(100), V::ofCurrency(150))}, V::ofNumber(50)},
        CallCase{"AnyWidth", {V::ofRange(V::ofNumber(100), V::ofNumber(150))}, V::ofCurrency(50)},
        CallCase{"DaySpan", {V::ofRange(V::ofDate(10), V::ofDate(13))}, V::ofNumber(300)},
        CallCase{"TextSpan", {V::ofRange(V::ofString("a"), V::ofString("m"))}, V::ofString("a..m")},
        CallCase{"Words", {V::ofString("one two three")},
                 V::ofArray({V::ofString("one"), V::ofString("two"), V::ofString("three")})},
        CallCase{"Sequence", {V::ofNumber(300)}, numbers({100, 200, 300})},
        CallCase{"Days", {V::ofRange(V::ofDate(7), V::ofDate(8))}, V::ofArray({V::ofDate(7), V::ofDate(8)})},
        CallCase{"Flags", {V::ofArray({V::ofBoolean(1), V::ofBoolean(0)})},
                 V::ofArray({V::ofBoolean(0), V::ofBoolean(1)})},
        CallCase{"Prices", {numbers({100, 250})}, numbers({100, 250}, true)},
        CallCase{"SumNumbers", {numbers({100, 250})}, V::ofNumber(350)},
        CallCase{"SumCurrency", {numbers({100, 250}, true)}, V::ofCurrency(350)},
        CallCase{"CountDays", {V::ofArray({V::ofDate(1), V::ofDate(2), V::ofDate(3)})}, V::ofNumber(300)},
        CallCase{"CountTrue", {V::ofArray({V::ofBoolean(1), V::ofBoolean(0), V::ofBoolean(1)})}, V::ofNumber(200)},
        CallCase{"JoinWords", {V::ofArray({V::ofString("a"), V::ofString("b")})}, V::ofString("a b")},
        // More elements than the room allows are cut to the room.
        CallCase{"Sequence", {V::ofNumber(3000)},
                 numbers({100, 200, 300, 400, 500, 600, 700, 800, 900, 1000, 1100, 1200, 1300, 1400, 1500, 1600,
                          1700, 1800, 1900, 2000, 2100, 2200, 2300, 2400})},
        CallCase{"Fill", {V::ofNumber(25400)}, V::ofString(std::string(254, 'x'))}));

// The text is the extra text of the message, empty where the message id says it all.
struct FailureCase {
  const char* function;
  std::vector<V> arguments;
  int16_t message;
  const char* text;
};

class UserFunctionFailureTest : public SampleLibraryTest,
                                public ::testing::WithParamInterface<FailureCase> {};

TEST_P(UserFunctionFailureTest, RecordsTheMessageOfTheStatusOrFault) {
  const FailureCase& c = GetParam();
  V result;
  FormulaMessage message;
  EXPECT_FALSE(call(c.function, c.arguments, result, message));
  EXPECT_EQ(message.id, c.message);
  EXPECT_EQ(message.extraText, c.text);
}

std::vector<V> manyNumbers(size_t n) { return std::vector<V>(n, V::ofNumber(100)); }

// The rows fall into three groups: errors the function reports, results that cannot be taken over,
// and arguments refused against the definition. Pick asks for element 2 of an array of one, and
// Letter for character 5 of "ab". Fill with 25500 wants 255 characters, one more than the longest
// that passes. The 25 numbers for SumNumbers are one over the room of 24, and the mixed array
// fails because its elements differ in kind.
INSTANTIATE_TEST_SUITE_P(
    Statuses, UserFunctionFailureTest,
    ::testing::Values(
        FailureCase{"TooLong", {}, kMsgStringResultTooLong, ""},
        FailureCase{"Divide", {V::ofNumber(100), V::ofNumber(0)}, kMsgDivisionByZero, ""},
        FailureCase{"Pick", {numbers({100}), V::ofNumber(200)}, kMsgArraySubscriptBad, ""},
        FailureCase{"Letter", {V::ofString("ab"), V::ofNumber(500)}, kMsgStringSubscriptBad, ""},
        FailureCase{"Fail", {V::ofString("no paper")}, kMsgUserFunctionText, "Sample failure -1: no paper"},
        FailureCase{"Broken", {}, kMsgFormulaCodeError, ""},
        // A string result that fills its buffer without an end.
        FailureCase{"Fill", {V::ofNumber(25500)}, kMsgStringResultTooLong, ""},
        FailureCase{"NoElements", {}, kMsgFormulaCodeError, ""},
        // Arguments that do not fit the definition.
        FailureCase{"Twice", {V::ofCurrency(100)}, kMsgFormulaCodeError, ""},
        FailureCase{"Twice", {V::ofLong(1)}, kMsgFormulaCodeError, ""},
        FailureCase{"Twice", {}, kMsgFormulaCodeError, ""},
        FailureCase{"HasFlags", {V::ofRange(V::ofBoolean(0), V::ofBoolean(1))}, kMsgFormulaCodeError, ""},
        FailureCase{"Width", {V::ofRange(V::ofLong(1), V::ofLong(2))}, kMsgFormulaCodeError, ""},
        FailureCase{"SumNumbers", {V::ofArray(manyNumbers(25))}, kMsgFormulaCodeError, ""},
        FailureCase{"SumNumbers", {V::ofArray({V::ofNumber(1), V::ofString("x")})}, kMsgFormulaCodeError, ""}));

// The result is cut at 24 elements and the call still succeeds. The last one kept, at index 23,
// holds 2300.
TEST_F(SampleLibraryTest, AnArrayCountRaisedPastItsRoomIsCutToTheRoom) {
  V result;
  FormulaMessage message;
  ASSERT_TRUE(call("Overfill", {}, result, message));
  ASSERT_EQ(result.elements.size(), 24u);
  EXPECT_EQ(result.elements[23].number, 2300);
}

// The call fails as usual, but a message recorded before it is not overwritten, so the first cause
// is the one that is shown.
TEST_F(SampleLibraryTest, TheFirstMessageWins) {
  V result;
  FormulaMessage message;
  message.record(kMsgDivisionByZero);
  EXPECT_FALSE(call("Fail", {V::ofString("x")}, result, message));
  EXPECT_EQ(message.id, kMsgDivisionByZero);
}

// Fails the call's first, second and third allocation in turn. A false return with an empty
// message is how a caller tells lack of memory from an error with a message of its own.
TEST_F(SampleLibraryTest, OutOfMemoryFailsTheCallWithoutAMessage) {
  // Looked up before failures are switched on, so that binding the library does not use up the
  // allowed allocations.
  int16_t index = indexOf("Shout");
  for (long successes = 0; successes < 3; ++successes) {
    plat::setAllocationFailure(successes);
    V result;
    FormulaMessage message;
    EXPECT_FALSE(callUserFunction(std::vector<V>{V::ofString("x")}, index, 0, result, message)) << successes;
    EXPECT_TRUE(message.empty());
  }
  // Switched off again, or the code that runs after this test would fail as well.
  plat::setAllocationFailure(-1);
}

// InJob answers 1 just for the id of a job that has started and not ended. The id 0x77 was started
// too early to reach the library, 0x99 was never started, and the id of the run stops counting
// once the job ends.
TEST_F(SampleLibraryTest, JobsBracketEachRunAndCarryTheJobId) {
  V result;
  FormulaMessage message;
  const UFJobId run = 0x1234;
  startUserFunctionJob(0x77);  // before the libraries are bound: nobody to tell
  ASSERT_TRUE(loadUserFunctionLibraries());
  ASSERT_TRUE(call("InJob", {}, result, message, 0x77));
  EXPECT_EQ(result.integer, 0);
  startUserFunctionJob(run);
  ASSERT_TRUE(call("InJob", {}, result, message, run));
  EXPECT_EQ(result.integer, 1);
  ASSERT_TRUE(call("InJob", {}, result, message, 0x99));
  EXPECT_EQ(result.integer, 0);
  endUserFunctionJob(run);
  ASSERT_TRUE(call("InJob", {}, result, message, run));
  EXPECT_EQ(result.integer, 0);
  ASSERT_TRUE(call("JobsEnded", {}, result, message));
  // One job in hundredths: the end of the run reached the library once.
  EXPECT_EQ(result.number, 100);
}

// The query describes an argument and asks how long the result can get. Shout keeps the length of
// its text, so a constant of 12 characters gives 12.
TEST_F(SampleLibraryTest, TheSizeQueryGivesTheLengthOfAStringResult) {
  UserFunctionArgumentDescription description{};
  // The record carries its own size, which is set before the query.
  description.size = sizeof description;
  description.kind = UF_DESCRIPTION_CONSTANT;
  description.typeCode = UF_ARG_STRING;
  description.length = 12;
  int16_t length = 0;
  ASSERT_TRUE(queryUserFunctionLength(indexOf("Shout"), &description, &length));
  EXPECT_EQ(length, 12);
  description.length = -1;  // the query declines
  ASSERT_TRUE(queryUserFunctionLength(indexOf("Shout"), &description, &length));
  // When the query declines, or the function has none, the length falls back to 255.
  EXPECT_EQ(length, 255);
  ASSERT_TRUE(queryUserFunctionLength(indexOf("Pad"), nullptr, &length));  // no size query
  EXPECT_EQ(length, 255);
  // Functions that return an array or a range of strings can be asked too. Twice returns a number,
  // so the query fails.
  EXPECT_TRUE(queryUserFunctionLength(indexOf("Words"), nullptr, &length));
  EXPECT_TRUE(queryUserFunctionLength(indexOf("Span"), nullptr, &length));
  EXPECT_FALSE(queryUserFunctionLength(indexOf("Twice"), nullptr, &length));
}

}  // namespace
