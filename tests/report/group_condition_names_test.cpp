// Group condition names: the fixed names formulas use and the display names
// loaded from the string resources.
#include <gtest/gtest.h>

#include <vector>

#include "engine/foundation/engine_strings.h"
#include "engine/foundation/resource_module.h"
#include "engine/report/group_condition_names.h"
#include "platform/user/message_box.h"
#include "tests/support/temp_platform.h"

namespace {

class ConditionNames : public ovqtest::TempPlatform {
 protected:
  void SetUp() override {
    TempPlatform::SetUp();
    // The module, the loaded names and the message boxes are shared by the whole process, so each
    // test starts and ends with them reset.
    resetResourceModule();
    plat::resetMessageBoxes();
  }
  void TearDown() override {
    freeConditionNames();
    // Puts the full table back while without_ still exists, so that a dropped string does not
    // carry over to the next test.
    plat::setModuleStrings(engineBuiltinModule(), engineStringTable().data(), engineStringTable().size());
    plat::resetMessageBoxes();
    TempPlatform::TearDown();
  }
  // The engine's own strings without one of them.
  void dropString(uint16_t id) {
    // The filtered table is a member because it must outlast this call. Call this once per test
    // and before loading: a second call would append to the list and bring the first dropped
    // string back.
    for (const plat::StringResource& s : engineStringTable()) {
      if (s.id != id) without_.push_back(s);
    }
    plat::setModuleStrings(engineBuiltinModule(), without_.data(), without_.size());
  }

 private:
  std::vector<plat::StringResource> without_;
};

TEST_F(ConditionNames, FixedNamesParseWithoutRegardToCase) {
  // The whole text must match: "Yess" is one letter too long and "annual" stops short of
  // "annually". Null text is simply not found.
  struct Case {
    bool date;
    const char* text;
    bool found;
    int16_t code;
  } cases[] = {
      {false, "CHANGE TO YES", true, 1}, {false, "change to Yess", false, 0}, {false, "next is No", true, 6},
      {true, "Quarterly", true, 5},      {true, "annual", false, 0},          {true, nullptr, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text ? c.text : "(none)");
    int16_t code = -1;
    EXPECT_EQ(c.date ? parseDateCondition(c.text, code) : parseBooleanCondition(c.text, code), c.found);
    if (c.found) {
      EXPECT_EQ(code, c.code);
    }
  }
  EXPECT_STREQ(dateConditionName(7), "annually");
  // Codes run from 0 to 7 for dates, so 8 is one past the end; a negative code gives null too.
  EXPECT_EQ(dateConditionName(8), nullptr);
  EXPECT_EQ(booleanConditionName(-1), nullptr);
}

TEST_F(ConditionNames, DisplayNamesLiveFromLoadToFree) {
  EXPECT_EQ(dateConditionDisplayName(0), nullptr);
  ASSERT_TRUE(loadConditionNames());
  EXPECT_STREQ(dateConditionDisplayName(4), "monthly");
  EXPECT_STREQ(booleanConditionDisplayName(0), "on change to yes or no.");
  EXPECT_STREQ(booleanConditionDisplayName(6), "on next is no.");
  EXPECT_EQ(booleanConditionDisplayName(7), nullptr);
  int16_t code = -1;
  EXPECT_TRUE(parseBooleanConditionDisplayName("ON EVERY NO.", code));
  EXPECT_EQ(code, 4);
  EXPECT_FALSE(parseDateConditionDisplayName("every day", code));
  freeConditionNames();
  EXPECT_EQ(dateConditionDisplayName(4), nullptr);
  // The same words were found before the names were freed.
  EXPECT_FALSE(parseBooleanConditionDisplayName("on every no.", code));
}

TEST_F(ConditionNames, AMissingStringFailsTheLoadWithItsId) {
  // 10754 is 0x2a02, the id the message box must show.
  dropString(10754);
  EXPECT_FALSE(loadConditionNames());
  ASSERT_EQ(plat::shownMessageBoxes().size(), 1u);
  EXPECT_EQ(plat::shownMessageBoxes()[0].caption, "Internal Error");
  EXPECT_EQ(plat::shownMessageBoxes()[0].text, "can't load message 0x2a02");
  // A failed load leaves no names behind, not even the first.
  EXPECT_EQ(dateConditionDisplayName(0), nullptr);
}

}  // namespace
