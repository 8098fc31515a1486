// ToWords and user functions called from formula code: the arguments leave
// the value stack for the libraries and the answer comes back as a cell.
#include <gtest/gtest.h>

#include <string>

#include "engine/formula/formula_error_info.h"
#include "engine/formula/functions/builtin_functions.h"
#include "engine/formula/functions/user_function_registry.h"
#include "engine/formula/runtime/formula_variable_table.h"
#include "tests/formula/evaluator_helpers.h"
#include "tests/formula/formula_fakes.h"
#include "tests/support/plugin_host_fixture.h"

using namespace formulatest;

namespace {

// Runs hand-assembled code against libraries installed by the plugin fixture and reads each result
// as text.
class LibraryCallsTest : public ovqtest::PluginHostFixture {
 protected:
  void SetUp() override {
    PluginHostFixture::SetUp();
    ASSERT_TRUE(evaluator.allocateStack());
  }
  // Gives the stored result as text, "e" and the message id when a message was recorded, or "fail"
  // without one. A failed evaluation must also leave the value stack empty.
  std::string evaluate(const Code& code) {
    formula.setCode(code);
    if (evaluator.evaluate(formula)) return evaluator.stored;
    EXPECT_EQ(evaluator.stack().depth(), 0);
    return errors.hasMessage() ? "e" + std::to_string(errors.messageId) : "fail";
  }
  // An unknown name fails the test but still returns, as 255 from the -1 it began with.
  uint8_t indexOf(const char* name) {
    int16_t index = -1;
    EXPECT_TRUE(findUserFunction(name, &index)) << name;
    return static_cast<uint8_t>(index);
  }

  FakeContext context;
  FormulaVariableTable variables;
  FormulaErrorInfo errors;
  // Declared after the three members it points to, since members are built in order and destroyed
  // in reverse.
  RecordingEvaluator evaluator{&context, &variables, &errors};
  Formula formula;
};

// The first call comes before the library is installed and must give a message instead of text.
// The number after the slash is the text's length with its closing null: "Twelve and 50 / 100" has
// 19 characters, hence 20. The optional second argument sets the decimals, so 1 gives tenths,
// while 11 is refused.
TEST_F(LibraryCallsTest, ToWordsThroughTheNumberToWordsLibrary) {
  EXPECT_EQ(evaluate({N(12.5), Call(kFnToWords, 1)}), "e846");
  installLibrary(ovqtest::runtimeDir() + "/DUVUZAV.DLL", "DUVUZAV.DLL");
  EXPECT_EQ(evaluate({N(12.5), Call(kFnToWords, 1)}), "'Twelve and 50 / 100'/20");
  EXPECT_EQ(evaluate({N(7), L(1), Call(kFnToWords, 2)}), "'Seven and 0 / 10'/17");
  EXPECT_EQ(evaluate({N(7), L(11), Call(kFnToWords, 2)}), "e844");
  EXPECT_EQ(evaluate({S("x"), Call(kFnToWords, 1)}), "e851");
}

// Each call carries its argument count and the function's index. The answers of Around and
// Sequence go straight into Maximum and Sum, which shows that a library's answer is a cell other
// functions can use.
TEST_F(LibraryCallsTest, UserFunctionsTakeAndGiveCells) {
  installLibrary(sample(), "uflsamp.dll");
  EXPECT_EQ(evaluate({N(12.5), Call(kFnUserFunction, 1, indexOf("Twice"))}), "n25");
  EXPECT_EQ(evaluate({S("quiet"), Call(kFnUserFunction, 1, indexOf("Shout"))}), "'QUIET'/6");
  EXPECT_EQ(evaluate({N(5), N(1), Call(kFnUserFunction, 2, indexOf("Around")), Call(kFnMaximum, 1)}), "n6");
  EXPECT_EQ(evaluate({N(3), Call(kFnUserFunction, 1, indexOf("Sequence")), Call(kFnSum, 1)}), "n6");
  EXPECT_EQ(evaluate({S("one two"), Call(kFnUserFunction, 1, indexOf("Words"))}), "{'one'/4,'two'/4}");
  EXPECT_EQ(evaluate({Call(kFnUserFunction, 0, indexOf("Pi"))}), "n3.14");
}

}  // namespace
