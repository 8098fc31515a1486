// Random programs, well formed and damaged, run as decoded steps and as the
// instructions one by one over random field values: both end alike (the
// stack left, a missing value, a failure and its message). The programs mix
// the tests the decoder makes steps of with every field type, constants that
// are NaN, infinite or -0, texts with trailing blanks, stacks near their 60
// entries, stray opcodes, and jumps to instructions, into operands, onto
// conditional jumps and past the end.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/formula/bytecode_format.h"
#include "engine/formula/formula_error_info.h"
#include "engine/formula/runtime/decoded_code.h"
#include "engine/formula/runtime/formula_evaluator.h"
#include "engine/formula/runtime/formula_variable_table.h"
#include "engine/foundation/field_value_type.h"
#include "tests/formula/bytecode_assembler.h"
#include "tests/formula/formula_fakes.h"
#include "tests/formula/run_outcome.h"
#include "tests/formula/value_bytes.h"
#include "tests/support/temp_platform.h"

using namespace formulatest;

namespace {

// The current values of the fields; a field may make the context fail.
class CurrentValues : public FakeContext {
 public:
  // Clears value first, so failures leave null behind. A field in failing or without an entry in
  // current returns 0, a failure; an entry of nullopt returns 1 with value still null, a missing
  // value. Otherwise value points into the map's own bytes, which last until that entry is set
  // again.
  int16_t getCurrentValue(FieldDefinition* f, const void*& value) override {
    value = nullptr;
    if (failing.count(f)) return 0;
    auto it = current.find(f);
    if (it == current.end()) return 0;
    if (it->second) value = it->second->data();
    return 1;
  }
  std::map<FieldDefinition*, Bytes> current;
  // Only the presence of the key counts; the bool is not read.
  std::map<FieldDefinition*, bool> failing;
};

// One evaluator serves every run of the test, so each program also runs after whatever state the
// one before it left in the stack, the variables and the errors.
class DecodedStepsTest : public ovqtest::TempPlatform {
 protected:
  void SetUp() override {
    ovqtest::TempPlatform::SetUp();
    evaluator = std::make_unique<FormulaEvaluator>(&context, &variables, &errors);
    // A failure here ends SetUp, and googletest then skips the test body, so no program runs
    // without a stack.
    ASSERT_TRUE(evaluator->allocateStack());
  }
  void TearDown() override {
    evaluator.reset();
    ovqtest::TempPlatform::TearDown();
  }

  // The length goes to the evaluator as 16 bits, so a program must stay below 65536 bytes; those
  // built here are far shorter.
  std::string outcome(const std::vector<uint8_t>& bytes, bool decoded) {
    return runOutcome(*evaluator, errors, bytes.data(), static_cast<uint16_t>(bytes.size()), decoded);
  }

  CurrentValues context;
  FormulaVariableTable variables;
  FormulaErrorInfo errors;
  std::unique_ptr<FormulaEvaluator> evaluator;
};

TEST_F(DecodedStepsTest, RandomProgramsEndAsTheirInstructionsDo) {
  // The seed is fixed, so a failing program comes again on the next run. One more or one fewer
  // draw anywhere changes all programs after it, and with them the counts checked at the end.
  std::mt19937 random(12345);
  // Gives 0 to n - 1; n must not be 0.
  const auto pick = [&random](size_t n) { return static_cast<size_t>(random() % n); };

  const int16_t kNumericTypes[] = {kValueInt8,  kValueUInt8,  kValueInt16,  kValueUInt16,
                                   kValueInt32, kValueUInt32, kValueNumber, kValueCurrency};
  std::vector<FakeField*> numeric;
  for (int16_t type : kNumericTypes) numeric.push_back(context.add("n" + std::to_string(type), type, 8));
  // Strings of 8, 1 and 300 bytes; one whose values end in a buffer of
  // their own length, well before the field's size.
  std::vector<FakeField*> texts = {context.add("s8", kValueString, 8), context.add("s1", kValueString, 1),
                                   context.add("s300", kValueString, 300), context.add("s40", kValueString, 40)};
  // The values of these five are set once below and newValues leaves them alone: a truth stored as
  // 3 rather than 1, a date, a memo with a trailing blank, a missing value and a field that fails.
  std::vector<FakeField*> others = {context.add("flag", kValueBoolean, 2), context.add("when", kValueDate, 4),
                                    context.add("memo", kValueMemo, 20), context.add("missing", kValueNumber, 8),
                                    context.add("broken", kValueNumber, 8)};
  context.current[others[0]] = bytesOf<int16_t>(3);
  context.current[others[1]] = bytesOf<int32_t>(100);
  context.current[others[2]] = textBytes("ab ", 20);
  context.current[others[3]] = std::nullopt;
  context.failing[others[4]] = true;
  FormulaVariable* variable = variables.declare("v", kFormulaNumber);
  std::vector<void*> anyField(numeric.begin(), numeric.end());
  anyField.insert(anyField.end(), texts.begin(), texts.end());
  anyField.insert(anyField.end(), others.begin(), others.end());

  // Chosen in near pairs: "ab" and "ab " differ by a trailing blank, "ab" and "AB" by case, and
  // the texts of seven and eight letters lie on either side of what fits the 8-byte field with a
  // terminator.
  const std::vector<std::string> kTexts = {"", " ", "ab", "ab ", "abc", "AB", "abcdefg", "abcdefgh", "b", "a  b"};
  const auto text = [&] { return kTexts[pick(kTexts.size())]; };
  // Three draws in eight give NaN, infinity or -0; the rest are whole numbers from -3 to 3, few
  // enough that equal operands come up often.
  const auto number = [&]() -> double {
    switch (pick(8)) {
      case 0: return std::numeric_limits<double>::quiet_NaN();
      case 1: return std::numeric_limits<double>::infinity();
      case 2: return -0.0;
      default: return double(int(pick(7)) - 3);
    }
  };
  const auto newValues = [&] {
    for (FakeField* f : numeric) {
      const double v = number();
      switch (f->getValueType()) {
        // Converting NaN or infinity to an integer is undefined in C++, so those become 1; the
        // finite draws fit a signed byte.
        case kValueInt8: context.current[f] = bytesOf<int8_t>(int8_t(std::isfinite(v) ? v : 1)); break;
        case kValueUInt8: context.current[f] = bytesOf<uint8_t>(uint8_t(pick(5))); break;
        case kValueInt16: context.current[f] = bytesOf<int16_t>(int16_t(int(pick(5)) - 2)); break;
        case kValueUInt16: context.current[f] = bytesOf<uint16_t>(uint16_t(pick(5))); break;
        case kValueInt32: context.current[f] = bytesOf<int32_t>(int32_t(pick(5)) - 2); break;
        case kValueUInt32: context.current[f] = bytesOf<uint32_t>(uint32_t(pick(5))); break;
        default: context.current[f] = bytesOf<double>(v * 100); break;
      }
      // One numeric field in ten loses the value just stored and reads as missing.
      if (pick(10) == 0) context.current[f] = std::nullopt;
    }
    context.current[texts[0]] = textBytes(text(), 8);
    context.current[texts[1]] = textBytes(text(), 1);
    context.current[texts[2]] = textBytes(text(), 300);
    const std::string shortText = text();
    // "ab" gets 3 bytes here although the field is declared with 40, so code that reads the
    // declared size runs off the buffer.
    context.current[texts[3]] = textBytes(shortText, shortText.size() + 1);
  };

  const uint8_t kNumberRelations[] = {38, 39, 40, 41, 43, 44, 45, 51, 53, 54};
  const uint8_t kTextRelations[] = {42, 49, 57, 38, 50};
  // A field, now and then a null handle or a variable's.
  const auto field = [&]() -> Code {
    switch (pick(20)) {
      case 0: return Int32Op(kOpField, 0);
      case 1: return Operand(kOpField, kOpVariable, variable);
      default: return F(anyField[pick(anyField.size())]);
    }
  };
  // Well-formed pieces in half the programs, anything in the others.
  const auto piece = [&](bool wellFormed) -> Code {
    // Well formed means whole instructions with operands of fitting types within a piece. The
    // sequence may still fail: a Not can come first and find the stack empty, or follow a piece
    // that left something else.
    if (wellFormed) {
      switch (pick(5)) {
        // The index is 0, 4 or 8, so only 38, 43 and 53 are used here; the damaged programs draw
        // from all ten.
        case 0: return {F(numeric[pick(8)]), N(number()), Op(kNumberRelations[pick(3) * 4 % 10])};
        case 1:
          return {F(numeric[pick(8)]), N(number()), N(number()), Op(kOpMakeRange), Op(uint8_t(kOpInNumberRange + pick(2)))};
        case 2: return {F(texts[pick(texts.size())]), S(text()), Op(kTextRelations[pick(3)])};
        case 3: return B(pick(2) != 0);
        default: return Op(kOpNot);
      }
    }
    switch (pick(16)) {
      case 0:
      case 1: return {field(), N(number()), Op(kNumberRelations[pick(10)])};
      case 2: return {field(), N(number()), N(number()), Op(kOpMakeRange), Op(uint8_t(kOpInNumberRange + pick(3)))};
      case 3:
      case 4: return {field(), S(text()), Op(kTextRelations[pick(5)])};
      case 5: return B(pick(2) != 0);
      // The operand byte runs from 0 to 3, so truths other than 0 and 1 occur in the code itself.
      case 6: {
        Code c = Op(kOpBoolean);
        c.bytes.push_back(uint8_t(pick(4)));
        return c;
      }
      case 7: return Op(kOpNot);
      case 8: return Op(kOpDiscard);
      case 9: return N(number());
      case 10: return S(text());
      case 11: return Op(kOpEnd);
      case 12: return field();
      // A bare opcode: if it takes operands, the bytes of whatever follows are read as them, which
      // shifts the instruction boundaries.
      case 13: return Op(uint8_t(pick(80)));
      case 14: return Op(kOpMakeRange);
      default: return Op(kNumberRelations[pick(10)]);
    }
  };

  std::map<std::string, int> endings;
  int steps = 0;
  for (int program = 0; program < 10000 && !HasFailure(); ++program) {
    const bool wellFormed = program % 2 == 0;
    std::vector<uint8_t> bytes;
    std::vector<size_t> jumps;
    // A third of the programs start with 54 to 61 numbers. After 58 of them a field and a number
    // still fit in 60 entries, but a field with the two bounds of a range does not.
    const int depth = pick(3) == 0 ? 54 + int(pick(8)) : 0;
    for (int i = 0; i < depth; ++i) {
      const Code n = N(i);
      bytes.insert(bytes.end(), n.bytes.begin(), n.bytes.end());
    }
    for (size_t p = 0, pieces = 1 + pick(8); p < pieces; ++p) {
      const Code c = piece(wellFormed);
      bytes.insert(bytes.end(), c.bytes.begin(), c.bytes.end());
      // Half the pieces are followed by a jump. Its target stays 0 until the whole program is
      // known; jumps keeps the offset of the opcode.
      if (const size_t kind = pick(4); kind == 1 || kind == 2) {
        jumps.push_back(bytes.size());
        bytes.insert(bytes.end(), {uint8_t(kind == 1 ? kOpJumpIfFalse : kOpJump), 0, 0});
      }
    }
    bytes.push_back(kOpEnd);
    // One program in ten has no end instruction and runs off its last byte. The count is taken
    // after this, so targets are measured from the real end.
    if (pick(10) == 0) bytes.pop_back();
    const size_t count = bytes.size();
    // Forward jumps: to an instruction or the end in well-formed programs,
    // anywhere up to past the end in the others, and now and then onto a
    // conditional jump further on.
    for (size_t at : jumps) {
      // Targets lie from just behind the jump to 3 past the end: with at 10 and count 20 they are
      // 13 to 23. Since no jump goes back, no program can loop for ever.
      size_t to = at + 3 + pick(count - at + 1);
      if (wellFormed) {
        std::vector<size_t> starts = {count, count + 5};
        for (uint16_t pc = 0; pc < count;) {
          const uint16_t length = instructionLength(bytes.data(), uint16_t(count), pc);
          // A length of 0 would keep pc where it is and the walk would never end.
          if (!length) break;
          if (pc > at) starts.push_back(pc);
          pc = uint16_t(pc + length);
        }
        to = starts[pick(starts.size())];
      }
      // For a third of the jumps this replaces the target by the nearest conditional jump behind
      // it, if there is one; jumps is in ascending order, so the first match is the nearest.
      if (pick(3) == 0) {
        for (size_t other : jumps) {
          if (other > at && bytes[other] == kOpJumpIfFalse) {
            to = other;
            break;
          }
        }
      }
      writeCodeWord(&bytes[at + 1], uint16_t(to));
    }
    std::unique_ptr<DecodedCode> decoded(DecodedCode::decode(bytes.data(), uint16_t(count)));
    ASSERT_TRUE(decoded);
    for (uint16_t pc = 0; pc < count; ++pc) {
      const DecodedStep* s = decoded->stepAt(pc);
      // Counts only steps that are neither a plain instruction nor a jump, to show that the
      // decoder had something to combine.
      if (s && s->kind != StepKind::kInstruction && s->kind != StepKind::kJump) ++steps;
    }
    // Drawn once per program and before both runs: new values between the two runs would make them
    // differ for no fault of the decoder.
    newValues();
    const std::string instructions = outcome(bytes, false);
    ++endings[instructions.substr(0, instructions.find(" depth"))];
    ASSERT_EQ(outcome(bytes, true), instructions) << ::testing::PrintToString(bytes);
  }
  // The programs reach the steps and the endings that matter.
  EXPECT_GT(steps, 10000);
  // A generator that stopped reaching one of these endings would leave the comparison passing but
  // empty. An ending never seen reads as 0 from the map and fails here.
  for (const char* ending : {"ok e0", "fail e842", "fail e851", "ok missing e0", "fail e0"})
    EXPECT_GT(endings[ending], 10) << ending;
}

}  // namespace
