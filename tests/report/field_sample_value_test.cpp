// The sample values placed fields are laid out with.
#include "engine/report/placed/field_sample_value.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/foundation/day_number.h"
#include "engine/foundation/field_value_type.h"
#include "engine/report/formula_field_definition.h"
#include "engine/report/string_constant_field_definition.h"
#include "engine/report/summary_field_definition.h"
#include "platform/user/message_box.h"
#include "tests/report/field_fakes.h"
#include "tests/support/temp_platform.h"

using namespace fieldtest;

namespace {

// Fields come from a manager over a fake database. makeSampleValue writes a field's sample into a
// buffer of kSampleValueSize bytes, which the tests read back as a number with valueOf or as a
// string with text.
class SampleValueTest : public ovqtest::TempPlatform {
 protected:
  void SetUp() override {
    TempPlatform::SetUp();
    plat::resetMessageBoxes();
    // The manager is built on the report and then entered in it, so the two know each other before
    // a test adds a field.
    manager = new FieldManager(db.database(), &report);
    report.manager = manager;
  }
  void TearDown() override {
    // Deleted while db and report, which it was built on, still exist. The boxes are reset
    // afterwards because the manager's end can show one itself.
    delete manager;
    plat::resetMessageBoxes();
    TempPlatform::TearDown();
  }

  FieldDefinition* databaseField(int16_t type, uint16_t size) {
    // The number of fields already there makes the name, t.f0 and then t.f1, so two fields of the
    // same type in a test stay separate definitions.
    const std::string name = "f" + std::to_string(db.fields.size());
    db.add("t", name, type, size);
    return manager->findField(("t." + name).c_str());
  }
  FormulaFieldDefinition* formula(const char* name, int16_t type, uint16_t size) {
    return addFormula(manager, name, type, size);
  }
  std::string text(const FieldDefinition* definition, bool forLayout) {
    uint8_t value[kSampleValueSize];
    // Filled with nonzero bytes so that a sample written without its terminator shows up as a
    // wrong text instead of ending at a zero that happened to be there.
    std::memset(value, 0xEE, sizeof value);
    EXPECT_TRUE(makeSampleValue(definition, forLayout, value));
    return reinterpret_cast<const char*>(value);
  }

  FakeDatabase db;
  FakeReport report;
  FieldManager* manager = nullptr;
};

template <typename T>
T valueOf(const uint8_t* bytes) {
  // Copied rather than cast, since a byte buffer need not be aligned for T.
  T v;
  std::memcpy(&v, bytes, sizeof v);
  return v;
}

// Signed types give a negative sample, which must fit their width: -125 lies above the Int8
// minimum of -128, and -25555 above the Int16 minimum of -32768.
TEST_F(SampleValueTest, EachTypeHasItsFixedSample) {
  uint8_t v[kSampleValueSize];
  ASSERT_TRUE(makeSampleValue(databaseField(kValueInt8, 1), true, v));
  EXPECT_EQ(valueOf<int8_t>(v), -125);
  ASSERT_TRUE(makeSampleValue(databaseField(kValueUInt8, 1), true, v));
  EXPECT_EQ(valueOf<uint8_t>(v), 125);
  ASSERT_TRUE(makeSampleValue(databaseField(kValueInt16, 2), true, v));
  EXPECT_EQ(valueOf<int16_t>(v), -25555);
  ASSERT_TRUE(makeSampleValue(databaseField(kValueUInt16, 2), true, v));
  EXPECT_EQ(valueOf<uint16_t>(v), 25555);
  ASSERT_TRUE(makeSampleValue(databaseField(kValueInt32, 4), true, v));
  EXPECT_EQ(valueOf<int32_t>(v), -555555555);
  ASSERT_TRUE(makeSampleValue(databaseField(kValueUInt32, 4), true, v));
  EXPECT_EQ(valueOf<uint32_t>(v), 555555555u);
  for (int16_t type : {kValueNumber, kValueCurrency}) {
    ASSERT_TRUE(makeSampleValue(databaseField(type, 8), true, v));
    EXPECT_EQ(valueOf<double>(v), -555555555.555555);
  }
  ASSERT_TRUE(makeSampleValue(databaseField(kValueBoolean, 2), true, v));
  EXPECT_EQ(valueOf<int16_t>(v), 1);
  ASSERT_TRUE(makeSampleValue(databaseField(kValueDate, 4), true, v));
  EXPECT_EQ(valueOf<int32_t>(v), 2451543);  // 31 December 1999, the day before 2451544
  ASSERT_TRUE(makeSampleValue(databaseField(kValueTime, 4), true, v));
  EXPECT_EQ(valueOf<int32_t>(v), 0);

  // A type without a sample and a null definition both return false, and v is not looked at
  // afterwards.
  EXPECT_FALSE(makeSampleValue(databaseField(kValuePicture, 4), true, v));
  EXPECT_FALSE(makeSampleValue(databaseField(14, 4), true, v));
  EXPECT_FALSE(makeSampleValue(nullptr, true, v));
}

TEST_F(SampleValueTest, TextSamplesAreLettersXAsLongAsTheFieldMayBe) {
  FormulaFieldDefinition* longFormula = formula("long", kValueString, 255);
  // A maximum takes over the type and size of its text, which is why its row below expects the
  // same lengths as the formula's.
  FieldDefinition* maximum = manager->getSummaryField(nullptr, longFormula, kGrandTotalScope, kSummaryMaximum);
  ASSERT_EQ(maximum->getValueType(), kValueString);
  ASSERT_EQ(maximum->getValueSize(), 255);
  struct Case {
    const char* name;
    const FieldDefinition* definition;
    size_t layoutLetters, runLetters;
  };
  // A text of size n holds n - 1 letters, one byte going to the terminator. Layout stops a
  // database text at 39 letters, so 60 gives 39 but 10 gives 9; without layout the limit is 254,
  // so 1000 gives 254. The 15 letters belong to a formula size of 255 and are no general limit, as
  // a formula of 20 still gets 19. Memos of size 10 give 19 and 254, so their size plays no part.
  const Case cases[] = {
      {"formula text of 255", longFormula, 15, 254},
      {"summary of a formula text of 255", maximum, 15, 254},
      {"formula text of 20", formula("short", kValueString, 20), 19, 19},
      {"database text of 255", databaseField(kValueString, 255), 39, 254},
      {"database text of 60", databaseField(kValueString, 60), 39, 59},
      {"database text of 10", databaseField(kValueString, 10), 9, 9},
      {"database text of 1000", databaseField(kValueString, 1000), 39, 254},
      {"memo", databaseField(kValueMemo, 10), 19, 254},
      {"persistent memo", databaseField(kValuePersistentMemo, 10), 19, 254},
      // A size of 0 would ask for -1 letters.
      {"text of size 0", databaseField(kValueString, 0), 0, 0},
      {"text of size 1", databaseField(kValueString, 1), 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(text(c.definition, true), std::string(c.layoutLetters, 'X'));
    EXPECT_EQ(text(c.definition, false), std::string(c.runLetters, 'X'));
  }
}

TEST_F(SampleValueTest, AStringConstantStandsForItself) {
  // A constant deletes itself at its last release, so one on the stack must not be given uses;
  // this test takes none.
  StringConstantFieldDefinition constant(manager, "Page total");
  EXPECT_EQ(text(&constant, true), "Page total");
  // Longer than a sample may be: 300 letters are cut to 255, which with the terminator fill 256
  // bytes.
  const std::string longText(300, 'a');
  StringConstantFieldDefinition tooLong(manager, longText.c_str());
  EXPECT_EQ(text(&tooLong, false), std::string(255, 'a'));
}

}  // namespace
