// Suppressed duplicates and zeros: which values of a placed field print.
#include "engine/run/field_value_suppression.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/foundation/field_value_type.h"

namespace {

TEST(FieldValueSuppression, ZerosOfEveryNumericWidthAndNothingElse) {
  const int8_t i8 = 0;
  const uint16_t u16 = 0;
  const int32_t i32 = 0;
  const int32_t one = 1;
  const double dzero = 0.0;
  // Negative zero differs from 0.0 in its sign bit but compares equal to it, so the check has to
  // compare as a number, not byte by byte.
  const double negzero = -0.0;
  const double cents = 0.01;
  const int16_t boolFalse = 0;
  struct Case {
    int16_t type;
    const void* value;
    bool zero;
  };
  const Case cases[] = {
      {0, &i8, true},          {3, &u16, true},         {4, &i32, true},     {5, &one, false},
      {kValueNumber, &dzero, true}, {kValueCurrency, &negzero, true}, {kValueNumber, &cents, false},
      {kValueBoolean, &boolFalse, false},  // a boolean is not numeric
      {kValueNumber, nullptr, false},
  };
  for (const Case& c : cases) EXPECT_EQ(isZeroValue(c.type, c.value), c.zero) << c.type;
}

TEST(FieldValueSuppression, DuplicatesPrintAgainAtTheStartOfAPageOrGroup) {
  FieldFormatRecord format;
  format.suppressIfDuplicate = 1;
  const double amount = 12.5;
  struct Case {
    bool atStart, same, prints;
  };
  // Only a repeat away from the start is held back: {false, true} prints nothing, while {true,
  // true} prints because atStart outweighs the repeat.
  const Case cases[] = {{false, true, false}, {true, true, true}, {false, false, true}};
  for (const Case& c : cases) {
    EXPECT_EQ(fieldValuePrints(format, kValueNumber, &amount, {c.atStart, c.same}), c.prints)
        << c.atStart << c.same;
  }
  FieldFormatRecord plain;
  // With no suppression set a repeat prints, but a null value still prints nothing.
  EXPECT_TRUE(fieldValuePrints(plain, kValueNumber, &amount, {false, true}));
  EXPECT_FALSE(fieldValuePrints(plain, kValueNumber, nullptr, {}));
}

TEST(FieldValueSuppression, ZerosPrintNothingOnlyWhenTheFormatAsks) {
  const double zero = 0;
  FieldFormatRecord format;
  EXPECT_TRUE(fieldValuePrints(format, kValueNumber, &zero, {}));
  format.suppressIfZero = 1;
  // atStart, which lets a duplicate print again, does not bring back a suppressed zero.
  EXPECT_FALSE(fieldValuePrints(format, kValueNumber, &zero, {true, false}));
}

}  // namespace
