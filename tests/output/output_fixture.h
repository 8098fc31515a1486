#pragma once
// A built engine module over a temporary platform, with fresh windows,
// queues and dialogs, for the output subsystem's dialogs and pump.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/foundation/engine_module.h"
#include "engine/foundation/resource_module.h"
#include "engine/run/waiting_messages.h"
#include "platform/user/dialog.h"
#include "platform/user/message_queue.h"
#include "platform/user/screen.h"
#include "platform/user/window_manager.h"
#include "tests/support/temp_platform.h"

class OutputFixture : public ovqtest::TempPlatform {
 protected:
  void SetUp() override {
    TempPlatform::SetUp();
    resetResourceModule();
    setEngineModuleHooks(EngineModuleHooks{});
    plat::resetWindowManager();
    plat::resetMessageQueues();
    plat::resetDialogs();
    plat::setScreenSize(0, 0);
    setEngineFileNameForTesting(ovqtest::runtimeDir() + "/libovqlpe.so");
    module_ = std::make_unique<EngineModule>(kEngineModuleName);
    ASSERT_EQ(module_->status(), 0);
  }
  void TearDown() override {
    // Windows first: each dialog object goes with its window.
    for (plat::WindowHandle w : windows_) {
      if (plat::isWindow(w)) plat::destroyWindow(w);
    }
    EXPECT_EQ(plat::windowCount(), 0u);
    module_.reset();
    setEngineFileNameForTesting(std::nullopt);
    plat::resetDialogs();
    plat::resetMessageQueues();
    plat::resetWindowManager();
    resetResourceModule();
    TempPlatform::TearDown();
  }
  // Runs the task's waiting messages, as a run's check does.
  static void runQueued() { runWaitingMessages(nullptr); }
  // A window that TearDown destroys when it is still there.
  plat::WindowHandle track(plat::WindowHandle window) {
    windows_.push_back(window);
    return window;
  }
  std::vector<plat::WindowHandle> windows_;
  std::unique_ptr<EngineModule> module_;
};
