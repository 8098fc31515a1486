/*
 * Exercises message boxes that are answered by code instead of a user. A call goes to the
 * responder callback when one is set; without one the box is printed to stderr and answered with
 * OK. Either way it is added to a record that the tests read back. Responder and record are state
 * behind free functions and outlive a test, so each test resets them before and after its own
 * calls.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/user/message_box.h"

namespace {

class MessageBoxes : public ::testing::Test {
 protected:
  void SetUp() override { plat::resetMessageBoxes(); }
  void TearDown() override { plat::resetMessageBoxes(); }
};

TEST_F(MessageBoxes, ResponderAnswersAndEveryBoxIsRecorded) {
  std::string seen;
  plat::setMessageBoxResponder([&seen](const plat::MessageBoxCall& call) {
    seen = call.caption + "|" + call.text;
    return call.style & plat::kMbYesNo ? plat::kIdNo : plat::kIdOk;
  });
  EXPECT_EQ(plat::messageBox(7, "Save changes?", "Report", plat::kMbYesNo), plat::kIdNo);
  EXPECT_EQ(seen, "Report|Save changes?");
  // Null text and caption reach the responder as empty strings, so its concatenation works, and
  // the record keeps "" for them.
  EXPECT_EQ(plat::messageBox(0, nullptr, nullptr, plat::kMbIconExclamation), plat::kIdOk);

  const auto& shown = plat::shownMessageBoxes();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].owner, 7u);
  EXPECT_EQ(shown[0].caption, "Report");
  EXPECT_EQ(shown[0].text, "Save changes?");
  EXPECT_EQ(shown[0].style, plat::kMbYesNo);
  EXPECT_EQ(shown[1].text, "");
  plat::clearShownMessageBoxes();
  EXPECT_TRUE(plat::shownMessageBoxes().empty());
}

TEST_F(MessageBoxes, WithoutResponderTheBoxIsPrintedAsUtf8AndAnsweredOk) {
  testing::internal::CaptureStderr();
  // ANSI: e acute, the euro sign.
  int button = plat::messageBox(0, "Caf\xE9 \x80", "Note", plat::kMbIconExclamation);
  std::string printed = testing::internal::GetCapturedStderr();
  EXPECT_EQ(button, plat::kIdOk);
  // Byte E9 becomes C3 A9 and byte 80 becomes E2 82 AC, so the text is converted from the ANSI
  // code page, not copied.
  EXPECT_NE(printed.find("Note: Caf\xC3\xA9 \xE2\x82\xAC"), std::string::npos) << printed;
  EXPECT_EQ(plat::shownMessageBoxes().size(), 1u);
}

}  // namespace

namespace {

TEST(MessageBoxRecord, KeepsTheLatestBoxesOnly) {
  plat::resetMessageBoxes();
  plat::setMessageBoxResponder([](const plat::MessageBoxCall&) { return plat::kIdOk; });
  for (size_t i = 0; i < plat::kMaxRecordedBoxes + 10; ++i) {
    plat::messageBox(0, std::to_string(i).c_str(), "c", 0);
  }
  // Only an upper bound is checked, so old boxes may be dropped in batches, but the newest one
  // must still be last.
  ASSERT_LE(plat::shownMessageBoxes().size(), plat::kMaxRecordedBoxes);
  EXPECT_EQ(plat::shownMessageBoxes().back().text, std::to_string(plat::kMaxRecordedBoxes + 9));
  plat::resetMessageBoxes();
}

}  // namespace
