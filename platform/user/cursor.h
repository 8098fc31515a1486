#pragma once
// The mouse cursor. Headless: the current cursor is only remembered, so
// that tests can see the hourglass during long operations.
#include <cstdint>

namespace plat {

using CursorId = uint16_t;
constexpr CursorId kCursorArrow = 32512;
constexpr CursorId kCursorWait = 32514;

// Makes the cursor current; returns the previous one.
CursorId setCursor(CursorId cursor);
CursorId currentCursor();

}  // namespace plat
