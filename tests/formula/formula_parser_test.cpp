// The formula lexer and parser: the tree each text gives, or the first
// message and its byte offset.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "engine/formula/compiler/formula_lexer.h"
#include "engine/formula/compiler/formula_parser.h"
#include "engine/formula/compiler/formula_text_source.h"
#include "engine/formula/compiler/parse_tree_helpers.h"
#include "engine/formula/formula_error_info.h"
#include "engine/formula/formula_messages.h"
#include "engine/formula/formula_value_type.h"
#include "engine/formula/functions/builtin_table.h"
#include "engine/formula/functions/user_function_lookup.h"
#include "engine/foundation/day_number.h"
#include "engine/foundation/field_value_type.h"
#include "engine/report/formula_field_definition.h"
#include "platform/kernel/memory.h"
#include "tests/formula/formula_fakes.h"

using namespace formulatest;

namespace {

// No offset can be negative, so this value marks the cases where check() compares the message but
// not its place.
constexpr int kAnyOffset = -1;

// One text and what parsing it must give; check() reads either the tree or the offset, depending
// on whether a message is expected.
struct ParseCase {
  std::string text;
  // As describe() prints it, with numeric constants in hundredths: "12.34" gives 1234 and "1 + 2"
  // gives (+ 100 200). An empty string stands for no tree, and it is not compared when a message
  // is expected.
  std::string tree;   // expected shape on success
  uint16_t message;   // 0: must succeed
  int offset;         // of the message
};

// Each test gets its own context, so a field left in use by one test can't hide in another. The
// fields cover a number, a boolean and a currency, which lets one table mix arithmetic, conditions
// and dotted names.
class ParserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    context.add("A", kValueNumber, 8);
    context.add("B", kValueNumber, 8);
    context.add("C", kValueNumber, 8);
    context.add("T", kValueBoolean, 2);
    context.add("F", kValueBoolean, 2);
    context.add("Orders.Amount", kValueCurrency, 8);
  }
  // Runs after the test body's locals are gone, so trees held by a ParseTreePtr have already been
  // destroyed; a tree that outlives its test shows up here through the fields it still uses.
  void TearDown() override { EXPECT_TRUE(context.allReleased()); }

  // Parses and checks one case; the tree is destroyed afterwards.
  void check(const ParseCase& c) {
    SCOPED_TRACE("text: " + c.text);
    FormulaErrorInfo errors;
    FormulaParser parser(&context, &errors);
    ParseNode* tree = nullptr;
    bool ok = parser.parseText(c.text.c_str(), tree);
    // Takes whatever the parser handed back, even after a failure, so a partly built tree is freed
    // on both paths.
    ParseTreePtr owner(tree);
    // Success also means that no message was recorded, so a parse that returns true but leaves a
    // message id behind fails the case.
    if (c.message == 0) {
      EXPECT_TRUE(ok);
      EXPECT_EQ(errors.messageId, 0);
      EXPECT_EQ(describe(tree), c.tree);
      return;
    }
    EXPECT_FALSE(ok);
    EXPECT_EQ(errors.messageId, c.message);
    if (c.offset != kAnyOffset) { EXPECT_EQ(errors.position, c.offset); }
  }

  FakeContext context;
};

// A count of zero gives an empty text.
std::string repeat(const std::string& piece, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += piece;
  return text;
}

// Covers what a single word may look like: numbers, strings, comments, field names in braces,
// variable names and keywords. The message offset shows where reading stopped, which makes the
// exact limits visible.
TEST_F(ParserTest, LexerCases) {
  // Limits are tested on both sides. A string holds 254 characters: with the opening quote at byte
  // 0, the 255th x stands at byte 255, where the message points. A variable name has the same
  // limit, and after the ten bytes of "numberVar " its 255th letter is at 264. Offsets count the
  // bytes of the text as given, so both bytes of each "\r\n" count and {Nope} after two of them is
  // at 8. A doubled apostrophe is no escape: 'a''b' is a string followed by remaining text at 3.
  const ParseCase cases[] = {
      {"12.34", "1234", 0, 0},
      {".5", "50", 0, 0},
      {"7.", "700", 0, 0},
      {"0012", "1200", 0, 0},
      {"'" + repeat("x", 254) + "'", "'" + repeat("x", 254) + "'", 0, 0},
      {"'" + repeat("x", 255) + "'", "", kMsgStringTooLong, 255},
      {"1 // the rest is a comment", "100", 0, 0},
      {"// nothing but a comment", "", 0, 0},
      {"1 +\r\n// a comment line\r\n 2", "(+ 100 200)", 0, 0},
      {"{Orders.Amount", "", kMsgBraceMissing, 14},
      {"{Orders.Amount\n}", "", kMsgBraceMissing, 14},
      {"{" + repeat("n", 255) + "}", "", kMsgFieldNameTooLong, 255},
      {"{orders.amount}", "{Orders.Amount}", 0, 0},
      {"1 + {Nope}", "", kMsgFieldUnknown, 4},
      {"1 +\r\n\r\n {Nope}", "", kMsgFieldUnknown, 8},
      {"'a''b'", "", kMsgRemainingText, 3},
      {"\"it's\"", "'it's'", 0, 0},
      {"'say \"hi\"'", "'say \"hi\"'", 0, 0},
      {"'abc", "", kMsgApostropheMissing, 4},
      {"\"abc\ndef\"", "", kMsgDoubleQuoteMissing, 4},
      {"numberVar " + repeat("w", 254), "v:" + repeat("w", 254) + ":1", 0, 0},
      {"numberVar " + repeat("w", 255), "", kMsgNameTooLong, 264},
      {"1 : 2", "", kMsgRemainingText, 2},
      {"1 _", "", kMsgRemainingText, 2},
      {"1 # 2", "", kMsgRemainingText, 2},
      {"1 \xE9", "", kMsgRemainingText, 2},
      {". 5", "", kMsgRemainingText, 0},
      {"TRUE and no Or yes", "(or (and true false) true)", 0, 0},
      {"IF {t} THEN 1 ELSE 2", "(if {T} (then 100 200))", 0, 0},
      {"lowercase('A')", "(call fn:59 'A')", 0, 0},
      {"foo", "", kMsgRemainingText, 0},  // an undeclared word is no value
  };
  for (const ParseCase& c : cases) check(c);
}

// Covers precedence, grouping, lists, subscripts, calls and declarations, along with the message
// for each piece that may be absent.
TEST_F(ParserTest, GrammarCases) {
  // Comparisons don't chain: in {A} = {B} = {C} the second "=" at 10 is remaining text unless the
  // first pair is in parentheses. <>, >= and <= have no node of their own and become a "not"
  // around =, < and >. "not" binds tighter than "=". Commas nest to the right, semicolons to the
  // left, and empty statements vanish. A variable prints as v:name:type; declaring it again with
  // the same type is accepted in another case and keeps each spelling, while another type is
  // refused at the second name, byte 23.
  const ParseCase cases[] = {
      {"", "", 0, 0},
      {"1 + 2 * 3", "(+ 100 (* 200 300))", 0, 0},
      {"1 - 2 - 3", "(- (- 100 200) 300)", 0, 0},
      {"6 / 3 % 2", "(% (/ 600 300) 200)", 0, 0},
      {"{A} = {B} = {C}", "", kMsgRemainingText, 10},
      {"({A} = {B}) = {C}", "(= (= {A} {B}) {C})", 0, 0},
      {"not {T} = {F}", "(= (not {T}) {F})", 0, 0},
      {"-{A} * 2", "(* (u- {A}) 200)", 0, 0},
      {"- - 1", "(u- (u- 100))", 0, 0},
      {"+$1", "(u+ ($ 100))", 0, 0},
      {"1 <> 2", "(not (= 100 200))", 0, 0},
      {"1 >= 2", "(not (< 100 200))", 0, 0},
      {"1 <= 2", "(not (> 100 200))", 0, 0},
      {"1 < 2 < 3", "", kMsgRemainingText, 6},
      {"1 to 2 to 3", "", kMsgRemainingText, 7},
      {"3 in 1 to 5", "(in 300 (to 100 500))", 0, 0},
      {"{T} or {F} and {T}", "(or {T} (and {F} {T}))", 0, 0},
      {"1 +", "", kMsgValueExpected, 3},
      {"(1 + 2", "", kMsgCloseParenMissing, 6},
      {"if {T} then 1 else 2", "(if {T} (then 100 200))", 0, 0},
      {"if {T} then 'x'", "(if {T} (then 'x'))", 0, 0},
      {"if {T} 1", "", kMsgThenMissing, 7},
      {"if then 1", "", kMsgValueExpected, 3},
      {"if {T} then 1 else", "", kMsgValueExpected, 18},
      {"Sum({A}, {B})", "(call fn:12 (, {A} {B}))", 0, 0},
      {"Today", "(call fn:27)", 0, 0},
      {"Today()", "(call fn:27)", 0, 0},
      {"Abs(1", "", kMsgCloseParenMissing, 5},
      {"Abs(1,)", "", kMsgValueExpected, 6},
      {"[1, 2, 3]", "(array (, 100 (, 200 300)))", 0, 0},
      {"[]", "", kMsgValueExpected, 1},
      {"[1", "", kMsgCloseBracketMissing, 2},
      {"'abc'[1][2]", "([] ([] 'abc' 100) 200)", 0, 0},
      {"'abc'[]", "", kMsgValueExpected, 6},
      {"'abc'[1", "", kMsgCloseBracketMissing, 7},
      {"numberVar x := 1; x + 1", "(; (:= v:x:1 100) (+ v:x:1 100))", 0, 0},
      {"numberVar x; stringVar x", "", kMsgVariableRedeclaredInFormula, 23},
      {"numberVar x; numberVar X := 2", "(; v:x:1 (:= v:X:1 200))", 0, 0},
      {"booleanVar range b", "", kMsgBooleanRangeVariable, 11},
      {"booleanVar array b", "v:b:13", 0, 0},
      {"currencyVar array c", "v:c:12", 0, 0},
      {"dateVar range d", "v:d:9", 0, 0},
      {"numberVar 5", "", kMsgVariableNameExpected, 10},
      {"numberVar x :=", "", kMsgValueExpected, 14},
      {";;1;;", "100", 0, 0},
      {"1; 2; 3", "(; (; 100 200) 300)", 0, 0},
  };
  for (const ParseCase& c : cases) check(c);
}

// Nodes carry the byte range they were read from, with the end one past the last byte.
TEST_F(ParserTest, PositionsSpanTheirText) {
  FormulaErrorInfo errors;
  FormulaParser parser(&context, &errors);
  ParseNode* tree = nullptr;
  ASSERT_TRUE(parser.parseText("Abs( {A} ) + (2)", tree));
  ParseTreePtr owner(tree);
  EXPECT_EQ(tree->start, 0);
  // The text has 16 bytes, 0 to 15, and the closing parenthesis is the last one, so the sum ends
  // at 16 and not at the digit before it.
  EXPECT_EQ(tree->end, 16);
  EXPECT_EQ(tree->first()->end, 10);          // the call ends at its ")"
  EXPECT_EQ(tree->second()->start, 13);       // the parenthesised constant spans its parentheses
  EXPECT_EQ(tree->second()->end, 16);
}

// Nesting has a limit so that long input ends in a message instead of exhausting the native stack.
TEST_F(ParserTest, TooDeepTextStopsWithAMessage) {
  // 150 parentheses pass and leave no node behind, while 300 are refused. The unclosed run of
  // 100000 must report depth, not a missing parenthesis, which shows that parsing stops on the way
  // down. 150 nested ifs are already too many, so an if uses more of the limit than a parenthesis
  // does. The offset is left open because it depends on where the limit falls.
  const ParseCase cases[] = {
      {repeat("(", 150) + "1" + repeat(")", 150), "100", 0, 0},
      {repeat("(", 300) + "1" + repeat(")", 300), "", kMsgFormulaTooDeep, kAnyOffset},
      {repeat("(", 100000), "", kMsgFormulaTooDeep, kAnyOffset},
      {repeat("-", 100000) + "1", "", kMsgFormulaTooDeep, kAnyOffset},
      {repeat("(1 + ", 300) + "1" + repeat(")", 300), "", kMsgFormulaTooDeep, kAnyOffset},
      {repeat("if {T} then 1 else ", 150) + "1", "", kMsgFormulaTooDeep, kAnyOffset},
      {repeat("[", 300) + "1" + repeat("]", 300), "", kMsgFormulaTooDeep, kAnyOffset},
      {repeat("Abs(", 300) + "1" + repeat(")", 300), "", kMsgFormulaTooDeep, kAnyOffset},
      {repeat("Abs(1, ", 300) + "1" + repeat(")", 300), "", kMsgFormulaTooDeep, kAnyOffset},
      {repeat("[1, ", 300) + "1" + repeat("]", 300), "", kMsgFormulaTooDeep, kAnyOffset},
  };
  for (const ParseCase& c : cases) check(c);
}

// A run of one operator level is a chain, not nesting: it adds nothing to
// the height however long it is, while what it holds still counts.
TEST_F(ParserTest, ChainsOfOneOperatorLevelAreNotDepth) {
  struct Chain {
    std::string text;
    // A leaf counts 1 and an operator one more than its highest operand, so "1 + 1" is 2.
    uint16_t height;
  };
  // Only the operands of a chain add height. In {A} = 1 or ... the comparison is 2 and the chain
  // 3; in 1 + (1 + 2 * 3) the product is 2, the inner sum 3 and the outer 4. 190 minus signs over
  // a constant make 191, and the sum around them 192. A list counts its element, one level for all
  // its commas, and the array or call: 3.
  const Chain chains[] = {
      {"1" + repeat(" + 1", 210), 2},
      {"1" + repeat("; 1", 210), 2},
      {"{T}" + repeat(" or {T}", 210), 2},
      {"1" + repeat("+1", 20000), 2},
      {"1" + repeat(";1", 20000), 2},
      {"1" + repeat("+1-1", 10000), 2},
      {"2" + repeat("*2/2%2", 5000), 2},
      {"{T}" + repeat(" and {T}", 8000), 2},
      {"'abc'" + repeat("[1]", 20000), 2},
      {repeat("{A} = 1 or ", 2000) + "{A} = 1", 3},
      {"1" + repeat(" + (1 + 2 * 3)", 4000), 4},
      {repeat("(", 150) + "1" + repeat(" + 1", 5000) + repeat(")", 150), 2},
      {repeat("-", 190) + "1" + repeat(" + 1", 5000), 192},
      // The elements of a list are no nesting either.
      {"[" + repeat("1,", 20000) + "1]", 3},
      {"Abs(" + repeat("1, ", 5000) + "1)", 3},
      {"{T} in [" + repeat("0, ", 2000) + "1]", 4},
      {"[" + repeat("-(1), ", 5000) + "1]", 4},
  };
  for (const Chain& c : chains) {
    // Some of these texts run to tens of thousands of bytes, so the trace shows just the start.
    SCOPED_TRACE(c.text.substr(0, 40));
    FormulaErrorInfo errors;
    FormulaParser parser(&context, &errors);
    ParseNode* tree = nullptr;
    EXPECT_TRUE(parser.parseText(c.text.c_str(), tree));
    ParseTreePtr owner(tree);
    EXPECT_EQ(errors.messageId, 0);
    // Stops the test here, since the next line reads through the pointer.
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->height, c.height);
  }
}

// Offsets are 16-bit: a text reaches at most byte 65534, and a longer one
// is refused, never read in part.
TEST_F(ParserTest, TextPastSixteenBitOffsetsIsRefusedNotCut) {
  // A comment, then "12" ending at the given byte.
  auto endingAt = [](size_t last) { return "//" + std::string(last - 4, 'x') + "\n12"; };
  const std::string fits = endingAt(65534);
  // One byte longer: reading only the first 65535 bytes would end at the "1" and give 100, so a
  // silent cut could not pass for a right answer.
  const std::string cut = endingAt(65535);
  ASSERT_EQ(fits.size(), 65535u);
  // Trailing blanks count towards the limit too: "1" followed by 70000 of them is refused, with
  // the offset at 65535.
  const ParseCase cases[] = {
      {fits, "1200", 0, 0},
      {cut, "", kMsgFormulaTooDeep, 65535},
      {"1" + std::string(70000, ' '), "", kMsgFormulaTooDeep, 65535},
  };
  for (const ParseCase& c : cases) check(c);

  FormulaErrorInfo errors;
  FieldNameParser names(&context, &errors);
  ParseNode* tree = nullptr;
  // The field name parser keeps the same limit. Cut short, this text would look like a plain {A},
  // and the stray "x" would go unnoticed.
  EXPECT_FALSE(names.parse(("{A}" + std::string(70000, ' ') + "x").c_str(), tree));
  EXPECT_EQ(errors.messageId, kMsgFormulaTooDeep);
  destroyParseTree(tree);
}

// Builds the tree by hand, since the parser's depth limit would refuse a text this deep.
TEST_F(ParserTest, DeepTreesAreFreedWithoutRecursion) {
  // Far deeper than any recursive destructor could go on the native stack.
  ParseNode* root = nullptr;
  for (int i = 0; i < 1000000; ++i) {
    auto* node = new ParseNode(i % 2 ? kNodePlus : kNodeNot, 0, 0);
    ASSERT_NE(node, nullptr);
    // The tree so far becomes the first child, so each pass adds one level; the first pass sets a
    // null child.
    node->setFirst(root);
    // Every third node also gets a second child, so freeing has to handle branches and release
    // field uses, not just walk down a single line.
    if (i % 3 == 0) node->setSecond(makeFieldNode(context.fields[0].get(), 0, 0));
    root = node;
  }
  // Proves that the nodes really hold the field, without which the release check in TearDown()
  // would show nothing.
  EXPECT_GT(context.fields[0]->getUseCount(), 0);
  destroyParseTree(root);
}

// Lets one more allocation succeed on each round until the parse gets through, so each allocation
// it makes is the failing one once.
TEST_F(ParserTest, OutOfMemoryFailsCleanly) {
  // Mixes a declaration, a field, an if and a call so that many kinds of node are allocated.
  const std::string text = "numberVar x := {A} + 2; if x > 3 then 'big' else Abs(x)";
  for (long successes = 0; successes < 60; ++successes) {
    FormulaErrorInfo errors;
    FormulaParser parser(&context, &errors);
    ParseNode* tree = nullptr;
    plat::setAllocationFailure(successes);
    bool ok = parser.parseText(text.c_str(), tree);
    // Switched off before anything else runs, so that the checks themselves can allocate.
    plat::setAllocationFailure(-1);
    destroyParseTree(tree);
    if (ok) return;
    // Running out of memory is reported by the return value alone, with no message recorded.
    EXPECT_EQ(errors.messageId, 0);
  }
  // Reached when 60 rounds were not enough; a longer text needs a higher bound in the loop.
  ADD_FAILURE() << "the parse never succeeded";
}

// User functions are found through an installed lookup, and the call node keeps the index which
// that lookup returned.
TEST_F(ParserTest, UserFunctionsComeFromTheInstalledLookup) {
  struct Lookup : UserFunctionLookup {
    int16_t findUserFunction(const char* name, int16_t& index) override {
      index = 4;
      return plat::compareAnsiNoCase(name, "Shout") == 0;
    }
  } lookup;
  installUserFunctionLookup(&lookup);
  FormulaErrorInfo errors;
  FormulaParser parser(&context, &errors);
  ParseNode* tree = nullptr;
  EXPECT_TRUE(parser.parseText("shout('a')", tree));
  // Removed straight after the parse and before the assertion that may leave the test early,
  // because the lookup is a local object and must not stay installed after it is gone.
  installUserFunctionLookup(nullptr);
  ParseTreePtr owner(tree);
  ASSERT_EQ(tree->kind, kNodeCall);
  // User functions share one id, so the index is what tells them apart.
  EXPECT_EQ(tree->first()->value.function.id, kUserFunctionId);
  EXPECT_EQ(tree->first()->value.function.userIndex, 4);
}

// Every built-in name reads as a function word of its table id, whatever
// its case; a longer word is no function.
TEST_F(ParserTest, BuiltInNamesReadAsTheirTableIds) {
  int named = 0;
  for (const BuiltinFunction& function : builtinFunctions()) {
    // Entries without a name can't be written in a formula and are left out of the count.
    if (!function.name) continue;
    ++named;
    std::string upper = function.name, lower = function.name;
    // The cast to unsigned char is needed because std::toupper is undefined for negative values
    // other than EOF.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const std::string& text : {std::string(function.name), upper, lower, lower + "x"}) {
      FormulaErrorInfo errors;
      FormulaTextSource source(text.c_str());
      FormulaLexer lexer(&context, &errors);
      lexer.start(&source);
      // A final lower-case x marks the lengthened spelling, so this test relies on no built-in
      // name ending in one.
      if (text.back() == 'x') {
        EXPECT_NE(lexer.tokenKind(), kTokenFunction) << text;
        continue;
      }
      ASSERT_EQ(lexer.tokenKind(), kTokenFunction) << text;
      EXPECT_EQ(lexer.token().value.function.id, function.id) << text;
    }
  }
  // Ties the number of named entries to the user function id; adding a named built-in means that
  // constant has to agree.
  EXPECT_EQ(named, kUserFunctionId);
}

// Two different line end bytes in a row, in either order, read as one "\n", while "\r\r" is two.
// The position returned is that of the next unread byte: after "a" it is 1, and after "\r\n" it
// jumps to 3.
TEST(FormulaTextSource, FoldsLineEnds) {
  FormulaTextSource source("a\r\nb\n\rc\r\rd");
  std::string seen;
  std::vector<uint16_t> positions;
  uint16_t after = 0;
  while (char c = static_cast<char>(source.getChar(after))) {
    seen += c;
    positions.push_back(after);
  }
  EXPECT_EQ(seen, "a\nb\nc\n\nd");
  EXPECT_EQ(positions, (std::vector<uint16_t>{1, 3, 4, 6, 7, 8, 9, 10}));
  // Reading again at the end gives 0 again and leaves the position at 10, the length of the text.
  EXPECT_EQ(source.getChar(after), 0);
  EXPECT_EQ(after, 10);
  // A null text reads as an empty one.
  FormulaTextSource none(nullptr);
  EXPECT_EQ(none.getChar(after), 0);
}

// Reuses the fields and the release check of ParserTest.
class FieldNameParserTest : public ParserTest {};

TEST_F(FieldNameParserTest, Cases) {
  struct Case {
    const char* text;
    std::string tree;
    uint16_t message;
    int offset;
  };
  // This grammar takes a field, a string or a call whose arguments are fields or strings. A number
  // is refused where it stands, as in Sum({A}, 1) at 9, and an operator after a field is remaining
  // text.
  const Case cases[] = {
      {"", "", 0, 0},
      {"{A}", "{A}", 0, 0},
      {"'monthly'", "'monthly'", 0, 0},
      {"Sum({A}, {B}, 'monthly')", "(call fn:12 (, {A} (, {B} 'monthly')))", 0, 0},
      {"Count()", "(call fn:20)", 0, 0},
      {"Sum(1)", "", kMsgValueExpected, 4},
      {"Sum({A}, 1)", "", kMsgValueExpected, 9},
      {"1", "", kMsgValueExpected, 0},
      {"{A} + 1", "", kMsgRemainingText, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    FormulaErrorInfo errors;
    FieldNameParserFront front(&context, &errors);
    ParseNode* tree = nullptr;
    bool ok = front.parse(c.text, tree);
    ParseTreePtr owner(tree);
    EXPECT_EQ(ok, c.message == 0);
    EXPECT_EQ(errors.messageId, c.message);
    if (c.message) { EXPECT_EQ(errors.position, c.offset); }
    if (!c.message) { EXPECT_EQ(describe(tree), c.tree); }
  }
}

// The context is declared before the trees, so it is destroyed after them and the fields they use
// stay valid.
TEST(ParseTreeHelpers, ConstantsAndArguments) {
  FakeContext context;
  FormulaErrorInfo errors;
  FormulaParser parser(&context, &errors);
  // Uses EXPECT_TRUE because the gtest ASSERT macros need a function that returns void.
  auto parse = [&](const char* text) {
    ParseNode* tree = nullptr;
    EXPECT_TRUE(parser.parseText(text, tree)) << text;
    return ParseTreePtr(tree);
  };
  ParseTreePtr call = parse("Date(2000, 1, 1)");
  EXPECT_EQ(countArguments(call->second()), 3);
  ParseNode* a = nullptr;
  ParseNode* b = nullptr;
  ParseNode* c = nullptr;
  // Splitting succeeds only when the number of arguments matches: three arguments don't go into
  // two places.
  EXPECT_FALSE(splitArguments(call->second(), a, b));
  EXPECT_TRUE(splitArguments(call->second(), a, b, c));
  EXPECT_EQ(describe(c), "100");
  // Rewrites the call node itself into a date constant, so the same pointer then describes as a
  // day.
  EXPECT_TRUE(foldDateCall(call.get()));
  EXPECT_EQ(describe(call.get()), "d2451544");

  struct DateCase {
    const char* text;
    bool folds;
    int32_t day;
  };
  // All zeros fold to the empty date. A date outside the calendar, the year 10000, a fraction or
  // too few arguments leave the call unfolded; 1900 is no leap year in the Gregorian calendar,
  // though 1500 was one in the Julian.
  const DateCase dates[] = {
      {"Date(0, 0, 0)", true, kNoDate},
      {"Date(1500, 2, 29)", true, dayNumberFromDate(1500, 2, 29)},  // a leap day of the Julian calendar
      {"Date(1900, 2, 29)", false, 0},
      {"Date(10000, 1, 1)", false, 0},
      {"Date(2000, 13, 1)", false, 0},
      {"Date(2000, 1.5, 1)", false, 0},
      {"Date(2000, 1)", false, 0},
  };
  for (const DateCase& d : dates) {
    ParseTreePtr tree = parse(d.text);
    EXPECT_EQ(foldDateCall(tree.get()), d.folds) << d.text;
    if (d.folds) { EXPECT_EQ(tree->value.day, d.day) << d.text; }
  }

  // The bounds are put in order: 5 to 2 becomes low 2 and high 5.
  ParseTreePtr range = parse("5 to 2");
  EXPECT_TRUE(makeIntegerRange(range.get()));
  EXPECT_EQ(range->value.pair.low, 2);
  EXPECT_EQ(range->value.pair.high, 5);
  ParseTreePtr fraction = parse("2.5");
  EXPECT_FALSE(makeIntegerConstant(fraction.get()));
  // One more than the largest 32-bit signed integer.
  ParseTreePtr big = parse("2147483648");
  EXPECT_FALSE(makeIntegerConstant(big.get()));
  ParseTreePtr negative = parse("-1234");
  EXPECT_FALSE(makeIntegerConstant(negative.get()));  // a unary minus, not a constant
  // The operand under the minus converts on its own and then prints as i1234, a whole number no
  // longer in hundredths.
  EXPECT_TRUE(makeIntegerConstant(negative->first()));
  EXPECT_EQ(describe(negative.get()), "(u- i1234)");
}

}  // namespace

namespace {

TEST(FormulaParserFront, ParsesTheFormulasText) {
  FakeContext context;
  FormulaErrorInfo errors;
  // The front has to clear this, or the empty formula below would seem to fail with an old
  // message.
  errors.record(kMsgNumberRequired, 9);  // left over from an earlier compile
  FormulaParserFront front(&context, &errors);
  FormulaFieldDefinition formula(nullptr, kNullBlock, kFormulaValue);
  ParseNode* tree = nullptr;
  EXPECT_TRUE(front.parse(&formula, tree));  // no text: an empty tree
  EXPECT_EQ(tree, nullptr);
  EXPECT_EQ(errors.messageId, 0);
  ASSERT_TRUE(formula.setText("1 +\r\n"));
  EXPECT_FALSE(front.parse(&formula, tree));
  destroyParseTree(tree);
  EXPECT_EQ(errors.field, &formula);
  // The offset 5 counts both bytes of the line end, and the front also records which formula the
  // message belongs to.
  EXPECT_EQ(errors.messageId, kMsgValueExpected);
  EXPECT_EQ(errors.position, 5);  // the end of the text
  ASSERT_TRUE(formula.setText("numberVar x := 2; x * x"));
  EXPECT_TRUE(front.parse(&formula, tree));
  EXPECT_EQ(describe(tree), "(; (:= v:x:1 200) (* v:x:1 v:x:1))");
  destroyParseTree(tree);
}

}  // namespace
