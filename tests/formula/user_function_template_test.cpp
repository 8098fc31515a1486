/*
 * Checks how the text of a function definition becomes a UserFunction record, and how the type
 * codes in such records relate to formula types. Return types and argument types have separate
 * code sets: "number Twice(number)" gives return type 2 and argument code 1. The tables spell the
 * codes out as plain numbers, so a renumbering in the engine shows up as a failure here.
 */
#include "engine/formula/functions/user_function_template.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/kernel/memory.h"

namespace {

// When the name is null the return type and arguments of the row are not looked at.
struct TemplateCase {
  const char* definition;
  const char* name;  // null: does not parse
  int16_t returnType;
  std::vector<int16_t> arguments;
};

class TemplateParse : public ::testing::TestWithParam<TemplateCase> {};

TEST_P(TemplateParse, GivesNameReturnTypeAndArgumentCodes) {
  const TemplateCase& c = GetParam();
  UserFunction record;
  bool parsed = parseFunctionTemplate(c.definition, record);
  if (!c.name) {
    EXPECT_FALSE(parsed);
    // A failed parse leaves the name null, so there is nothing to free.
    EXPECT_EQ(record.name, nullptr);
    return;
  }
  ASSERT_TRUE(parsed);
  EXPECT_STREQ(record.name, c.name);
  EXPECT_EQ(record.returnType, c.returnType);
  // Just the first argumentCount entries of the array are compared.
  EXPECT_EQ(std::vector<int16_t>(record.argumentTypes, record.argumentTypes + record.argumentCount), c.arguments);
  // The parser allocates the name on the platform heap and the caller has to free it.
  plat::heapFree(record.name);
}

std::string fiftyOneNumbers() {
  std::string s = "number Many(";
  for (int i = 0; i < 51; ++i) s += i ? ", number" : "number";
  return s + ")";
}
// Kept at namespace scope because the test case stores just a pointer to its characters.
const std::string kFiftyOne = fiftyOneNumbers();

// Keywords match in any case and with extra blanks, and the parentheses may be missing when there
// are no arguments. Some types are valid on one side only: range(boolean) is argument code 12 and
// number=>currency is code 3, but neither can be returned.
INSTANTIATE_TEST_SUITE_P(
    Definitions, TemplateParse,
    ::testing::Values(
        TemplateCase{"number Twice(number)", "Twice", 2, {1}},
        TemplateCase{"string Pad(string, number=>currency)", "Pad", 1, {7, 3}},
        TemplateCase{"array(date) Days(range(date))", "Days", 12, {13}},
        TemplateCase{"\tSTRING   Upper ( String )", "Upper", 1, {7}},
        TemplateCase{"number Pi", "Pi", 2, {}},
        TemplateCase{"number Now()", "Now", 2, {}},
        TemplateCase{"range(string) R(array(string), array(number=>currency), range(number=>currency))", "R", 9,
                     {21, 17, 10}},
        TemplateCase{"range(number) A(range(currency), array(currency), boolean, date)", "A", 7, {9, 16, 5, 6}},
        TemplateCase{"range(currency) B(range(boolean), array(boolean))", "B", 8, {12, 19}},
        TemplateCase{"range(date) C(range(number), array(number), array(date), range(string))", "C", 6,
                     {8, 15, 20, 14}},
        TemplateCase{"array(string) D()", "D", 10, {}}, TemplateCase{"array(number) E()", "E", 11, {}},
        TemplateCase{"array(boolean) F()", "F", 13, {}}, TemplateCase{"array(currency) G()", "G", 14, {}},
        TemplateCase{"boolean H()", "H", 4, {}}, TemplateCase{"currency I()", "I", 5, {}},
        TemplateCase{"date J()", "J", 3, {}},
        // The first fifty arguments are read and the rest are left.
        TemplateCase{kFiftyOne.c_str(), "Many", 2, std::vector<int16_t>(50, 1)},
        // Invalid definitions.
        TemplateCase{"none Nothing(number)", nullptr, 0, {}},
        TemplateCase{"number F(none)", nullptr, 0, {}}, TemplateCase{"text F(number)", nullptr, 0, {}},
        TemplateCase{"range(boolean) F()", nullptr, 0, {}},
        TemplateCase{"number=>currency F()", nullptr, 0, {}},
        TemplateCase{"number F(integer)", nullptr, 0, {}}, TemplateCase{"number F(number", nullptr, 0, {}},
        TemplateCase{"number F(number;)", nullptr, 0, {}}, TemplateCase{"number", nullptr, 0, {}},
        TemplateCase{"number F extra", nullptr, 0, {}}, TemplateCase{"array(number F()", nullptr, 0, {}},
        TemplateCase{"number ThisNameIsLongerThanThirtyOneChars()", nullptr, 0, {}},
        TemplateCase{"", nullptr, 0, {}}));

// The two mappings chain: return type 1 is formula type 5, which as an argument is code 7, the
// codes Pad has for string. Formula type 6 has no argument code, and values outside the tables,
// such as 15 for a return type and 16 for a formula type, give 0.
TEST(UserFunctionTypes, ReturnTypesMapToFormulaTypesAndFormulaTypesToArgumentCodes) {
  const int16_t returnToFormula[][2] = {{1, 5},  {2, 1},   {3, 4},   {4, 3},   {5, 2},   {6, 9},  {7, 7}, {8, 8},
                                        {9, 10}, {10, 15}, {11, 11}, {12, 14}, {13, 13}, {14, 12}, {0, 0}, {15, 0}};
  for (auto [in, out] : returnToFormula) EXPECT_EQ(userReturnTypeToFormulaType(in), out) << in;
  const int16_t formulaToArgument[][2] = {{1, 1},   {2, 2},   {3, 5},   {4, 6},   {5, 7},   {6, 0},
                                          {7, 8},   {8, 9},   {9, 13},  {10, 14}, {11, 15}, {12, 16},
                                          {13, 19}, {14, 20}, {15, 21}, {0, 0},   {16, 0}};
  for (auto [in, out] : formulaToArgument) EXPECT_EQ(formulaTypeToArgumentType(in), out) << in;
}

}  // namespace
