#pragma once
// A fresh platform with the drawing layer reset before and after each test,
// and a check that the test left no context or object behind.
#include <gtest/gtest.h>

#include "platform/gdi/device_context.h"
#include "tests/support/temp_platform.h"

namespace gditest {

class GdiTest : public ovqtest::TempPlatform {
 protected:
  void SetUp() override {
    TempPlatform::SetUp();
    plat::resetGdi();
  }
  void TearDown() override {
    EXPECT_EQ(plat::liveDCCount(), 0) << "a context was not deleted";
    EXPECT_EQ(plat::liveObjectCount(), 0) << "an object was not deleted";
    plat::resetGdi();
    TempPlatform::TearDown();
  }
};

}  // namespace gditest
