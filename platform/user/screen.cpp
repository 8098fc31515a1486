/*
 * Holds one process-wide screen size, read by the getters and replaced as a whole by
 * setScreenSize. One bad dimension restores both defaults: 0 x 600 gives 640 x 480, not 640 x 600.
 */
#include "platform/user/screen.h"

namespace plat {
namespace {

constexpr int32_t kDefaultWidth = 640;
constexpr int32_t kDefaultHeight = 480;

struct ScreenSize {
  int32_t width = kDefaultWidth;
  int32_t height = kDefaultHeight;
};

ScreenSize& screen() {
  static ScreenSize s;
  return s;
}

}  // namespace

int32_t screenWidth() { return screen().width; }
int32_t screenHeight() { return screen().height; }

void setScreenSize(int32_t width, int32_t height) {
  if (width < 1 || height < 1) {
    screen() = ScreenSize{};
    return;
  }
  screen() = ScreenSize{width, height};
}

}  // namespace plat
