// Formula variables: case-blind lookup, defaults, values kept.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/formula/runtime/formula_variable.h"
#include "engine/formula/runtime/formula_variable_table.h"
#include "platform/kernel/memory.h"
#include "tests/support/temp_platform.h"

namespace {

using FormulaVariableTest = ovqtest::TempPlatform;

// Copies a value into a block from the platform heap, sized by its type, for setValue() to take.
// The type decides the layout: a number has to be passed as a double and a date as an int32_t. It
// suits only types that can be copied byte by byte.
template <typename T>
void* buffer(T value) {
  void* block = plat::heapAlloc(sizeof value);
  std::memcpy(block, &value, sizeof value);
  return block;
}

TEST_F(FormulaVariableTest, FindIgnoresTheCaseOfAsciiLettersAndKeepsTheFirst) {
  FormulaVariableTable table;
  FormulaVariable* total = table.declare("Total", kFormulaNumber);
  ASSERT_NE(total, nullptr);
  EXPECT_EQ(table.find("TOTAL"), total);
  EXPECT_EQ(table.find("total"), total);
  EXPECT_EQ(table.find("Tota"), nullptr);
  EXPECT_EQ(table.find("Totals"), nullptr);
  // Declaring does not look for an existing name: the second variable is added with its own
  // spelling and type, but find() keeps giving the first.
  FormulaVariable* second = table.declare("TOTAL", kFormulaString);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(table.count(), 2);
  EXPECT_EQ(table.find("total"), total);
  EXPECT_STREQ(second->getName(), "TOTAL");
}

TEST_F(FormulaVariableTest, AVariableNeverAssignedGivesItsTypesDefault) {
  FormulaVariableTable table;
  EXPECT_EQ(table.declare("d", kFormulaDate)->dateValue(), kNullDate);
  EXPECT_STREQ(table.declare("s", kFormulaString)->stringValue(), "");
  EXPECT_EQ(table.declare("n", kFormulaNumber)->numberValue(), 0);
  EXPECT_EQ(table.declare("b", kFormulaBoolean)->booleanValue(), 0);
  // Reading a default stores nothing, so the variable still has no value.
  EXPECT_EQ(table.find("d")->getValue(), nullptr);
}

TEST_F(FormulaVariableTest, ValuesLastAcrossEvaluations) {
  FormulaVariableTable table;
  table.declare("sum", kFormulaNumber);
  table.declare("when", kFormulaDate);
  // Each "evaluation" finds the variable again and adds to its value.
  for (int record = 1; record <= 3; ++record) {
    FormulaVariable* sum = table.find("SUM");
    // The old value is read before the new block replaces it, so the sum runs 100, 300, 600.
    sum->setValue(buffer(sum->numberValue() + record * 100.0));
    table.find("When")->setValue(buffer(int32_t{730000 + record}));
  }
  EXPECT_EQ(table.find("sum")->numberValue(), 600.0);
  EXPECT_EQ(table.find("when")->dateValue(), 730003);
  // Setting null takes the variable back to its default.
  table.find("when")->setValue(nullptr);
  EXPECT_EQ(table.find("when")->dateValue(), kNullDate);
}

TEST_F(FormulaVariableTest, DeclareWithoutMemoryAddsNothing) {
  FormulaVariableTable table;
  // Fails the first allocation, then the second, so a variable that was only partly made must not
  // be counted either.
  for (long successes : {0L, 1L}) {
    plat::setAllocationFailure(successes);
    EXPECT_EQ(table.declare("x", kFormulaNumber), nullptr) << successes;
    plat::setAllocationFailure(-1);
  }
  EXPECT_EQ(table.count(), 0);
}

}  // namespace
