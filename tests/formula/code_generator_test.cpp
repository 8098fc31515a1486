// The bytecode generator: the bytes of small formulas checked against the
// code block layout, variable binding, and the limits of a block.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/formula/bytecode_format.h"
#include "engine/formula/compiler/code_generator.h"
#include "engine/formula/compiler/formula_parser.h"
#include "engine/formula/compiler/parse_tree_helpers.h"
#include "engine/formula/formula_error_info.h"
#include "engine/formula/formula_messages.h"
#include "engine/formula/formula_value_type.h"
#include "engine/formula/functions/builtin_table.h"
#include "engine/formula/opcodes.h"
#include "engine/formula/runtime/formula_variable.h"
#include "engine/formula/runtime/formula_variable_table.h"
#include "engine/foundation/field_value_type.h"
#include "engine/report/formula_field_definition.h"
#include "platform/kernel/memory.h"
#include "tests/formula/formula_fakes.h"

using namespace formulatest;

namespace {

using Bytes = std::vector<uint8_t>;

// Takes the bits through memcpy and appends them lowest byte first, without calling the engine's
// own code writers, so an expected operand is built independently of them. 100.0 has the bits
// 0x4059000000000000 and comes out as six zero bytes, then 0x59 and 0x40.
void appendDouble(Bytes& bytes, double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<uint8_t>(bits >> (8 * i)));
}

// A test parses a text or links nodes by hand, hands the tree to a CodeGenerator and compares the
// block with bytes written out in the test. The variable table and the error info are members, so
// several generators within one test see the same variables and leave their messages in the same
// place.
class CodeGeneratorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    truth = context.add("T", kValueBoolean, 2);
    falsehood = context.add("F", kValueBoolean, 2);
    amount = context.add("Amount", kValueCurrency, 8);
  }
  // Runs after the test body, when its local trees are gone but the members still live. A block
  // that a test forgot to free shows up here, because its operand handles are still counted.
  void TearDown() override {
    EXPECT_EQ(plat::liveHandleCount(), handlesBefore);
    EXPECT_TRUE(context.allReleased());
  }

  // Parse errors go to a local object, so the member errors hold only what the generator reports.
  // The tree is typed before it is returned, since the generator picks opcodes by value type; the
  // caller owns it.
  ParseTreePtr parse(const char* text) {
    FormulaErrorInfo parseErrors;
    FormulaParser parser(&context, &parseErrors);
    ParseNode* tree = nullptr;
    EXPECT_TRUE(parser.parseText(text, tree)) << text;
    typeTree(tree);
    return ParseTreePtr(tree);
  }

  // The block's bytes, count word included; the block is freed.
  Bytes compile(const ParseNode* tree, bool expectOk = true) {
    // The success flag and the block are checked separately, because a failed build may still
    // return a block. If there is one, it is decoded and freed like a good one.
    CodeGenerator generator(&variables, &errors);
    bool ok = false;
    void* block = generator.buildCode(tree, ok);
    EXPECT_EQ(ok, expectOk);
    Bytes bytes;
    if (!block) return bytes;
    uint32_t size = 0;
    EXPECT_TRUE(generator.codeSize(tree, size));
    const uint16_t count = codeCount(block);
    // codeSize leaves out the closing end opcode, which the count includes: "12.34" has size 9,
    // count 10 and 12 bytes with the count word.
    EXPECT_EQ(count, size + 1);
    walk(block);
    bytes.assign(static_cast<uint8_t*>(block), static_cast<uint8_t*>(block) + kCodeHeaderSize + count);
    // Releases the operand handles along with the memory, so handles in the returned bytes are
    // stale: they can be compared or copied but no longer resolved.
    freeFormulaCode(block);
    return bytes;
  }

  // Every instruction decodes and the last one is the end.
  void walk(const void* block) {
    const uint8_t* code = codeBytes(block);
    const uint16_t count = codeCount(block);
    uint16_t at = 0;
    // Stops before the last byte, which must be the end opcode. An instruction that reaches over
    // it leaves the offset beyond count - 1 and fails the check after the loop. A length of 0
    // would keep the loop in place, hence the ASSERT, which leaves only this function and not the
    // calling test.
    while (at < count - 1) {
      uint16_t length = instructionLength(code, count, at);
      ASSERT_NE(length, 0) << "at " << at;
      at = static_cast<uint16_t>(at + length);
    }
    EXPECT_EQ(at, count - 1);
    EXPECT_EQ(code[at], kOpEnd);
  }

  // The offset counts from the first code byte, as jump targets do. The operand of an instruction
  // at 0 is therefore at 1.
  uint32_t handleAt(const Bytes& bytes, size_t codeOffset) {
    return readCodeLong(bytes.data() + kCodeHeaderSize + codeOffset);
  }

  // Initialized before the other members and before SetUp, so it is the count from before the test
  // made any handle. Keep it the first member.
  uint32_t handlesBefore = plat::liveHandleCount();
  FakeContext context;
  FakeField* truth = nullptr;
  FakeField* falsehood = nullptr;
  FakeField* amount = nullptr;
  FormulaVariableTable variables;
  FormulaErrorInfo errors;
};

TEST_F(CodeGeneratorTest, ConstantsAndOperatorsByteForByte) {
  struct Case {
    const char* text;
    Bytes code;  // the code bytes after the count word
  };
  // Numbers are stored in hundredths, so 12.34 is the double 1234 and 1 is 100.
  Bytes number{kOpNumber};
  appendDouble(number, 1234);
  number.push_back(kOpEnd);
  // ">=" is emitted as "less" followed by "not": 1 >= 2 becomes not (1 < 2). In the same way "<>"
  // below is "equal" followed by "not".
  Bytes greaterEqual{kOpNumber};
  appendDouble(greaterEqual, 100);
  greaterEqual.push_back(kOpNumber);
  appendDouble(greaterEqual, 200);
  greaterEqual.insert(greaterEqual.end(), {kOpLessNumber, kOpNot, kOpEnd});
  Bytes notEqualStrings{kOpString, 'a', 'b', 0, kOpString, 'c', 0, 42 /* "=" on strings */, kOpNot, kOpEnd};
  Bytes concatenate{kOpString, 'a', 0, kOpString, 0, kOpConcatenate, kOpEnd};
  // The tested value comes first, then the low and the high bound. The range is made from the
  // upper two values, which leaves the 3 beneath it for the "in" opcode.
  Bytes range{kOpNumber};
  appendDouble(range, 300);
  range.push_back(kOpNumber);
  appendDouble(range, 100);
  range.push_back(kOpNumber);
  appendDouble(range, 500);
  range.insert(range.end(), {kOpMakeRange, kOpInNumberRange, kOpEnd});
  const Case cases[] = {
      {"12.34", number},
      {"1 >= 2", greaterEqual},
      {"'ab' <> 'c'", notEqualStrings},
      {"'a' + ''", concatenate},
      {"3 in 1 to 5", range},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ParseTreePtr tree = parse(c.text);
    Bytes bytes = compile(tree.get());
    // The count word is low byte first. One byte is enough here because each expected code is
    // shorter than 256 bytes, its end opcode included.
    Bytes expected{static_cast<uint8_t>(c.code.size()), 0};
    expected.insert(expected.end(), c.code.begin(), c.code.end());
    EXPECT_EQ(bytes, expected);
  }
  EXPECT_EQ(compile(parse("12.34").get()).size(), 12u);  // count 10: opcode, eight bytes, end
}

TEST_F(CodeGeneratorTest, IfElseJumpsToItsBranches) {
  ParseTreePtr tree = parse("if {T} then 1 else 2");
  Bytes bytes = compile(tree.get());
  // 5 for the field, 3 for the jump, 9 for the number, 3 and 9 again, and 1 for the end make 30.
  // The ASSERT also guards the copy from offset 3 below.
  ASSERT_EQ(bytes.size(), 2u + 30u);
  // Targets are offsets from the first code byte. The condition takes 0 to 4, its jump 5 to 7, the
  // first branch 8 to 16 and the jump over the second 17 to 19, so the second branch starts at 20
  // and the end opcode stands at 29.
  Bytes expected{30, 0, kOpField, 0, 0, 0, 0, kOpJumpIfFalse, 20, 0, kOpNumber};
  appendDouble(expected, 100);
  expected.insert(expected.end(), {kOpJump, 29, 0, kOpNumber});
  appendDouble(expected, 200);
  expected.push_back(kOpEnd);
  // The field operand is a handle (where it points: PointerOperandsAreHandles).
  EXPECT_NE(handleAt(bytes, 1), 0u);
  // The handle's value is not known in advance, so it is taken over from the result. It starts at
  // 3: two bytes of count and one of opcode.
  std::memcpy(expected.data() + 3, bytes.data() + 3, 4);
  EXPECT_EQ(bytes, expected);
}

TEST_F(CodeGeneratorTest, AndOrShortCircuit) {
  Bytes andCode = compile(parse("{T} and {F}").get());
  // With {T} false the jump goes to 16, where a false constant becomes the result. With {T} true
  // the value of {F} is the result, and the jump at 13 skips the constant to reach the end at 18.
  Bytes expected{19, 0, kOpField, 0, 0, 0, 0, kOpJumpIfFalse, 16, 0, kOpField, 0, 0, 0, 0, kOpJump, 18, 0,
                 kOpBoolean, 0, kOpEnd};
  std::memcpy(expected.data() + 3, andCode.data() + 3, 4);
  std::memcpy(expected.data() + 11, andCode.data() + 11, 4);
  EXPECT_EQ(andCode, expected);

  Bytes orCode = compile(parse("{T} or {F}").get());
  // The mirror case: a true {T} gives the true constant at 8 and jumps to the end at 18, while a
  // false one goes to {F} at 13. The second handle is thus at 2 + 13 + 1 = 16.
  Bytes expectedOr{19, 0, kOpField, 0, 0, 0, 0, kOpJumpIfFalse, 13, 0, kOpBoolean, 1, kOpJump, 18, 0,
                   kOpField, 0, 0, 0, 0, kOpEnd};
  std::memcpy(expectedOr.data() + 3, orCode.data() + 3, 4);
  std::memcpy(expectedOr.data() + 16, orCode.data() + 16, 4);
  EXPECT_EQ(orCode, expectedOr);
}

// Builds the block directly instead of through compile(), because the handle resolves to its field
// only while the block is alive.
TEST_F(CodeGeneratorTest, PointerOperandsAreHandles) {
  ParseTreePtr tree = parse("{T}");
  CodeGenerator generator(&variables, &errors);
  bool ok = false;
  void* block = generator.buildCode(tree.get(), ok);
  ASSERT_TRUE(ok);
  ASSERT_EQ(codeCount(block), 6);
  EXPECT_EQ(codeFieldOperand(readCodeLong(codeBytes(block) + 1)), truth);
  // One operand, one handle; freeing the block must give it back.
  EXPECT_EQ(plat::liveHandleCount(), handlesBefore + 1);
  freeFormulaCode(block);
  EXPECT_EQ(plat::liveHandleCount(), handlesBefore);
}

TEST_F(CodeGeneratorTest, VariablesAreBoundThroughTheTable) {
  ParseTreePtr declare = parse("numberVar x := 5");
  CodeGenerator generator(&variables, &errors);
  bool ok = false;
  void* block = generator.buildCode(declare.get(), ok);
  ASSERT_TRUE(ok);
  // The text declares x in lower case, and the table finds it as X.
  FormulaVariable* x = variables.find("X");
  ASSERT_NE(x, nullptr);
  EXPECT_EQ(x->getType(), kFormulaNumber);
  const uint8_t* code = codeBytes(block);
  // The variable operand takes 0 to 4 and the number 5 to 13, so the store follows at 14, after
  // both target and value.
  EXPECT_EQ(code[0], kOpVariable);
  EXPECT_EQ(codeVariableOperand(readCodeLong(code + 1)), x);
  EXPECT_EQ(code[5], kOpNumber);
  EXPECT_EQ(code[14], kOpStore);
  freeFormulaCode(block);

  // Another formula of the same run finds it; with another type it fails.
  compile(parse("numberVar x").get());
  // The second declaration binds to the existing entry instead of adding one, which is what lets
  // formulas of a run share a variable.
  EXPECT_EQ(variables.count(), 1);
  compile(parse("stringVar x := 'a'").get(), false);
  EXPECT_EQ(errors.messageId, kMsgVariableRedeclared);
  EXPECT_EQ(errors.position, 0);
}

TEST_F(CodeGeneratorTest, ABadTreeIsReportedAndStillHandedOver) {
  ParseTreePtr tree = parse("{T} * 2");  // a boolean has no "*"
  FormulaFieldDefinition formula(nullptr, kNullBlock, kFormulaValue);
  CodeGenerator generator(&variables, &errors);
  // The result is false although the formula receives a block. A caller that sees false must
  // therefore still release what the formula holds.
  EXPECT_FALSE(generator.generateCode(tree.get(), formula));
  EXPECT_EQ(errors.messageId, kMsgParseTreeError);
  EXPECT_EQ(errors.position, 0);
  ASSERT_NE(formula.getCode(), nullptr);
  freeFormulaCode(formula.getCode());
  // Cleared so that the formula does not keep a pointer to freed memory.
  formula.setCode(nullptr);
}

TEST_F(CodeGeneratorTest, EmptyTreeGivesNoBlock) {
  FormulaFieldDefinition formula(nullptr, kNullBlock, kFormulaValue);
  CodeGenerator generator(&variables, &errors);
  // No tree means nothing to generate, which counts as success and not as an error.
  EXPECT_TRUE(generator.generateCode(nullptr, formula));
  EXPECT_EQ(formula.getCode(), nullptr);
}

TEST_F(CodeGeneratorTest, CodeTooLargeForABlockIsAnError) {
  // 300 strings of 254 characters: 76800 code bytes, more than a count can say.
  const std::string text(254, 's');
  ParseNode* tree = makeStringNode(text.c_str(), 0, 0);
  for (int i = 1; i < 300; ++i) {
    // The nodes are linked by hand and typeTree does not run, so each needs its valueType set
    // here. The chain grows through the first child, and the newest node is the root that owner
    // takes over.
    auto* plus = new ParseNode(kNodePlus, 0, 0);
    plus->setFirst(tree);
    plus->setSecond(makeStringNode(text.c_str(), 7, 7));
    plus->valueType = kFormulaString;
    tree = plus;
  }
  ParseTreePtr owner(tree);
  FormulaFieldDefinition formula(nullptr, kNullBlock, kFormulaValue);
  CodeGenerator generator(&variables, &errors);
  EXPECT_FALSE(generator.generateCode(tree, formula));
  EXPECT_EQ(errors.messageId, kMsgFormulaTooDeep);
  // Unlike the bad tree above, code that exceeds the 16-bit count is not handed over even in part.
  EXPECT_EQ(formula.getCode(), nullptr);
}

TEST_F(CodeGeneratorTest, TreeTooDeepToWalkIsAnError) {
  ParseNode* tree = makeNumberNode(100, kFormulaNumber, 0, 0);
  for (int i = 0; i < 100000; ++i) {
    auto* minus = new ParseNode(kNodeUnaryMinus, 0, 0);
    minus->setFirst(tree);
    minus->valueType = kFormulaNumber;
    tree = minus;
  }
  ParseTreePtr owner(tree);
  CodeGenerator generator(&variables, &errors);
  uint32_t size = 0;
  // Failing already in codeSize shows that depth is the cause: that function accepts far more code
  // than a block holds when the tree can be walked in a loop, as the chain test below shows.
  EXPECT_FALSE(generator.codeSize(tree, size));
  EXPECT_EQ(errors.messageId, kMsgFormulaTooDeep);
  // Starts as true so that the check proves buildCode clears it.
  bool ok = true;
  EXPECT_EQ(generator.buildCode(tree, ok), nullptr);
  EXPECT_FALSE(ok);
}

// A chain of one operator, made by hand: lowest first, of booleans or
// numbers.
ParseNode* chainOf(int16_t kind, int length) {
  // Any kind other than "or" gets number operands.
  const int16_t type = kind == kNodeOr ? kFormulaBoolean : kFormulaNumber;
  auto leaf = [type](int i) {
    // Booleans alternate, starting with false; numbers have the stored value i.
    ParseNode* node = type == kFormulaBoolean ? makeBooleanNode(i % 2, 0, 0) : makeNumberNode(i, kFormulaNumber, 0, 0);
    node->valueType = type;
    return node;
  };
  // length operators join length + 1 operands. The result is an owning raw pointer, which the
  // callers put into a ParseTreePtr at once.
  ParseNode* tree = leaf(0);
  for (int i = 1; i <= length; ++i) {
    auto* node = new ParseNode(kind, 0, 0);
    node->setFirst(tree);
    node->setSecond(leaf(i));
    node->valueType = type;
    tree = node;
  }
  return tree;
}

TEST_F(CodeGeneratorTest, ChainsAreWalkedInALoopUpToWhatACountHolds) {
  // 6000 alternatives: 6001 booleans of 2 bytes and 6000 times 8 bytes of
  // jumps, within a count.
  ParseTreePtr alternatives(chainOf(kNodeOr, 6000));
  const Bytes bytes = compile(alternatives.get());
  ASSERT_EQ(bytes.size(), kCodeHeaderSize + 6001 * 2 + 6000 * 8 + 1u);
  const uint8_t* code = bytes.data() + kCodeHeaderSize;
  const uint16_t count = readCodeWord(bytes.data());
  // The lowest "or": b0, 77 to its right side, 4 1, 78 past it, b1.
  EXPECT_EQ(code[2], kOpJumpIfFalse);
  // b0 takes 0 and 1, the conditional jump 2 to 4, the true constant 5 and 6, and the jump 7 to 9.
  // So b1 starts at 10 and the code after this "or" at 12.
  EXPECT_EQ(readCodeWord(code + 3), 10);
  EXPECT_EQ(code[7], kOpJump);
  EXPECT_EQ(readCodeWord(code + 8), 12);
  // The top one jumps to the end of the code.
  EXPECT_EQ(code[count - 6], kOpJump);
  // The last six bytes are this jump (3), the right operand (2) and the end opcode (1), so the
  // target is the end opcode itself.
  EXPECT_EQ(readCodeWord(code + count - 5), count - 1);

  // 100000 terms: sized in a loop, and too much code for a count.
  ParseTreePtr terms(chainOf(kNodePlus, 100000));
  CodeGenerator generator(&variables, &errors);
  uint32_t size = 0;
  EXPECT_TRUE(generator.codeSize(terms.get(), size));
  // 1000009 bytes fit the 32-bit size, so sizing succeeds; only buildCode, which has to write a
  // 16-bit count, refuses.
  EXPECT_EQ(size, 100001u * 9 + 100000u);
  bool ok = true;
  EXPECT_EQ(generator.buildCode(terms.get(), ok), nullptr);
  EXPECT_FALSE(ok);
  EXPECT_EQ(errors.messageId, kMsgFormulaTooDeep);
}

// The elements of a list, made by hand, are sized and emitted in a loop.
TEST_F(CodeGeneratorTest, ListsAreWalkedInALoop) {
  // The innermost entry is a bare number; each link holds an element first and the rest of the
  // list second, so the list gets deep through the second child.
  ParseNode* list = makeNumberNode(100, kFormulaNumber, 0, 0);
  for (int i = 0; i < 5000; ++i) {
    auto* link = new ParseNode(kNodeArgumentLink, 0, 0);
    link->setFirst(makeNumberNode(i, kFormulaNumber, 0, 0));
    link->setSecond(list);
    list = link;
  }
  ParseTreePtr owner(list);
  const Bytes bytes = compile(list);
  // The links themselves emit nothing: the block is 5001 numbers of 9 bytes and the end.
  ASSERT_EQ(bytes.size(), kCodeHeaderSize + 5001 * 9 + 1u);
  const uint8_t* code = bytes.data() + kCodeHeaderSize;
  EXPECT_EQ(code[0], kOpNumber);
  EXPECT_EQ(code[5001 * 9 - 9], kOpNumber);
}

TEST_F(CodeGeneratorTest, AUserFunctionPastTheCallsByteIsAnErrorNeverAnotherFunction) {
  ParseTreePtr tree = parse("Abs(1)");
  // The call instruction has one byte for the user function. Cut down to it, 300 would become 44
  // and silently call a different function.
  tree->first()->value.function = {kUserFunctionId, 300};
  compile(tree.get(), false);
  EXPECT_EQ(errors.messageId, kMsgParseTreeError);
}

TEST_F(CodeGeneratorTest, OutOfMemoryGivesNoBlockAndNoMessage) {
  ParseTreePtr tree = parse("{T} and {F}");
  CodeGenerator generator(&variables, &errors);
  bool ok = true;
  plat::setAllocationFailure(0);
  void* block = generator.buildCode(tree.get(), ok);
  // Switched back before the checks, so that the simulated failure is limited to buildCode.
  plat::setAllocationFailure(-1);
  EXPECT_EQ(block, nullptr);
  EXPECT_FALSE(ok);
  // Running out of memory is told by ok alone. TearDown checks in addition that no handle was left
  // behind.
  EXPECT_EQ(errors.messageId, 0);
}

TEST(Opcodes, TableGivesNamesAndSizes) {
  EXPECT_STREQ(opcodeInfo(kOpJumpIfFalse)->name, "JumpIfFalse");
  // A call carries its id, argument count and user function, a byte each; a date range carries two
  // days of four bytes.
  EXPECT_EQ(fixedOperandSize(opcodeInfo(kOpCall)->operand), 3u);
  EXPECT_EQ(fixedOperandSize(opcodeInfo(kOpDateRange)->operand), 8u);
  EXPECT_EQ(opcodeInfo(79), nullptr);
  // Damaged operands give length 0 instead of reading past the count: here a string without its
  // NUL, below a jump with one of its two target bytes. The walk() above relies on this.
  const uint8_t code[] = {kOpString, 'a', 'b'};  // no NUL within the count
  EXPECT_EQ(instructionLength(code, 3, 0), 0);
  const uint8_t jump[] = {kOpJump, 1};
  EXPECT_EQ(instructionLength(jump, 2, 0), 0);
}

}  // namespace
