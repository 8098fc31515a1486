#pragma once
// The size of the headless screen, in pixels: 640 x 480 unless a test sets
// another.
#include <cstdint>

namespace plat {

int32_t screenWidth();
int32_t screenHeight();
// Sizes below 1 bring back 640 x 480.
void setScreenSize(int32_t width, int32_t height);

}  // namespace plat
