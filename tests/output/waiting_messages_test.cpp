#include "engine/run/waiting_messages.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/user/message_ids.h"
#include "platform/user/window_classes.h"
#include "tests/output/output_fixture.h"

namespace {

std::vector<uint32_t>& dispatched() {
  static std::vector<uint32_t> d;
  return d;
}
int16_t stopAfterSecond = 0;

plat::LResult recordingProc(plat::WindowHandle w, uint32_t m, plat::WParam wp, plat::LParam lp) {
  if (m >= plat::kWmUser) {
    dispatched().push_back(m);
    if (dispatched().size() == 2) stopAfterSecond = 1;
    return 0;
  }
  return plat::defWindowProc(w, m, wp, lp);
}

class WaitingMessages : public OutputFixture {
 protected:
  void SetUp() override {
    OutputFixture::SetUp();
    dispatched().clear();
    stopAfterSecond = 0;
    ASSERT_TRUE(plat::registerWindowClass({"Target", recordingProc, 0, 0, 0}));
    plat::CreateRecord spec;
    spec.className = "Target";
    window_ = track(plat::createWindow(spec));
    ASSERT_NE(window_, 0u);
  }
  void post(uint32_t offset) { plat::postMessage(window_, plat::kWmUser + offset, 0, 0); }
  plat::WindowHandle window_ = 0;
};

TEST_F(WaitingMessages, RunsEveryWaitingMessageThenReturnsWithoutWaiting) {
  EXPECT_EQ(runWaitingMessages(nullptr), PumpEnd::Idle);
  post(1);
  post(2);
  post(3);
  EXPECT_EQ(runWaitingMessages(nullptr), PumpEnd::Idle);
  EXPECT_EQ(dispatched(), (std::vector<uint32_t>{plat::kWmUser + 1, plat::kWmUser + 2, plat::kWmUser + 3}));
}

TEST_F(WaitingMessages, StopsAsSoonAsTheFlagIsSet) {
  post(1);
  post(2);
  post(3);
  EXPECT_EQ(runWaitingMessages(&stopAfterSecond), PumpEnd::Stopped);
  EXPECT_EQ(dispatched().size(), 2u);
  EXPECT_EQ(plat::queuedMessageCount(plat::currentTask()), 1u);
}

// The quit message ends the run's loop, is not dispatched, and stays for the
// host's own loop however often the run pumps again.
TEST_F(WaitingMessages, TheQuitEndsTheLoopAndStaysForTheHost) {
  post(1);
  plat::postQuitMessage(7);
  post(2);
  EXPECT_EQ(runWaitingMessages(nullptr), PumpEnd::Quit);
  // Posted messages go before the quit.
  EXPECT_EQ(dispatched(), (std::vector<uint32_t>{plat::kWmUser + 1, plat::kWmUser + 2}));
  // A long run that checks again and again is not fed the same quit forever.
  int checks = 0;
  while (runWaitingMessages(nullptr) == PumpEnd::Quit && checks < 1000) ++checks;
  EXPECT_EQ(checks, 1000);  // every check ends at once
  plat::Message message;
  ASSERT_TRUE(plat::peekMessage(message, 0, 0, 0, plat::kPmRemove));
  EXPECT_EQ(message.message, plat::kWmQuit);
  EXPECT_EQ(message.wParam, 7u);
  EXPECT_FALSE(plat::peekMessage(message, 0, 0, 0, plat::kPmRemove));
}

TEST_F(WaitingMessages, WithoutAnEngineModuleNothingRuns) {
  post(1);
  module_.reset();
  EXPECT_EQ(runWaitingMessages(nullptr), PumpEnd::Idle);
  EXPECT_TRUE(dispatched().empty());
}

}  // namespace
