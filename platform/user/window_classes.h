#pragma once
// Window classes, registered by name (blind to case) with the procedure that
// handles the messages of their windows.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/user/window_types.h"

namespace plat {

struct WindowClass {
  std::string name;
  WindowProc proc = nullptr;
  uint32_t style = 0;
  // Window-long slots (64-bit each) that every window of the class gets,
  // addressed by the indexes 0 to extraSlots - 1.
  int extraSlots = 0;
  uint32_t module = 0;
};

// False when the name is empty, the procedure is missing, the slot count is
// negative or the name is already registered.
bool registerWindowClass(const WindowClass& windowClass);
// False when the class is unknown or a window of it still exists.
bool unregisterWindowClass(std::string_view name);
// The registered class of that name; null when there is none.
const WindowClass* findWindowClass(std::string_view name);
// Forgets every class (tests).
void resetWindowClasses();

}  // namespace plat
